// The in-memory record and the postfix assembler of the evaluator tests.
#include "calc_test_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "calc_name_lists.h"
#include "fields/field_area.h"
#include "records/record_set.h"
#include "value_text_cases.h"

namespace tabulo::core::testing {

// Runs formulas against a record held in memory. Byte code comes either from AssembleCalc, which
// translates postfix words, or from CompileForRecord, which compiles formula text; Evaluate then
// runs it, and the evaluator calls back into the source for field references and values. A field's
// key is its position in the list plus one, for the source and for the compiler's view alike, so
// fields must be added before code names them and must keep their order. Fields built here keep
// the defaults for formula, repetitionIndependent and accessLevel until a test changes them.
RecordField MakeRecordField(const std::string& name, uint8_t dataType, uint8_t storageKind, uint16_t repetitionCount,
                    const std::vector<std::string>& values) {
  RecordField field;
  field.name = name;
  field.dataType = dataType;
  field.storageKind = storageKind;
  field.repetitionCount = repetitionCount;
  field.values = values;
  return field;
}

TestFieldSource::TestFieldSource() : format_(tabulo::testing::UsFormat()), document_(new DocRecord()) {}

// The source owns the record it created, so pointers handed out by document() end with it.
TestFieldSource::~TestFieldSource() { delete document_; }

std::vector<uint8_t> TestFieldSource::Add(const RecordField& field) {
  // Growing the list may move the fields, so a pointer obtained from Find must not be used after
  // another Add. Names should be unique, because the key returned next is that of the first field
  // with this name.
  fields_.push_back(field);
  return KeyOf(field.name);
}

RecordField* TestFieldSource::Find(const std::string& name) {
  for (RecordField& field : fields_) {
    // The spelling must match exactly here and in KeyOf, whereas the compiler's lookup in
    // RecordFormulaDocument folds case and blanks.
    if (field.name == name) return &field;
  }
  return nullptr;
}

std::vector<uint8_t> TestFieldSource::KeyOf(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return {2, 1, static_cast<uint8_t>(i + 1)};
  }
  // The failure is recorded without stopping the test; the returned number 0 matches no field,
  // since numbering starts at 1.
  ADD_FAILURE() << "no field " << name;
  return {2, 1, 0};
}

const RecordField* TestFieldSource::FieldOf(const CalcFieldRef& ref) const {
  // A key of another length becomes number 0, which the range check below turns into a null
  // result.
  const uint8_t number = ref.fieldKey[0] == 2 ? ref.fieldKey[2] : 0;
  return number >= 1 && number <= fields_.size() ? &fields_[number - 1] : nullptr;
}

TestFieldSource::Outcome TestFieldSource::Evaluate(const std::vector<uint8_t>& code, uint8_t resultType,
                                                   uint16_t repetition, bool alwaysEvaluate,
                                                   bool askLaterRepetition) {
  CalcRequest request;
  request.alwaysEvaluate = alwaysEvaluate;
  return Evaluate(code, request, resultType, repetition, askLaterRepetition);
}

TestFieldSource::Outcome TestFieldSource::Evaluate(const std::vector<uint8_t>& code, CalcRequest request,
                                                   uint8_t resultType, uint16_t repetition,
                                                   bool askLaterRepetition) {
  CalcFieldRef resultField;
  resultField.document = document_;
  resultField.dataType = resultType;
  resultField.repetition = repetition;
  // Makes the requested repetition the last one of the result field, so that it lies within the
  // count for whatever number the test asks.
  resultField.repetitionCount = repetition;
  resultField.valid = true;
  // The request is this function's own copy, so filling it in leaves the caller's request
  // unchanged.
  request.source = this;
  request.document = document_;
  request.resultField = &resultField;
  CalcResult result;
  // The result text needs an existing handle before the call; it starts empty and belongs to this
  // function.
  result.text = _XNewHandle(0);
  // This byte goes in as the question whether a later repetition has a value and is read back
  // below as the answer.
  uint8_t later = askLaterRepetition ? 1 : 0;
  EvaluateFormula(request, code.data(), code.size(), &later, &result);
  Outcome outcome;
  // The text must be copied out before its handle is disposed of.
  outcome.text.assign(*result.text, static_cast<size_t>(result.length));
  outcome.laterRepetition = later != 0;
  XDisposeHandle(result.text);
  return outcome;
}

const TFileFormatRec* TestFieldSource::DocumentFormats(const DocRecord*) { return &format_; }

void TestFieldSource::FieldRefFromKey(const uint8_t* key, CalcFieldRef* ref) {
  uint8_t relationship[256];
  uint8_t fieldKey[256];
  uint16_t repetition = 1;
  *ref = CalcFieldRef();
  // Limits the key copied below to five bytes plus its length byte. A key that cannot be split or
  // is longer leaves the reference in its default state.
  if (!SplitFieldValueKey(key, relationship, fieldKey, &repetition) || fieldKey[0] > 5) return;
  std::memcpy(ref->fieldKey, fieldKey, fieldKey[0] + 1u);
  if (relationship[0] <= 5) std::memcpy(ref->relationKey, relationship, relationship[0] + 1u);
  const RecordField* field = FieldOf(*ref);
  // For an unknown field the reference keeps its keys but gets no document, type or repetition
  // data.
  if (field == nullptr) return;
  ref->document = document_;
  ref->repetition = repetition;
  ref->repetitionCount = field->repetitionCount;
  ref->repeats = field->repetitionCount > 1;
  ref->storageKind = field->storageKind;
  ref->dataType = field->dataType;
  ref->accessLevel = field->accessLevel;
  // Repetition 4 of a field with three repetitions is filled in like the others but marked as not
  // valid.
  ref->valid = repetition <= field->repetitionCount;
}

bool TestFieldSource::IsRepetitionIndependent(const CalcFieldRef& ref) {
  const RecordField* field = FieldOf(ref);
  return field != nullptr && field->repetitionIndependent;
}

int16_t TestFieldSource::GetFieldValue(CalcFieldRef& ref, CalcReadTarget target, XHandle text,
                                       DocRecord** valueDocument) {
  const RecordField* field = FieldOf(ref);
  // Emptied first, so that the early returns below leave an empty text and not the previous value.
  _XSetHandleSize(text, 0);
  *valueDocument = document_;
  if (field == nullptr) return -1;
  // Logged before the access and record checks, so refused reads appear too. A calculation is
  // logged ahead of the fields its own formula reads.
  reads.push_back(field->name + "-" + std::to_string(ref.repetition) +
                  (target == CalcReadTarget::RelatedSet ? "@related" : ""));
  // Missing access is reported ahead of a missing record when both apply.
  if (ref.accessLevel == 0) return kCalcReadNoAccess;
  if (noRecord) return kCalcReadNoRecord;
  if (field->storageKind == 4) {
    CalcRequest request;
    request.source = this;
    request.document = document_;
    // The nested formula computes for the very field being read, with its type and repetition, and
    // writes straight into the caller's text handle.
    request.resultField = &ref;
    CalcResult result;
    result.text = text;
    CalcByteCode code = NewCalcByteCode(field->formula);
    int16_t read = EvaluateUnstoredCalculation(request, code, &result);
    // The code handle was made for this one read and is released before returning; the text stays
    // with the caller.
    XDisposeHandle(code);
    return read;
  }
  // Values may be fewer than the repetitions: with two values, repetition 3 reads successfully as
  // empty.
  if (ref.repetition > field->values.size()) return 0;
  const std::string& value = field->values[ref.repetition - 1];
  _XPtrToXHand(value.data(), text, static_cast<XSize>(value.size()));
  return 0;
}

bool TestFieldSource::HasLaterRepetition(CalcFieldRef& ref, CalcReadTarget, uint16_t* repetition) {
  const RecordField* field = FieldOf(ref);
  if (field == nullptr) return false;
  // Repetitions count from 1 and values from 0, so starting at ref.repetition already skips the
  // current one. With values "5", "", "7" and repetition 1, index 1 is empty and index 2 gives
  // repetition 3.
  for (size_t i = ref.repetition; i < field->values.size() && i < field->repetitionCount; ++i) {
    if (!field->values[i].empty()) {
      *repetition = static_cast<uint16_t>(i + 1);
      return true;
    }
  }
  return false;
}

int TestFieldSource::CompareContainers(DocRecord*, const uint8_t* firstId, DocRecord*, const uint8_t* secondId) {
  // Compares the identifiers' bytes past their length bytes; the documents play no part, so equal
  // identifiers from two documents count as equal.
  int order = XCompareBytes(firstId + 1, secondId + 1, firstId[0], secondId[0]);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Keeps a reference to the fields, so the source must outlive this object, and fields added later
// become visible to the compiler.
RecordFormulaDocument::RecordFormulaDocument(TestFieldSource& fields)
    : fields_(fields), format_(tabulo::testing::UsFormat()) {}

const RecordField* RecordFormulaDocument::FieldOfKey(const uint8_t* fieldKey) const {
  const uint8_t number = fieldKey[0] == 2 && fieldKey[1] == 1 ? fieldKey[2] : 0;
  return number >= 1 && number <= fields_.all().size() ? &fields_.all()[number - 1] : nullptr;
}

bool RecordFormulaDocument::ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) {
  const std::string folded = ChangeCaseCollapseBlanks(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  // Names are not split at "::" here; the relationship key stays empty for each field found.
  relationshipKey[0] = 0;
  for (size_t i = 0; i < fields_.all().size(); ++i) {
    if (ChangeCaseCollapseBlanks(fields_.all()[i].name) == folded) {
      fieldKey[0] = 2;
      fieldKey[1] = 1;
      fieldKey[2] = static_cast<uint8_t>(i + 1);
      return true;
    }
  }
  return false;
}

bool RecordFormulaDocument::GetFieldDefinition(const uint8_t*, const uint8_t* fieldKey,
                                               TFieldDefinition* definition) {
  const RecordField* field = FieldOfKey(fieldKey);
  if (field == nullptr) return false;
  *definition = TFieldDefinition{};
  definition->storageKind = field->storageKind;
  definition->dataType = field->dataType;
  definition->repetitions = field->repetitionCount;
  return true;
}

bool RecordFormulaDocument::LookupRelation(const uint8_t*, uint8_t*, bool*) { return false; }

bool RecordFormulaDocument::AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) {
  return dependencies_.Add(formulaField, field);
}

bool RecordFormulaDocument::GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) {
  uint8_t relationship[256], fieldKey[256];
  uint16_t repetition = 1;
  const RecordField* field =
      SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition) ? FieldOfKey(fieldKey) : nullptr;
  _CtoPstr(field != nullptr ? field->name.c_str() : "<Unknown>", name);
  return field != nullptr;
}

CalcCompileOutcome CompileForRecord(RecordFormulaDocument& document, TestFieldSource& fields,
                                    const std::string& formula, const std::string& formulaField) {
  std::vector<uint8_t> key;
  // The key is kept in a variable outside this condition because the compiler receives a pointer
  // into it; without a formula field it gets null.
  if (!formulaField.empty()) key = fields.KeyOf(formulaField);
  return CompileFormulaText(document, formula, key.empty() ? nullptr : key.data());
}

namespace {

const std::map<std::string, uint8_t>& OperatorWords() {
  static const std::map<std::string, uint8_t> words = {
      {"+", OpAdd},        {"-", OpSubtract},     {"*", OpMultiply},  {"/", OpDivide},    {"neg", OpNegate},
      {"=", OpEqual},      {"<>", OpNotEqual},    {">", OpGreater},   {">=", OpGreaterOrEqual},
      {"<", OpLess},       {"<=", OpLessOrEqual}, {"and", OpAnd},     {"or", OpOr},       {"not", OpNot},
      {"xor", OpXor},      {"^", OpPower},        {"&", OpConcat},    {"[", OpArgMarker},
  };
  return words;
}

uint8_t FunctionByName(const std::string& name) {
  for (int opcode = kFirstFunctionOpcode; opcode <= kLastFunctionOpcode; ++opcode) {
    const char* known = CalcOpcodeName(static_cast<uint8_t>(opcode));
    // Names are tried first; a word that matches none is read as a decimal opcode, so fn:12 gives
    // 12.
    if (known != nullptr && name == known) return static_cast<uint8_t>(opcode);
  }
  return static_cast<uint8_t>(std::atoi(name.c_str()));
}

}  // namespace

std::vector<uint8_t> AssembleCalc(const std::string& words, const TestFieldSource& fields) {
  std::vector<uint8_t> code;
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    // Only a whole word counts as an operator, so "-" subtracts while "-0.5" falls through to the
    // number case.
    auto found = OperatorWords().find(word);
    if (found != OperatorWords().end()) {
      WriteCalcOpcode(code, found->second);
    } else if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
      std::string text = word.substr(1, word.size() - 2);
      // The stream splits words at blanks, so a blank inside quoted text has to be written as an
      // underscore: "a_b" pushes a b.
      for (char& c : text) c = c == '_' ? ' ' : c;
      WriteCalcPushText(code, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    } else if (word.rfind("f:", 0) == 0 || word.rfind("key:", 0) == 0) {
      // The prefix alone decides this: key: pushes the whole field and f: a plain field reference,
      // both with the same key.
      const bool whole = word[0] == 'k';
      std::vector<uint8_t> key = fields.KeyOf(word.substr(whole ? 4 : 2));
      WriteCalcPushField(code, key.data(), whole);
    } else if (word.rfind("byte:", 0) == 0) {
      WriteCalcPushByte(code, static_cast<uint8_t>(std::atoi(word.c_str() + 5)));
    } else if (word.rfind("fn:", 0) == 0) {
      WriteCalcOpcode(code, FunctionByName(word.substr(3)));
    } else if (word.rfind("op:", 0) == 0) {
      WriteCalcOpcode(code, static_cast<uint8_t>(std::atoi(word.c_str() + 3)));
    } else {
      char* end = nullptr;
      double number = std::strtod(word.c_str(), &end);
      // The number must use up the word: 12x records a failure, although the 12 read so far is
      // still pushed.
      if (end == word.c_str() || *end != '\0') ADD_FAILURE() << "unknown word " << word;
      WriteCalcPushNumber(code, number);
    }
  }
  return code;
}

}  // namespace tabulo::core::testing

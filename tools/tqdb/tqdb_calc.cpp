// calc: the formula compiled with the file's field names, the byte code
// dumped with those names, the text decompiled from the code and, when a
// record is named, the value the formula gives for it. A formula that reads
// no field gives its value without a record, so any function can be tried
// from the shell. Formulas are typed with the default separators: ","
// between arguments, "." in numbers.
#include "tqdb_calc.h"

#include <cstdio>
#include <cstring>

#include "calc_compiler.h"
#include "calc_environment.h"
#include "calc_decompiler.h"
#include "calc_evaluator.h"
#include "calc_no_record_source.h"
#include "calc_record_source.h"
#include "rules/field_def_changes.h"
#include "sorting/calc_summary_answer.h"
#include "sorting/found_set_sort.h"
#include "rules/field_formula_store.h"
#include "rules/related_formula_document.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "storage_facade.h"
#include "store_key.h"
#include "fields/field_area.h"
#include "tqdb_core.h"
#include "tqdb_documents.h"
#include "tqdb_fields.h"
#include "tqdb_record_file.h"
#include "tqdb_sort.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

TFileFormatRec DefaultFormat() {
  TFileFormatRec format = PlainFileFormat();
  return format;
}

std::string NameOfField(const uint8_t* valueKey, void* document) {
  uint8_t name[256];
  static_cast<CalcFormulaDocument*>(document)->GetFieldDisplayName(valueKey, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// What formulas read beyond their record here: the summaries the record
// machinery computes, the rest the defaults.
class SummaryEnvironment : public CalcEnvironment {
 public:
  bool SummaryValue(CalcFieldSource* source, const CalcFieldRef& summary, const CalcFieldRef* breakField,
                    std::string* value, DocRecord** valueDocument) override {
    return CalcSummaryValue(source, summary, breakField, value, valueDocument);
  }
};

// The value of the code for record `position` of the all-records list (of
// the found set sorted by `sorts`), shaped by the formula's field, or as
// text when no field is named.
int PrintResult(DocRecord* document, const std::vector<uint8_t>& code, const uint8_t* fieldKey, int32_t position,
                const std::vector<std::string>& sorts) {
  FieldRef result{};
  if (fieldKey[0] != 0) {
    if (!FieldRefMake(document, nullptr, fieldKey, &result)) return Fail("the formula's field cannot be read");
  } else {
    result.document = result.baseDocument = document;
    result.repetition = 1;
    result.definition.dataType = kTextType;
    result.definition.repetitions = 1;
  }
  RecordSet* set = nullptr;
  if (sorts.empty()) {
    if (!OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &set)) return Fail("no record set free");
  } else {
    set = PrepareFoundSet(document);
    if (set == nullptr) return Fail("no record set free");
    std::string problem;
    if (SortBy(document, sorts, &problem) != kSortDone) return Fail(problem.empty() ? "the sort failed" : problem);
  }
  if (!RecordSetGoToIndex(set, position)) return Fail("no record " + std::to_string(position));
  CalcByteCode byteCode = NewCalcByteCode(code);
  if (!byteCode) return Fail("no memory for the code");
  XHandle handle = _XNewHandle(0);
  FieldValue value;
  FieldValueInit(&value, nullptr, handle, 0);
  uint8_t laterRepetition = 0;
  SummaryEnvironment environment;
  SetDefaultCalcEnvironment(&environment);
  EvaluateFormula(set, nullptr, &result, &value, byteCode, &laterRepetition, true, true, false);
  SetDefaultCalcEnvironment(nullptr);
  std::printf("result: %s\n", ShownBytes(FieldValueBytes(&value), value.length).c_str());
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  XDisposeHandle(byteCode);
  return 0;
}

// True when the code reads a field (the summary function's fields included).
bool ReadsAnyField(const std::vector<uint8_t>& code) {
  for (size_t at = 0; at < code.size();) {
    const uint8_t opcode = code[at];
    if (opcode == OpPushField || opcode == OpPushFieldKey || opcode == FnSummaryByBreak) return true;
    const size_t length = CalcInstructionLength(code.data(), code.size(), at);
    if (length == 0) return true;
    at += length;
  }
  return false;
}

// The value of a formula that reads no field, shaped by the formula's
// field type (text without one).
int PrintConstantResult(DocRecord* document, CalcFormulaDocument& formulas, const std::vector<uint8_t>& code,
                        const uint8_t* fieldKey) {
  CalcFieldRef resultField;
  resultField.document = document;
  resultField.dataType = kTextType;
  resultField.valid = true;
  if (fieldKey[0] != 0) {
    TFieldDefinition definition{};
    const uint8_t noRelationship[1] = {0};
    if (!formulas.GetFieldDefinition(noRelationship, fieldKey, &definition)) {
      return Fail("the formula's field cannot be read");
    }
    resultField.dataType = definition.dataType;
  }
  CalcNoRecordSource source(formulas.Format());
  CalcRequest request;
  request.source = &source;
  request.document = document;
  request.resultField = &resultField;
  request.alwaysEvaluate = true;
  CalcResult result;
  result.text = _XNewHandle(0);
  if (result.text == nullptr) return Fail("no memory for the result");
  EvaluateFormula(request, code.data(), code.size(), nullptr, &result);
  std::printf("result: %s\n", ShownBytes(reinterpret_cast<const uint8_t*>(*result.text), result.length).c_str());
  XDisposeHandle(result.text);
  return 0;
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char digits[3];
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    hex += digits;
  }
  return hex;
}

}  // namespace

int ShowFieldFormula(const std::string& path, const std::string& field) {
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  FieldDocument fields = FieldDocumentOf(file.document());
  RelatedFormulaDocument document(file.document(), &fields, DefaultFormat());
  uint8_t name[256], relationship[256], fieldKey[256] = {0};
  if (field.size() > 255) return Fail("no field " + field);
  name[0] = uint8_t(field.size());
  std::memcpy(name + 1, field.data(), field.size());
  if (!document.ResolveFieldName(name, relationship, fieldKey)) return Fail("no field " + field);
  CalcByteCode code = GetFieldFormulaCode(file.document(), fieldKey);
  std::vector<uint8_t> bytes = CalcByteCodeBytes(code);
  XDisposeHandle(code);
  if (bytes.empty()) return Fail(field + " has no formula");
  StoreKey path5;
  KeyJoin4(path5, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(kFormulaTextOption));
  XHandle text = _XNewHandle(0);
  int32_t length = 0;
  std::string stored;
  if (text != nullptr && StoreBigGet(file.document()->localSlot, path5, &text, &length) == 0 && length > 0)
    stored.assign(reinterpret_cast<const char*>(*text), size_t(length));
  XDisposeHandle(text);
  std::string shown;
  for (char c : FormulaToDisplayText(document, stored)) shown += c == '\r' ? std::string("\\r") : std::string(1, c);
  std::printf("bytes: %s\ntext: %s\n", HexOf(bytes).c_str(), shown.c_str());
  return 0;
}

namespace {

// The formula compiled for the field of `name` (made already), its text
// stored as the field definition dialog stores it; the field goes again
// when the formula does not compile and `removeOnFailure` is set.
int CompileFieldFormula(DocRecord* document, const std::string& name, const std::string& formula,
                        bool removeOnFailure, uint8_t* fieldKey, std::vector<uint8_t>* code) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t nameText[256];
  nameText[0] = uint8_t(name.size());
  std::memcpy(nameText + 1, name.data(), name.size());
  if (IsFieldNameFree(&fields, nameText, fieldKey)) return Fail("the calculation field was not made");
  CalcCompileOutcome outcome;
  const int16_t error = CompileAndKeepFieldFormula(document, fieldKey, formula, DefaultFormat(), &outcome);
  if (!outcome.compiled) {
    // The field made for the formula goes again; one the disk kept is named.
    if (removeOnFailure)
      if (int16_t removal = RemoveFieldFromArea(&fields, fieldKey))
        std::fprintf(stderr, "tqdb: the field %s stays: %s\n", name.c_str(), EngineErrorText(removal));
    return Fail("the formula of " + name + " does not compile (error " + std::to_string(outcome.error) + ")");
  }
  if (error != 0) return Fail("the formula text of " + name + " was not stored: " + EngineErrorText(error));
  *code = std::move(outcome.code);
  return 0;
}

}  // namespace

int AddCalcField(const std::string& path, const std::string& name, int type, const std::string& formula) {
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  if (type < kTextType || type > kTimeType) return Fail("a calculation gives text, a number, a date or a time");
  if (int status = AddField(path, name, kUnstoredCalculation, type, 1)) return status;
  // A session, so that a formula may name fields of a related file beside this one.
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (document == nullptr) return Fail("cannot open " + path);
  StoreKey fieldKey;
  std::vector<uint8_t> code;
  if (int status = CompileFieldFormula(document, name, formula, true, fieldKey, &code)) return status;
  if (int16_t error = PutFieldFormulaCode(document, fieldKey, code))
    return Fail("the formula of " + name + " was not stored: " + EngineErrorText(error));
  return 0;
}

int MakeStoredCalc(const std::string& path, const std::string& name, const std::string& formula) {
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (document == nullptr || !session.ready()) return Fail("cannot open " + path);
  StoreKey fieldKey;
  FieldInfo info;
  if (int status = CompileFieldFormula(document, name, formula, false, fieldKey, &info.formulaCode)) return status;
  if (fieldKey[0] + 1 > int(sizeof info.fieldKey)) return Fail("the key of " + name + " is too long");
  std::memcpy(info.fieldKey, fieldKey, size_t(fieldKey[0]) + 1);
  // As Define Fields changes a field into a stored calculation: the change
  // journalled, then one pass over the records computes the values.
  FieldDocument fields = FieldDocumentOf(document);
  GetFieldDef(&fields, fieldKey, &info.definition);
  GetFieldEntryOptions(&fields, fieldKey, &info.entryOptions);
  info.definition.storageKind = kStoredCalculation;
  info.hasFormula = true;
  if (!BeginFieldDefChanges(document)) return Fail("the field change could not start");
  if (int16_t error = RecordFieldDefChange(document, info))
    return Fail("the field " + name + " was not changed: " + EngineErrorText(error));
  if (int16_t error = ApplyFieldDefChanges(document))
    return Fail("the values of " + name + " were not computed: " + EngineErrorText(error));
  return 0;
}

int CompileCalc(const std::string& path, const std::string& formula, const std::string& formulaField,
                int32_t record, bool withBytes, const std::vector<std::string>& sorts) {
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  // A session, so that the formula may name fields of a related file beside
  // this one and read them through the relationship.
  DocumentSession session;
  DocRecord* opened = session.Open(path);
  if (opened == nullptr || !session.ready()) return Fail("cannot open " + path);
  FieldDocument fields = FieldDocumentOf(opened);
  RelatedFormulaDocument document(opened, &fields, DefaultFormat());

  uint8_t fieldKey[256] = {0};
  if (!formulaField.empty()) {
    uint8_t name[256], relationship[256];
    if (formulaField.size() > 255) return Fail("no field " + formulaField);
    name[0] = uint8_t(formulaField.size());
    std::memcpy(name + 1, formulaField.data(), formulaField.size());
    if (!document.ResolveFieldName(name, relationship, fieldKey)) return Fail("no field " + formulaField);
  }
  CalcCompileOutcome outcome = CompileFormulaText(document, formula, formulaField.empty() ? nullptr : fieldKey);
  if (!outcome.compiled) {
    std::printf("error %d at %d-%d: %s\n", outcome.error, outcome.errorStart, outcome.errorEnd,
                formula.substr(size_t(outcome.errorStart), size_t(outcome.errorEnd - outcome.errorStart)).c_str());
    return 1;
  }
  std::string text;
  if (!DecompileFormula(document, outcome.code, &text)) return Fail("the code does not decompile");
  std::printf("code: %s\n", DumpCalcByteCode(outcome.code, NameOfField, &document).c_str());
  if (withBytes) std::printf("bytes: %s\n", HexOf(outcome.code).c_str());
  std::printf("text: %s\n", text.c_str());
  if (record <= 0) {
    return ReadsAnyField(outcome.code) ? 0 : PrintConstantResult(opened, document, outcome.code, fieldKey);
  }
  InstallCalcEvaluator();
  return PrintResult(opened, outcome.code, fieldKey, record, sorts);
}

}  // namespace tqdb

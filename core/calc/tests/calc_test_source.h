// Test fixtures of the formula evaluator: a record of fields held in memory
// behind the CalcFieldSource interface, and a small postfix assembler that
// writes byte code from words ("2 2 ^ neg", "f:Price 0 /").
//
// Fields are numbered from 1; field n has the key [1][n] and is named in
// code by its name. An unstored calculation field holds byte code and is
// evaluated, nested, when it is read, as the record machinery does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_compiler.h"
#include "calc_evaluator.h"
#include "calc_formula_document.h"
#include "file_format.h"

namespace tabulo::core::testing {

struct RecordField {
  std::string name;
  uint8_t dataType = 2;          // 1 text ... 5 container
  uint8_t storageKind = 1;       // 4 for an unstored calculation
  uint16_t repetitionCount = 1;
  std::vector<std::string> values;  // by repetition; missing ones are empty
  std::vector<uint8_t> formula;     // byte code of a calculation
  bool repetitionIndependent = false;
  uint8_t accessLevel = 1;
};

RecordField MakeRecordField(const std::string& name, uint8_t dataType, uint8_t storageKind, uint16_t repetitionCount,
                    const std::vector<std::string>& values = {});

class TestFieldSource : public CalcFieldSource {
 public:
  TestFieldSource();
  ~TestFieldSource() override;

  // Adds a field and returns its qualified value key (length byte first).
  std::vector<uint8_t> Add(const RecordField& field);
  RecordField* Find(const std::string& name);
  const std::vector<RecordField>& all() const { return fields_; }
  std::vector<uint8_t> KeyOf(const std::string& name) const;
  // Reads of fields fail with "no record" while set.
  bool noRecord = false;
  // Field reads seen ("Name-repetition", "@related" added for a read of the
  // related set), to check what the evaluator asked for.
  std::vector<std::string> reads;
  DocRecord* document() { return document_; }

  // Evaluates byte code as the formula of a result field of the given type.
  struct Outcome {
    std::string text;  // "" when empty
    bool laterRepetition = false;
  };
  Outcome Evaluate(const std::vector<uint8_t>& code, uint8_t resultType = 2, uint16_t repetition = 1,
                   bool alwaysEvaluate = false, bool askLaterRepetition = false);
  // The same with the rest of the call: request.source, document and
  // resultField are filled in here.
  Outcome Evaluate(const std::vector<uint8_t>& code, CalcRequest request, uint8_t resultType, uint16_t repetition,
                   bool askLaterRepetition = false);

  const TFileFormatRec* DocumentFormats(const DocRecord* document) override;
  void FieldRefFromKey(const uint8_t* key, CalcFieldRef* ref) override;
  bool IsRepetitionIndependent(const CalcFieldRef& ref) override;
  int16_t GetFieldValue(CalcFieldRef& ref, CalcReadTarget target, XHandle text, DocRecord** valueDocument) override;
  bool HasLaterRepetition(CalcFieldRef& ref, CalcReadTarget target, uint16_t* repetition) override;
  // The record has no related records of its own: related fields read
  // where they stand.
  int16_t BeginRelatedWalk(const CalcFieldRef&) override { return kCalcNoRelatedWalk; }
  bool NextRelatedRecord() override { return false; }
  void EndRelatedWalk() override {}
  int CompareContainers(DocRecord* firstDocument, const uint8_t* firstId, DocRecord* secondDocument,
                        const uint8_t* secondId) override;

 private:
  const RecordField* FieldOf(const CalcFieldRef& ref) const;
  std::vector<RecordField> fields_;
  TFileFormatRec format_;
  DocRecord* document_;
};

// The same record's fields as the compiler sees them: names resolve to the
// keys the source reads, and the calculations' dependencies are registered
// so that the compiler refuses circles.
class RecordFormulaDocument : public CalcFormulaDocument {
 public:
  explicit RecordFormulaDocument(TestFieldSource& fields);

  const TFileFormatRec& Format() override { return format_; }
  bool ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) override;
  bool GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                          TFieldDefinition* definition) override;
  bool LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey, bool* sameDocument) override;
  bool AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) override;
  void ForgetCalcDependencies(const uint8_t* formulaField) override { dependencies_.Forget(formulaField); }
  bool GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) override;

 private:
  const RecordField* FieldOfKey(const uint8_t* fieldKey) const;
  TestFieldSource& fields_;
  TFileFormatRec format_;
  CalcDependencyGraph dependencies_;
};

// Compiles a formula of the record; formulaField names the field it belongs
// to ("" for none). Test failures name the formula.
CalcCompileOutcome CompileForRecord(RecordFormulaDocument& document, TestFieldSource& fields,
                                    const std::string& formula, const std::string& formulaField = "");

// Writes byte code from blank-separated words, in postfix order:
//   numbers (2, -0.5, 1e-12) and "quoted text" (no blanks inside; _ reads
//   as a blank), field names (f:Name) and whole fields (key:Name), byte:N,
//   [ (the list marker), operators + - * / neg = <> > >= < <= and or xor
//   not ^ &, fn:N or fn:Name (a function by opcode or identifier), op:N
//   (any byte, for damaged code). Unknown words fail the test.
std::vector<uint8_t> AssembleCalc(const std::string& words, const TestFieldSource& fields);

}  // namespace tabulo::core::testing

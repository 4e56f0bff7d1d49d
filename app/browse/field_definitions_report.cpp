// The field definitions report's texts.
#include "field_definitions_report.h"

#include "calc_formula_record.h"
#include "field_list_model.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "values/field_ref.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using namespace tabulo::core;

constexpr int16_t kTypeNames = 1002, kSummaryKinds = 1003, kReportTexts = 1013, kOptionLines = 1014,
                  kSummaryParts = 1015, kStampNames = 1051, kStrictTypeNames = 1052;
constexpr uint8_t kIndexed = 0x01, kIndexedByLanguage = 0x02;

// The string comes back with its length in the first byte. The zeroed buffer reads as an empty
// string if nothing is written to it.
std::string Item(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

std::string Pascal(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string NameOf(FieldDocument* fields, const uint8_t* fieldKey) {
  uint8_t name[256] = {};
  GetFieldName(fields, fieldKey, name);
  return Pascal(name);
}

// Summary, global and calculation fields show their kind's name with the data type in brackets.
// Both calculation kinds read the same here; CalculationOptions tells them apart in the third
// column.
std::string TypeText(const TFieldDefinition& definition) {
  const std::string type = Item(kTypeNames, definition.dataType);
  switch (definition.storageKind) {
    case kSummaryField: return Item(kTypeNames, 7) + " (" + type + ")";
    case kGlobalField: return Item(kTypeNames, 9) + " (" + type + ")";
    case kStoredCalculation:
    case kUnstoredCalculation: return Item(kTypeNames, 6) + " (" + type + ")";
    default: return type;
  }
}

// Collects the third column's text, one plain-faced paragraph per call, in the order of the calls.
// Take moves the paragraphs out, so it comes last.
class Options {
 public:
  void Line(int16_t list, int index, const std::vector<std::string>& parameters = {}) {
    Text(ReportText(Item(list, index), parameters));
  }
  void Text(const std::string& text) { lines_.push_back(ReportParagraph{ReportRun{text, 0}}); }
  std::vector<ReportParagraph> Take() { return std::move(lines_); }

 private:
  std::vector<ReportParagraph> lines_;
};

void Repetitions(FieldDocument* fields, const uint8_t* key, Options& options) {
  const uint16_t repetitions = GetFieldRepetitions(fields, key);
  // A field with a single repetition gets no line.
  if (repetitions > 1) options.Line(kOptionLines, 12, {std::to_string(repetitions)});
}

// The plain index bit wins when both bits are set; with neither, nothing is added.
void Indexing(const TFieldDefinition& definition, Options& options) {
  if (definition.indexOptions & kIndexed) options.Line(kOptionLines, 1);
  else if (definition.indexOptions & kIndexedByLanguage)
    options.Line(kOptionLines, 26, {std::to_string(definition.indexLanguage)});
}

void CalculationOptions(DocRecord* document, FieldDocument* fields, const uint8_t* key,
                        const TFieldDefinition& definition, Options& options) {
  Repetitions(fields, key, options);
  if (definition.optionFlags & kEvaluationOption) options.Line(kOptionLines, 25);
  if (definition.storageKind == kUnstoredCalculation) options.Line(kOptionLines, 2);
  else Indexing(definition, options);
  options.Line(kReportTexts, 7);
  // The formula is a paragraph of its own, so it starts on a new line and wraps apart from the
  // text before it.
  options.Text(fields_dialog::LoadCalcField(document, key).text);
}

void SummaryOptions(FieldDocument* fields, const uint8_t* key, Options& options) {
  // As read here, byte 0 is the kind, byte 1 tells whether there is a second part, and field keys
  // start at bytes 2 and 18. A key whose first byte is 0 means no field.
  uint8_t record[kSummaryOptionsBytes] = {};
  GetFieldSummaryOptions(fields, key, false, record);
  const uint8_t kind = record[0];
  std::string second, secondField;
  if (record[1] != 0) {
    // The kind's number is also its item in the list, except that kind 6 takes item 8. Kinds 2 and
    // 7 alone go on to name a second field.
    second = Item(kSummaryParts, kind == 6 ? 8 : kind);
    if ((kind == 2 || kind == 7) && record[18] > 0) secondField = NameOf(fields, record + 18);
  }
  // All four parameters are passed even when empty; ReportText then leaves nothing in their place.
  options.Line(kReportTexts, 8,
               {Item(kSummaryKinds, kind), record[2] > 0 ? NameOf(fields, record + 2) : std::string(), second,
                secondField});
}

// Loads the whole formula record through its pair of option keys, of which the report needs just
// the text.
std::string FormulaOf(DocRecord* document, const uint8_t* key, uint8_t textKey, uint8_t codeKey) {
  fields_dialog::CalcFormulaRecord formula;
  fields_dialog::LoadFieldFormula(document, key, textKey, codeKey, &formula);
  return formula.text;
}

// The flags are independent, so a field can collect several lines; the order of the tests is the
// order on paper. Auto-enter options come first, then validation, then repetitions and indexing.
void EntryOptions(DocRecord* document, FieldDocument* fields, const uint8_t* key, const TFieldDefinition& definition,
                  Options& options) {
  FieldEntryOptions entry{};
  GetFieldEntryOptions(fields, key, &entry);
  const uint16_t flags = definition.optionFlags;
  // List items count from 1 and stampKind from 0, so kind 0 takes item 1.
  if (flags & kAutoEnterStampOption) options.Line(kOptionLines, 3, {Item(kStampNames, entry.stampKind + 1)});
  if (flags & kAutoEnterSerialOption) {
    uint8_t next[256] = {};
    GetFieldSerialNext(fields, key, next);
    options.Line(kOptionLines, 4, {Pascal(next), std::to_string(entry.number16)});
  }
  if (flags & kAutoEnterConstantOption) {
    uint8_t data[256] = {};
    GetFieldOptionText(fields, key, kAutoEnterConstantKey, data);
    options.Line(kOptionLines, 5, {Pascal(data)});
  }
  if (flags & kAutoEnterFormulaOption) {
    // The line introduces the formula, whose text follows as a separate paragraph; the validation
    // formula below is handled alike.
    options.Line(kOptionLines, 6);
    options.Text(FormulaOf(document, key, kFormulaTextOption, kFormulaCodeOption));
  }
  if (flags & kAutoEnterLastRecordOption) options.Line(kOptionLines, 7);
  if (flags & 0x0100) options.Line(kOptionLines, 11);
  if (flags & kLookupOption) options.Line(kOptionLines, 13);

  const uint16_t validation = definition.validationFlags;
  if (validation & 0x0001) {
    options.Line(kOptionLines, 14);
    options.Text(FormulaOf(document, key, kValidationFormulaText, kValidationFormulaCode));
  }
  if (validation & 0x0002) options.Line(kOptionLines, 15);
  for (int bit = 2; bit <= 5; ++bit)
    if (validation & (1u << bit)) options.Line(kOptionLines, 14 + bit);
  // Here the stored number runs one ahead of the list: requiredType 2 takes item 1.
  if (validation & kStrictTypeValidation) options.Line(kOptionLines, 20, {Item(kStrictTypeNames, entry.requiredType - 1)});
  if (validation & kRangeValidation) {
    uint8_t range[kValidationRangeBytes] = {};
    GetFieldValidationRange(fields, key, range);
    // The two bounds are length-prefixed strings at offsets 2 and 66, which leaves the first one
    // room for 63 characters.
    options.Line(kOptionLines, 21, {Pascal(range + 2), Pascal(range + 66)});
  }
  if (validation & 0x0100) options.Line(kOptionLines, 22, {std::to_string(entry.number16)});
  Repetitions(fields, key, options);
  Indexing(definition, options);
}

}  // namespace

void FieldDefinitionTitles(std::string titles[3]) {
  // Items 1 to 3 of the list become titles 0 to 2. The caller's array must hold three strings.
  for (int i = 0; i < 3; ++i) titles[i] = Item(kReportTexts, i + 1);
}

std::vector<ReportEntry> FieldDefinitionEntries(DocRecord* document) {
  std::vector<ReportEntry> entries;
  FieldDocument fields = FieldDocumentOf(document);
  const fields_dialog::FieldListView view = fields_dialog::ReadFieldListView(document);
  // Rows follow the order of the keys returned for the field list's current viewBy setting.
  for (const fields_dialog::FieldKey& key : fields_dialog::FieldKeysInView(document, view.viewBy)) {
    TFieldDefinition definition{};
    GetFieldDef(&fields, key.data(), &definition);
    ReportEntry entry;
    entry.columns[0].push_back(ReportParagraph{ReportRun{NameOf(&fields, key.data()), 0}});
    entry.columns[1].push_back(ReportParagraph{ReportRun{TypeText(definition), 0}});
    Options options;
    // Global fields have no case of their own and share EntryOptions with ordinary fields.
    switch (definition.storageKind) {
      case kStoredCalculation:
      case kUnstoredCalculation: CalculationOptions(document, &fields, key.data(), definition, options); break;
      case kSummaryField: SummaryOptions(&fields, key.data(), options); break;
      default: EntryOptions(document, &fields, key.data(), definition, options); break;
    }
    // A field without options leaves this column empty, and the row's height then comes from its
    // name and type.
    entry.columns[2] = options.Take();
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tabulo::browse

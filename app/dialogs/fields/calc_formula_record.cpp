// The calculation editor's record and its calls into the database core.
#include "calc_formula_record.h"

#include <algorithm>
#include <cstring>

#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "calc_record_source.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "relations/relationships.h"
#include "rules/field_def_changes.h"
#include "rules/related_formula_document.h"
#include "rules/field_uses.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

constexpr int16_t kSummaryRefusesResult = 3056, kRelationshipRefusesContainer = 3059;

// A formula's text and its code lie under the same field and differ only in the last part of the
// path, `subKey`.
void FormulaPath(const uint8_t* fieldKey, uint8_t subKey, uint8_t* path) {
  KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), fieldKey, KeyOfByte(subKey));
}

// A missing value, a failed read and a lack of memory all come back as an empty string, so callers
// cannot tell them apart. The bytes are copied before the handle is released.
std::string StoredBytes(DocRecord* document, const uint8_t* fieldKey, uint8_t subKey) {
  StoreKey path;
  FormulaPath(fieldKey, subKey, path);
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return {};
  int32_t length = 0;
  std::string text;
  if (StoreBigGet(document->localSlot, path, &handle, &length) == 0 && length > 0)
    text.assign(reinterpret_cast<const char*>(*handle), size_t(length));
  XDisposeHandle(handle);
  return text;
}

int16_t PutBigBytes(DocRecord* document, const uint8_t* fieldKey, uint8_t subKey, const std::string& bytes) {
  StoreKey path;
  FormulaPath(fieldKey, subKey, path);
  XHandle handle = _XNewHandle(int32_t(bytes.size()));
  if (handle == nullptr) return kErrMemFull;
  if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  int16_t error = StoreBigPut(document->localSlot, path, handle, int32_t(bytes.size()));
  // The handle belongs to this function and is released whether or not the write succeeded; the
  // store's error is passed on.
  XDisposeHandle(handle);
  return error;
}

// Counts the breaks that start before `end`. Each search resumes after the whole break, so a
// two-character break is counted once.
size_t LineBreaksBefore(const std::string& text, size_t end, const char* lineBreak) {
  size_t count = 0, width = std::strlen(lineBreak);
  for (size_t at = text.find(lineBreak); at != std::string::npos && at < end; at = text.find(lineBreak, at + width))
    ++count;
  return count;
}

}  // namespace

CalcFormulaRecord LoadCalcField(DocRecord* document, const uint8_t* fieldKey) {
  CalcFormulaRecord record;
  record.document = document;
  record.key = ToFieldKey(fieldKey);
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t name[256] = {};
  GetFieldName(&fields, fieldKey, name);
  record.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  GetFieldDef(&fields, fieldKey, &record.definition);
  CalcByteCode code = GetFieldFormulaCode(document, fieldKey);
  record.code = CalcByteCodeBytes(code);
  // The handle is the caller's to release, which is possible here because the record already has
  // its own copy of the bytes.
  XDisposeHandle(code);
  record.storedText = StoredBytes(document, fieldKey, kFormulaTextOption);
  // Comes last because it needs both the stored text and the code read above.
  record.text = FormulaDisplayText(document, record.storedText, record.code);
  return record;
}

std::string FormulaDisplayText(DocRecord* document, const std::string& storedText, const std::vector<uint8_t>& code) {
  FieldDocument fields = FieldDocumentOf(document);
  RelatedFormulaDocument formulas(document, &fields, *CalcDocumentFormats(document));
  std::string text;
  if (!storedText.empty()) text = FormulaToDisplayText(formulas, storedText);
  else if (!code.empty()) DecompileFormula(formulas, code, &text);
  return text;
}

// Fills only the code and the two texts; the record's document, key, name and definition stay as
// the caller set them.
void LoadFieldFormula(DocRecord* document, const uint8_t* fieldKey, uint8_t textKey, uint8_t codeKey,
                      CalcFormulaRecord* record) {
  std::string code = StoredBytes(document, fieldKey, codeKey);
  record->code.assign(code.begin(), code.end());
  record->storedText = StoredBytes(document, fieldKey, textKey);
  record->text = FormulaDisplayText(document, record->storedText, record->code);
}

int16_t StoreFieldFormula(DocRecord* document, const uint8_t* fieldKey, uint8_t textKey, uint8_t codeKey,
                          const CalcFormulaRecord& record) {
  FieldDocument fields = FieldDocumentOf(document);
  int16_t error = kEngineNoErr;
  if (record.code.empty()) {
    // The text first: a code left without it still runs what it showed.
    error = DeleteFieldOption(&fields, fieldKey, textKey);
    if (!error) error = DeleteFieldOption(&fields, fieldKey, codeKey);
  } else {
    // The code first: a text without its code would show a formula that does not run.
    error = PutBigBytes(document, fieldKey, codeKey, std::string(record.code.begin(), record.code.end()));
    if (!error) error = PutBigBytes(document, fieldKey, textKey, record.storedText);
  }
  // The change is marked even after an error, because the first of the two writes may have gone
  // through. The write's error takes precedence over one from the marking.
  int16_t marked = MarkFieldStatusChanged(document);
  return error ? error : marked;
}

CalcCompileResult CompileCalc(CalcFormulaRecord& record, int mode) {
  FieldDocument fields = FieldDocumentOf(record.document);
  RelatedFormulaDocument formulas(record.document, &fields, *CalcDocumentFormats(record.document));
  // A field not created yet has a key of length 0 and cannot be referred to, so the compiler gets
  // no key for it, nor in the script step and validation modes.
  bool ownKey = (mode == kCalcFieldMode || mode == kAutoEnterMode) && record.key[0] > 0;
  CalcCompileOutcome outcome = CompileFormulaText(formulas, record.text, ownKey ? record.key.data() : nullptr);
  CalcCompileResult result;
  if (!outcome.compiled) {
    record.code.clear();
    // An error of 0 means compiled to the caller, so a failure that brings no number is reported
    // as -1. The code is emptied, while the stored text keeps its earlier value.
    result.error = outcome.error != 0 ? outcome.error : int16_t(-1);
    result.start = outcome.errorStart;
    result.end = outcome.errorEnd;
    return result;
  }
  record.code = outcome.code;
  record.storedText = outcome.storedText;
  return result;
}

int16_t CheckCalcResultType(const CalcFormulaRecord& record, std::string* dependent) {
  const uint8_t* key = record.key.data();
  uint8_t kind = record.definition.storageKind, type = record.definition.dataType;
  // A field that does not exist yet cannot have a summary or a relationship depending on it.
  if (record.document == nullptr || key[0] == 0) return 0;
  StoreKey user{};
  const FieldKeySet none;
  uint8_t name[256] = {};
  FieldDocument fields = FieldDocumentOf(record.document);
  // Other result types skip the search. A container is tested against summaries first, so one used
  // by both a summary and a relationship is refused with 3056.
  if ((type == kTextType || type == kDateType || type == kContainerType) &&
      FindFieldUses(record.document, key, kind, type, kUsesBySummaries, user, none) == kUsedByField) {
    GetFieldName(&fields, user, name);
    dependent->assign(reinterpret_cast<char*>(name + 1), name[0]);
    return kSummaryRefusesResult;
  }
  if (type == kContainerType &&
      FindFieldUses(record.document, key, kind, type, kUsesByRelationships, user, none) == kUsedByRelationship) {
    GetRelationName(record.document, user, name);
    dependent->assign(reinterpret_cast<char*>(name + 1), name[0]);
    return kRelationshipRefusesContainer;
  }
  return 0;
}

FieldKey CreateCalcField(DocRecord* document, const CalcFormulaRecord& record, int16_t* error) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t pascal[256];
  size_t length = std::min<size_t>(record.name.size(), 255);
  // The name is cut to 255 bytes, the most that its length byte can count.
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, record.name.data(), length);
  static const uint8_t kNoField[2] = {0, 0};
  FieldEntryOptions entry{};
  GetFieldEntryOptions(&fields, kNoField, &entry);
  StoreKey key{};
  *error = CreateField(&fields, pascal, record.definition, entry, key);
  if (*error != kEngineNoErr) return FieldKey{};
  FieldKey created = ToFieldKey(key);
  // The record is const and carries no key of the new field, so a copy takes the key for
  // StoreCalcField. If that store fails, the key is still returned along with the error.
  CalcFormulaRecord stored = record;
  stored.key = created;
  *error = StoreCalcField(document, stored);
  return created;
}

int16_t StoreCalcField(DocRecord* document, const CalcFormulaRecord& record) {
  FieldDocument fields = FieldDocumentOf(document);
  FieldInfo info;
  std::memcpy(info.fieldKey, record.key.data(), size_t(record.key[0]) + 1);
  info.definition = record.definition;
  // The entry options are not part of the record, so the field's present ones are read and handed
  // on with the changed definition.
  GetFieldEntryOptions(&fields, info.fieldKey, &info.entryOptions);
  info.hasFormula = true;
  info.formulaCode = record.code;
  if (int16_t error = RecordFieldDefChange(document, info)) return error;
  // A field whose kind stayed and whose code is unchanged keeps its code.
  CalcByteCode stored = GetFieldFormulaCode(document, info.fieldKey);
  int16_t error = kEngineNoErr;
  if (CalcByteCodeBytes(stored) != record.code) error = PutFieldFormulaCode(document, info.fieldKey, record.code);
  XDisposeHandle(stored);
  if (error) return error;
  // The text is written even when the code was the same, so a formula that was only respaced keeps
  // its new spacing. An earlier error returns before this point and leaves the stored text as it
  // was.
  return StoreCalcText(document, info.fieldKey, record.storedText);
}

int16_t StoreCalcText(DocRecord* document, const uint8_t* fieldKey, const std::string& text) {
  return PutBigBytes(document, fieldKey, kFormulaTextOption, text);
}

std::string EditTextOf(const std::string& text) {
  std::string edit;
  for (char c : text) {
    if (c == '\r') edit += "\r\n";
    else edit += c;
  }
  return edit;
}

std::string TextOfEdit(const std::string& edit) {
  std::string text;
  for (size_t at = 0; at < edit.size(); ++at) {
    // A pair is skipped to its '\n', which then becomes one '\r'; a lone '\r' or '\n' gives one
    // '\r' too. So "a\r\nb\nc" becomes "a\rb\rc".
    if (edit[at] == '\r' && at + 1 < edit.size() && edit[at + 1] == '\n') ++at;
    text += edit[at] == '\n' ? '\r' : edit[at];
  }
  return text;
}

int32_t EditPositionOf(const std::string& text, int32_t position) {
  if (position < 0) return position;
  // Each break before the position takes one more character in the edit control: in "a\rb" the b
  // is at 2, and in "a\r\nb" it is at 3. Negative positions, which mark no span, pass through
  // unchanged.
  return position + int32_t(LineBreaksBefore(text, size_t(position), "\r"));
}

int32_t TextPositionOf(const std::string& edit, int32_t position) {
  if (position < 0) return position;
  // The end is one less so that a position right before a break does not count it. In "a\r\nb"
  // position 1 stays 1, while 2, inside the break, and 3, after it, both give 2.
  return position - int32_t(LineBreaksBefore(edit, size_t(std::max(position - 1, 0)), "\r\n"));
}

bool InsertionFits(const std::string& text, const std::string& inserted, size_t selected) {
  // The selection is limited to the text's length because the sizes are unsigned and a larger one
  // would wrap around. In a full text of 32759 characters, 10 selected ones can be replaced by 10
  // but not by 11.
  return text.size() - std::min(selected, text.size()) + inserted.size() <= kMaxFormulaLength;
}

void InsertedSelection(const std::string& inserted, int32_t* start, int32_t* end) {
  // The offsets count from the start of the inserted text. "Round(a; b)" has its parenthesis at 5
  // and 11 characters, so 6 to 10 selects "a; b". For "f(" the end would fall before the start and
  // is raised to it, leaving a caret.
  size_t paren = inserted.rfind('(');
  if (paren == std::string::npos || inserted.empty()) {
    *start = *end = int32_t(inserted.size());
    return;
  }
  *start = int32_t(paren + 1);
  *end = std::max(*start, int32_t(inserted.size()) - 1);
}

CalcSnapshot SnapshotOf(const CalcFormulaRecord& record) {
  CalcSnapshot snapshot;
  snapshot.definition = record.definition;
  snapshot.code = record.code;
  snapshot.textLength = record.text.size();
  return snapshot;
}

// The record must have been compiled since its text was last edited, because the code stands for
// the formula here. The name, the text and its length are not compared.
bool CalcChanged(const CalcSnapshot& before, const CalcFormulaRecord& after) {
  const TFieldDefinition& a = before.definition;
  const TFieldDefinition& b = after.definition;
  // The exclusive or leaves the flags that differ, and this mask keeps only the repeating and
  // evaluation ones, so a difference in another flag is no change.
  constexpr uint16_t kCompared = kRepeatingOption | kEvaluationOption;
  if (a.storageKind != b.storageKind || a.dataType != b.dataType || a.indexOptions != b.indexOptions ||
      a.indexLanguage != b.indexLanguage || ((a.optionFlags ^ b.optionFlags) & kCompared) != 0 ||
      a.repetitions != b.repetitions)
    return true;
  return before.code != after.code;
}

}  // namespace tabulo::fields_dialog

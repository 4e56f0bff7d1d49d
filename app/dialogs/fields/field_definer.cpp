// The Define Fields dialog's calls into the database core.
#include "field_definer.h"

#include <cstring>

#include "define_fields_rules.h"
#include "fields/field_options.h"
#include "rules/field_def_changes.h"
#include "relations/relationships.h"
#include "rules/field_uses.h"
#include "values/field_ref.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// Carries out the field dialog's requests on a document: creating, renaming and retyping fields,
// and checking a type change before it is made. BeginDefiningFields comes before the edits, and
// EndDefiningFields applies the recorded changes. SaveFieldEdits ties the parts together: it
// validates the name, runs CheckFieldTypeChange, stores the new type directly or through an
// options editor, and renames last. Results travel as int16_t codes, with 0 meaning go on. Names
// pass to the core as length-prefixed strings, which ToPascal cuts at 255 bytes.
void ToPascal(const std::string& text, uint8_t* pascal) {
  size_t length = text.size() > 255 ? 255 : text.size();
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
}

bool IsComputed(uint8_t kind) { return kind == kStoredCalculation || kind == kSummaryField; }

}  // namespace

bool BeginDefiningFields(DocRecord* document) { return BeginFieldDefChanges(document); }

int16_t EndDefiningFields(DocRecord* document) { return ApplyFieldDefChanges(document); }

int16_t CheckFieldTypeChange(DocRecord* document, const uint8_t* fieldKey, uint8_t newKind, uint8_t newType,
                             FieldAlertCallback alert) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t oldKind = 0, oldType = 0;
  GetFieldTypeAndKind(&fields, fieldKey, &oldKind, &oldType);
  StoreKey user{};
  const FieldKeySet none;
  int16_t code = 0;
  // A change to a summary or global field skips the relationship search, even when the new type is
  // container.
  bool canMatch = newKind == kStandardField || newKind == kStoredCalculation || newKind == kUnstoredCalculation;
  if (canMatch && newType == kContainerType &&
      FindFieldUses(document, fieldKey, newKind, newType, kUsesByRelationships, user, none) == kUsedByRelationship) {
    code = kAlertRelationshipRefusesContainer;
  } else if ((newType == kTextType || newType == kDateType || newType == kContainerType || newKind == kSummaryField ||
              newKind == kGlobalField) &&
             FindFieldUses(document, fieldKey, newKind, newType, kUsesBySummaries, user, none) == kUsedByField) {
    code = kAlertSummaryRefusesType;
  } else if (IsComputed(newKind) && newKind != oldKind) {
    code = kConfirmComputedKind;
  } else if (oldKind == kStandardField || oldKind == kGlobalField) {
    // The first match wins: text to global asks about the global, text to container about the
    // container, and standard text to standard number gives kConfirmTextConversion. Number to date
    // gives no code here, and a calculation or summary turned into a standard field reaches none
    // of these tests.
    if (oldKind == kGlobalField || newKind == kGlobalField) code = kConfirmGlobalChange;
    else if (oldType == kContainerType || newType == kContainerType) code = kConfirmContainerChange;
    else if (oldType == kTextType && newKind == kStandardField && newType != oldType) code = kConfirmTextConversion;
  }
  static const uint8_t kNoText[1] = {0};
  // The dependent field's key goes along just with the summary refusal; other codes carry an empty
  // one. The code is passed by address, so an alert that clears it makes this function return 0.
  RaiseFieldAlert(&fields, fieldKey, &code, code == kAlertSummaryRefusesType ? user : kNoText, alert);
  return code;
}

int16_t CheckGlobalTypeChange(DocRecord* document, const uint8_t* fieldKey, bool fieldIsGlobal, uint8_t newType,
                              std::string* dependent) {
  FieldDocument fields = FieldDocumentOf(document);
  // A field not stored yet reads as kind 0 and type 0.
  TFieldDefinition stored{};
  if (fieldKey != nullptr && fieldKey[0] > 0) GetFieldDef(&fields, fieldKey, &stored);
  // Runs one search and puts the name of the field or relationship found in *dependent. Without a
  // stored key it finds nothing and leaves *dependent alone.
  auto search = [&](uint8_t what) {
    StoreKey user{};
    const FieldKeySet none;
    int16_t found = fieldKey != nullptr && fieldKey[0] > 0
                        ? FindFieldUses(document, fieldKey, kGlobalField, newType, what, user, none)
                        : int16_t(0);
    if (found == kUsedByField) *dependent = FieldNameOf(document, user);
    uint8_t name[256] = {};
    if (found == kUsedByRelationship && GetRelationName(document, user, name))
      *dependent = std::string(reinterpret_cast<char*>(name + 1), name[0]);
    return found;
  };
  // Turns a search result into a refusal, which outranks the confirmation passed as otherwise.
  auto noticeOf = [](int16_t found, int16_t otherwise) -> int16_t {
    if (found == kUsedByField) return kAlertSummaryRefusesType;
    if (found == kUsedByRelationship) return kAlertRelationshipRefusesContainer;
    return otherwise;
  };
  const uint8_t summaries = kUsesBySummaries, summariesAndRelationships = kUsesBySummaries | kUsesByRelationships;
  uint8_t oldType = stored.dataType;
  // A field stored as global whose type changes is handled here and may need a confirmation; the
  // tests after this branch give a refusal or 0.
  if (stored.storageKind == kGlobalField && oldType >= kTextType && oldType <= kContainerType && oldType != newType) {
    if (oldType == kContainerType) return noticeOf(search(summaries) == kUsedByField ? kUsedByField : kNoUse, kConfirmContainerChange);
    if (newType == kContainerType) return noticeOf(search(summariesAndRelationships), kConfirmContainerChange);
    if (newType == kDateType) {
      int16_t found = search(summaries) == kUsedByField ? kUsedByField : kNoUse;
      return noticeOf(found, oldType == kTextType ? int16_t(kConfirmTextConversion) : int16_t(0));
    }
    return oldType == kTextType ? int16_t(kConfirmTextConversion) : int16_t(0);
  }
  if (!fieldIsGlobal) return 0;
  if (newType == kTextType || newType == kDateType) return noticeOf(search(summaries) == kUsedByField ? kUsedByField : kNoUse, 0);
  if (newType == kContainerType) return noticeOf(search(summariesAndRelationships), 0);
  return 0;
}

int16_t CreateFieldOfRadio(DocRecord* document, const std::string& name, int radio, uint8_t lastDataType,
                           FieldAlertCallback alert, FieldKey* newKey) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t pascal[256];
  ToPascal(name, pascal);
  // No key is passed, as the new field has none yet; SaveFieldEdits passes the field's own key
  // here.
  if (int16_t code = ValidateFieldName(&fields, pascal, alert, nullptr)) return code;
  // A key no field has reads as the defaults of a new field.
  static const uint8_t kNoField[2] = {0, 0};  // the empty key copies as two bytes
  TFieldDefinition definition;
  GetFieldDef(&fields, kNoField, &definition);
  FieldEntryOptions entry;
  GetFieldEntryOptions(&fields, kNoField, &entry);
  // Must follow GetFieldDef, which would otherwise put the default kind and type back over the
  // radio's choice.
  KindAndTypeOfRadio(radio, lastDataType, &definition.storageKind, &definition.dataType);
  StoreKey key{};
  // *newKey is written only after this succeeds, so it keeps the caller's value on failure.
  if (int16_t error = CreateField(&fields, pascal, definition, entry, key)) return error;
  *newKey = ToFieldKey(key);
  return 0;
}

int16_t CheckNewFieldName(DocRecord* document, const std::string& name, FieldAlertCallback alert) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t pascal[256];
  ToPascal(name, pascal);
  return ValidateFieldName(&fields, pascal, alert, nullptr);
}

// A write the disk refused is told through the alert as the engine's
// (negative) error, which the program shows as a full disk or a write error.
int16_t Told(FieldDocument* fields, const uint8_t* fieldKey, FieldAlertCallback alert, int16_t error) {
  if (error != kEngineNoErr && alert != nullptr) {
    // The alert gets a copy, so clearing it cannot turn a failed write into a success.
    int16_t shown = error;
    alert(fields, fieldKey, &shown, nullptr);
  }
  return error;
}

SavedEdits SaveFieldEdits(DocRecord* document, const uint8_t* fieldKey, const std::string& name, int radio,
                          uint8_t lastDataType, FieldAlertCallback alert, const FieldOptionsEditor& editOptions) {
  SavedEdits saved;
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t pascal[256];
  ToPascal(name, pascal);
  saved.code = ValidateFieldName(&fields, pascal, alert, fieldKey);
  if (saved.code != 0) return saved;
  if (radio != FieldRadioOf(document, fieldKey)) {
    FieldInfo info;
    std::memcpy(info.fieldKey, fieldKey, size_t(fieldKey[0]) + 1);
    // The stored definition and entry options are read whole, because RecordFieldDefChange takes
    // them together and just the kind and type are to differ.
    GetFieldDef(&fields, fieldKey, &info.definition);
    GetFieldEntryOptions(&fields, fieldKey, &info.entryOptions);
    uint8_t kind = 0, type = 0;
    KindAndTypeOfRadio(radio, lastDataType, &kind, &type);
    // The check comes before the editor opens and before the type is written, so a refusal leaves
    // the stored type as it was.
    saved.code = CheckFieldTypeChange(document, fieldKey, kind, type, alert);
    if (saved.code != 0) return saved;
    if (editOptions) {
      FieldEditRecord record = LoadFieldEdit(document, fieldKey, kind, type);
      if (!editOptions(record)) {
        // A cancelled editor stops the save with -1 and without an alert; the new name is not
        // stored either.
        saved.code = -1;
        return saved;
      }
      int16_t stored = kEngineNoErr;
      StoreFieldEdit(record, &stored);
      saved.typeChanged = true;
      saved.code = Told(&fields, fieldKey, alert, stored);
      if (saved.code != 0) return saved;
      // The comparison is exact, so "price" to "Price" counts as a rename. A failed store has
      // already returned above and does not get this far.
      if (name != FieldNameOf(document, fieldKey)) {
        saved.code = Told(&fields, fieldKey, alert, SetFieldName(&fields, fieldKey, pascal));
        saved.renamed = saved.code == 0;
      }
      return saved;
    }
    info.definition.storageKind = kind;
    info.definition.dataType = type;
    saved.code = Told(&fields, fieldKey, alert, RecordFieldDefChange(document, info));
    if (saved.code != 0) return saved;
    saved.typeChanged = true;
  }
  // Reached with an unchanged radio, or once the type was recorded without an editor. In the
  // second case typeChanged stays true if the rename fails, so callers must read the flags as well
  // as the code.
  if (name != FieldNameOf(document, fieldKey)) {
    saved.code = Told(&fields, fieldKey, alert, SetFieldName(&fields, fieldKey, pascal));
    saved.renamed = saved.code == 0;
  }
  return saved;
}

std::string FieldNameOf(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  // Zeroed so that a lookup which writes nothing yields an empty name.
  uint8_t name[256] = {};
  GetFieldName(&fields, fieldKey, name);
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

int FieldRadioOf(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  // If both stay 0, TypeRadioValue returns -1.
  uint8_t kind = 0, type = 0;
  GetFieldTypeAndKind(&fields, fieldKey, &kind, &type);
  return TypeRadioValue(kind, type);
}

bool FieldNameIsFree(DocRecord* document, const std::string& name) {
  FieldDocument fields = FieldDocumentOf(document);
  uint8_t pascal[256];
  ToPascal(name, pascal);
  // No key is given to leave out of the lookup. ComputeButtons asks nameFree only about names that
  // differ from the row's own by more than case and blanks.
  return IsFieldNameFree(&fields, pascal, nullptr);
}

}  // namespace tabulo::fields_dialog

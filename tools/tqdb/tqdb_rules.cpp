// retype, dropfield, renamefield and repetitions: field definition changes
// applied to a file, its layouts following.
#include "tqdb_rules.h"

#include <cstdio>
#include <cstring>

#include "field_change_list.h"
#include "rules/field_def_changes.h"
#include "rules/field_uses.h"
#include "storage_engine.h"
#include "tqdb_documents.h"
#include "field_index_builder.h"
#include "usage_index.h"
#include "values/field_ref.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

// Use alerts refuse the deletion (the code stays); the confirmation is given.
void AnswerAlert(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) {
  std::fprintf(stderr, "tqdb: alert %d\n", *code);
  // A zeroed code is the yes to the confirmation. RenameField and DropField report a code that
  // stays nonzero as a refusal.
  if (*code == kAlertConfirmDelete) *code = 0;
}

// The layouts brought up to date with the fields as they stood before the
// command; the counts printed. 0, or the tool's failure.
int FollowInLayouts(DocRecord* document, const std::vector<tabulo::layout::FieldState>& before) {
  // Works by comparison: the states in before are set against the document as it is now. The
  // caller therefore has to take them before it changes anything and call this once the change is
  // complete.
  tabulo::layout::FieldChangeCounts counts;
  const std::vector<tabulo::layout::FieldChange> changes = tabulo::layout::FieldChangesSince(before, document);
  if (int16_t error = tabulo::layout::UpdateLayoutsForFieldChanges(document->mainSlot, changes, &counts))
    return Fail(std::string("the layouts were not written: ") + EngineErrorText(error));
  // Layouts whose usage index went get one of their objects as they stand.
  if (!tabulo::browse::EnsureFieldIndexes(document->mainSlot)) return Fail("the layouts' usage indexes were not written");
  // The flush comes after both the layouts and their indexes were written, and the counts are
  // printed only once it succeeded.
  if (int16_t error = StoreFlushAll()) return Fail(std::string("the layouts were not flushed: ") + EngineErrorText(error));
  std::printf("layouts changed %d fields removed %d labels removed %d groups removed %d texts renamed %d "
              "fields retyped %d fields cut %d layouts left %d\n",
              counts.layoutsChanged, counts.fieldsRemoved, counts.labelsRemoved, counts.groupsRemoved,
              counts.textsRenamed, counts.fieldsRetyped, counts.fieldsCut, counts.layoutsLeft);
  return 0;
}

// Records a new definition of the field and applies it to the records.
int ChangeDefinition(DocRecord* document, const std::string& path, const std::string& field,
                     void (*change)(TFieldDefinition*, int), int value, bool journalOnly, bool* stopped) {
  *stopped = false;
  // The stored definition and entry options are loaded first and change edits that copy, so
  // whatever it does not touch is recorded as it was.
  FieldInfo info;
  if (!FieldKeyByName(document, field, info.fieldKey)) return Fail("no field " + field);
  FieldDocument fields = FieldDocumentOf(document);
  GetFieldDef(&fields, info.fieldKey, &info.definition);
  GetFieldEntryOptions(&fields, info.fieldKey, &info.entryOptions);
  change(&info.definition, value);
  if (!BeginFieldDefChanges(document)) return Fail("the fields of " + path + " cannot be changed");
  if (int16_t error = RecordFieldDefChange(document, info))
    return Fail("the change of " + field + " was not stored: " + EngineErrorText(error));
  // The recorded change is flushed before the record pass starts, so a pass that is cut off leaves
  // a journal in the file for the next opening to finish.
  if (int16_t error = StoreFlushAll()) return Fail(std::string("the change was not written: ") + EngineErrorText(error));
  // Zero is returned both here and after a full pass; stopped is what tells the caller that the
  // records were not converted yet.
  if (journalOnly) {
    *stopped = true;
    return 0;
  }
  if (int16_t code = ApplyFieldDefChanges(document)) return Fail("the change stopped (code " + std::to_string(code) + ")");
  return 0;
}

}  // namespace

// Changes only the data type of the definition. A run that stops at the journal returns before the
// layouts are touched, since the field has not changed for them yet.
int RetypeField(const std::string& path, const std::string& field, int type, bool journalOnly) {
  if (type < kTextType || type > kContainerType) return Fail("TYPE is 1 to 5");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  // Has to be taken before ChangeDefinition, because FollowInLayouts finds the changes by
  // comparing with it.
  const auto before = tabulo::layout::TakeFieldStates(document);
  bool stopped = false;
  if (int status = ChangeDefinition(
          document, path, field, [](TFieldDefinition* d, int value) { d->dataType = uint8_t(value); }, type,
          journalOnly, &stopped))
    return status;
  if (stopped) {
    std::printf("%s will be of type %d\n", field.c_str(), type);
    return 0;
  }
  std::printf("%s is of type %d\n", field.c_str(), type);
  return FollowInLayouts(document, before);
}

int SetRepetitions(const std::string& path, const std::string& field, int repetitions) {
  // The range also keeps the value within the 16 bits it is stored in.
  if (repetitions < 1 || repetitions > 1000) return Fail("REPETITIONS is 1 to 1000");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  const auto before = tabulo::layout::TakeFieldStates(document);
  bool stopped = false;
  // Captures nothing, so it converts to the plain function pointer ChangeDefinition takes; the
  // count travels as its value argument.
  auto repeat = [](TFieldDefinition* d, int value) {
    d->repetitions = uint16_t(value);
    // The flag follows the count and the other option bits stay: 3 sets it, 1 clears it.
    d->optionFlags = uint16_t(value > 1 ? d->optionFlags | kRepeatingOption : d->optionFlags & ~kRepeatingOption);
  };
  if (int status = ChangeDefinition(document, path, field, repeat, repetitions, false, &stopped)) return status;
  std::printf("%s has %d repetitions\n", field.c_str(), repetitions);
  return FollowInLayouts(document, before);
}

// Does not go through the change journal: the name is validated and stored directly, and then the
// layouts follow.
int RenameField(const std::string& path, const std::string& field, const std::string& name) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  uint8_t fieldKey[kStoreKeyBytes];
  if (!FieldKeyByName(document, field, fieldKey)) return Fail("no field " + field);
  if (name.empty() || name.size() > 255) return Fail("a name is 1 to 255 characters");
  const auto before = tabulo::layout::TakeFieldStates(document);
  FieldDocument fields = FieldDocumentOf(document);
  // The name is passed with its length in the first byte. The check for 1 to 255 characters above
  // is what lets it fit these 256 bytes.
  uint8_t pascal[256] = {uint8_t(name.size())};
  std::memcpy(pascal + 1, name.data(), name.size());
  if (int16_t code = ValidateFieldName(&fields, pascal, AnswerAlert, fieldKey))
    return Fail(name + " is refused (alert " + std::to_string(code) + ")");
  if (int16_t error = SetFieldName(&fields, fieldKey, pascal))
    return Fail("the name was not stored: " + std::string(EngineErrorText(error)));
  std::printf("%s renamed %s\n", field.c_str(), name.c_str());
  return FollowInLayouts(document, before);
}

// The field is looked up and the change begun before the uses are asked about, so an unknown name
// fails without an alert.
int DropField(const std::string& path, const std::string& field) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  const auto before = tabulo::layout::TakeFieldStates(document);
  uint8_t fieldKey[kStoreKeyBytes];
  if (!FieldKeyByName(document, field, fieldKey)) return Fail("no field " + field);
  if (!BeginFieldDefChanges(document)) return Fail("the fields of " + path + " cannot be changed");
  // The set holds keys as strings that include the length byte; the explicit size keeps zero bytes
  // inside a key from ending it early.
  FieldKeySet keys = {std::string(reinterpret_cast<const char*>(fieldKey), size_t(fieldKey[0]) + 1)};
  int16_t code = DeleteFields(document, keys, AnswerAlert);
  // Runs whether or not the deletion was refused. Both codes are looked at only afterwards, the
  // refusal first, so an alert is reported ahead of an error in the records.
  int16_t applied = ApplyFieldDefChanges(document);
  if (code) return Fail(field + " was not deleted (alert " + std::to_string(code) + ")");
  if (applied) return Fail("the records were not changed for " + field + " (error " + std::to_string(applied) + ")");
  std::printf("%s deleted\n", field.c_str());
  return FollowInLayouts(document, before);
}

}  // namespace tqdb

// retype and dropfield: field definition changes applied to a file.
#include "tqdb_rules.h"

#include <cstdio>
#include <cstring>

#include "rules/field_def_changes.h"
#include "rules/field_uses.h"
#include "storage_engine.h"
#include "tqdb_documents.h"
#include "values/field_ref.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

// Use alerts refuse the deletion (the code stays); the confirmation is given.
void AnswerAlert(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) {
  std::fprintf(stderr, "tqdb: alert %d\n", *code);
  if (*code == kAlertConfirmDelete) *code = 0;
}

}  // namespace

int RetypeField(const std::string& path, const std::string& field, int type, bool journalOnly) {
  if (type < kTextType || type > kContainerType) return Fail("TYPE is 1 to 5");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  FieldInfo info;
  if (!FieldKeyByName(document, field, info.fieldKey)) return Fail("no field " + field);
  FieldDocument fields = FieldDocumentOf(document);
  GetFieldDef(&fields, info.fieldKey, &info.definition);
  GetFieldEntryOptions(&fields, info.fieldKey, &info.entryOptions);
  info.definition.dataType = uint8_t(type);
  if (!BeginFieldDefChanges(document)) return Fail("the fields of " + path + " cannot be changed");
  if (int16_t error = RecordFieldDefChange(document, info))
    return Fail("the change of " + field + " was not stored: " + EngineErrorText(error));
  if (int16_t error = StoreFlushAll()) return Fail(std::string("the change was not written: ") + EngineErrorText(error));
  if (journalOnly) {
    std::printf("%s will be of type %d\n", field.c_str(), type);
    return 0;
  }
  if (int16_t code = ApplyFieldDefChanges(document)) return Fail("the change stopped (code " + std::to_string(code) + ")");
  std::printf("%s is of type %d\n", field.c_str(), type);
  return 0;
}

int DropField(const std::string& path, const std::string& field) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  uint8_t fieldKey[kStoreKeyBytes];
  if (!FieldKeyByName(document, field, fieldKey)) return Fail("no field " + field);
  if (!BeginFieldDefChanges(document)) return Fail("the fields of " + path + " cannot be changed");
  FieldKeySet keys = {std::string(reinterpret_cast<const char*>(fieldKey), size_t(fieldKey[0]) + 1)};
  int16_t code = DeleteFields(document, keys, AnswerAlert);
  int16_t applied = ApplyFieldDefChanges(document);
  if (code) return Fail(field + " was not deleted (alert " + std::to_string(code) + ")");
  if (applied) return Fail("the records were not changed for " + field + " (error " + std::to_string(applied) + ")");
  std::printf("%s deleted\n", field.c_str());
  return 0;
}

}  // namespace tqdb

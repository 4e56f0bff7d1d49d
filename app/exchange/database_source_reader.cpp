// The database source: the found set walked record by record, each field's
// repetitions in turn, every value read through the core.
#include "database_source_reader.h"

#include <cstring>

#include "core_import_target.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"
#include "xresource.h"

namespace tabulo::exchange {

using namespace tabulo::core;

namespace {

std::string ListItem(int32_t item) {
  unsigned char text[256] = {};
  XGetIndString(text, kImportTextsList, item);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The list the source's window shows; without a window's set, the found set
// when the document has one, else all its records.
const uint8_t* FoundSetListOf(DocRecord* document) {
  // The window's own list wins, so the import takes the records the user sees there.
  if (document->mainRecordSet != nullptr) return document->mainRecordSet->listKey;
  NodeCursor found(document->stateSlot, kFoundSetListKey);
  StoreKey first;
  // The found set is used only if it is counted, opens and has a first key. A foundCount of 3 with
  // an empty list therefore still gives all records.
  return document->foundCount > 0 && found.open() && found.First(first) ? kFoundSetListKey : kAllRecordsListKey;
}

int16_t RepetitionsOf(const FieldRef& reference) {
  return reference.definition.repetitions < 1 ? int16_t(1) : int16_t(reference.definition.repetitions);
}

}  // namespace

int16_t DatabaseSourceReader::OpenDocument(DocRecord* source, uint16_t privileges) {
  // Drops an earlier source first, so one reader can be opened repeatedly and the fields of two
  // sources never mix.
  Close();
  if (source == nullptr || source == target_) return kFileBusy;
  for (const std::string& key : FieldKeysInKeyOrder(source)) {
    FieldRef reference{};
    if (FieldRefMake(source, nullptr, reinterpret_cast<const uint8_t*>(key.data()), &reference))
      fields_.push_back(reference);
  }
  // Tested before the privilege, so a source that has no usable fields and may not be exported
  // reports the missing fields.
  if (fields_.empty()) return kAlertSourceWithoutFields;
  if ((privileges & kSourceExportPrivilege) == 0) {
    fields_.clear();
    return kAlertSourceNotExportable;
  }
  if (!OpenRecordSetAtIndex(source, 1, FoundSetListOf(source), false, &set_)) {
    fields_.clear();
    set_ = nullptr;
    return kFileOutOfMemory;
  }
  // Set last, once nothing can refuse any more. Until then source_ is null, and Count answers
  // false after a refused open.
  source_ = source;
  // The count is taken once here; NextValue stops at it.
  records_ = RecordSetCount(set_);
  Rewind();
  return 0;
}

void DatabaseSourceReader::Close() {
  if (set_ != nullptr) CloseRecordSet(&set_);
  set_ = nullptr;
  source_ = nullptr;
  fields_.clear();
  records_ = 0;
}

std::vector<std::string> DatabaseSourceReader::ReadFieldNames() {
  std::vector<std::string> names;
  for (const FieldRef& reference : fields_) {
    // A field without access still gets a name, the placeholder text, so names stay in step with
    // the columns of fields_.
    if (reference.definition.access == kNoAccess) {
      names.push_back(ListItem(kNoAccessItem));
      continue;
    }
    const std::string key(reinterpret_cast<const char*>(reference.fieldKey), size_t(reference.fieldKey[0]) + 1);
    names.push_back(FieldNameOf(source_, key));
  }
  return names;
}

std::vector<uint8_t> DatabaseSourceReader::FieldTypes() const {
  std::vector<uint8_t> types;
  for (const FieldRef& reference : fields_) types.push_back(reference.definition.dataType);
  return types;
}

int16_t DatabaseSourceReader::SourceRepetitions(int32_t column) const {
  // Columns count from 1, while fields_ counts from 0. A column outside the range answers one
  // repetition.
  return column >= 1 && size_t(column) <= fields_.size() ? RepetitionsOf(fields_[size_t(column) - 1]) : int16_t(1);
}

uint8_t DatabaseSourceReader::SourceDataType(int32_t column) const {
  return column >= 1 && size_t(column) <= fields_.size() ? fields_[size_t(column) - 1].definition.dataType : uint8_t(0);
}

void DatabaseSourceReader::Rewind() {
  // The record set itself is not moved; position 0 makes the next NextValue go to the first
  // record.
  position_ = 0;
  field_ = 0;
  repetition_ = 0;
}

bool DatabaseSourceReader::Count(ImportCounts* counts) {
  if (source_ == nullptr) return false;
  counts->fields = int32_t(fields_.size());
  counts->records = int32_t(records_);
  return true;
}

// Steps the repetition first, then the field, then the record. With two fields of 1 and 3
// repetitions, a record gives field 1, then field 2 three times, and the fifth call starts the
// next record. False means there are no more values.
bool DatabaseSourceReader::NextValue(HostTransferRecord* value) {
  if (set_ == nullptr || records_ < 1) return false;
  if (position_ == 0) {
    if (!RecordSetGoToIndex(set_, 1)) return false;
    position_ = 1, field_ = 1, repetition_ = 1;
  } else if (repetition_ < RepetitionsOf(fields_[field_ - 1])) {
    ++repetition_;
  } else if (field_ < fields_.size()) {
    ++field_, repetition_ = 1;
  } else {
    // The position changes only after the move succeeds, so calls after the last value keep
    // answering false.
    if (position_ >= records_ || !RecordSetMoveBy(set_, 1)) return false;
    ++position_, field_ = 1, repetition_ = 1;
  }
  StartValue(value);
  value->recordNumber = int32_t(position_);
  value->fieldNumber = int32_t(field_);
  value->repetition = repetition_;
  const std::string text = ReadValue(&fields_[field_ - 1]);
  for (char character : text) Append(value, uint8_t(character));
  return true;
}

std::string DatabaseSourceReader::ReadValue(FieldRef* reference) {
  // This changes the reference held in fields_, so the repetition has to be set anew for each
  // read.
  if (!FieldRefSetRepetition(reference, repetition_)) return std::string();
  const uint8_t dataType = reference->definition.dataType;
  // Samples show a fixed text for a container, decided before any value is read.
  if (dataType == kImportContainerType && showingSamples_) return ListItem(kContainerSampleItem);
  XHandle handle = _XNewHandle(0);
  FieldValue read;
  FieldValueInit(&read, nullptr, handle, 0);
  // A failed read does not stop the import: the value comes in empty, except for the no-access
  // text while samples are shown.
  const int16_t code = GetFieldValue(set_, reference, &read, false);
  std::string text;
  if (code == 0) {
    // A container's object id stays the source's: the target copies the object.
    if (dataType != kImportContainerType) TranslateFieldValue(target_, dataType, false, &read);
    // Copied after the translation and before the value is disposed, since the bytes belong to it.
    text.assign(reinterpret_cast<const char*>(FieldValueBytes(&read)), size_t(read.length));
  } else if (code == kErrNoAccess && showingSamples_) {
    text = ListItem(kNoAccessItem);
  }
  FieldValueDispose(&read);
  XDisposeHandle(read.handle);
  return text;
}

bool OpenDatabaseSource(DatabaseSourceReader& reader, DocRecord* source, uint16_t privileges,
                        const std::string& displayName, ExchangeAlerts& alerts) {
  const int16_t refused = reader.OpenDocument(source, privileges);
  if (refused == 0) return true;
  bool diskFullReported = false;
  // The sign tells the two kinds of refusal apart: negative codes are file errors, positive ones
  // such as 200 or 2007 are alert numbers.
  if (refused < 0) ReportImportFileError(refused, displayName, alerts, &diskFullReported);
  else alerts.Alert(refused, displayName);
  return false;
}

}  // namespace tabulo::exchange

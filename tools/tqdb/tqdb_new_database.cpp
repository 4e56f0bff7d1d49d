// Fields are created through the file's field definitions first; records are
// then added through a record set of the reopened file, each committed as
// its row ends.
#include "tqdb_new_database.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "indexes/index_work_records.h"
#include "rules/field_rules.h"
#include "tqdb_core.h"
#include "tqdb_fields.h"
#include "tqdb_record_file.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::exchange;

void Pascal(const std::string& text, uint8_t* out) {
  out[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(out + 1, text.data(), out[0]);
}

class CoreNewDatabase : public NewDatabaseTarget {
 public:
  CoreNewDatabase(std::string path, DocRecord* source)
      : path_(std::move(path)), temporary_(path_ + "~export"), source_(source) {}
  ~CoreNewDatabase() override {
    if (!closed_) Close(false);
  }
  bool Create() {
    std::remove(temporary_.c_str());
    return NewReleaseDatabase(temporary_) == 0;
  }

  bool CommitFieldDefs() override {
    fields_ = std::make_unique<FieldFile>(temporary_, false);
    return fields_->open();
  }
  int16_t ValidateFieldName(const std::string& name) override {
    uint8_t pascal[256];
    Pascal(name, pascal);
    return tabulo::core::ValidateFieldName(fields_->document(), pascal, nullptr, nullptr);
  }
  int CreateField(const NewFieldDefinition& d) override {
    uint8_t pascal[256];
    Pascal(d.name, pascal);
    TFieldDefinition definition{d.storageKind, d.dataType, 0, 0, 0, 1,
                                uint16_t(d.repetitions > 1 ? kRepeatingOption : 0), 0, uint16_t(d.repetitions)};
    FieldEntryOptions options{};
    options.requiredType = kNumberType;
    options.number16 = 1;
    StoreKey key;
    if (!tabulo::core::CreateField(fields_->document(), pascal, definition, options, key)) return -1;
    keys_.emplace_back(key, key + key[0] + 1);
    return int(keys_.size()) - 1;
  }
  void ApplyFieldDefChanges() override { fields_.reset(); }

  void NewRecord(bool) override {
    if (!OpenRecords()) return;
    editing_ = RecordSetNewRecord(set_, false, false) == 0;
  }
  void StoreValue(int field, int repetition, const std::string& value) override {
    if (!editing_) return;
    FieldRef reference;
    if (!FieldRefMake(file_->document(), nullptr, keys_[size_t(field)].data(), &reference) ||
        !FieldRefSetRepetition(&reference, int16_t(repetition)))
      return;
    tabulo::core::FieldValue buffer;
    FieldValueInit(&buffer, nullptr, nullptr, 0);
    FieldValueSetBytes(&buffer, reinterpret_cast<const uint8_t*>(value.data()), int32_t(value.size()));
    buffer.document = source_;
    SetFieldValueFromBuffer(set_, &reference, &buffer, false, nullptr);
    XDisposeHandle(buffer.handle);
  }
  void EndRecord() override {
    if (!editing_) return;
    editing_ = false;
    if (CommitCurrentRecord(set_, FieldErrorHandler{}) != 0) failed_ = true;
    RecordSetUnlockCurrent(set_);
  }
  void Close(bool keep) override {
    closed_ = true;
    fields_.reset();
    if (set_ != nullptr) CloseRecordSet(&set_);
    file_.reset();
    if (indexWork_) DisposeIndexWorkRecords();
    indexWork_ = false;
    if (keep && !failed_ && std::rename(temporary_.c_str(), path_.c_str()) == 0) return;
    std::remove(temporary_.c_str());
  }

 private:
  bool OpenRecords() {
    if (set_ != nullptr) return true;
    if (failed_) return false;
    indexWork_ = InitIndexWorkRecords();
    file_ = std::make_unique<RecordFile>(temporary_, false);
    if (!indexWork_ || !file_->open() ||
        !OpenRecordSetAt(file_->document(), nullptr, kAllRecordsListKey, false, &set_)) {
      failed_ = true;
      return false;
    }
    set_->flags |= kSetDirect;
    return true;
  }

  std::string path_, temporary_;
  DocRecord* source_;
  std::unique_ptr<FieldFile> fields_;
  std::unique_ptr<RecordFile> file_;
  RecordSet* set_ = nullptr;
  std::vector<std::vector<uint8_t>> keys_;
  bool editing_ = false, failed_ = false, closed_ = false, indexWork_ = false;
};

}  // namespace

std::unique_ptr<NewDatabaseTarget> MakeNewDatabase(const std::string& path, DocRecord* source) {
  auto target = std::make_unique<CoreNewDatabase>(path, source);
  if (!target->Create()) return nullptr;
  return target;
}

}  // namespace tqdb

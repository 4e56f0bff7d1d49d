// Test doubles of the host services and of the plug-in's seams: one
// database held in tables (fields with repetitions, value lists and related
// rows, records with keys and modification counts, a found set, globals),
// with counts of what is open so that the tests see every record set, list
// and buffer released, and a connection that can drop after so many checks.
#pragma once
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web_host.h"
#include "web_plugin_seams.h"

namespace tabulo::web::testing {

struct FakeField {
  explicit FakeField(std::string fieldName) : name(std::move(fieldName)) {}
  std::string name;
  uint8_t storageKind = kStorageStandard;
  uint8_t dataType = kTypeText;
  uint16_t flags = 0;
  int16_t repetitions = 1;
  std::string relationship;  // for related fields
  bool onLayout = true;
  int16_t repetitionsShown = 1;
  uint8_t controlStyle = 0;
  std::string valueList;
  std::vector<std::string> valueListItems;
  uint16_t validationFlags = 0;
};

struct FakeRecord {
  std::vector<uint8_t> segment;  // the serial number's bytes
  int32_t modCount = 0;
  std::map<std::string, std::vector<std::string>> values;  // by field name: one per repetition or related row
};

struct FakeDocument {
  std::string name;
  std::vector<FakeField> fields;
  std::vector<FakeRecord> records;
  std::vector<int> foundSet;  // indexes into records
  std::map<std::string, std::string> globals;
};

class FakeWebHost : public WebHost {
 public:
  FakeDocument document;
  std::vector<std::string> openDocumentNames;
  int openSets = 0, openCursors = 0, openBuffers = 0, disposedHandles = 0;
  bool failLayoutList = false;

  HostDocument* Doc() { return reinterpret_cast<HostDocument*>(&document); }

  HostDocument* FindOpenDocumentByName(const unsigned char* name) override {
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const std::string& open : openDocumentNames)
      if (SameLetters(open, wanted)) return Doc();
    return nullptr;
  }
  bool GetDocumentInfo(HostDocument*, const char* id, uint32_t* count) override {
    if (std::strcmp(id, "QWEB") != 0) return false;
    *count = uint32_t(document.records.size());
    return true;
  }

  struct Cursor {
    size_t next = 0;
    const FakeField* valueListField = nullptr;
  };
  bool OpenLayoutFieldListSigned(HostDocument*, const uint8_t*, int kind, HostCursor** cursor) override {
    if (failLayoutList || kind != 2) return false;
    ++openCursors;
    *cursor = reinterpret_cast<HostCursor*>(new Cursor());
    return true;
  }
  bool NextLayoutField(HostCursor* cursor, uint8_t key[kHostKeyBytes], uint8_t record[kLayoutFieldRecordBytes],
                       int16_t* repetitions) override {
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    if (c->next >= document.fields.size()) return false;
    const FakeField& field = document.fields[c->next];
    key[0] = 2;
    key[1] = 1;
    key[2] = uint8_t(c->next++);
    std::memset(record, 0, kLayoutFieldRecordBytes);
    const int16_t object = field.onLayout ? int16_t(c->next) : int16_t(-1);
    const int16_t shown = int16_t(-field.repetitionsShown);  // the sign is ignored
    std::memcpy(record, &object, 2);
    std::memcpy(record + 32, &shown, 2);
    record[37] = field.controlStyle;
    record[212] = uint8_t(field.valueList.size());
    std::memcpy(record + 213, field.valueList.data(), field.valueList.size());
    *repetitions = field.repetitions;
    return true;
  }
  void CloseLayoutFieldList(HostCursor** cursor) override {
    delete reinterpret_cast<Cursor*>(*cursor);
    *cursor = nullptr;
    --openCursors;
  }
  bool GetFieldDisplayName(HostDocument*, const uint8_t* key, unsigned char name[256]) override {
    const std::string& text = document.fields.at(key[2]).name;
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
    return true;
  }
  bool FieldRefFromKey(HostDocument*, const uint8_t* key, FieldRef* reference) override {
    const FakeField& field = document.fields.at(key[2]);
    reference->host = {key[2]};
    reference->storageKind = field.storageKind;
    reference->dataType = field.dataType;
    reference->flags = uint16_t(field.flags | (field.repetitions > 1 ? kFieldRepeating : 0));
    reference->validationFlags = field.validationFlags;
    reference->repetitionCount = field.repetitions;
    reference->relationship[0] = uint8_t(field.relationship.size());
    std::memcpy(reference->relationship + 1, field.relationship.data(), field.relationship.size());
    return true;
  }

  bool OpenValueListItems(HostDocument*, const unsigned char* name, HostCursor** cursor) override {
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const FakeField& field : document.fields) {
      if (field.valueList == wanted && !field.valueListItems.empty()) {
        ++openCursors;
        *cursor = reinterpret_cast<HostCursor*>(new Cursor{0, &field});
        return true;
      }
    }
    return false;
  }
  void LookUpValueListName(HostCursor* cursor, unsigned char name[256]) override {
    const std::string text = reinterpret_cast<Cursor*>(cursor)->valueListField->valueList + " list";
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
  }
  bool NextValueListItem(HostCursor* cursor, unsigned char item[256]) override {
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    if (c->next >= c->valueListField->valueListItems.size()) return false;
    const std::string& text = c->valueListField->valueListItems[c->next++];
    item[0] = uint8_t(text.size());
    std::memcpy(item + 1, text.data(), text.size());
    return true;
  }
  void CloseValueListItems(HostCursor** cursor) override { CloseLayoutFieldList(cursor); }

  struct Set {
    std::vector<int> records;
    int32_t position = 0;  // from 1; 0 before the first
    std::string relationship;
    int parent = -1;
  };
  bool OpenRecordSetAtIndex(HostDocument*, int32_t index, const uint8_t* listKey, bool, HostRecordSet** out) override {
    auto set = std::make_unique<Set>();
    if (listKey[2] == 7) {
      set->records = document.foundSet;
    } else {
      for (int i = 0; i < int(document.records.size()); ++i) set->records.push_back(i);
    }
    set->position = index;
    ++openSets;
    *out = reinterpret_cast<HostRecordSet*>(set.release());
    return true;
  }
  bool OpenRecordSetAt(HostDocument* doc, const uint8_t* key, const uint8_t* listKey, bool unstored,
                       HostRecordSet** out) override {
    OpenRecordSetAtIndex(doc, 0, listKey, unstored, out);
    return RecordSetGoToKey(*out, key);
  }
  void CloseRecordSet(HostRecordSet** set) override {
    delete reinterpret_cast<Set*>(*set);
    *set = nullptr;
    --openSets;
  }
  uint32_t RecordSetCount(HostRecordSet* set) override { return uint32_t(reinterpret_cast<Set*>(set)->records.size()); }
  bool RecordSetGoToIndex(HostRecordSet* set, int32_t index) override {
    Set* s = reinterpret_cast<Set*>(set);
    if (index < 1 || index > int32_t(s->records.size())) return false;
    s->position = index;
    return true;
  }
  bool RecordSetGoToKey(HostRecordSet* set, const uint8_t* key) override {
    Set* s = reinterpret_cast<Set*>(set);
    for (size_t i = 0; i < s->records.size(); ++i) {
      const FakeRecord& record = document.records[size_t(s->records[i])];
      if (key[1] == record.segment.size() && std::memcmp(key + 2, record.segment.data(), key[1]) == 0) {
        s->position = int32_t(i + 1);
        return true;
      }
    }
    return false;
  }
  void RecordSetGetCurrentKey(HostRecordSet* set, uint8_t key[kHostKeyBytes]) override {
    const FakeRecord& record = Current(set);
    key[0] = uint8_t(record.segment.size() + 1);
    key[1] = uint8_t(record.segment.size());
    std::memcpy(key + 2, record.segment.data(), record.segment.size());
  }
  int32_t RecordSetGetPosition(HostRecordSet* set) override { return reinterpret_cast<Set*>(set)->position; }
  int32_t GetRecordModCount(HostRecordSet* set) override { return Current(set).modCount; }
  int16_t OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship, int32_t,
                               HostRecordSet** related) override {
    const std::string name(reinterpret_cast<const char*>(relationship + 1), relationship[0]);
    auto set = std::make_unique<Set>();
    set->parent = reinterpret_cast<Set*>(parent)->records[size_t(reinterpret_cast<Set*>(parent)->position - 1)];
    set->relationship = name;
    for (const FakeField& field : document.fields) {
      if (field.relationship != name) continue;
      const auto& values = document.records[size_t(set->parent)].values[field.name];
      set->records.assign(values.size(), set->parent);
      break;
    }
    ++openSets;
    // As the host does, a parent without related rows gets an empty set and
    // 101 (no current record).
    const bool empty = set->records.empty();
    *related = reinterpret_cast<HostRecordSet*>(set.release());
    return empty ? 101 : 0;
  }

  struct Buffer {
    std::string bytes;
  };
  HostValueBuffer* NewValueBuffer() override {
    ++openBuffers;
    return reinterpret_cast<HostValueBuffer*>(new Buffer());
  }
  void DisposeValueBuffer(HostValueBuffer* buffer) override {
    delete reinterpret_cast<Buffer*>(buffer);
    --openBuffers;
  }
  int16_t GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference, HostValueBuffer* buffer) override {
    const FakeField& field = document.fields.at(reference.host.at(0));
    Set* s = reinterpret_cast<Set*>(set);
    std::string& out = reinterpret_cast<Buffer*>(buffer)->bytes;
    if (field.storageKind == kStorageGlobal) {
      const auto found = document.globals.find(field.name);
      if (found == document.globals.end()) return -1;
      out = found->second;
      return 0;
    }
    if (s->position < 1 || s->position > int32_t(s->records.size())) return 101;
    FakeRecord& record = document.records[size_t(s->records[size_t(s->position - 1)])];
    const auto& values = record.values[field.name];
    const size_t index = size_t(s->relationship.empty() ? reference.repetition - 1 : s->position - 1);
    if (index >= values.size()) return -1;
    out = values[index];
    return 0;
  }
  void ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) override {
    *bytes = reinterpret_cast<Buffer*>(buffer)->bytes;
  }
  void DisposeHandle(void*) override { ++disposedHandles; }

 private:
  static bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
  }
  FakeRecord& Current(HostRecordSet* set) {
    Set* s = reinterpret_cast<Set*>(set);
    return document.records[size_t(s->records.at(size_t(s->position - 1)))];
  }
};

// The plug-in's seams: logged errors, and a client that goes after `checksBeforeDrop` checks.
class FakeSeams : public WebPlugInSeams {
 public:
  std::vector<std::vector<int>> logged;
  int checks = 0;
  int checksBeforeDrop = -1;
  std::map<uint32_t, std::string> hostNames;

  void LogErrorCode(int list, int index, int code) override { logged.push_back({list, index, code}); }
  bool ClientHasGone() override { return checksBeforeDrop >= 0 && ++checks > checksBeforeDrop; }
  bool LookupHostName(uint32_t address, CharBuffer& out) override {
    const auto found = hostNames.find(address);
    if (found == hostNames.end()) return false;
    out = found->second.c_str();
    return true;
  }
};

// Installs the seams for one test and removes them after.
struct InstalledSeams {
  FakeSeams seams;
  InstalledSeams() { InstallWebPlugInSeams(&seams); }
  ~InstalledSeams() { InstallWebPlugInSeams(nullptr); }
};

}  // namespace tabulo::web::testing

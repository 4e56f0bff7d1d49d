// A document for field value and editing tests: one database file that is
// its main, local, cache and state slot, a separate scratch file, fields made
// through the field functions, and recorders of plug-in notices and display
// requests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "editing/host_locks.h"
#include "editing/plugin_notices.h"
#include "editing/record_display.h"
#include "editing/record_editing.h"
#include "fields/field_options.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "storage_fixture.h"
#include "values/field_value_read.h"
#include "values/record_cursors.h"

namespace tabulo::core::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes KeyOf(const uint8_t* key) { return Bytes(key, key + key[0] + 1); }

struct Notice {
  uint8_t event;
  DocRecord* document;
  Bytes recordId;
  bool operator==(const Notice& other) const {
    return std::tie(event, document, recordId) == std::tie(other.event, other.document, other.recordId);
  }
};

class NoticeRecorder : public PlugInNotices {
 public:
  void NotifyPlugIns(uint8_t event, DocRecord* document, const uint8_t* recordId) override {
    notices.push_back({event, document, KeyOf(recordId)});
  }
  std::vector<Notice> notices;
};

class DisplayRecorder : public RecordDisplay {
 public:
  void InvalDocRect(DocRecord*) override { calls.push_back("inval"); }
  void RedrawFieldDependents(DocRecord*) override { calls.push_back("dependents"); }
  void RefreshRelatedDisplays(DocRecord*) override { calls.push_back("related"); }
  std::vector<std::string> calls;
};

class EditingTest : public StorageTest {
 protected:
  // The whole core this time, with the recording notices and display.
  void SetUp() override {
    StorageTest::SetUp();
    CoreServices services = TestCoreServices();
    services.plugInNotices = &notices_;
    services.recordDisplay = &display_;
    ChooseServices(&services);
    CoreStart start = StartCore(services);
    ASSERT_EQ(start.error, 0) << CoreServiceName(start.missing);
    OpenDocument(NewFile("records.TQ5"), NewFile("scratch.TQ5"));
  }
  void TearDown() override {
    CloseDocument();
    StopCore();
    StorageTest::TearDown();
  }

  void OpenDocument(int16_t file, int16_t scratch) {
    doc_ = DocRecord{};
    doc_.mainSlot = doc_.localSlot = doc_.cacheSlot = doc_.stateSlot = file;
    doc_.scratchSlot = scratch;
    file_ = file;
    scratch_ = scratch;
    OpenDocRecordState(&doc_);
  }
  // A second document on files of its own (`name` and a scratch file beside
  // it), for work between two files; closed with CloseOtherDocument.
  void OpenOtherDocument(DocRecord* other, const std::string& name) {
    *other = DocRecord{};
    other->mainSlot = other->localSlot = other->cacheSlot = other->stateSlot = NewFile(name);
    other->scratchSlot = NewFile("Scratch " + name);
    OpenDocRecordState(other);
  }
  void CloseOtherDocument(DocRecord* other) {
    CloseDocRecordState(other);
    EXPECT_EQ(StoreCloseFile(other->mainSlot), 0);
    EXPECT_EQ(StoreCloseFile(other->scratchSlot), 0);
  }
  // Closes every set, frees the cached cursors and closes both files;
  // answers the first close that failed (both files are closed either way).
  [[nodiscard]] int16_t CloseDocumentFiles() {
    while (doc_.firstRecordSet) {
      RecordSet* set = doc_.firstRecordSet;
      CloseRecordSet(&set);
    }
    CloseDocRecordState(&doc_);
    FreeRecordCursorCache();
    int16_t failure = file_ ? StoreCloseFile(file_) : int16_t(0);
    if (scratch_) failure = FirstFailure(failure, StoreCloseFile(scratch_));
    file_ = scratch_ = 0;
    return failure;
  }
  // The same on a working disk, where a close that fails is a fault.
  void CloseDocument() { EXPECT_EQ(CloseDocumentFiles(), 0) << "closing the document's files"; }

  // A field; its key (one segment holding the serial) goes to the returned bytes.
  Bytes MakeField(const std::string& name, uint8_t kind, uint8_t type, uint16_t repetitions = 1) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    uint8_t countedName[256];
    countedName[0] = uint8_t(name.size());
    std::memcpy(countedName + 1, name.data(), name.size());
    TFieldDefinition definition{kind, type, 0, 0, 0, 1, uint16_t(repetitions > 1 ? kRepeatingOption : 0), 0,
                                repetitions};
    FieldEntryOptions options{};
    StoreKey key;
    EXPECT_EQ(CreateField(&fields, countedName, definition, options, key), 0) << name;
    return KeyOf(key);
  }

  FieldRef Ref(const Bytes& fieldKey, int16_t repetition = 1) {
    FieldRef reference;
    EXPECT_TRUE(FieldRefMake(&doc_, nullptr, fieldKey.data(), &reference));
    EXPECT_TRUE(FieldRefSetRepetition(&reference, repetition));
    return reference;
  }

  RecordSet* OpenAll() {
    RecordSet* set = nullptr;
    EXPECT_TRUE(OpenRecordSetAt(&doc_, nullptr, kAllRecordsListKey, false, &set));
    return set;
  }

  // Reads a field of the set's current record as bytes (through a handle, so
  // long values come whole).
  std::string Read(RecordSet* set, const FieldRef& reference, int16_t* code = nullptr) {
    FieldRef copy = reference;
    FieldValue value;
    XHandle handle = _XNewHandle(0);
    FieldValueInit(&value, nullptr, handle, 0);
    int16_t result = GetFieldValue(set, &copy, &value, false);
    if (code) *code = result;
    std::string text(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length));
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    return text;
  }

  // Writes text into a field through a 256-byte buffer or, when longer, a
  // handle; with validate as a user enters it (converted and validated).
  int16_t Write(RecordSet* set, const FieldRef& reference, const std::string& text, bool validate = false) {
    FieldRef copy = reference;
    uint8_t buffer[kShortValueBytes];
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    value.document = &doc_;
    int16_t code = SetFieldValueFromBuffer(set, &copy, &value, validate, nullptr);
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    return code;
  }

  DocRecord doc_;
  int16_t file_ = 0, scratch_ = 0;
  NoticeRecorder notices_;
  DisplayRecorder display_;
};

}  // namespace tabulo::core::testing

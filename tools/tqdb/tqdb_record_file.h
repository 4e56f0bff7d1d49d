// A database file opened as a local document for one tqdb command (its five
// slots are the file itself), and the way record commands print value bytes.
#pragma once
#include <cstdio>
#include <string>

#include "node_cursor.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "relations/relationships.h"
#include "storage_facade.h"
#include "tqdb_engine.h"

namespace tqdb {

// A file opened as a local document for one command.
class RecordFile {
 public:
  // The core (record core included) runs already: tqdb starts it for every command.
  // A reading command may look at a file a program serves (what it flushed).
  RecordFile(const std::string& path, bool readOnly) {
    open_ = SpecFromPath(path, &spec_) &&
            tabulo::core::StoreOpenFile(slot_, &spec_, &block_, 0,
                                        readOnly ? 1 | tabulo::core::kOpenBesideWriter : 0);
    document_.mainSlot = document_.localSlot = document_.scratchSlot = document_.cacheSlot = document_.stateSlot =
        slot_;
    document_.readOnly = readOnly;
    if (!open_) return;
    tabulo::core::OpenDocRecordState(&document_);
    document_.totalCount = CountAllRecords();
  }
  ~RecordFile() {
    while (document_.firstRecordSet) {
      tabulo::core::RecordSet* set = document_.firstRecordSet;
      tabulo::core::CloseRecordSet(&set);
    }
    // The core's relationships load a document's table when they first look
    // at it; it goes with the file.
    tabulo::core::UnloadRelationTable(&document_);
    if (open_) tabulo::core::CloseDocRecordState(&document_);
    if (open_) NoteCloseResult(tabulo::core::StoreCloseFile(slot_));
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  bool open() const { return open_; }
  tabulo::core::DocRecord* document() { return &document_; }

 private:
  uint32_t CountAllRecords() {
    tabulo::core::NodeCursor list(slot_, tabulo::core::kAllRecordsListKey);
    uint32_t count = 0;
    tabulo::core::StoreKey id;
    for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++count;
    return count;
  }

  QVFS spec_ = {};
  NetFileBlock block_ = {};
  tabulo::core::NodeCursor cursor_;  // freed after the file is closed
  int16_t slot_ = cursor_.slot();
  bool open_ = false;
  tabulo::core::DocRecord document_;
};

// Printable ASCII as it is, other bytes as \xNN; values over 80 bytes are
// cut to 60 with their length.
inline std::string ShownBytes(const uint8_t* bytes, int32_t length) {
  std::string text;
  int32_t shown = length > 80 ? 60 : length;
  for (int32_t i = 0; i < shown; ++i) {
    char escaped[8];
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F && bytes[i] != '\\') text += char(bytes[i]);
    else if (std::snprintf(escaped, sizeof escaped, "\\x%02X", bytes[i]) > 0) text += escaped;
  }
  if (shown < length) text += "... (" + std::to_string(length) + " bytes)";
  return text;
}

}  // namespace tqdb

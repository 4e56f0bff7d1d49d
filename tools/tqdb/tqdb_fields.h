// tqdb's field commands: list a file's fields with their option records,
// and add a field after checking its name as the application does; and the
// file opened in a storage slot that commands over fields share.
#pragma once
#include <string>

#include "fields/field_area.h"
#include "node_cursor.h"
#include "os/qvfs.h"
#include "storage_facade.h"
#include "tqdb_engine.h"

namespace tqdb {

// A file opened in a slot of its own for one command.
class FieldFile {
 public:
  explicit FieldFile(const std::string& path, bool readOnly) {
    open_ = SpecFromPath(path, &spec_) &&
            tabulo::core::StoreOpenFile(slot_, &spec_, &block_, 0, readOnly ? 1 : 0);
    document_ = tabulo::core::FieldDocument{slot_, slot_, 0, 0, false, false};
  }
  ~FieldFile() {
    if (open_) NoteCloseResult(tabulo::core::StoreCloseFile(slot_));
  }
  FieldFile(const FieldFile&) = delete;
  FieldFile& operator=(const FieldFile&) = delete;
  bool open() const { return open_; }
  tabulo::core::FieldDocument* document() { return &document_; }

 private:
  QVFS spec_ = {};
  NetFileBlock block_ = {};
  tabulo::core::NodeCursor cursor_;  // freed after the file is closed
  int16_t slot_ = cursor_.slot();
  bool open_ = false;
  tabulo::core::FieldDocument document_{};
};

int ListFieldsOf(const std::string& path);
int AddField(const std::string& path, const std::string& name, int kind, int type, int repetitions);
// Dates typed into the field are stored as typed (option 0x0040), not in
// the file's date format.
int KeepDatesAsTyped(const std::string& path, const std::string& name);
// Values of the field outside LOW..HIGH (typed as the field's type) are
// refused when entered: the range check of its validation options.
int SetFieldRange(const std::string& path, const std::string& name, const std::string& low, const std::string& high);
// The field may not be left empty (the "not empty" check of its validation
// options).
int RequireValue(const std::string& path, const std::string& name);
// A value the field's checks refuse can never be taken all the same, even by
// a user whose access allows overriding them.
int MakeValidationStrict(const std::string& path, const std::string& name);

}  // namespace tqdb

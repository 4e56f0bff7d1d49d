// Data-source setup for the installer's ConfigDSN: one setup run gathers the
// data source's values from the installer's attribute list, the profile and
// the key table's defaults, then writes the data source or removes it. The
// setup dialog of a window system builds on the same record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_error.h"
#include "base_profile.h"
#include "base_setup_info.h"
#include "qe_status.h"

enum DsnRequest : uint16_t { kDsnAdd = 1, kDsnConfigure = 2, kDsnRemove = 3 };

class DSNInfoStruct {
 public:
  // `attributes`: zero-terminated key=value items ending with an empty item, or null.
  DSNInfoStruct(void* window, uint16_t request, const char* driverDescription, const char* attributes,
                const SetupInfo* keys, uint16_t keyCount, BaseProfile& profile = baseInstallerProfile());
  ~DSNInfoStruct();
  DSNInfoStruct(const DSNInfoStruct&) = delete;
  DSNInfoStruct& operator=(const DSNInfoStruct&) = delete;

  // TRUE or FALSE for ConfigDSN; showDialog tells whether a dialog must follow.
  bool config(bool& showDialog);

  void* window() const { return window_; }
  uint16_t request() const { return request_; }
  const std::string& driverDescription() const { return driverDescription_; }
  const std::string& previousName() const { return previousName_; }
  const std::string& editedName() const { return editedName_; }
  void setEditedName(std::string name) { editedName_ = std::move(name); }
  const SetupInfo* keys() const { return keys_; }
  uint16_t keyCount() const { return keyCount_; }
  // The value of key i, or null when it has none.
  const std::string* value(uint16_t index) const { return index < values_.size() ? values_[index].get() : nullptr; }
  BaseProfile& profile() { return profile_; }
  // Appends a key with its value; the record then owns a copy of its key table.
  QeStatus appendKey(const char* longKey, int32_t kind, const std::string& value);
  BaseErrorList* errorList() { return errors_.get(); }

 private:
  friend QeStatus BaseSetInfoValue(DSNInfoStruct& setup, uint16_t controlId, const char* text);

  void* window_;
  uint16_t request_;
  std::string driverDescription_;
  std::vector<char> attributes_;  // the caller's list, with its ending empty item
  bool hasAttributes_;
  const SetupInfo* keys_;
  uint16_t keyCount_;
  std::string previousName_;
  std::string editedName_;
  std::vector<std::unique_ptr<std::string>> values_;
  std::vector<SetupInfo> ownedKeys_;
  std::vector<std::unique_ptr<std::string>> ownedTexts_;  // the owned table's texts
  std::unique_ptr<BaseErrorList> errors_;
  bool configuring_ = false;
  BaseProfile& profile_;
};

// Writes the data source: its name and driver, then every key that has a
// value. A password is never written, whatever the key table says.
bool SetDSNAttributes(DSNInfoStruct& setup);

// The value of the key with that control identifier, or null.
const std::string* BaseGetInfoValue(const DSNInfoStruct& setup, uint16_t controlId);
// Replaces the value; an identifier not in the table gives status 1.
QeStatus BaseSetInfoValue(DSNInfoStruct& setup, uint16_t controlId, const char* text);

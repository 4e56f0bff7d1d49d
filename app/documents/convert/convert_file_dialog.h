// The conversion of a file of an earlier release into a new file of this
// release, up to the point where the new file can be opened:
// - `ConvertFileDialog` (dialog 2511): whether to rename the old file
//   first (check box 103, new name in edit 104), then where to save the
//   converted file; the old file is held open read-only from its OK on, and
//   a rename is undone on any failure or cancel;
// - `ConvertOldFileBlocks`: the release before last's 512-byte blocks
//   converted by the engine into the new file;
// - `ConvertOldFileByCopy`: the last release's file copied and stamped.
// The old file's bytes are never changed. What touches windows (the dialog
// itself, the save dialog, alerts, unique names) is the host's.
#pragma once
#include <cstdint>
#include <string>

#include "os/native_files.h"
#include "os/qvfs.h"

namespace tabulo::documents::convert {

enum : int16_t {
  kConvertDialogId = 2511,
  kRenameCheckBox = 103,
  kRenameEdit = 104,
  kAlertCannotOpenOld = 4001,
  kAlertCannotRename = 4002,
  kNameStringList = 1017,
  kSavePromptIndex = 9,
  kConvertedSuffixIndex = 10,
  kRenamedSuffixIndex = 11,
};

// Version classes converted here.
constexpr uint8_t kClassSmallBlocks = 3;
constexpr uint8_t kClassCopy = 5;

// Results: 0 the caller's specification names the converted file; 1 cancelled.
constexpr int16_t kConvertCancelled = 1;
constexpr int16_t kEngineDiskFull = 802;
constexpr int16_t kConversionDiskFull = 816;

class ConvertFileDialog;

class ConvertHost {
 public:
  virtual ~ConvertHost() = default;
  // Runs the dialog modally, calling its Load, SetRename and Ok as the user
  // works it; true when it closed through OK.
  virtual bool RunDialog(ConvertFileDialog& dialog) = 0;
  // A name made unique in `folder` from `name` and string `suffixIndex` of list 1017.
  virtual std::string MakeUniqueFileName(const std::string& folder, const std::string& name, int suffixIndex) = 0;
  // The save dialog, prompt string 9 of list 1017: false when cancelled.
  virtual bool AskWhereToSave(const std::string& defaultName, const std::string& folder, QVFS* chosen) = 0;
  virtual void Alert(int16_t alertId) = 0;
  // The alert parameter texts ^0 and ^1.
  virtual void SetAlertTexts(const std::string& first, const std::string& second) = 0;
  virtual int16_t MessageOfOSError(int16_t osError) = 0;
  // Names on Win32s volumes are checked (IsValidShortFileName).
  virtual bool Win32s() { return false; }
};

// The name of the file under conversion (the old file's name as the dialog
// started): references of a file to itself are recognised by it.
const std::string& FileUnderConversionName();

class ConvertFileDialog {
 public:
  enum class Outcome { kGoOn = 1, kCancelled = 2 };

  ConvertFileDialog(ConvertHost& host, const QVFS& oldSpec, uint8_t versionClass);
  ~ConvertFileDialog();

  // Loading the controls: a read-write test open decides the rename flag;
  // the proposed new name of the old file.
  void Load();
  void SetRename(bool rename) { rename_ = rename; }
  // OK with the edit's text: true when the dialog closes (outcome set).
  bool Ok(const std::string& editText);

  bool rename() const { return rename_; }
  bool renameAllowed() const { return renameAllowed_; }
  const std::string& proposedOldName() const { return proposedOldName_; }
  Outcome outcome() const { return outcome_; }
  // After a closing OK with outcome kGoOn: the held old file, its
  // specification now and the converted file's.
  OSHandle heldOld() const { return held_; }
  const QVFS& oldSpecNow() const { return oldNow_; }
  const QVFS& convertedSpec() const { return converted_; }
  // Closes the held old file; with `undoRename` the rename is undone.
  void Release(bool undoRename);

 private:
  ConvertHost& host_;
  QVFS oldSpec_;
  QVFS oldNow_;
  QVFS converted_ = {};
  uint8_t class_;
  bool rename_ = false, renameAllowed_ = false, renamed_ = false;
  std::string proposedOldName_;
  OSHandle held_ = nullptr;
  Outcome outcome_ = Outcome::kCancelled;
};

// Run the dialog, then convert (class 3) or copy and stamp (class 5). On 0
// `spec` names the converted file, its caller bytes kept.
int16_t ConvertOldFileBlocks(ConvertHost& host, QVFS* spec, uint8_t versionClass);
int16_t ConvertOldFileByCopy(ConvertHost& host, QVFS* spec, uint8_t versionClass);

// Whether two specifications name the same file (same folder, names equal
// apart from letter case).
bool FileSpecsEqual(const QVFS& a, const QVFS& b);

}  // namespace tabulo::documents::convert

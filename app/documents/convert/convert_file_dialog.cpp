// The conversion dialog and the block conversion or copy (convert_file_dialog.h).
#include "convert_file_dialog.h"

#include <cstring>
#include <cctype>
#include <vector>

#include "convert/small_block_conversion.h"
#include "file_specs.h"
#include "old_file_names.h"
#include "os/os_file_layer.h"
#include "version_stamp.h"

namespace tabulo::documents::convert {
namespace {

// Set by each ConvertFileDialog constructor and not cleared by its destructor, so the last name
// stays readable after the dialog is gone.
std::string gFileUnderConversion;

// The length comes from nameLength, so the name needs no terminating zero.
std::string NameOf(const QVFS& spec) { return std::string(reinterpret_cast<const char*>(spec.name), spec.nameLength); }

// Checks no bounds and writes no terminator: the caller must make sure the name fits, as Ok does
// before it calls this.
void SetName(QVFS* spec, const std::string& name) {
  spec->nameLength = uint8_t(name.size());
  std::memcpy(spec->name, name.data(), name.size());
}

bool CaselessEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Compares byte by byte under the current C locale. The casts matter because tolower is
  // undefined for negative char values, which bytes above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Copies the old file's bytes into a new file; the new file is deleted on failure.
int16_t CopyFileBytes(OSHandle from, QVFS* to) {
  EngineErr error = OSCreate(to, 1);
  if (error != kEngineNoErr) return error;
  OSHandle made = nullptr;
  error = OSOpen(to, &made, 0);
  if (error != kEngineNoErr) {
    static_cast<void>(OSDelete(to));  // the open's failure is the answer
    return error;
  }
  uint32_t length = 0;
  error = OSGetEOF(from, &length);
  std::vector<uint8_t> buffer(64 * 1024);
  // The copy goes in pieces of at most 64 KB: 150000 bytes take reads of 65536, 65536 and 18928.
  // OSRead may lower count, so a short read writes just what arrived and the next round goes on
  // from there.
  for (uint32_t at = 0; error == kEngineNoErr && at < length;) {
    uint32_t count = length - at < buffer.size() ? length - at : uint32_t(buffer.size());
    error = OSRead(from, buffer.data(), &count, int32_t(at));
    // A read that succeeds with no bytes would leave `at` unchanged and loop forever, so it ends
    // the copy as an error.
    if (error == kEngineNoErr && count == 0) error = kErrEndOfFile;
    if (error == kEngineNoErr) error = OSWrite(made, buffer.data(), count, int32_t(at));
    at += count;
  }
  if (error == kEngineNoErr) error = OSFlushFile(made);
  // Closed even after a failure, and before the delete below. The close's own error counts only
  // when nothing failed earlier.
  EngineErr closed = OSClose(made);
  if (error == kEngineNoErr) error = closed;
  // The copy's failure is the answer; a half-made copy left behind is only litter.
  if (error != kEngineNoErr) static_cast<void>(OSDelete(to));
  return error;
}

// The caller's specification becomes the converted file's; its caller bytes stay.
void TakeConverted(QVFS* spec, const QVFS& converted) {
  QVFS made = converted;
  std::memcpy(made.callerBytes, spec->callerBytes, sizeof made.callerBytes);
  *spec = made;
}

}  // namespace

const std::string& FileUnderConversionName() { return gFileUnderConversion; }

// Folders must match byte for byte, names only apart from case. Renaming "Data" to "DATA" thus
// counts as no change, and Ok refuses it.
bool FileSpecsEqual(const QVFS& a, const QVFS& b) {
  return std::strcmp(a.folder, b.folder) == 0 && CaselessEqual(NameOf(a), NameOf(b));
}

// oldSpec_ keeps the original name throughout, while oldNow_ follows the file through a rename;
// Release needs both to go back.
ConvertFileDialog::ConvertFileDialog(ConvertHost& host, const QVFS& oldSpec, uint8_t versionClass)
    : host_(host), oldSpec_(oldSpec), oldNow_(oldSpec), class_(versionClass) {
  gFileUnderConversion = NameOf(oldSpec);
  host_.SetAlertTexts(NameOf(oldSpec), "");
}

// The old file is only held, never written here: closing it loses nothing.
ConvertFileDialog::~ConvertFileDialog() {
  // Only held, never written: closing it loses nothing.
  if (held_) static_cast<void>(OSClose(held_));
}

void ConvertFileDialog::Load() {
  OSHandle test = nullptr;
  renameAllowed_ = OSOpen(&oldSpec_, &test, 0) == kEngineNoErr;
  if (renameAllowed_) static_cast<void>(OSClose(test));  // a probe: nothing was written
  rename_ = renameAllowed_;
  proposedOldName_ = host_.MakeUniqueFileName(oldSpec_.folder, NameOf(oldSpec_), kRenamedSuffixIndex);
}

// Can be called repeatedly: the handle is nulled and renamed_ cleared once undone. The destructor
// closes the handle but does not rename back, so whoever gives up must call this with true. If
// renaming back fails, oldNow_ still names the file as it is on disk.
void ConvertFileDialog::Release(bool undoRename) {
  // The old file was only held open, never written: closing it loses nothing.
  if (held_) static_cast<void>(OSClose(held_));
  held_ = nullptr;
  if (undoRename && renamed_) {
    std::string original = NameOf(oldSpec_);
    // OSRename takes a length byte followed by the characters: "Data" becomes 4, 'D', 'a', 't',
    // 'a'.
    unsigned char pascal[256] = {uint8_t(original.size())};
    std::memcpy(pascal + 1, original.data(), original.size());
    if (OSRename(&oldNow_, pascal) == kEngineNoErr) {
      oldNow_ = oldSpec_;
      renamed_ = false;
    }
  }
}

// False means an alert was shown and no target was taken; true means outcome_ is set, to
// kCancelled or kGoOn. Every failure after the rename goes through Release(true). With kGoOn the
// old file stays held, and renamed if so chosen, until the caller releases it.
bool ConvertFileDialog::Ok(const std::string& editText) {
  std::string oldName = NameOf(oldSpec_);
  std::string convertedName = ConvertedFileName(oldName);
  if (rename_ && renameAllowed_) {
    bool valid = !editText.empty() && editText.size() < sizeof oldSpec_.name && editText.find('\\') == std::string::npos &&
                 IsValidShortFileName(editText, host_.Win32s());
    QVFS renamed = oldSpec_;
    if (valid) SetName(&renamed, editText);
    unsigned char pascal[256] = {uint8_t(editText.size())};
    if (valid) std::memcpy(pascal + 1, editText.data(), editText.size());
    // The order matters: an invalid text stops at the first test, so the unfilled `renamed` and
    // `pascal` are not used.
    if (!valid || FileSpecsEqual(renamed, oldSpec_) || OSRename(&oldSpec_, pascal) != kEngineNoErr) {
      host_.Alert(kAlertCannotRename);
      return false;
    }
    renamed_ = true;
    oldNow_ = renamed;
    if (OSOpen(&oldNow_, &held_, 1) != kEngineNoErr) {
      // Nulled so that Release does not close a handle from a failed open and only undoes the
      // rename.
      held_ = nullptr;
      Release(true);
      host_.Alert(kAlertCannotRename);
      return false;
    }
  } else {
    oldNow_ = oldSpec_;
    if (OSOpen(&oldNow_, &held_, 1) != kEngineNoErr) {
      held_ = nullptr;
      host_.Alert(kAlertCannotOpenOld);
      return false;
    }
  }
  if (convertedName.empty()) convertedName = host_.MakeUniqueFileName(oldSpec_.folder, oldName, kConvertedSuffixIndex);
  QVFS chosen = {};
  if (!host_.AskWhereToSave(convertedName, oldSpec_.folder, &chosen)) {
    Release(true);
    outcome_ = Outcome::kCancelled;
    return true;
  }
  // Compared with the old file's present name, not its original one. After "Data" was renamed to
  // "Data Old", saving as "Data" is allowed and "Data Old" is refused.
  if (FileSpecsEqual(chosen, oldNow_)) {
    Release(true);
    host_.Alert(kAlertCannotOpenOld);
    return false;
  }
  converted_ = chosen;
  outcome_ = Outcome::kGoOn;
  return true;
}

// The caller's spec changes only on success. Only kClassSmallBlocks is converted here; for other
// classes the handle is closed, any rename is kept and the spec takes the chosen name.
int16_t ConvertOldFileBlocks(ConvertHost& host, QVFS* spec, uint8_t versionClass) {
  ConvertFileDialog dialog(host, *spec, versionClass);
  if (!host.RunDialog(dialog) || dialog.outcome() != ConvertFileDialog::Outcome::kGoOn) {
    dialog.Release(true);
    return kConvertCancelled;
  }
  QVFS converted = dialog.convertedSpec();
  if (versionClass == kClassSmallBlocks) {
    host.SetAlertTexts(NameOf(dialog.oldSpecNow()), NameOf(converted));
    int16_t error = HB_ConvertSmallBlockFile(dialog.heldOld(), &converted);
    host.SetAlertTexts(NameOf(converted), std::to_string(error));
    int16_t message = error == 0 ? 0 : host.MessageOfOSError(error);
    // Only now may the handle go, since the conversion reads through it. The old name comes back
    // only on failure.
    dialog.Release(error != 0);
    if (error != 0) return message == kEngineDiskFull ? kConversionDiskFull : message;
  } else {
    dialog.Release(false);
  }
  TakeConverted(spec, converted);
  return 0;
}

int16_t ConvertOldFileByCopy(ConvertHost& host, QVFS* spec, uint8_t versionClass) {
  ConvertFileDialog dialog(host, *spec, versionClass);
  if (!host.RunDialog(dialog) || dialog.outcome() != ConvertFileDialog::Outcome::kGoOn) {
    dialog.Release(true);
    return kConvertCancelled;
  }
  QVFS converted = dialog.convertedSpec();
  int16_t error = CopyFileBytes(dialog.heldOld(), &converted);
  if (error == 0) {
    // The stamp is written by spec, after CopyFileBytes has closed its own handle. A failed copy
    // has already deleted its file, so only a failed stamp needs the delete here.
    error = WriteVersionStamp(&converted);
    if (error != 0) static_cast<void>(OSDelete(&converted));  // the stamp's failure is the answer
  }
  dialog.Release(error != 0);
  if (error != 0) {
    int16_t message = host.MessageOfOSError(error);
    return message == kEngineDiskFull ? kConversionDiskFull : message;
  }
  TakeConverted(spec, converted);
  return 0;
}

}  // namespace tabulo::documents::convert

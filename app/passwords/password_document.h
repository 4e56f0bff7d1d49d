// What the password code knows of a document: its storage slots, the lock
// owner of the access area, the document option word and the current
// password (its privilege word and which stored entry it matched), plus the
// words of the privilege bits and the access codes of layouts and fields.
//
// The access area of a file, rooted at [23]:
//   [23][5][0]          serial counter of password keys
//   [23][5][2]          checksum of the password list: [5][0][CRC-32, big-endian]
//   [23][5][5][p][1]    the stored entry of password p (password_entry.h)
//   [23][5][5][p][14]   its groups: an empty key per group g; the byte-0 key
//                       keeps the sub-tree when it belongs to none
//   [23][14][0]         serial counter of group keys
//   [23][14][5][g]      the group's name, at most 31 characters
// A layout [4][5][l] or field [3][5][f] with a sub-tree [14] is restricted:
// [14][g] empty gives group g full access, a one-byte value its access code;
// the byte-0 key restricts the object without granting any group.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::passwords {

// The privilege word of a password.
enum PrivilegeBit : uint16_t {
  kOpenPrivilege = 0x0001,
  kEditRecordsPrivilege = 0x0002,
  kPrintPrivilege = 0x0004,
  kChangeLayoutsPrivilege = 0x0008,
  kEntireFilePrivilege = 0x0010,
  kCreateRecordsPrivilege = 0x0020,
  kDeleteRecordsPrivilege = 0x0040,
  kScriptsPrivilege = 0x0080,
  kOverrideWarningsPrivilege = 0x0100,
  kExportPrivilege = 0x0200,
  kEditValueListsPrivilege = 0x0400,
  kRestrictedMenusPrivilege = 0x0800,
  kMoreRestrictedMenusPrivilege = 0x1000,
  kGuestFullAccessPrivilege = 0x2000,
};
constexpr uint16_t kFullAccessWord = 0x27FF;  // what an entire-file password is stored with
constexpr uint16_t kNoPasswordsWord = 0x07FF;  // the word of a file without passwords
// The document's flags that follow its current password: the entire-file bit
// and the edit, create and delete bits the core's record checks read (a
// script's Set Field, New Record or Delete under a browse-only password is
// refused by them, as the menus refuse the user).
constexpr uint16_t kRecordFlagBits =
    kEntireFilePrivilege | kEditRecordsPrivilege | kCreateRecordsPrivilege | kDeleteRecordsPrivilege;
constexpr uint8_t RecordFlagsUnder(uint8_t flags, uint16_t word) {
  return uint8_t((flags & ~kRecordFlagBits) | (word & kRecordFlagBits));
}
// Cleared from the current word when the document option 0x0040 is set.
constexpr uint16_t kLockedDesignBits = 0x0098;
constexpr uint16_t kLockedDesignOption = 0x0040;

// Privilege numbers the check asks for (bit numbers of the word).
constexpr uint8_t kOpenPrivilegeNumber = 0;
constexpr uint8_t kPrintPrivilegeNumber = 2;
constexpr uint8_t kEntireFilePrivilegeNumber = 4;

enum AccessCode : uint8_t { kNoAccess = 0, kFullAccess = 1, kReadOnlyAccess = 2 };

// Alerts and results of the access model.
constexpr int16_t kAlertPasswordListDamaged = 808;
constexpr int16_t kAlertWrongPassword = 3306;
constexpr int16_t kAlertMissingPrivilege = 3307;
constexpr int16_t kAlertNoFullAccessPassword = 3450;
constexpr int16_t kAlertChangePasswordRefused = 3851;
constexpr int16_t kFieldWalkStopped = 2014;
constexpr int16_t kPasswordDialogTemplate = 1523;
constexpr int16_t kFullAccessPasswordDialogTemplate = 1527;

constexpr int kMaxPasswordLength = 31;
constexpr int kMaxGroupNameLength = 31;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// The password a document is open with. No form of the password itself is
// kept: the matched entry is known by its salt and hash.
struct CurrentPassword {
  uint16_t privileges = 0;
  bool matched = false;  // an entry of a non-empty list accepted it
  uint8_t saltAndHash[kSaltBytes + kHashBytes] = {};
};

struct PasswordDocument {
  int16_t fileSlot = 0;  // the file itself
  int16_t homeSlot = 0;  // where access decisions read; 0 means the file slot
  int16_t workSlot = 0;  // unsaved layouts; 0 when none
  // A guest's slot on the host's file (0 for a local file): a guest reads
  // the list without its stored keys, so its host checks the passwords.
  int16_t hostedSlot = 0;
  // Takes the host lock of [23] for list changes when set.
  const core::DocRecord* lockHolder = nullptr;
  uint16_t optionWord = 0;
  CurrentPassword current;
  bool closeWindowLater = false;  // the current password left the list

  int16_t Home() const { return homeSlot ? homeSlot : fileSlot; }
  bool FullAccess() const { return (current.privileges & kEntireFilePrivilege) != 0; }
};

}  // namespace tabulo::passwords

// What an open document keeps about its records beside its storage slots:
// the current password's record privileges, which the password code sets
// and the record code tests, and the record state read when the document
// opens (which kinds of fields and dependents it has, the change-notice
// flag, the counts of cached records and built related lists).
#pragma once
#include <cstdint>

namespace tabulo::core {

// The current password's privilege bits over records, as the document
// record keeps them. The password code sets them when a password is
// entered; a new document allows everything.
enum : uint16_t {
  kMayEditRecords = 0x02,
  kMayCreateRecords = 0x20,
  kMayDeleteRecords = 0x40,
};
struct RecordPrivileges {
  uint16_t bits = kMayEditRecords | kMayCreateRecords | kMayDeleteRecords;
  bool Has(uint16_t privilege) const { return (bits & privilege) == privilege; }
  void Set(uint16_t privilege, bool on) { bits = on ? uint16_t(bits | privilege) : uint16_t(bits & ~privilege); }
};

// Flags and counters read or reset when a document opens.
struct DocRecordState {
  bool hasFieldOptions = false;             // [3][5] has an entry
  bool hasContainerFields = false;          // [3][15] has an entry
  bool hasStandardContainerFields = false;  // [3][2][5] has an entry
  bool hasCreationDependents = false;       // [14][0] has an entry
  bool hasModificationDependents = false;   // [14][252] has an entry
  bool hasFF00Dependents = false;           // [14][0xFF00] has an entry
  bool pendingNotices = false;              // [200] of the scratch slot holds notices
  bool backupAreaPrepared = false;          // the backup area was emptied for this opening
  uint16_t cachedRecordCount = 0;
  uint16_t builtListCount = 0;              // related lists built since the last purge
  uint8_t lastEnteredIds[2][8] = {};        // the last records entered; empty keys when none
  void (*readHook)() = nullptr;
  void (*writeHook)() = nullptr;
};

}  // namespace tabulo::core

// What the record code reads of a document beside its slots: the current
// password's record privileges, which the password code sets and the record
// code tests, and the bits of what the document's local slot holds, read
// when the document opens.
#pragma once
#include <cstdint>

namespace tabulo::core {

// The current password's privilege bits over records (DocRecord::privileges).
// A new document allows everything.
enum : uint8_t {
  kMayEditRecords = 0x02,
  kMayCreateRecords = 0x20,
  kMayDeleteRecords = 0x40,
};

// A settable set of record privileges, as the password code hands them over.
struct RecordPrivileges {
  uint8_t bits = kMayEditRecords | kMayCreateRecords | kMayDeleteRecords;
  bool Has(uint8_t privilege) const { return (bits & privilege) == privilege; }
  void Set(uint8_t privilege, bool on) { bits = on ? uint8_t(bits | privilege) : uint8_t(bits & ~privilege); }
};

// Bits of DocRecord::recordStateFlags.
enum : uint8_t {
  kStateHasFieldOptions = 0x01,             // [3][5] has an entry
  kStateHasContainerFields = 0x02,          // [3][15]
  kStateHasStandardContainers = 0x04,       // [3][2][5]
  kStateHasCreationDependents = 0x08,       // [14][0]
  kStateHasModificationDependents = 0x10,   // [14][252]
  kStateHasPseudoTriggerDependents = 0x20,  // [14][0xFF00]
};

}  // namespace tabulo::core

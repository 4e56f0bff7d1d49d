// Start-up and shut-down of the record machinery, and the record state of a
// document while it is opened and closed: its hooks and counters, the flags
// that tell what its local slot holds, its global values and the backup area
// an edit keeps prior values in.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;

// Bits of DocRecord::recordStateFlags.
enum : uint8_t {
  kStateHasFieldOptions = 0x01,       // [3][5] has an entry
  kStateHasContainerFields = 0x02,    // [3][15]
  kStateHasStandardContainers = 0x04, // [3][2][5]
  kStateHasCreationDependents = 0x08, // [14][0]
  kStateHasModificationDependents = 0x10,  // [14][252]
  kStateHasPseudoTriggerDependents = 0x20, // [14][0xFF00]
};

// Bytes of each of the two values that prepare the backup area.
constexpr int kBackupReserveBytes = 494;

// Called when the storage engine has started: the record set table, the
// record cursor cache (three cursors), the edit count and the host locks
// start empty.
void StartRecordCore();
void StopRecordCore();

void OpenDocRecordState(DocRecord* document);
void CloseDocRecordState(DocRecord* document);

// Once per opening of a writable local document: the backup area [2][3] of
// the state slot is given room (two zero-filled values of 494 bytes under
// [2][3][1] and [2][3][2]), then emptied, and all files are flushed.
void PrepareBackupArea(DocRecord* document);
// The first step on its own: writes the two zero-filled values.
void WriteBackupReserve(int16_t stateSlot);

}  // namespace tabulo::core

// Save a Copy As, the platform-free part: the three kinds of copy of an open
// document's database file (the file's bytes copied and then compacted, every
// key copied into a new file, or a clone with the structure and no record),
// the byte copy in 4,096-byte blocks, and the name each kind proposes. The
// program asks for the name and kind and reports the result; the copies here
// work on the document's storage slot and the engine's file calls.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "os/native_files.h"
#include "os/qvfs.h"

namespace tabulo::documents {

enum CopyKind : uint8_t { kCopyCompacted = 0, kCopyRebuilt = 1, kCopyClone = 2 };
constexpr uint8_t kCopyKindCount = 3;

// String list of the copy prompts and name suffixes, and its items.
constexpr int16_t kCopyTextsList = 1017;
constexpr int kCloneSuffixItem = 4, kCopyTitleItem = 5, kCopySuffixItem = 6;
// The kind texts of the dialog's list, in kind order.
constexpr int16_t kCopyKindTexts[kCopyKindCount] = {2014, 2015, 2016};

// The suffix item of string list 1017 a kind's proposal is made with.
int CopySuffixItem(uint8_t kind);
// Whether a change of kind in the dialog makes a new proposal: only between
// a clone and the other two kinds, whose suffixes differ.
bool KindChangeProposesName(uint8_t previous, uint8_t next);

constexpr uint32_t kCopyBlockBytes = 4096;

// Asked after each block and between steps: false when the user stopped.
using CopyGoOn = std::function<bool()>;

// What a copy ended with: completed (false after an error or a stop) and the
// error to report with the copy's name (0: none, as after a stop).
struct CopyOutcome {
  bool completed = false;
  int16_t error = 0;
};

// Copies `source` from its start into a new file `destination`, in blocks of
// up to 4,096 bytes, polling after each block. The end of the source counts
// as success. The destination is left in place; the caller deletes it after
// anything but a completed copy.
CopyOutcome CopyFileBytes(OSHandle source, const QVFS* destination, const CopyGoOn& goOn);

// The room check before a copy of kind 0 or 1. Alert 6928 offers going on
// (item 1, which Escape also chooses) or stopping (item 2, the default).
constexpr int16_t kNoRoomAlert = 6928;
constexpr int16_t kNoRoomGoOnItem = 1, kNoRoomStopItem = 2;
// The script error of a copy stopped for want of room: 809 (disk full) when
// dialogs are switched off and nobody could be asked, else 1 (cancelled).
constexpr int16_t kNoRoomUnaskedError = 809, kNoRoomDeclinedError = 1;

// What the check reads; each answers false when it cannot be read.
struct CopyRoomReader {
  std::function<bool(uint64_t* bytes)> fileSize;  // the document's file
  std::function<bool(uint64_t* freeSectors, uint32_t* bytesPerSector)> driveFree;  // the destination's drive
};

// Whether the copy goes on, and the script's error when it does not (0 when
// no script runs).
struct CopyRoomCheck {
  bool goOn = true;
  int16_t scriptError = 0;
};

// A copy goes on when either figure cannot be read or the free room holds
// the file; otherwise the user is asked (`ask` answers the alert's item)
// unless dialogs are switched off, which stops the copy.
CopyRoomCheck CheckRoomForCopy(const CopyRoomReader& reader, bool dialogsOff, bool scriptRunning,
                               const std::function<int16_t()>& ask);

// What the document tells every kind of copy.
struct CopySource {
  int16_t slot = 0;             // the document's file, at its root
  bool exclusive = true;        // the sharing state remembered before the copy
  uint32_t now = 0;             // the clone's date stamp (seconds)
};

// Makes a copy of the kind at `destination`, which must not exist yet. A copy
// that did not complete is deleted. The outcome's error is the one to report.
CopyOutcome MakeCopy(const CopySource& source, uint8_t kind, QVFS* destination, const CopyGoOn& goOn);

}  // namespace tabulo::documents

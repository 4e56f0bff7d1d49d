// The parts of bringing an opened document's stored state back that read
// and upgrade its file: the language record with the date, time and number
// conventions ([2][13]), the dependency lists and the window's place. (The
// opening information the copy that holds the file answers, request 23, is
// hosted_open_info.h's.)
//
// A file that lacks a key of this release gets it when it may be written;
// opened read-only it cannot be brought up to date and is refused (804).
#pragma once
#include <cstdint>
#include <string>

#include "file_format.h"

namespace tabulo::documents {

constexpr int16_t kRestoreLacksKeys = 804;

// The result of a restore step that fails from the language step on: 804
// for a read-only document, -1 otherwise.
inline int16_t RestoreFailureResult(bool readOnly) { return readOnly ? kRestoreLacksKeys : int16_t(-1); }

// Reads the language record of the home slot into `record`. When it is
// missing: 804 for a read-only file; a writable one gets `appRecord` stored
// in the file slot (and the home slot when that differs), and one that
// could not be stored gives RestoreFailureResult(false). 0 otherwise.
int16_t ReadDocLanguage(int16_t homeSlot, int16_t fileSlot, bool readOnly, const TFileFormatRec& appRecord,
                        TFileFormatRec* record);

// The dependency lists of a local file ([14]) once the opening information
// is known. They are trusted only in a file that was closed in order
// (`orderlyClose` not -1) and, for a writable file, only when they carry
// the mark of this release's lists ([14][FF00]; a file that cannot be
// written needs [14] alone). Otherwise a writable file has them rebuilt and
// marked, and one that cannot be written is refused (804).
enum class DependencyLists { kUsable, kRebuild, kRefused };
DependencyLists CheckDependencyLists(int16_t slot, bool readOnly, int32_t orderlyClose);
// The mark the rebuilt lists get: 0, or the engine's error of the write the
// disk refused (the lists are then rebuilt again at the next opening).
[[nodiscard]] int16_t MarkDependencyLists(int16_t slot);

// Where a document window goes from the rectangle stored in its state
// record (top, left, bottom, right in the client of the main window) when it
// is not maximised: at the stored top-left corner (raised to 0 where it is
// negative) with its stored size while the stored rectangle meets the
// default one, else at the client's corner and no larger than the default.
struct PlaceRect {
  int top, left, bottom, right;
};
PlaceRect PlacedWindowRect(const PlaceRect& stored, const PlaceRect& defaultRect);

}  // namespace tabulo::documents

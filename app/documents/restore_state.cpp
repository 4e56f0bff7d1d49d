// Language record, dependency lists and window place of an opened file
// (restore_state.h).
#include "restore_state.h"

#include <algorithm>

#include <cstring>

#include "storage_facade.h"

namespace tabulo::documents {
namespace {

const uint8_t kLanguageKey[] = {4, 1, 2, 1, 13};
const uint8_t kDependencyArea[] = {2, 1, 14};
const uint8_t kDependencyMark[] = {5, 1, 14, 2, 0xFF, 0x00};

}  // namespace

int16_t ReadDocLanguage(int16_t homeSlot, int16_t fileSlot, bool readOnly, const TFileFormatRec& appRecord,
                        TFileFormatRec* record) {
  // The stored value is the record after its length byte, so that the value
  // as read (length first) is the record itself: the engine reads the
  // number, date and time conventions of index words and sort keys so.
  uint8_t stored[256] = {};
  if (core::StoreGet(homeSlot, kLanguageKey, stored) && stored[0] > 1) {
    const uint8_t* framed = stored;
    // An earlier writer of this program stored the length byte within the
    // value as well: it is read past, and rewritten in the stored form where
    // the file can be written, as the engine would read it one byte out.
    const bool lengthWithin = stored[0] == sizeof *record && stored[1] == kFileFormatRecordLength;
    if (lengthWithin) framed = stored + 1;
    // A shorter record of an older writer keeps the application's values for what it lacks.
    *record = appRecord;
    std::memcpy(record, framed, framed[0] + 1u < sizeof *record ? framed[0] + 1u : sizeof *record);
    // A rewrite the disk refused leaves the old form, read past again next time.
    if (lengthWithin && !readOnly) static_cast<void>(core::StorePut(homeSlot, kLanguageKey, framed));
    return 0;
  }
  if (readOnly) return kRestoreLacksKeys;
  *record = appRecord;
  const auto* framed = reinterpret_cast<const uint8_t*>(&appRecord);
  // The engine reads its conventions from the stored record: a file that
  // could not take it does not open, as one whose keys could not be restored.
  if (core::StorePut(fileSlot, kLanguageKey, framed) != 0) return RestoreFailureResult(false);
  if (homeSlot != fileSlot && core::StorePut(homeSlot, kLanguageKey, framed) != 0) return RestoreFailureResult(false);
  return 0;
}

DependencyLists CheckDependencyLists(int16_t slot, bool readOnly, int32_t orderlyClose) {
  const bool present = core::StoreKeyExists(slot, readOnly ? kDependencyArea : kDependencyMark);
  if (present && orderlyClose != -1) return DependencyLists::kUsable;
  return readOnly ? DependencyLists::kRefused : DependencyLists::kRebuild;
}

int16_t MarkDependencyLists(int16_t slot) { return core::StorePutKey(slot, kDependencyMark); }

PlaceRect PlacedWindowRect(const PlaceRect& stored, const PlaceRect& defaultRect) {
  const bool meets = std::max(stored.left, defaultRect.left) < std::min(stored.right, defaultRect.right) &&
                     std::max(stored.top, defaultRect.top) < std::min(stored.bottom, defaultRect.bottom);
  const int top = meets ? std::max(stored.top, 0) : 0, left = meets ? std::max(stored.left, 0) : 0;
  // A window that meets the client keeps the size it was closed with, as the
  // program may have made it larger than the client itself.
  int height = stored.bottom - stored.top, width = stored.right - stored.left;
  if (!meets) {
    height = std::min(defaultRect.bottom - defaultRect.top, height);
    width = std::min(defaultRect.right - defaultRect.left, width);
  }
  return PlaceRect{top, left, top + height, left + width};
}

}  // namespace tabulo::documents

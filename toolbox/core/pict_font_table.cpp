// The picture font table (see pict_font_table.h).
#include "pict_font_table.h"

#include <cstring>

namespace toolbox {
namespace {

// Shift-JIS names of the Japanese Mincho and Gothic families.
const char kMincho[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

struct BuiltIn {
  int16_t number;
  const char* name;
};

const BuiltIn kBuiltIns[PictFontTable::kBuiltInCount] = {
    {2, "Times New Roman"}, {3, "Arial"}, {4, "Courier New"}, {5, "Venice"},
    {6, "London"}, {7, "Athens"}, {8, "San Francisco"}, {9, "Toronto"},
    {11, "Cairo"}, {12, "Los Angeles"}, {20, "Times"}, {21, "Helvetica"},
    {22, "Courier"}, {23, "Symbol"}, {24, "Taliesin"},
    {16433, kMincho}, {16435, kGothic}, {16384, kGothic}, {16436, kGothic},
    {16704, kMincho}, {16706, kMincho}, {16703, kGothic}, {16641, kMincho},
    {16705, kGothic}, {16707, kGothic}, {16640, kGothic}, {16701, kGothic},
    {16700, kMincho}, {16396, kMincho},
};

// These two are positions in kBuiltIns, not font numbers: row 0 is Times New Roman and row 15 is
// 16433, the first Mincho row. They must follow when rows are moved or inserted, since Record uses
// them to index local_.
constexpr int kTimesEntry = 0;
constexpr int kMinchoEntry = 15;

}  // namespace

void PictFontTable::Init(const std::function<int16_t(const uint8_t* name)>& installedNumber) {
  for (int i = 0; i < kBuiltInCount; ++i) {
    uint8_t name[256];
    const size_t length = std::strlen(kBuiltIns[i].name);
    // The name is passed with a length byte in front and no closing zero.
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name + 1, kBuiltIns[i].name, length);
    picture_[i] = kBuiltIns[i].number;
    local_[i] = installedNumber(name);
  }
  count_ = kBuiltInCount;
  next_ = kBuiltInCount;
}

int16_t PictFontTable::Map(int16_t pictureNumber) const {
  // The search runs from the newest entry to the oldest, stepping from slot 0 to the last slot,
  // and count_ ends it after one round.
  for (int n = 0, i = next_ - 1; n < count_; ++n, --i) {
    if (i < 0) i = kCapacity - 1;
    if (picture_[i] == pictureNumber) return local_[i];
  }
  return pictureNumber == 0 ? 0 : 1;
}

void PictFontTable::Record(int16_t pictureNumber, int16_t localNumber) {
  for (int i = count_ - 1; i >= 0; --i) {
    if (picture_[i] != pictureNumber) continue;
    // A local number of 0 means no font was found, so an existing mapping is kept.
    if (localNumber == 0) return;
    // The old entry is blanked in place, not removed, so the ring order and count_ stay as they
    // are.
    picture_[i] = local_[i] = -1;
  }
  if (localNumber == 0) {
    // Without a local font, picture number 16500 takes the Mincho entry's font and 300 the Times
    // entry's.
    localNumber = (pictureNumber >= 16384 && pictureNumber <= 16895) ? local_[kMinchoEntry]
                                                                      : local_[kTimesEntry];
  }
  picture_[next_] = pictureNumber;
  local_[next_] = localNumber;
  if (count_ < kCapacity) ++count_;
  // Once the table is full, the next record overwrites the oldest slot.
  next_ = next_ == kCapacity - 1 ? 0 : next_ + 1;
}

}  // namespace toolbox

// The Font Manager's font table (see font_table.h).
#include "font_table.h"

#include <algorithm>

namespace toolbox {
namespace {

// Keeps font families in a vector whose index is the font number, so entries are appended and not
// reordered until Reset empties the list. Reset comes first, because it fills the two fixed
// numbers that Add and NumberOf pass over by starting at 2. LinkVerticalFonts runs after the
// families are added, since it compares each one with the whole list. It leaves in the vertical
// field an entry's own number when no companion was found.
constexpr size_t kNameLimit = 31;
const char kMinchoShiftJis[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";

bool IsVerticalName(const std::string& name) { return !name.empty() && name[0] == '@'; }

}  // namespace

uint8_t CharSetOfCodePage(unsigned codePage) {
  switch (codePage) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    default: return 0;
  }
}

bool IsDoubleByteCharSet(uint8_t charSet) {
  return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136;
}

// Beginning and end are counted separately and may overlap, so equal names count twice. "MS
// Gothic" and "MS PGothic" share 3 + 6 characters: 9 x 256 + 256 - 9 - 10 = 2541. The length part
// stays below 256 unless both names are empty, so within the 256 limit one more shared character
// outweighs it.
int FontNameSimilarity(const std::string& a, const std::string& b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t p = 0;
  while (p < shorter && a[p] == b[p]) ++p;
  size_t s = 0;
  while (s < shorter && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  const int common = static_cast<int>(p + s) * 256;
  const size_t total = a.size() + b.size();
  return total <= 256 ? common + 256 - static_cast<int>(total) : common;
}

void FontTable::Reset(uint8_t systemCharSet) {
  entries_.clear();
  FontEntry system;
  system.name = "System";
  system.charSet = systemCharSet;
  FontEntry second = system;
  second.name = systemCharSet == kShiftJisCharSet ? kMinchoShiftJis : "MS Sans Serif";
  entries_.push_back(system);
  entries_.push_back(second);
}

int FontTable::Add(const FontEntry& entry) {
  FontEntry added = entry;
  // The cut comes before the search, so two long names with the same first 31 characters count as
  // one family.
  if (added.name.size() > kNameLimit) added.name.resize(kNameLimit);
  for (size_t i = 2; i < entries_.size(); ++i) {
    if (entries_[i].name == added.name) return -1;
  }
  added.vertical = static_cast<int16_t>(entries_.size());
  entries_.push_back(added);
  return static_cast<int>(entries_.size()) - 1;
}

void FontTable::LinkVerticalFonts() {
  const int n = count();
  // Starting again from own numbers removes earlier links, so the method can be repeated after
  // more families are added.
  for (int i = 0; i < n; ++i) entries_[i].vertical = static_cast<int16_t>(i);
  for (int i = 0; i < n; ++i) {
    if (!IsVerticalName(entries_[i].name)) continue;
    const std::string horizontal = entries_[i].name.substr(1);
    for (int j = 0; j < n; ++j) {
      if (j != i && entries_[j].name == horizontal) {
        entries_[j].vertical = static_cast<int16_t>(i);
        // With "X" as number 3 and "@X" as number 5, entry 3 gets 5 and entry 5 gets -3.
        entries_[i].vertical = static_cast<int16_t>(-j);
        break;
      }
    }
  }
  // The fallback is settled before any borrowing below, so it comes from a direct link of entry 1
  // or, failing that, of entry 0.
  int defaultVertical = -1;
  if (n > 1 && entries_[1].vertical > 0 && entries_[1].vertical != 1) {
    defaultVertical = entries_[1].vertical;
  } else if (n > 0 && entries_[0].vertical > 0) {
    defaultVertical = entries_[0].vertical;
  }
  for (int i = 0; i < n; ++i) {
    FontEntry& entry = entries_[i];
    if (entry.charSet != kShiftJisCharSet || IsVerticalName(entry.name) || entry.vertical != i) continue;
    int best = -1;
    int bestScore = 0;
    for (int j = 0; j < n; ++j) {
      const FontEntry& other = entries_[j];
      // An own number means there is no companion to lend, and the negative numbers of linked "@"
      // families are passed over too.
      if (other.vertical <= 0 || other.vertical == j || other.pitchAndFamily != entry.pitchAndFamily) continue;
      const int score = FontNameSimilarity(entry.name, other.name);
      // The strict comparison lets the lowest font number win a tie.
      if (best < 0 || score > bestScore) {
        best = j;
        bestScore = score;
      }
    }
    if (best >= 0) {
      entry.vertical = entries_[best].vertical;
    } else if (defaultVertical >= 0) {
      entry.vertical = static_cast<int16_t>(defaultVertical);
    }
  }
}

const FontEntry* FontTable::Find(int number) const {
  if (number < 0 || number >= count()) return nullptr;
  return &entries_[number];
}

// The search starts at 2, which leaves 0 free to mean that no name matched.
int16_t FontTable::NumberOf(const unsigned char* pascalName) const {
  const std::string name(reinterpret_cast<const char*>(pascalName + 1),
                         std::min<size_t>(pascalName[0], 32));
  for (int i = 2; i < count(); ++i) {
    if (entries_[i].name == name) return static_cast<int16_t>(i);
  }
  return 0;
}

}  // namespace toolbox

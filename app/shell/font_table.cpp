// Font name mapping, substitution and the per-document font table.
#include "font_table.h"

#include <cstring>

#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::shell {
namespace {

// Length-prefixed key: two bytes follow, a segment length of 1 and the segment itself, 25.
const uint8_t kFontListKey[] = {2, 1, 25};

// A stored key names an index when it is one two-byte segment.
bool IndexOfKey(const uint8_t* key, int* index) {
  // The first byte counts the bytes after it and the second is the segment length, so {3, 2, 1, 2}
  // is index 1 * 256 + 2 = 258.
  if (key[0] != 3 || key[1] != 2) return false;
  int value = key[2] << 8 | key[3];
  // LoadDocFontTable sizes its vector by the highest index found here, so this limit also bounds
  // the memory that a stored key can claim.
  if (value > kHighestFontIndex) return false;
  *index = value;
  return true;
}

// The font list cursor of a document; not open when it has none.
core::NodeCursor OpenFontList(int16_t rootCursor, bool make) {
  return core::NodeCursor(rootCursor, kFontListKey, make ? core::NodeCursor::Missing::kCreate
                                                          : core::NodeCursor::Missing::kFail);
}

std::string NameOfValue(const uint8_t* value) {
  return std::string(reinterpret_cast<const char*>(value + 1), value[0]);
}

}  // namespace

int16_t MapFontName(FontServices& fonts, std::string name, bool* found) {
  // The stored length counts the code-set byte that GetDocFontIndex appends, so that byte arrives
  // as the last character of the name. A last byte below 5 is taken for it and dropped before the
  // lookup.
  if (!name.empty() && uint8_t(name.back()) < 5) name.pop_back();
  int16_t number = fonts.GetFNum(name);
  // GetFNum answers 0 both for a missing font and for font 0 itself. Only the comparison with font
  // 0's name tells the two apart.
  if (number != 0 || name == fonts.GetFontName(0)) {
    *found = true;
    return number;
  }
  *found = false;
  return FontSubstitute(fonts, name, 2);
}

// Each call follows one link and passes on one less, which also ends a chain that names itself.
// With allowance 2, A -> B -> C returns C when B is missing and C is installed; if C is missing
// too, the third call returns the default font.
int16_t FontSubstitute(FontServices& fonts, const std::string& name, int allowance) {
  if (allowance < 1) return fonts.DefaultFont();
  std::string value = fonts.ReadSubstitute(name);
  int16_t number = value.empty() ? 0 : fonts.GetFNum(value);
  if (number != 0) return number;
  // A substitute that is font 0 gives 0 above as well; it is recognised here one call later, as
  // `name`, while some allowance is left.
  if (name == fonts.GetFontName(0)) return 0;
  return FontSubstitute(fonts, value, allowance - 1);
}

void DisposeDocFontTable(DocFontTable* table) {
  table->entries.clear();
  // -1 makes the next lookup load the table again.
  table->highestIndex = -1;
  table->listRead = false;
}

// Reads the list twice: the first pass finds the highest index so that the vector can be sized,
// the second fills it in. Without a list highestIndex stays -1, and the lookups below then call
// this again.
void LoadDocFontTable(FontServices& fonts, int16_t rootCursor, DocFontTable* table) {
  DisposeDocFontTable(table);
  table->listRead = true;
  core::NodeCursor fontList = OpenFontList(rootCursor, false);
  if (!fontList.open()) return;
  int16_t list = fontList.slot();
  uint8_t key[256] = {};
  uint8_t value[256];
  int highest = -1, index;
  core::StoreSeekFirst(list);
  while (core::StoreNext(list, key, value))
    if (IndexOfKey(key, &index) && index > highest) highest = index;
  table->highestIndex = int16_t(highest);
  // Indexes may have gaps. With 0 and 3 stored, four entries are made, and 1 and 2 keep the
  // default font marked as substituted, so IsDocFontAvailable denies them.
  table->entries.assign(size_t(highest + 1), uint16_t(fonts.DefaultFont() | kFontSubstituted));
  std::memset(key, 0, sizeof key);
  core::StoreSeekFirst(list);
  while (core::StoreNext(list, key, value)) {
    if (!IndexOfKey(key, &index)) continue;
    bool found = false;
    int16_t number = MapFontName(fonts, NameOfValue(value), &found);
    // The font number takes the low 15 bits and the mark is combined with it, hence the 0x7FFF
    // mask wherever a number is read back.
    table->entries[size_t(index)] = uint16_t((number & 0x7FFF) | (found ? 0 : kFontSubstituted));
  }
}

int16_t GetDocFontNumber(FontServices& fonts, int16_t rootCursor, DocFontTable* table, int16_t index) {
  if (table->highestIndex < 0) LoadDocFontTable(fonts, rootCursor, table);
  if (index < 0 || index > table->highestIndex) return fonts.DefaultFont();
  return int16_t(table->entries[size_t(index)] & 0x7FFF);
}

bool IsDocFontAvailable(FontServices& fonts, int16_t rootCursor, DocFontTable* table, int16_t index) {
  if (table->highestIndex < 0) LoadDocFontTable(fonts, rootCursor, table);
  return index >= 0 && index <= table->highestIndex && !(table->entries[size_t(index)] & kFontSubstituted);
}

int16_t GetDocFontIndex(FontServices& fonts, int16_t rootCursor, bool writable, DocFontTable* table,
                        int16_t fontNumber) {
  if (table->highestIndex < 0) LoadDocFontTable(fonts, rootCursor, table);
  // Fonts 0 and 1 are replaced by the number their name resolves to, so the search and a new entry
  // use that number.
  if (fontNumber == 0 || fontNumber == 1) fontNumber = fonts.GetFNum(fonts.GetFontName(fontNumber));
  // The search runs downwards, so of several entries with the same number the highest index wins.
  // The mark is masked off, so an entry that was substituted by this font matches too.
  for (int i = table->highestIndex; i >= 0; --i)
    if ((table->entries[size_t(i)] & 0x7FFF) == fontNumber) return int16_t(i);
  std::string name = fonts.GetFontName(fontNumber);
  // 254 characters plus the code-set byte make 255, the most that the length byte can hold.
  if (!writable || name.empty() || name.size() > 254 || table->highestIndex >= kHighestFontIndex) return 0;
  core::NodeCursor list = OpenFontList(rootCursor, true);
  if (!list.open()) return 0;
  int16_t index = int16_t(table->highestIndex + 1);
  uint8_t key[4] = {3, 2, uint8_t(index >> 8), uint8_t(index)};
  uint8_t value[256];
  value[0] = uint8_t(name.size());
  std::memcpy(value + 1, name.data(), name.size());
  // Raises the length first and then writes at the new end: a five-letter name with code set 2
  // becomes length 6 with 2 as its sixth byte.
  if (uint8_t codeSet = fonts.CodeSetOf(fontNumber)) value[++value[0]] = codeSet;
  // A font the list could not take is drawn in the default font (index 0).
  if (core::StorePut(list.slot(), key, value) != kEngineNoErr) return 0;
  // The table grows only after the store has taken the entry, so both keep the same highest index.
  table->entries.push_back(uint16_t(fontNumber));
  table->highestIndex = index;
  return index;
}

bool IsOddFontSize(int16_t size) {
  for (int16_t common : {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72})
    if (size == common) return false;
  return true;
}

}  // namespace tabulo::shell

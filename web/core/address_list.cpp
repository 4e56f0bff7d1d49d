/*
 * Cuts the text at commas, strips each piece and passes what is left to a character scan, refusing
 * the whole list at the first piece that fails. It only judges: the text is neither changed nor
 * kept.
 */
#include "address_list.h"

namespace tabulo::web {
namespace {

constexpr size_t kMaxListLength = 255;
constexpr size_t kMaxEntryLength = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ValidEntry(const std::string& entry) {
  if (entry.empty() || entry.size() > kMaxEntryLength) return false;
  int dots = 0, digitsInGroup = 0;
  for (size_t i = 0; i < entry.size(); ++i) {
    const char c = entry[i];
    const bool last = i + 1 == entry.size();
    if (IsDigit(c)) {
      if (++digitsInGroup > 3) return false;
    } else if (c == '.') {
      // Not first, not last, never two in a row, at most three.
      if (i == 0 || last || entry[i - 1] == '.' || ++dots > 3) return false;
      digitsInGroup = 0;
    } else if (c == '*') {
      // The star may stand only at the end and after a full stop, so 5.5.* passes while 5.5* and a
      // bare * fail.
      if (!last || i == 0 || entry[i - 1] != '.') return false;
    } else {
      return false;
    }
  }
  // Fewer than three groups make a prefix, which must end in '*'.
  return dots == 3 || entry.back() == '*';
}

}  // namespace

bool ValidateAddressList(const std::string& text) {
  if (text.empty() || text.size() > kMaxListLength) return false;
  size_t start = 0;
  // A trailing comma leaves start equal to the size; the extra round sees an empty piece, then end
  // + 1 exceeds the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    size_t first = start, stop = end;
    while (first < stop && (text[first] == ' ' || text[first] == '\t' || text[first] == '<')) ++first;
    while (stop > first && (text[stop - 1] == ' ' || text[stop - 1] == '\t')) --stop;
    if (stop > first && !ValidEntry(text.substr(first, stop - first))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace tabulo::web

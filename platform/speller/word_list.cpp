/*
 * Decides which words are known, proposes replacements for the others and splits text into words.
 * Text and lists are compared as single bytes: the main list is converted from UTF-8 to Latin-1
 * when loaded, while the user dictionary is kept byte for byte. FindBadWord runs FindWords over
 * the text and puts each span through IsKnown, which tries the word as typed and then its
 * lower-case forms. Suggestions makes all single edits of a word and keeps the listed ones. The
 * main and user lists are loaded separately but always looked up together.
 */
#include "word_list.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace tabulo::speller {
namespace {

// In Latin-1 the capitals from 0xC0 lie 0x20 below their small letters; 0xD7 and 0xF7 in these
// ranges are the multiplication and division signs.
bool IsUpper(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool IsLower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }
unsigned char Lower(unsigned char c) { return IsUpper(c) ? static_cast<unsigned char>(c + 0x20) : c; }
unsigned char Upper(unsigned char c) {
  // 0xDF and 0xFF have no capital in Latin-1; subtracting 0x20 would turn them into unrelated
  // characters.
  return IsLower(c) && c != 0xDF && c != 0xFF ? static_cast<unsigned char>(c - 0x20) : c;
}
bool IsLetter(unsigned char c) { return IsUpper(c) || IsLower(c); }

std::string Lowered(const std::string& word) {
  std::string out = word;
  for (char& c : out) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
  return out;
}

// A line of the UTF-8 word list in Latin-1; false when it holds characters beyond it.
bool Latin1Line(const std::string& line, std::string* word) {
  word->clear();
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\r' || c == '\n') break;
    if (c < 0x80) {
      word->push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < line.size()) {
      unsigned char next = static_cast<unsigned char>(line[++i]);
      if ((next & 0xC0) != 0x80) return false;
      // For 0xC3 0xB6 this gives 0xC0 | 0x36 = 0xF6. The two low bits of the lead byte become the
      // top bits of the result.
      word->push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
    } else {
      return false;
    }
  }
  return !word->empty();
}

enum class Shape { Lower, Capitalised, Capitals, Mixed };
// Only letters count, so "DON'T" is Capitals. A single capital such as "A" is Capitalised, and
// "McDonald" with two capitals is Mixed.
Shape ShapeOf(const std::string& word) {
  bool first = !word.empty() && IsUpper(static_cast<unsigned char>(word[0]));
  size_t uppers = 0, letters = 0;
  for (unsigned char c : word) {
    if (!IsLetter(c)) continue;
    ++letters;
    if (IsUpper(c)) ++uppers;
  }
  if (uppers == 0) return Shape::Lower;
  if (uppers == letters && letters > 1) return Shape::Capitals;
  if (first && uppers == 1) return Shape::Capitalised;
  return Shape::Mixed;
}

// Lower and Mixed return the word unchanged; Capitalised touches only the first byte.
std::string InShape(const std::string& word, Shape shape) {
  std::string out = word;
  if (shape == Shape::Capitals) {
    for (char& c : out) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
  } else if (shape == Shape::Capitalised && !out.empty()) {
    out[0] = static_cast<char>(Upper(static_cast<unsigned char>(out[0])));
  }
  return out;
}

}  // namespace

bool IsWordByte(unsigned char c) {
  // The extra codes are accented letters and ligatures of the Windows character set outside
  // Latin-1. They belong to words, but the case functions above leave them alone.
  return IsLetter(c) || (c >= '0' && c <= '9') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
         c == 0x9C || c == 0x9E || c == 0x9F;
}

std::vector<WordSpan> FindWords(const std::string& text) {
  std::vector<WordSpan> words;
  size_t i = 0;
  const size_t n = text.size();
  auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    if (!IsWordByte(at(i))) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < n) {
      if (IsWordByte(at(i))) {
        ++i;
      } else if ((at(i) == '\'' || at(i) == 0x92) && i + 1 < n && IsWordByte(at(i + 1))) {
        // The byte after the apostrophe was tested in the condition, so both can be passed at
        // once. A closing quote, as in "end'", fails that test and ends the word.
        i += 2;  // an apostrophe inside a word ("don't")
      } else {
        break;
      }
    }
    words.push_back({start, i - start});
  }
  return words;
}

// Walks back from the caret by the same rule as FindWords. An apostrophe counts only with a word
// byte before it and something of the word already behind it, so with the caret right after "don'"
// the result is the caret itself.
size_t WordStartBefore(const std::string& text, size_t caret) {
  caret = std::min(caret, text.size());
  size_t start = caret;
  while (start > 0) {
    unsigned char c = static_cast<unsigned char>(text[start - 1]);
    bool apostrophe = (c == '\'' || c == 0x92) && start >= 2 && IsWordByte(static_cast<unsigned char>(text[start - 2])) &&
                      start < caret;
    if (!IsWordByte(c) && !apostrophe) break;
    --start;
  }
  return start;
}

bool WordList::LoadMain(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Cleared only once the file is open, so a wrong path keeps the old list.
  main_.clear();
  std::string line, word;
  while (std::getline(in, line))
    if (Latin1Line(line, &word)) main_.insert(word);
  mainLoaded_ = true;
  return true;
}

// Replaces the old user words even when it fails. The path is remembered first, so Learn can
// create a file that does not exist yet; an empty path makes Learn refuse.
bool WordList::LoadUser(const std::string& path) {
  user_.clear();
  userOrder_.clear();
  userPath_ = path;
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // The set drops duplicates, and the vector keeps the order of the file for display.
    if (!line.empty() && user_.insert(line).second) userOrder_.push_back(line);
  }
  return true;
}

void WordList::Unload() {
  main_.clear();
  user_.clear();
  userOrder_.clear();
  userPath_.clear();
  mainLoaded_ = false;
}

bool WordList::Listed(const std::string& word) const { return main_.count(word) != 0 || user_.count(word) != 0; }

bool WordList::IsKnown(const std::string& typed) const {
  if (typed.empty()) return true;
  // A typographic apostrophe reads as the straight one of the lists.
  std::string word = typed;
  std::replace(word.begin(), word.end(), '\x92', '\'');
  // Plain numbers are never questionable.
  if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  if (Listed(word)) return true;
  Shape shape = ShapeOf(word);
  // Lower-case and mixed words get no second chance: with only "Paris" listed, "paris" stays
  // unknown while "PARIS" is accepted.
  if (shape == Shape::Capitalised || shape == Shape::Capitals) {
    std::string lower = Lowered(word);
    if (Listed(lower)) return true;
    // "PARIS" for "Paris".
    if (shape == Shape::Capitals && Listed(InShape(lower, Shape::Capitalised))) return true;
  }
  return false;
}

bool WordList::Learn(const std::string& word) {
  if (userPath_.empty() || word.empty()) return false;
  // A word already there succeeds without being written again, which keeps the file free of
  // repeats.
  if (!user_.insert(word).second) return true;
  userOrder_.push_back(word);
  std::ofstream out(userPath_, std::ios::binary | std::ios::app);
  out << word << "\r\n";
  return static_cast<bool>(out);
}

std::vector<std::string> WordList::Suggestions(const std::string& word, size_t most) const {
  const Shape shape = ShapeOf(word);
  // Edits are made in lower case to match the lists, and InShape restores the capitals at the end.
  // A mixed word is edited as typed, since its shape could not be restored.
  const std::string base = shape == Shape::Mixed ? word : Lowered(word);
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto offer = [&](std::set<std::string>& group) {
    // Each group is a sorted set, so its words come out alphabetically. `seen` drops a word that
    // an earlier group already offered.
    for (const std::string& candidate : group) {
      if (out.size() >= most) return;
      std::string shaped = InShape(candidate, shape);
      if (seen.insert(shaped).second) out.push_back(shaped);
    }
  };
  auto known = [&](const std::string& candidate) { return candidate != base && Listed(candidate); };
  // Letters are changed or put in only from this set, so an accented letter can come from a swap
  // or a removal but is never introduced.
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz'";
  // The groups are offered in this order, which ranks a swap above a changed letter, then a
  // removed one, then an added one.
  std::set<std::string> swapped, changed, shorter, longer;
  for (size_t i = 0; i + 1 < base.size(); ++i) {
    std::string c = base;
    std::swap(c[i], c[i + 1]);
    if (known(c)) swapped.insert(c);
  }
  for (size_t i = 0; i < base.size(); ++i)
    for (const char* l = kLetters; *l; ++l) {
      std::string c = base;
      c[i] = *l;
      if (known(c)) changed.insert(c);
    }
  for (size_t i = 0; i < base.size(); ++i) {
    std::string c = base.substr(0, i) + base.substr(i + 1);
    // Removing the only letter of a word leaves nothing to offer.
    if (!c.empty() && known(c)) shorter.insert(c);
  }
  for (size_t i = 0; i <= base.size(); ++i)
    for (const char* l = kLetters; *l; ++l) {
      std::string c = base.substr(0, i) + *l + base.substr(i);
      if (known(c)) longer.insert(c);
    }
  offer(swapped);
  offer(changed);
  offer(shorter);
  offer(longer);
  return out;
}

bool WordList::FindBadWord(const std::string& text, size_t from, int32_t* scanned, size_t* offset,
                           size_t* length) const {
  *scanned = 0;
  // A start equal to the length is valid and finds nothing; substr would throw for anything
  // larger.
  if (from > text.size()) return false;
  for (const WordSpan& span : FindWords(text.substr(from))) {
    // Spans count from `from`, which is added back so that the offset refers to the whole text.
    if (!IsKnown(text.substr(from + span.start, span.length))) {
      *offset = from + span.start;
      *length = span.length;
      return true;
    }
    // Counts known words only; the questionable word itself is not included.
    ++*scanned;
  }
  return false;
}

}  // namespace tabulo::speller

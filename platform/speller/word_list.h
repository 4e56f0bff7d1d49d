// The speller library's dictionaries and checking, free of the platform: a
// main word list (one word a line, UTF-8, as Debian's word lists are) and a
// user dictionary of learned words (one a line, in the Windows character
// set), words found in text, checks that accept a capitalised or
// upper-case form of a listed word, and suggestions one edit away.
// Text handed in and out is in the Windows character set (Latin-1 letters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace tabulo::speller {

// Whether a byte of Windows text is part of a word (letters and digits;
// an apostrophe only between letters, see FindWords).
bool IsWordByte(unsigned char c);

struct WordSpan {
  size_t start = 0;
  size_t length = 0;
};
// The words of a text, in order.
std::vector<WordSpan> FindWords(const std::string& text);

class WordList {
 public:
  // Reads a main word list; false when the file cannot be read. Words
  // with characters outside Latin-1 are left out.
  bool LoadMain(const std::string& path);
  // Reads the user dictionary (a missing file is an empty one, which the
  // first learned word makes); false only for an empty path.
  bool LoadUser(const std::string& path);
  void Unload();
  bool MainLoaded() const { return mainLoaded_; }
  bool UserLoaded() const { return !userPath_.empty(); }
  // Adds words directly (tests, and the main list's lines).
  void AddMainWord(const std::string& word) { main_.insert(word); }
  // A word as written, or its lower-case form when it is capitalised or in
  // capitals; numbers are always right.
  bool IsKnown(const std::string& word) const;
  // Learns a word into the user dictionary and appends it to its file;
  // false without a user dictionary or when the file cannot be written.
  bool Learn(const std::string& word);
  const std::vector<std::string>& UserWords() const { return userOrder_; }
  // Known words one edit away (letters swapped, one changed, one left out,
  // one put in, in that order, alphabetical within each), in the word's
  // capitalisation; at most `most`.
  std::vector<std::string> Suggestions(const std::string& word, size_t most = 8) const;
  // The first unknown word of text[from, end): its offset and length, and
  // the known words passed before it (all of them when none is unknown).
  bool FindBadWord(const std::string& text, size_t from, int32_t* scanned, size_t* offset,
                   size_t* length) const;

 private:
  bool Listed(const std::string& word) const;
  std::unordered_set<std::string> main_, user_;
  std::vector<std::string> userOrder_;
  std::string userPath_;
  bool mainLoaded_ = false;
};

// The start of the word that ends at `caret` (the caret itself when the
// character before it is not part of a word).
size_t WordStartBefore(const std::string& text, size_t caret);

}  // namespace tabulo::speller

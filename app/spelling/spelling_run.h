// One run of the spelling dialog over a window's records: the walk over
// the fields of the layout (each repetition, each portal row) and the
// records of the found set that feeds the speller's dialog one
// questionable word at a time, and the replacement of that word in the
// field it came from. Stored text is in the Macintosh character set; the
// speller reads and writes the Windows one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::browse {

// A place a field's text is read from: a layout object, its repetition and
// its portal row (0 outside portals).
struct SpellPlace {
  int16_t object = -1;
  int repetition = 1;
  int32_t row = 0;
};

class SpellWalkHost {
 public:
  virtual ~SpellWalkHost() = default;
  virtual int32_t RecordCount() = 0;
  // Makes a record of the found set (1-based) current; false when it cannot be.
  virtual bool GoToRecord(int32_t position) = 0;
  // The current record's places, in the layout's object order: fields of
  // text or number that are not summaries, each repetition, each related
  // record of a portal.
  virtual std::vector<SpellPlace> Places() = 0;
  virtual bool Read(const SpellPlace& place, std::string* text) = 0;
  // Stores a changed text; 0 or the refusal's code.
  virtual int16_t Store(const SpellPlace& place, const std::string& text) = 0;
  // Whether the user may change the field's text.
  virtual bool MayReplace(const SpellPlace& place) = 0;
  // The word's place is shown in the window.
  virtual void Show(const SpellPlace& place, size_t start, size_t length) = 0;
  // Whether the user asked to stop the run (Escape).
  virtual bool Stopped() { return false; }
};

// The speller's search: the first questionable word of a text (Windows
// character set), with the words passed before it.
using BadWordFinder =
    std::function<bool(const std::string& text, int32_t* scanned, size_t* offset, size_t* length)>;

// A layout's check (kSpellLayout) walks its texts as a record's check walks
// its fields: one pass over the places, no other record.
enum SpellMode { kSpellWordTyped = 0, kSpellSelection = 1, kSpellRecord = 2, kSpellFoundSet = 3, kSpellLayout = 4 };

// Straight quotes in a replacement become typographic ones (Macintosh set):
// the apostrophe 213, the double quote 211.
std::string SmartQuoted(const std::string& text);
// The context the dialog shows: at most 26 characters before the word to
// the end of the text, at most 255; *wordOffset is the word's place in it.
std::string SpellContext(const std::string& text, size_t offset, int32_t* wordOffset);

class SpellingRun {
 public:
  SpellingRun(SpellWalkHost& host, SpellMode mode, BadWordFinder finder)
      : host_(host), mode_(mode), finder_(std::move(finder)) {}
  // Mode 1: the text checked is the selection of `place`'s field.
  void SetSelection(const SpellPlace& place, const std::string& text);
  // The next questionable word and its context (Windows character set) and
  // the word's offset in it; false when the run is over.
  bool Next(std::string* word, std::string* context, int32_t* wordOffset);
  // Puts a replacement (Windows character set) in place of the word last
  // given; 0, or 200 when the field may not be changed, or the store's code.
  int16_t Replace(const std::string& replacement, bool smartQuotes);
  int32_t scanned() const { return scanned_; }
  int32_t misspelled() const { return misspelled_; }
  // Whether the word last given may not be replaced.
  bool refused() const { return refused_; }
  bool finished() const { return finished_; }
  const std::string& text() const { return text_; }

 private:
  bool LoadNextText();
  SpellWalkHost& host_;
  SpellMode mode_;
  BadWordFinder finder_;
  std::vector<SpellPlace> places_;
  size_t nextPlace_ = 0;
  int32_t record_ = 0;
  bool loaded_ = false;
  SpellPlace place_;
  std::string text_;  // Macintosh character set
  size_t scan_ = 0, wordAt_ = 0, wordLength_ = 0;
  bool haveWord_ = false;
  int32_t scanned_ = 0, misspelled_ = 0;
  bool refused_ = false, finished_ = false;
};

}  // namespace tabulo::browse

/*
 * Steps through a host's texts, has the finder pick out questionable words and splices
 * replacements into the stored text. Next leaves the word's place, offset and length in members
 * for Replace, which must come before the following Next. Offsets are found in the Windows copy
 * but applied to the Macintosh text; this works because the mapping is done in place and keeps
 * every byte's position.
 */
#include "spelling_run.h"

#include <algorithm>

#include "intl/xintl.h"

namespace tabulo::browse {
namespace {

constexpr size_t kMostSpellText = 255, kContextBefore = 26;

std::string Mapped(std::string text, int16_t direction) {
  if (!text.empty())
    XMapText(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), direction, kXCharTabRoman);
  return text;
}

}  // namespace

std::string SmartQuoted(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\'') c = char(213);
    else if (c == '"') c = char(211);
  }
  return out;
}

// An offset of 40 starts the context at 14 and puts the word at 26; an offset of 10 starts it at 0
// and leaves the word at 10.
std::string SpellContext(const std::string& text, size_t offset, int32_t* wordOffset) {
  offset = std::min(offset, text.size());
  const size_t from = offset > kContextBefore ? offset - kContextBefore : 0;
  *wordOffset = int32_t(offset - from);
  return text.substr(from, kMostSpellText);
}

void SpellingRun::SetSelection(const SpellPlace& place, const std::string& text) {
  place_ = place;
  text_ = text;
  loaded_ = true;
  scan_ = 0;
}

// The next text of the walk (modes 2 and 3): the next place of this
// record, else (found set) the first of the next record; empty texts are
// passed over. False when the walk is over.
bool SpellingRun::LoadNextText() {
  // A record_ of 0 means the walk has not begun. Outside the found set the host's current record
  // is used without GoToRecord, and the walk ends with its places.
  for (;;) {
    if (record_ == 0 || nextPlace_ >= places_.size()) {
      if (record_ != 0 && mode_ != kSpellFoundSet) return false;
      if (host_.Stopped()) return false;
      const int32_t next = mode_ == kSpellFoundSet ? record_ + 1 : 1;
      if (mode_ == kSpellFoundSet && next > host_.RecordCount()) return false;
      if (mode_ == kSpellFoundSet && !host_.GoToRecord(next)) return false;
      record_ = next;
      places_ = host_.Places();
      nextPlace_ = 0;
      continue;
    }
    place_ = places_[nextPlace_++];
    std::string text;
    if (!host_.Read(place_, &text) || text.empty()) continue;
    text_ = text;
    scan_ = 0;
    loaded_ = true;
    return true;
  }
}

bool SpellingRun::Next(std::string* word, std::string* context, int32_t* wordOffset) {
  haveWord_ = false;
  while (!finished_) {
    if (!loaded_) {
      if (mode_ < kSpellRecord || !LoadNextText()) {
        finished_ = true;
        break;
      }
    }
    // Mapped anew on each call, because Replace may have changed text_ since the last one.
    const std::string windowsText = Mapped(text_, kXMapMacToWin);
    int32_t passed = 0;
    size_t at = 0, length = 0;
    // A hit of length zero counts as none, since it could leave the scan standing at the same spot
    // forever.
    const bool found = scan_ < windowsText.size() &&
                       finder_(windowsText.substr(scan_), &passed, &at, &length) && length > 0;
    if (!found) {
      scanned_ += passed;
      loaded_ = false;
      if (mode_ < kSpellRecord) finished_ = true;
      continue;
    }
    // The words passed plus the questionable one: "the cat teh" with two passed adds 3.
    scanned_ += passed + 1;
    ++misspelled_;
    wordAt_ = scan_ + at;
    wordLength_ = length;
    scan_ = wordAt_ + wordLength_;
    haveWord_ = true;
    refused_ = !host_.MayReplace(place_);
    *word = windowsText.substr(wordAt_, std::min(wordLength_, kMostSpellText));
    *context = SpellContext(windowsText, wordAt_, wordOffset);
    host_.Show(place_, wordAt_, wordLength_);
    return true;
  }
  return false;
}

int16_t SpellingRun::Replace(const std::string& replacement, bool smartQuotes) {
  if (!haveWord_) return 0;
  if (refused_) return 200;
  std::string mac = Mapped(replacement, kXMapWinToMac);
  if (smartQuotes) mac = SmartQuoted(mac);
  std::string changed = text_.substr(0, wordAt_) + mac + text_.substr(wordAt_ + wordLength_);
  const int16_t code = host_.Store(place_, changed);
  if (code != 0) return code;
  text_ = changed;
  scan_ = wordAt_ + mac.size();  // the scan goes on after the new word
  // A second Replace then overwrites the new word: "teh" replaced by "their" leaves a length of 5.
  wordLength_ = mac.size();
  return 0;
}

}  // namespace tabulo::browse

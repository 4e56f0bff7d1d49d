// Marker substitution of dialog parameter texts. See marker_texts.h.
#include "marker_texts.h"

#include <cstring>
#include <string>

// Parameter texts travel as a length byte followed by up to 255 characters, and the code here
// fills their markers, stores them in slots and builds them from ordinary strings. Substitution
// edits the caller's buffer in place and can lengthen the text, so that buffer needs room for 256
// bytes whatever its present length.
bool SubstituteMarkerTexts(unsigned char* text, const unsigned char* text0, const unsigned char* text1,
                           const unsigned char* text2, const unsigned char* text3) {
  if (text == nullptr || text[0] == 0) return false;
  const unsigned char* given[4] = {text0, text1, text2, text3};
  // A growing copy: an inserted text may make it far longer than 255 bytes
  // before the cut at the end.
  std::string work(reinterpret_cast<const char*>(text + 1), text[0]);
  bool met = false;
  size_t at = work.find('^');
  while (at != std::string::npos) {
    size_t next = at + 1;
    if (at + 1 < work.size() && work[at + 1] >= '0' && work[at + 1] <= '3') {
      met = true;
      const unsigned char* replacement = given[work[at + 1] - '0'];
      if (replacement != nullptr) {
        work.replace(at, 2, reinterpret_cast<const char*>(replacement + 1), replacement[0]);
        // The search resumes behind the inserted text. An empty replacement leaves it at the same
        // index, so "^0^1" with an empty first text still gets its "^1" replaced.
        next = at + replacement[0];
      }
    }
    at = work.find('^', next);
  }
  const size_t length = work.size() < 255 ? work.size() : 255;
  std::memcpy(text + 1, work.data(), length);
  text[0] = static_cast<unsigned char>(length);
  return met;
}

void CopyParamText(ParamTexts& slot, const unsigned char* text) {
  slot.text[0] = 0;
  // At most 255 + 1 bytes are copied, exactly the slot's size; bytes behind a shorter text keep
  // their old contents.
  if (text != nullptr) std::memcpy(slot.text, text, text[0] + 1);
}

std::basic_string<unsigned char> ParamTextOf(const std::string& text) {
  const std::string cut = text.substr(0, 255);
  std::basic_string<unsigned char> out(1, static_cast<unsigned char>(cut.size()));
  out.append(cut.begin(), cut.end());
  return out;
}

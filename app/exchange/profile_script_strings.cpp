// Field references in a profile's script strings (profile_script_strings.h).
#include "profile_script_strings.h"

namespace tabulo::exchange {

// Fills the field references in a profile's script strings: each string is fetched by number,
// expanded here and set back under the same number. The scan never returns to inserted text, so a
// "<<" within a value stays as it is.
std::string ReplaceFieldReferences(const std::string& text, const FieldReferenceValue& value) {
  std::string out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t open = text.find("<<", from);
    const size_t close = open == std::string::npos ? std::string::npos : text.find(">>", open + 2);
    if (close == std::string::npos) break;
    out.append(text, from, open - from);
    // In "a<<N>>b" open is 1 and close is 4, which leaves one character.
    std::string reference = text.substr(open + 2, close - open - 2);
    if (reference.size() > kFieldReferenceLimit) reference.resize(kFieldReferenceLimit);
    std::string found;
    if (value && value(reference, &found)) out += found;
    from = close + 2;
  }
  // Copies the rest after the last reference, including an unclosed "<<".
  if (from < text.size()) out.append(text, from, std::string::npos);
  return out;
}

unsigned ReplaceProfileScriptStrings(importers::CConnProfile& profile, const FieldReferenceValue& value) {
  unsigned count = 0;
  for (unsigned context = 1; context <= kProfileScriptStringLimit; ++context) {
    std::string text;
    if (profile.GetScriptString(context, &text) == 0) break;
    profile.SetScriptString(context, ReplaceFieldReferences(text, value));
    ++count;
  }
  return count;
}

}  // namespace tabulo::exchange

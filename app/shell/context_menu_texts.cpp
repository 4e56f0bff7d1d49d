// Verb items, type names and link items of context menus.
#include "context_menu_texts.h"

namespace tabulo::shell {
namespace {

// Replaces one occurrence at most; a text without the marker stays as it is.
void ReplaceFirst(std::string* text, const std::string& marker, const std::string& by) {
  size_t at = text->find(marker);
  if (at != std::string::npos) text->replace(at, marker.size(), by);
}

}  // namespace

uint16_t ObjectVerbCommand(int verb) {
  // Verbs from 0xFF up share the last command, which keeps them from running past the range.
  return verb >= 0xFF ? kLastObjectVerb : uint16_t(kObjectVerbBase + verb);
}

std::string MenuTypeName(const std::string& typeName) {
  std::string out;
  for (size_t i = 0; i < typeName.size(); ++i) {
    // A single ampersand marks a menu's access key and is dropped; a pair stands for a real one
    // and is kept whole, skipping its second half. "&Sound && &Film" becomes "Sound && Film".
    if (typeName[i] != '&') {
      out += typeName[i];
    } else if (i + 1 < typeName.size() && typeName[i + 1] == '&') {
      out += "&&";
      ++i;
    }
  }
  return out;
}

std::string ObjectVerbText(const std::string& pattern, const std::string& verb, const std::string& typeName) {
  std::string text = pattern;
  ReplaceFirst(&text, "^0", verb);
  ReplaceFirst(&text, "^1", typeName);
  if (text.size() > 255) text.resize(255);
  return text;
}

bool ObjectVerbEnabled(bool scriptPaused, bool verbEnabled, bool objectEditable) {
  return !scriptPaused && (verbEnabled || objectEditable);
}

std::string LinkItemText(const std::string& prefix, const std::optional<std::string>& link,
                         const std::string& fallback) {
  // The length is tested before doubling, so the finished text may be longer than the limit. The
  // fallback is added as it stands, without doubling.
  if (!link || link->size() > kLongestLinkText) return prefix + fallback;
  std::string doubled;
  for (char c : *link) {
    doubled += c;
    // Doubling makes the menu show the character instead of taking it as an access key: "R&D"
    // becomes "R&&D".
    if (c == '&') doubled += '&';
  }
  return prefix + doubled;
}

}  // namespace tabulo::shell

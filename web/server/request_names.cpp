// Names with control characters and link files; see request_names.h.
#include "request_names.h"

#include <cctype>
#include <cstring>

namespace tabulo::web {
namespace {

// Gives 0 to 15 for a hex digit in either letter case and -1 for anything else, so callers test
// for >= 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// %XX escapes decoded; in form text a '+' is a blank.
std::string Unescape(const std::string& text, bool form) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape cut short or with a non-hex digit stays as it stands; "%0A" becomes 0 * 16 + 10 =
    // 10, a line feed.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += form && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

bool HoldsControl(const std::string& text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
  // controls.
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// The request words whose values name something the dispatcher opens or
// looks up.
bool IsNameWord(std::string name) {
  static const char* const kNameWords[] = {"-db",     "-lay",       "-format",  "-error",        "-mailformat",
                                           "-fmtfield", "-mailfmtfield", "-errorfmtfield", "-dbopen", "-dbclose",
                                           "-script", "-sortfield", "-field",   "-mailhost"};
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Only the part before the first dot is compared, so "-Field.2" is matched as "-field".
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (const char* word : kNameWords)
    if (name == word) return true;
  return false;
}

// Form text: a name word's value with a control character.
bool FormHoldsControls(const std::string& form) {
  // With <=, a start equal to the size still gives one empty pair, which is harmless; end + 1 then
  // passes the size and ends the loop.
  for (size_t start = 0; start <= form.size();) {
    size_t end = form.find('&', start);
    if (end == std::string::npos) end = form.size();
    const std::string pair = form.substr(start, end - start);
    const size_t equals = pair.find('=');
    // The pair is split before decoding, so an escaped '&' or '=' (%26, %3D) stays inside its name
    // or value.
    const std::string name = Unescape(pair.substr(0, equals), true);
    const std::string value = equals == std::string::npos ? std::string() : Unescape(pair.substr(equals + 1), true);
    if (IsNameWord(name) && HoldsControl(value)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool NamesHoldControls(const std::string& target, const std::string& form_body) {
  const size_t mark = target.find('?');
  // Without a '?', mark is npos and the whole target is taken as the path; a '+' there stays a
  // plus.
  if (HoldsControl(Unescape(target.substr(0, mark), false))) return true;
  if (mark != std::string::npos && FormHoldsControls(target.substr(mark + 1))) return true;
  return !form_body.empty() && FormHoldsControls(form_body);
}

bool NamesLinkFile(const std::string& path) {
  // Both slash kinds separate components, so "a/b\c.lnk" leaves "c.lnk".
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* extension : {".lnk", ".url"})
    if (name.size() >= std::strlen(extension) && name.compare(name.size() - std::strlen(extension), std::string::npos, extension) == 0)
      return true;
  return false;
}

}  // namespace tabulo::web

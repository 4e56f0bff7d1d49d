// The URL scheme table, widening a caret to the URL around it, splitting a
// URL and the guarded launch.
#include "url_finding.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "qte_record.h"

namespace {

// Prefixes must be in lower case, because StartsWithNoCase lowers only the text it is given.
// Several prefixes may share a code.
struct Scheme {
  const char* prefix;
  int16_t code;
};

// Searched in this order. "https://" is known beside "http://" (both 3):
// secure pages are the common case now.
const Scheme kSchemes[] = {
    {"ftp://", 1},       {"http://", 3},       {"https://", 3},      {"gopher://", 2},
    {"shttp://", 3},     {"file://", 0x1001},  {"mailto:", 0x1002},  {"news://", 0x1005},
    {"nntp://", 0x1006}, {"telnet://", 0x1008}, {"wais://", 0x1009}, {"mid://", 0x1003},
    {"cid://", 0x1004},  {"prospero://", 0x1007}, {"afs://", 0x100A},
};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

const Scheme* FindScheme(const std::string& text) {
  // No prefix in the table begins another, so at most one can match; an entry that broke this
  // would make the order matter.
  for (const Scheme& s : kSchemes) {
    if (StartsWithNoCase(text, s.prefix)) return &s;
  }
  return nullptr;
}

// Extensions of files that Windows runs rather than shows.
bool EndsAsProgram(std::string lower) {
  static const char* const kPrograms[] = {".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".lnk", ".vbs", ".vbe",
                                          ".js",  ".jse", ".wsf", ".wsh", ".msi", ".msp", ".cpl", ".hta", ".jar",
                                          ".ps1", ".reg", ".inf", ".url", ".dll", ".sys", ".application"};
  // Windows drops trailing dots and blanks of a name.
  while (!lower.empty() && (lower.back() == '/' || lower.back() == '.' || lower.back() == ' ')) lower.pop_back();
  for (const char* extension : kPrograms) {
    size_t n = std::strlen(extension);
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // extension.
    if (lower.size() >= n && lower.compare(lower.size() - n, n, extension) == 0) return true;
  }
  return false;
}

std::string Lowered(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool NamesProgram(const std::string& target) {
  std::string lower = Lowered(target);
  // Queries and fragments do not change what a file is.
  size_t cut = lower.find_first_of("?#");
  // The cut must come before the extension test: "run.exe?a=1" ends in "a=1" but is reduced to
  // "run.exe".
  if (cut != std::string::npos) lower.resize(cut);
  return EndsAsProgram(lower);
}

// Returns a reference to the one shared pointer, so QTESetUrlShell can assign through it and
// XLaunchURL can read it. The shell object stays the caller's and must outlive its registration.
XUrlShell*& Shell() {
  static XUrlShell* shell = nullptr;
  return shell;
}

}  // namespace

XUrlLaunch DecideUrlLaunch(const std::string& target) {
  // Read as unsigned, so bytes above 127 pass instead of counting as negative. Blanks are refused
  // along with control characters. A zero byte is refused too; it would cut the target short where
  // the shell turns it into a C string.
  for (unsigned char c : target) {
    if (c < 33 || c == 127) return XUrlLaunch::kRefused;
  }
  const Scheme* scheme = FindScheme(target);
  if (scheme == nullptr) return XUrlLaunch::kRefused;
  bool web = StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
             StartsWithNoCase(target, "ftp://") || StartsWithNoCase(target, "mailto:");
  // Decided before the extension test, because many web hosts and mail addresses end in ".com",
  // which is also in the program list.
  if (web) return XUrlLaunch::kDirect;
  if (NamesProgram(target)) return XUrlLaunch::kRefused;
  return XUrlLaunch::kAskFirst;
}

// Nothing is cut at "#" here, unlike in NamesProgram: it is an ordinary character in a file name,
// so "report#1.exe" must be tested whole.
bool XFileNamesProgram(const std::string& path) { return EndsAsProgram(Lowered(path)); }

void QTECALL QTESetUrlShell(XUrlShell* shell) { Shell() = shell; }

int32_t QTECALL XParseURL(const char* url, int16_t* schemeOut, char* host, char* path, int32_t* port) {
  std::string text = url ? url : "";
  const Scheme* scheme = FindScheme(text);
  // All outputs that were passed get a value before the early return, so a caller never reads
  // stale data when no scheme matches.
  if (schemeOut) *schemeOut = scheme ? scheme->code : int16_t{kUrlNone};
  if (host) host[0] = 0;
  if (path) path[0] = 0;
  if (port) *port = 0;
  if (!scheme) return 0;
  std::string rest = text.substr(std::strlen(scheme->prefix));
  std::string hostPart, pathPart;
  int32_t portNumber = 0;
  if (scheme->code == 0x1001) {
    // A file address has no host part here; all that follows the prefix, drive letter and colon
    // included, is the path.
    pathPart = rest;
  } else {
    size_t slash = rest.find('/');
    // Without a slash the length is npos, so the whole rest becomes the host and the path stays
    // empty. With a slash, the path keeps it.
    hostPart = rest.substr(0, slash);
    if (slash != std::string::npos) pathPart = rest.substr(slash);
    size_t colon = hostPart.rfind(':');
    if (colon != std::string::npos) {
      std::string digits = hostPart.substr(colon + 1);
      for (char c : digits) {
        // Stops at the first character that is not a digit, so "8080x" gives 8080. The bound
        // allows at most eight significant digits, which keeps the product within 32 bits.
        if (c < '0' || c > '9' || portNumber > 9999999) break;
        portNumber = portNumber * 10 + (c - '0');
      }
      hostPart.resize(colon);
    }
  }
  auto put = [](char* out, const std::string& value) {
    if (!out) return;
    // At most 255 bytes plus the closing zero, which fits the 256 bytes callers must provide.
    size_t n = std::min<size_t>(value.size(), 255);
    std::memcpy(out, value.data(), n);
    out[n] = 0;
  };
  put(host, hostPart);
  put(path, pathPart);
  if (port) *port = portNumber;
  return 1;
}

// A caret is widened to the surrounding run of non-blank bytes, stopping after "<" and before ">";
// a real selection is only trimmed of blanks. In "see <abc> now" a caret at 6 becomes 5 to 8. The
// offsets are written back even when the result is 0 for want of a known scheme, as in this
// example.
int32_t QTECALL XFindURL(const char* text, int32_t length, int32_t flag, int32_t* start, int32_t* end) {
  if (flag || !text || !start || !end || length < 0) return 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  // Forces 0 <= a <= b <= length, so a reversed or outlying selection collapses to a caret inside
  // the text.
  int32_t a = std::max(0, std::min(*start, length)), b = std::max(a, std::min(*end, length));
  if (a == b) {
    while (a > 0 && bytes[a - 1] > 32 && bytes[a - 1] != '<') --a;
    while (b < length && bytes[b] > 32 && bytes[b] != '>') ++b;
  }
  while (a < b && bytes[a] <= 32) ++a;
  while (b > a && bytes[b - 1] <= 32) --b;
  *start = a;
  *end = b;
  if (a == b) return 0;
  std::string candidate(text + a, text + b);
  return FindScheme(candidate) != nullptr;
}

int32_t QTECALL XLaunchURL(const char* text, int32_t length, int32_t /*flag*/) {
  if (!text || length <= 0) return 0;
  std::string target(text, text + length);
  XUrlShell* shell = Shell();
  if (!shell) return 0;
  switch (DecideUrlLaunch(target)) {
    case XUrlLaunch::kDirect:
      return shell->Open(target);
    case XUrlLaunch::kAskFirst:
      // The order of the operands is the guard: Open is not reached unless Confirm returned true.
      return shell->Confirm(target) && shell->Open(target);
    case XUrlLaunch::kRefused:
      return 0;
  }
  return 0;
}

int32_t QTECALL XOpenURL(const char* text, int32_t length) { return XLaunchURL(text, length, 0); }

int32_t QTECALL QTEGetURLText(QTERecord* record, XHandle handle) {
  if (!record) return 0;
  // Works on copies, so the record's selection does not change when XFindURL widens or trims the
  // range.
  int32_t start = record->selectionStart, end = record->selectionEnd;
  const char* bytes = reinterpret_cast<const char*>(record->text.Bytes());
  if (!XFindURL(bytes, record->text.Length(), 0, &start, &end)) return 0;
  // Without a handle the call only tests whether there is a URL. With one, the handle is sized to
  // exactly the URL's bytes, with no closing zero.
  if (handle) {
    if (!_XSetHandleSize(handle, end - start)) return 0;
    std::memcpy(*handle, bytes + start, static_cast<size_t>(end - start));
  }
  return 1;
}

// Parsing document addresses (document_address.h).
#include "document_address.h"

#include <algorithm>
#include <cctype>

namespace tabulo::documents {
namespace {

// Takes a document address apart into host, password and file name, and tells by extension which
// files are not to be opened at startup. The address is peeled from the outside in: enclosing
// characters, then "URL:", then the prefix, each compared without regard to case.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool IsEnclosingStart(char c) { return c == '<' || c == '"'; }
bool IsEnclosingEnd(char c) { return c == '>' || c == '"'; }

}  // namespace

bool ParseDocumentAddress(const std::string& given, DocumentAddress* address) {
  *address = DocumentAddress{};
  std::string text = given;
  if (text.size() >= 2 && IsEnclosingStart(text.front()) && IsEnclosingEnd(text.back()))
    text = text.substr(1, text.size() - 2);
  if (StartsWithIgnoringCase(text, "URL:")) text.erase(0, 4);
  static const std::string kPrefix = "QVP5://";
  if (!StartsWithIgnoringCase(text, kPrefix)) return false;
  text.erase(0, kPrefix.size());
  size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  // One character replaces one, so the slash position found above still holds.
  std::replace(text.begin(), text.end(), '+', ' ');
  if (slash == 0) {
    address->host = "*";
  } else {
    size_t at = text.find('@');
    size_t hostStart = 0;
    // An "@" after the slash belongs to the file name. A long password is cut, but the host still
    // starts after the real "@".
    if (at != std::string::npos && at < slash) {
      address->password = text.substr(0, std::min<size_t>(at, 31));
      address->hasPassword = true;
      hostStart = at + 1;
    }
    address->host = text.substr(hostStart, std::min<size_t>(slash - hostStart, 32));
  }
  address->fileName = text.substr(slash + 1);
  return true;
}

bool IsNeverOpenedAtStartup(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return false;
  // At most three characters after the last dot are compared.
  std::string extension = fileName.substr(dot + 1, 3);
  for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const char* never : {"QVX", "FLT", "IMP", "NET", "DLL"})
    if (extension == never) return true;
  return false;
}

}  // namespace tabulo::documents

// Document addresses: "QVP5://", an optional password and "@", the host,
// "/", and the file name, given on the command line or by a second start of
// the program. "+" stands for a space anywhere after the prefix; "URL:" may
// come first, and the whole may be enclosed in "<" ">" or in double quotes.
// A password keeps at most 31 characters and a host 32; "/" first means any
// host ("*"). The password serves the one open it came with: it is never
// stored, logged or shown.
#pragma once
#include <string>

namespace tabulo::documents {

struct DocumentAddress {
  std::string host;      // the zone to search; "*" for any
  std::string fileName;  // Macintosh character set, as given
  std::string password;  // empty unless the address carried one
  bool hasPassword = false;
};

// False when the text is not a document address (the open answers -96).
bool ParseDocumentAddress(const std::string& text, DocumentAddress* address);

// Files named on the command line that are never opened: extensions "QVX",
// "FLT", "IMP", "NET" and "DLL" (the program's own parts), in any case.
bool IsNeverOpenedAtStartup(const std::string& fileName);

}  // namespace tabulo::documents

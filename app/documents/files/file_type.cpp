// File type detection by extension and content, and the database extension
// toggled (file_type.h).
#include "file_type.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace tabulo::documents {
namespace {

// Finds a file's four-character type, cheapest evidence first: a known extension settles it
// without a read, then signatures in the first bytes, then a count of separators in the text.
// Extensions are compared in upper case on both sides. The extension toggle is separate and works
// on the name alone, without touching a file.
std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string TypeOfExtension(const std::string& extension, const std::string& databaseExtension) {
  static const std::map<std::string, std::string> kTypes = {
      {"QV", "QVPR"},  {"TQ3", "QVPR"}, {"EXE", "APPL"}, {"TAB", "TABS"}, {"CSV", "COMS"},
      {"SLK", "SYLK"}, {"DIF", "DIF "}, {"WK1", "WKS "}, {"WKS", "WKS "}, {"BAS", "BASC"},
      {"MER", "MRGE"}, {"HTM", "HTML"}, {"XLS", "XLS "}, {"XLW", "XLS "}, {"DSN", "ODBC"}};
  // Tested before the table, so the program's own extension wins over an equal entry there;
  // `extension` must arrive in upper case.
  if (!databaseExtension.empty() && extension == Upper(databaseExtension)) return "QVPR";
  auto found = kTypes.find(extension);
  return found == kTypes.end() ? std::string() : found->second;
}

// Tabs, commas and quotes of the first four lines decide between the text formats.
std::string CountTextType(FileBytes& file, const uint8_t* first, int64_t firstLength, uint64_t start) {
  int commas = 0, tabs = 0, quotes = 0, lineEnds = 0, firstLineCommas = -1, firstLineQuotes = 0;
  uint8_t block[255];
  const uint8_t* bytes = first;
  int64_t length = firstLength;
  uint64_t offset = start;
  while (length > 0 && lineEnds < 4) {
    for (int64_t i = 0; i < length && lineEnds < 4; ++i) {
      switch (bytes[i]) {
        case ',': ++commas; break;
        case '\t': ++tabs; break;
        case '"': ++quotes; break;
        case '\r':
          // Keeps the totals as they stood at the first carriage return, because the last decision
          // below compares that line alone.
          if (++lineEnds == 1) firstLineCommas = commas, firstLineQuotes = quotes;
          break;
        default: break;
      }
    }
    offset += uint64_t(length);
    length = file.Read(offset, block, sizeof block);
    bytes = block;
  }
  // Still -1 when no carriage return was met: the whole text then counts as the first line.
  if (firstLineCommas < 0) firstLineCommas = commas, firstLineQuotes = quotes;
  if (tabs > commas || commas == 0) return "TABS";
  if (quotes <= commas) return "COMS";
  // A lone line `10,"a"` has 1 comma and 2 quotes, giving BASC; `a,b,c` followed by `"x","y","z"`
  // has 4 commas and 6 quotes but none in its first line, giving MRGE.
  return firstLineQuotes > 0 && firstLineQuotes >= firstLineCommas ? "BASC" : "MRGE";
}

}  // namespace

std::string DetectFileType(const std::string& fileName, const std::string& databaseExtension, FileBytes* file,
                           bool unreadableIsDatabase) {
  if (fileName.size() > 3) {
    size_t dot = fileName.find_last_of('.');
    if (dot != std::string::npos && fileName.size() - dot - 1 <= 6) {
      std::string type = TypeOfExtension(Upper(fileName.substr(dot + 1)), databaseExtension);
      if (!type.empty()) return type;
    }
  }
  if (file == nullptr) return unreadableIsDatabase ? "QVPR" : "ALL ";
  uint8_t block[255] = {};
  int64_t length = file->Read(0, block, sizeof block);
  if (length < 0) return unreadableIsDatabase ? "QVPR" : "ALL ";
  if (length == 0) return "TABS";
  if (block[0] != 0) {
    // Stays ahead of the "DBF " test, since a first byte of 3 can satisfy both.
    if (block[0] <= 4 && length > 5 && block[4] == 'B' && block[5] == 'O') return "INTG";
    if (length >= 3 && std::memcmp(block, "ID;", 3) == 0) return "SYLK";
    if (length >= 5 && std::memcmp(block, "TABLE", 5) == 0) return "DIF ";
    if (length >= 3 && ((block[0] >> 4) == 0 || (block[0] >> 4) == 8) && (block[0] & 7) == 3 &&
        (block[1] == 0 || block[1] >= 80) && block[2] <= 12)
      return "DBF ";
    if (length >= 2 && block[0] == 0xD0 && block[1] == 0xCF) return "XLS ";
    return CountTextType(*file, block, length, 0);
  }
  uint8_t mark[4] = {};
  bool devo = file->Read(525, mark, 4) == 4 && std::memcmp(mark, "DEVO", 4) == 0;
  // A leading zero byte alone does not rule out text: with a nonzero second byte and no mark, the
  // separators are counted after all.
  if (length < 2 || block[1] == 0) return devo ? "QVPR" : "WKS ";
  if (devo) return "QVPR";
  return CountTextType(*file, block, length, 0);
}

// With "TQ5", `Sales.tq5` becomes `Sales`, `Sales` becomes `Sales.TQ5`, and `Sales.txt` is refused
// unchanged. `Sales.2024` has four characters after its dot, so it becomes `Sales.2024.TQ5`.
bool ToggleDatabaseExtension(std::string* name, const std::string& extension) {
  size_t dot = name->rfind('.');
  size_t length = dot == std::string::npos ? 0 : name->size() - dot - 1;
  if (dot != std::string::npos && length >= 1 && length <= 3) {
    if (Upper(name->substr(dot + 1)) != Upper(extension)) return false;
    name->resize(dot);
    return true;
  }
  // Drops a trailing dot so that `Sales.` does not gain a second one.
  if (!name->empty() && name->back() == '.') name->pop_back();
  *name += "." + extension;
  return true;
}

}  // namespace tabulo::documents

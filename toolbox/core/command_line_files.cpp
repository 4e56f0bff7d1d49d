// Files named on the command line (see command_line_files.h).
#include "command_line_files.h"

#include <vector>

namespace toolbox {

namespace {

// Finds file paths in a raw command line by scanning it for marks. Both lookups run SearchStart
// and then Marks over the same text, and nothing is kept between calls. CommandLineFile also asks
// CountCommandLineFiles for its upper limit, so an index is accepted exactly when it lies within
// the reported count. A null predicate is replaced by NoLeadBytes, which makes every byte a
// character of its own.
bool NoLeadBytes(unsigned char) { return false; }

// Where the paths may begin: after the first print switch, else 0.
size_t SearchStart(const std::string& text, bool* printRequested) {
  // Comparing i + 1 instead of subtracting from size() keeps the bound right for an empty text,
  // where size() - 1 would wrap around.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '/' && (text[i + 1] == 'p' || text[i + 1] == 'P')) {
      *printRequested = true;
      return i + 2;
    }
  }
  *printRequested = false;
  return 0;
}

enum class MarkKind { kColon, kBackslashes };
struct Mark {
  size_t position;  // of the ":" or the first backslash
  MarkKind kind;
};

std::vector<Mark> Marks(const std::string& text, size_t start, LeadBytePredicate isLeadByte) {
  std::vector<Mark> marks;
  for (size_t i = start; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (isLeadByte(c)) {
      // The second byte of a Shift-JIS character can have the value of a backslash, so it must not
      // be tested as a mark.
      ++i;
      continue;
    }
    if (c == ':') {
      marks.push_back({i, MarkKind::kColon});
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      marks.push_back({i, MarkKind::kBackslashes});
      // Stepping over the second backslash makes three in a row one mark and four in a row two.
      ++i;
    }
  }
  return marks;
}

}  // namespace

CommandLineFiles CountCommandLineFiles(const std::string& commandLine, LeadBytePredicate isLeadByte) {
  if (isLeadByte == nullptr) isLeadByte = NoLeadBytes;
  CommandLineFiles files;
  const size_t start = SearchStart(commandLine, &files.printRequested);
  files.count = static_cast<int>(Marks(commandLine, start, isLeadByte).size());
  if (!commandLine.empty() && commandLine.back() == '\\' && files.count > 0) --files.count;
  return files;
}

std::string CommandLineFile(const std::string& commandLine, int index, LeadBytePredicate isLeadByte) {
  if (isLeadByte == nullptr) isLeadByte = NoLeadBytes;
  bool printRequested = false;
  const size_t start = SearchStart(commandLine, &printRequested);
  const std::vector<Mark> marks = Marks(commandLine, start, isLeadByte);
  // The count can be one below the number of marks. In "C:\a D:\" the second mark is not counted,
  // so index 2 gives an empty string, yet that mark still ends path 1.
  if (index < 1 || static_cast<size_t>(index) > marks.size() ||
      index > CountCommandLineFiles(commandLine, isLeadByte).count)
    return std::string();
  const Mark& mark = marks[static_cast<size_t>(index) - 1];
  size_t begin = mark.position;
  // The comparison with start keeps a colon right after the switch from pulling part of the switch
  // into the path.
  if (mark.kind == MarkKind::kColon && begin > start) --begin;  // the drive letter
  size_t end = commandLine.size();
  size_t dropped = 0;
  if (static_cast<size_t>(index) < marks.size()) {
    const Mark& next = marks[static_cast<size_t>(index)];
    end = next.position;
    dropped = next.kind == MarkKind::kColon ? 2 : 1;  // drive letter and blank, or the blank
  }
  std::string path = commandLine.substr(begin, end - begin);
  // Two marks can lie closer together than the characters to drop, and the subtraction would then
  // wrap.
  path.resize(path.size() > dropped ? path.size() - dropped : 0);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  // Blanks go first, or the quote would not be last. In "C:\a" "D:\b", with its quotes, path 1 is
  // cut before the second colon, loses D and the opening quote, then the blank, then its own
  // closing quote.
  if (!path.empty() && path.back() == '"') path.pop_back();
  return path;
}

void StripFileNameOf(std::string* path, LeadBytePredicate isLeadByte) {
  if (isLeadByte == nullptr) isLeadByte = NoLeadBytes;
  size_t lastBackslash = std::string::npos;
  // The scan runs forward because only from the start can a backslash be told from the second byte
  // of a character.
  for (size_t i = 0; i < path->size(); ++i) {
    const unsigned char c = static_cast<unsigned char>((*path)[i]);
    if (isLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '\\') lastBackslash = i;
  }
  path->resize(lastBackslash == std::string::npos ? 0 : lastBackslash);
}

}  // namespace toolbox

// Reading and extending the hosts file with the C run-time's streams.
#include "hosts_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tabulo::net {

// Treats the hosts file as plain text, with FirstWord deciding what counts as an entry both for
// listing and for the limit check. ReadHostsEntries collects those words, while AddHostsEntry
// counts them and then appends a line through the same open stream. HostsFailureStringId turns a
// failed outcome into a string number.
const char kHostsFileHeader[] =
    "; This file is created and used by Tabulo Pro for TCP/IP access.\n"
    "; It should contain one IP address or host name per line.\n"
    "; Lines starting with a semicolon are ignored.\n";

namespace {

// The first word of a chunk, or empty for a blank or comment line.
std::string FirstWord(const char* chunk) {
  // "  alpha spare" gives "alpha"; on a blank line `start` lands on the terminating zero and the
  // length is 0.
  const char* start = chunk + std::strspn(chunk, " \t\r\n");
  size_t length = std::strcspn(start, " \t\r\n");
  if (length == 0 || start[0] == ';') return {};
  return std::string(start, length);
}

int CountEntries(FILE* file) {
  char chunk[kHostsLineChunk + 1];
  int count = 0;
  while (std::fgets(chunk, sizeof chunk, file) != nullptr) {
    if (!FirstWord(chunk).empty()) ++count;
  }
  return count;
}

}  // namespace

std::vector<std::string> ReadHostsEntries(const std::string& path, int limit) {
  std::vector<std::string> entries;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return entries;
  char chunk[kHostsLineChunk + 1];
  while (static_cast<int>(entries.size()) < limit && std::fgets(chunk, sizeof chunk, file) != nullptr) {
    std::string word = FirstWord(chunk);
    if (word.empty()) continue;
    if (word.size() > 32) word.resize(32);
    entries.push_back(word);
  }
  std::fclose(file);
  return entries;
}

int AddHostsEntry(const std::string& path, const std::string& host) {
  errno = 0;
  FILE* file = std::fopen(path.c_str(), "a+");
  if (file == nullptr) return errno != 0 ? errno : 13;
  // Where an "a+" stream starts reading depends on the run-time, so the count begins with an
  // explicit rewind.
  std::rewind(file);
  int count = CountEntries(file);
  if (count > kMaxHostsEntries - 1) {
    std::fclose(file);
    return kHostsTooMany;
  }
  // C requires a repositioning between reading and writing one stream; being at the end also lets
  // ftell tell whether the file is empty.
  std::fseek(file, 0, SEEK_END);
  bool empty = std::ftell(file) == 0;
  bool written = true;
  if (empty) written = std::fputs(kHostsFileHeader, file) >= 0;
  written = written && std::fputs(host.c_str(), file) >= 0 && std::fputs("\n", file) >= 0;
  // fclose stands first so that it runs even after a failed write; buffered text may also fail
  // only here.
  written = std::fclose(file) == 0 && written;
  return written ? 0 : 32;
}

int HostsFailureStringId(int outcome) {
  switch (outcome) {
    case 2: return 40;
    case 12: return 39;
    case 13: return 37;
    case 22: return 42;
    case 24: return 38;
    case 28: return 41;
    case kHostsTooMany: return 36;
    default: return 43;
  }
}

}  // namespace tabulo::net

// The TCP/IP module's hosts file: one host name or dotted address per line
// as the line's first word, ";" comment lines, read 127 characters at a
// time, at most 512 entries listed. Adding a host appends it (after the
// comment block when the file is empty) and refuses a file that holds 512.
#pragma once
#include <string>
#include <vector>

namespace tabulo::net {

constexpr int kMaxHostsEntries = 512;
constexpr int kHostsLineChunk = 127;

extern const char kHostsFileHeader[];

// The entries of the file (first words cut to 32 characters), at most
// `limit`; an unreadable file gives none.
std::vector<std::string> ReadHostsEntries(const std::string& path, int limit = kMaxHostsEntries);

// The outcome of adding: 0 added, kHostsTooMany, or the run-time error
// number of the failed step (2, 12, 13, 22, 24, 28; 32 for a failed write).
constexpr int kHostsTooMany = -1;
[[nodiscard]] int AddHostsEntry(const std::string& path, const std::string& host);
// The module string that names an outcome of AddHostsEntry (36-43).
int HostsFailureStringId(int outcome);

}  // namespace tabulo::net

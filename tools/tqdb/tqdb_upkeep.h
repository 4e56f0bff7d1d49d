// tqdb's commands for large values and for keeping files in shape: putfile,
// getfile, verify, compact.
#pragma once
#include <string>

namespace tqdb {

int PutFile(const std::string& path, const std::string& keyHex, const std::string& source);
int GetFile(const std::string& path, const std::string& keyHex, const std::string& target);
// Exit status 0 only when the file is sound and was checked completely.
int Verify(const std::string& path);
int Compact(const std::string& path);
// Exit status of a rebuild that kept what it could but lost readable entries.
constexpr int kRebuildLostEntries = 4;
// With `verbose` the path of every entry lost is listed.
int RebuildFile(const std::string& damaged, const std::string& rebuilt, bool verbose);
int Convert(const std::string& old, const std::string& converted);

}  // namespace tqdb

// tqdb's commands for large values and for keeping files in shape: putfile,
// getfile, verify, compact.
#pragma once
#include <string>

namespace tqdb {

int PutFile(const std::string& path, const std::string& keyHex, const std::string& source);
int GetFile(const std::string& path, const std::string& keyHex, const std::string& target);

}  // namespace tqdb

// tqdb's commands for word indexes and finds: invert (index every record),
// index (list a field's index) and find (run a find request over it).
#pragma once
#include <string>

namespace tqdb {

int InvertAll(const std::string& path);
int ListIndex(const std::string& path, const std::string& fieldHex);
int RunFind(const std::string& path, const std::string& fieldHex, const std::string& request);

}  // namespace tqdb

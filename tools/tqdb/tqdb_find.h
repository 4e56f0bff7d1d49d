// tqdb's find over a whole database file: find and omit requests with
// criteria on fields named as in the file, run as find mode runs them.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

// `terms`: criteria "NAME=CRITERION" of the current request, "--omit" to make
// it an omit request, "--or" to start the next request.
int RunFindRequestsOn(const std::string& path, const std::vector<std::string>& terms);

}  // namespace tqdb

// tqdb's find over a whole database file: find and omit requests with
// criteria on fields named as in the file, run as find mode runs them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tqdb {

// `terms`: criteria "NAME=CRITERION" of the current request, "--omit" to make
// it an omit request, "--or" to start the next request.
int RunFindRequestsOn(const std::string& path, const std::vector<std::string>& terms);
// Stores the requests of such terms below a list key of a slot, replacing
// what was there; false with the problem.
bool StoreFindRequests(tabulo::core::DocRecord* document, int16_t slot, const uint8_t* listKey,
                       const std::vector<std::string>& terms, std::string* problem);

}  // namespace tqdb

// listrows: the rows of the program's list sources over a file (tqdb_lists.cpp).
#pragma once
#include <string>
#include <vector>

#include "tqdb_engine.h"

namespace tqdb {

int ListRows(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

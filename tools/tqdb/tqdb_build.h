// tqdb build: a database made from a description file (fields and records).
#pragma once
#include <string>

namespace tqdb {

int BuildDatabase(const std::string& path, const std::string& descriptionPath);

}  // namespace tqdb

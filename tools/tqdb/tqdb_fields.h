// tqdb's field commands: list a file's fields with their option records,
// and add a field after checking its name as the application does.
#pragma once
#include <string>

namespace tqdb {

int ListFieldsOf(const std::string& path);
int AddField(const std::string& path, const std::string& name, int kind, int type, int repetitions);

}  // namespace tqdb

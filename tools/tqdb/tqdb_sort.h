// tqdb's sort and summary commands.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

int SortRecordsOf(const std::string& path, const std::vector<std::string>& specs);
int AddSummaryField(const std::string& path, const std::vector<std::string>& arguments);
int Summarize(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

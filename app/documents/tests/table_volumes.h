// Drives with labels and a set of files, for the tests of the path rules
// and of stored file references.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_ref_paths.h"

namespace tabulo::documents {

class TableVolumes : public ReferenceVolumes {
 public:
  std::vector<char> Drives() override {
    std::vector<char> drives;
    for (const auto& drive : labels) drives.push_back(drive.first);
    return drives;
  }
  bool Label(const std::string& root, std::string* label, bool* caseless) override {
    auto found = labels.find(root[0]);
    if (found == labels.end()) return false;
    *label = found->second;
    *caseless = true;
    return true;
  }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }

  std::map<char, std::string> labels;
  std::set<std::string> files;
};

}  // namespace tabulo::documents

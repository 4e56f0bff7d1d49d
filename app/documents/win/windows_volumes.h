// What stored file references ask of the running system: its drives and
// their labels, files, short paths, the current and the program's folders,
// read-only trial opens and the network's universal names.
#pragma once
#include <string>
#include <vector>

#include "file_ref_paths.h"

namespace tabulo::documents {

class WindowsVolumes : public ReferenceVolumes {
 public:
  std::vector<char> Drives() override;
  bool Label(const std::string& root, std::string* label, bool* caseless) override;
  bool FileExists(const std::string& path) override;
  std::string ShortPath(const std::string& path) override;
  std::string CurrentFolder() override;
  std::string ProgramFolder() override;
  // Read-only, as a trial open of a candidate is.
  int16_t TrialOpen(const std::string& path) override;
  bool UniversalName(const std::string& path, std::string* universal) override;
};

}  // namespace tabulo::documents

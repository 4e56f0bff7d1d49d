// A scratch folder per test under the system's temporary folder, removed at
// the end, and file specifications inside it.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "os/native_files.h"
#include "os/qvfs.h"

namespace tabulo::engine::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    auto base = std::filesystem::temp_directory_path();
    // Unique across processes: test programs of other trees run at the same time.
    static const unsigned processTag = std::random_device{}();
    path_ = base / ("tabulo_engine_" + std::to_string(processTag) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder as a QVFS folder string: ends with the platform's separator.
  std::string Folder() const { return path_.string() + NativeSeparator(); }
  std::string PathOf(const std::string& name) const { return Folder() + name; }

  QVFS Spec(const std::string& name) const {
    QVFS spec;
    memset(&spec, 0, sizeof spec);
    spec.nameLength = uint8_t(name.size());
    memcpy(spec.name, name.data(), name.size());
    std::string folder = Folder();
    memcpy(spec.folder, folder.data(), folder.size() < 259 ? folder.size() : 259);
    return spec;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tabulo::engine::testing

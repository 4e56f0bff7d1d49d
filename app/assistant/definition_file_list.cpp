// The definition file list: the folder search (FindFirstFileA in the Windows
// build, the directory stream natively, sorted by name) and the per-file item counts.
#include "definition_file_list.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fnmatch.h>
#endif

namespace tabulo::assistant {

std::vector<std::string> FindFolderFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> found;
#ifdef _WIN32
  WIN32_FIND_DATAA data;
  HANDLE search = ::FindFirstFileA((folder + pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) found.push_back(folder + data.cFileName);
  } while (::FindNextFileA(search, &data));
  ::FindClose(search);
#else
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return found;
  while (const dirent* entry = ::readdir(directory)) {
    if (entry->d_type == DT_DIR) continue;
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0)
      found.push_back(folder + entry->d_name);
  }
  ::closedir(directory);
  // The directory stream has no order of its own; names go in the order the
  // Windows file system lists them, by name, letter case ignored.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
#endif
  return found;
}

void DefinitionFileList::AddFilesFromFolder(const std::string& folder, const std::string& pattern) {
  currentFile_ = -1;
  for (std::string& path : FindFolderFiles(folder, pattern)) {
    // A file past the last count slot could not be counted: it is not taken.
    if (fileCount_ >= kDefinitionFileSlots) break;
    files_.push_back(std::move(path));
    ++fileCount_;
  }
}

int32_t DefinitionFileList::NextFile(std::string* path) {
  if (currentFile_ < fileCount_) ++currentFile_;
  if (currentFile_ >= fileCount_) return -1;
  *path = files_[size_t(currentFile_)];
  return currentFile_;
}

int32_t DefinitionFileList::LocateItem(int32_t globalPosition, int32_t* positionInFile) const {
  if (globalPosition < 0) return -1;
  int32_t before = 0;
  for (int32_t file = 0; file < fileCount_; ++file) {
    const int32_t after = before + itemCounts_[size_t(file)];
    if (after > globalPosition) {
      *positionInFile = globalPosition - before;
      return file;
    }
    before = after;
  }
  return -1;
}

void DefinitionFileList::SetItemCount(int32_t filePosition, int32_t count) {
  if (filePosition >= 0 && filePosition < kDefinitionFileSlots) itemCounts_[size_t(filePosition)] = count;
}

}  // namespace tabulo::assistant

// The files of one definition folder (label sheets, layout themes) and how
// many items each holds, so that a position in the list of all items of all
// files (a menu item, a row of the style page) leads to its file and its
// position inside it. Files are taken in the order the system lists them;
// at most 50 are taken, one per count slot.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::assistant {

constexpr int32_t kDefinitionFileSlots = 50;
// The string list naming the definition folders below the program's folder
// and their file patterns, and its items (from 0).
constexpr int16_t kDefinitionFolderList = 1660;
constexpr int32_t kThemesFolderItem = 0, kLabelsFolderItem = 1, kLabelPatternItem = 2, kThemePatternItem = 3;

// The names in a folder (ending in a separator) that match a pattern of
// "*" and "?" (letter case ignored, as the system's search does), in the
// order the system gives them; folder + name for each.
std::vector<std::string> FindFolderFiles(const std::string& folder, const std::string& pattern);

class DefinitionFileList {
 public:
  DefinitionFileList() = default;
  virtual ~DefinitionFileList() = default;
  DefinitionFileList(const DefinitionFileList&) = delete;
  DefinitionFileList& operator=(const DefinitionFileList&) = delete;

  virtual void FindFiles() = 0;
  [[nodiscard]] virtual bool CollectNames(std::vector<std::string>* names) = 0;

  // Appends the folder's matching files, up to the slot count in all.
  void AddFilesFromFolder(const std::string& folder, const std::string& pattern);
  // The next file's path and position; -1 after the last.
  int32_t NextFile(std::string* path);
  // The file holding an item of the whole list and the item's position in
  // it; -1 beyond the last item.
  int32_t LocateItem(int32_t globalPosition, int32_t* positionInFile) const;

  int32_t fileCount() const { return fileCount_; }
  int32_t totalCount() const { return totalCount_; }
  const std::vector<std::string>& files() const { return files_; }

 protected:
  void SetItemCount(int32_t filePosition, int32_t count);
  void SetTotalCount(int32_t count) { totalCount_ = count; }
  void ResetPosition() { currentFile_ = -1; }

 private:
  int32_t totalCount_ = 0;
  int32_t fileCount_ = 0;
  std::array<int32_t, kDefinitionFileSlots> itemCounts_{};
  int32_t currentFile_ = -1;
  std::vector<std::string> files_;
};

}  // namespace tabulo::assistant

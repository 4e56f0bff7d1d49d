// The definition file list in both builds: a folder's files matching a
// pattern in name order, items located across files by their per-file
// counts, and what the build's own parser (libxml2 natively, the small
// reader of platform/tagged in the Windows build) makes of the shipped
// themes and label sheets: the same names in both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition_file_list.h"
#include "labels_file.h"
#include "themes_file.h"

namespace tabulo::assistant {
namespace {

const std::string kLists = std::string(TABULO_TEST_DATA_DIR) + "/themes/lists/";

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

class CountedList : public DefinitionFileList {
 public:
  void FindFiles() override { AddFilesFromFolder(kLists, "*.xml"); }
  bool CollectNames(std::vector<std::string>*) override { return false; }
  void Count(int32_t file, int32_t items) { SetItemCount(file, items); }
};

TEST(DefinitionFileList, FindsMatchingFilesAndLocatesItems) {
  std::vector<std::string> names;
  for (const std::string& path : FindFolderFiles(kLists, "*.xml")) names.push_back(NameOf(path));
  EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "b.xml", "c_labels.xml", "d_cut.xml"}));
  EXPECT_TRUE(FindFolderFiles(kLists, "*.none").empty());
  EXPECT_TRUE(FindFolderFiles(kLists + "missing/", "*.xml").empty());

  CountedList list;
  list.FindFiles();
  ASSERT_EQ(list.fileCount(), 4);
  list.Count(0, 2);
  list.Count(2, 3);  // file 1 holds none
  const struct {
    int32_t global, file, inFile;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 2, 0}, {4, 2, 2}, {5, -1, 0}, {-1, -1, 0}};
  for (const auto& c : cases) {
    int32_t inFile = 0;
    EXPECT_EQ(list.LocateItem(c.global, &inFile), c.file) << c.global;
    if (c.file >= 0) {
      EXPECT_EQ(inFile, c.inFile) << c.global;
    }
  }
  std::string path;
  EXPECT_EQ(list.NextFile(&path), 0);
  EXPECT_EQ(NameOf(path), "a.xml");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(list.NextFile(&path), i);
  EXPECT_EQ(list.NextFile(&path), -1);
  EXPECT_EQ(list.NextFile(&path), -1);
}

TEST(DefinitionFileList, TheBuildsParserOnTheShippedThemes) {
  ThemesFileList list(nullptr, std::string(TABULO_SOURCE_DIR) + "/app/assistant/Themes/", "*.xml");
  ASSERT_EQ(list.fileCount(), 1);
  std::vector<std::string> names;
  EXPECT_TRUE(list.CollectNames(&names));
  EXPECT_EQ(names.size(), 4u);
}

TEST(DefinitionFileList, TheBuildsParserOnTheShippedLabelSheets) {
  LabelsFileList list(std::string(TABULO_SOURCE_DIR) + "/app/assistant/Labels/", "*.xml");
  ASSERT_EQ(list.fileCount(), 2);
  EXPECT_NE(list.files()[0].find("InchSheets.xml"), std::string::npos);
  std::vector<std::string> names;
  LabelDefinition sheet;
  EXPECT_TRUE(list.CollectNames(&names));
  EXPECT_EQ(names.size(), 15u);
  ASSERT_EQ(list.ReadLabel(9, &sheet), 1);  // the first metric sheet
  EXPECT_EQ(sheet.unit, 1);
}

}  // namespace
}  // namespace tabulo::assistant

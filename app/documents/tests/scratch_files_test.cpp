// Scratch file names, the start-up clean-up and the temporary folder.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "scratch_files.h"

namespace tabulo::documents {
namespace {

// The expected names fix the rules by example. The base ends at the first dot, so
// "Profit&Loss.old.TQ5" keeps "Profit&Loss", and the "&" becomes "_". Ü and ï give two underscores
// each, one per UTF-8 byte. The 33-letter name keeps 28 characters, 31 with the counter 999.
TEST(ScratchFiles, NamesTable) {
  struct Case {
    const char* document;
    int counter;
    const char* expected;
  } cases[] = {
      {"Sample.TQ5", 0, "Sample0.tmp"},
      {"My File.TQ5", 12, "My_File12.tmp"},
      {"Profit&Loss.old.TQ5", 3, "Profit_Loss3.tmp"},
      {"Ünïcode.TQ5", 1, "__n__code1.tmp"},
      {"AbcdefghijAbcdefghijAbcdefghijXYZ.TQ5", 999, "AbcdefghijAbcdefghijAbcdefgh999.tmp"},
      {"NoExtension", 7, "NoExtension7.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(ScratchFileName(c.document, c.counter), c.expected);
    // The recogniser must accept what the generator makes, or the start-up clean-up would pass
    // over such files.
    EXPECT_TRUE(IsScratchFileName(c.expected));
  }
  // Near misses: no counter, four digits, a space, no base name, another extension.
  for (const char* other : {"report.tmp", "~DF1234.TMP", "Sample.TQ5", "Sample1234.tmp", "a b1.tmp", ".tmp", "1.txt"})
    EXPECT_FALSE(IsScratchFileName(other)) << other;
  EXPECT_TRUE(IsScratchFileName("SAMPLE0.TMP"));
}

class FakeFolder : public TempFolderSystem {
 public:
  std::vector<std::string> TmpFiles(const std::string& folder) override {
    listed = folder;
    return names;
  }
  // Answers by the bare name after the last backslash; a held database fails to open just as a
  // non-database does.
  bool OpensAsDatabaseExclusively(const std::string& path) override {
    tried.push_back(path);
    return databases.count(path.substr(path.find_last_of('\\') + 1)) && !held.count(path.substr(path.find_last_of('\\') + 1));
  }
  bool Delete(const std::string& path) override {
    deleted.push_back(path);
    return true;
  }
  std::vector<std::string> names, tried, deleted;
  std::set<std::string> databases, held;
  std::string listed;
};

TEST(ScratchFiles, StartUpRemovesOnlyStaleScratchDatabases) {
  FakeFolder folder;
  folder.names = {"Sample0.tmp", "Other3.TMP", "report.tmp", "Busy1.tmp", "Notes2.tmp"};
  folder.databases = {"Sample0.tmp", "Other3.TMP", "report.tmp", "Busy1.tmp"};  // Notes2 is not a database
  folder.held = {"Busy1.tmp"};  // another running copy holds it
  std::vector<std::string> removed = RemoveStaleScratchFiles("C:\\Temp", folder);
  // The folder came without a closing backslash and is listed with one.
  EXPECT_EQ(folder.listed, "C:\\Temp\\");
  EXPECT_EQ(removed, (std::vector<std::string>{"Sample0.tmp", "Other3.TMP"}));
  // A database named unlike a scratch file is never even opened.
  for (const std::string& path : folder.tried) EXPECT_EQ(path.find("report"), std::string::npos);
  // Busy1 and Notes2 match the name pattern but fail the exclusive open, so neither reaches
  // Delete.
  EXPECT_EQ(folder.deleted.size(), 2u);
}

// Paths are compared as exact text, so a closing backslash makes a different entry.
class FakeProbe : public TempFolderProbe {
 public:
  bool IsFolder(const std::string& path) override { return folders.count(path) > 0; }
  bool CanCreateMarker(const std::string& path) override { return writable.count(path) > 0; }
  std::set<std::string> folders, writable;
};

TEST(ScratchFiles, TempFolderChoice) {
  FakeProbe probe;
  probe.folders = {"D:\\Mine", "C:\\Temp\\", "E:\\ReadOnly"};
  probe.writable = {"D:\\Mine\\", "C:\\Temp\\"};
  EXPECT_EQ(ChooseTempFolder("D:\\Mine", "C:\\Temp\\", "C:\\AppData", probe), "D:\\Mine\\");
  EXPECT_EQ(ChooseTempFolder("", "C:\\Temp\\", "C:\\AppData", probe), "C:\\Temp\\");
  EXPECT_EQ(ChooseTempFolder("E:\\ReadOnly", "C:\\Temp\\", "C:\\AppData", probe), "C:\\AppData\\");
  // A closing backslash already there is not doubled.
  EXPECT_EQ(ChooseTempFolder("F:\\Gone", "C:\\Temp\\", "C:\\AppData\\", probe), "C:\\AppData\\");
}

}  // namespace
}  // namespace tabulo::documents

// Resolving the launcher's command lines: CD paths from the launcher's
// folder, system tools only from the system folders, nothing else.
#include "command_line.h"

#include <gtest/gtest.h>

#include <set>

#include "command_table.h"

namespace launcher {
namespace {

// Checks ResolveCommandLine against made-up sets of files, and the command table against fixed
// numbers. FilesAre turns a set of paths into the existence test that the resolver calls, so the
// disk is not touched. The shared launcher folder contains a space, so paths below it come out
// quoted, while the two system folders contain none and stay bare.
const std::string kFolder = "E:\\CD ROOT\\";
const std::vector<std::string> kSystemFolders = {"C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM32\\"};

// The set is captured by value, so the function stays valid after the argument is gone. Paths must
// match exactly, letter case included.
FileExists FilesAre(std::set<std::string> files) {
  return [files](const std::string& path) { return files.count(path) != 0; };
}

TEST(ResolveCommandLine, TheTableCommandLines) {
  const FileExists exists = FilesAre({"E:\\CD ROOT\\SETUP.EXE", "C:\\WINDOWS\\EXPLORER.EXE",
                                      "C:\\WINDOWS\\SYSTEM32\\WRITE.EXE",
                                      // planted copies that must never be chosen
                                      "E:\\CD ROOT\\EXPLORER.EXE", "E:\\CD ROOT\\WRITE.EXE"});
  struct Case {
    const char* commandLine;
    const char* application;
    const char* startedLine;
  };
  // In the second case the lone backslash becomes the launcher's folder itself. It contains a
  // space and ends with a backslash, which is doubled so that it does not escape the closing
  // quote.
  const Case cases[] = {
      {"\\SETUP.EXE", "E:\\CD ROOT\\SETUP.EXE", "\"E:\\CD ROOT\\SETUP.EXE\""},
      {"EXPLORER.EXE \\", "C:\\WINDOWS\\EXPLORER.EXE",
       "C:\\WINDOWS\\EXPLORER.EXE \"E:\\CD ROOT\\\\\""},
      {"WRITE.EXE \\README.DOC", "C:\\WINDOWS\\SYSTEM32\\WRITE.EXE",
       "C:\\WINDOWS\\SYSTEM32\\WRITE.EXE \"E:\\CD ROOT\\README.DOC\""},
      {"TOOLS\\SETUP.EXE /q", nullptr, nullptr},  // not there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const ResolvedCommand resolved = ResolveCommandLine(c.commandLine, kFolder, kSystemFolders, exists);
    EXPECT_EQ(resolved.found, c.application != nullptr);
    // Comparing a std::string with a null pointer is undefined, so a case that expects no program
    // stops here.
    if (c.application == nullptr) continue;
    EXPECT_EQ(resolved.application, c.application);
    EXPECT_EQ(resolved.commandLine, c.startedLine);
  }
}

TEST(ResolveCommandLine, MissingTargetsAreNotFound) {
  struct Case {
    const char* commandLine;
    std::set<std::string> files;
  };
  // The empty and blank lines give no first word, so they fail before a file is asked for.
  const Case cases[] = {
      {"\\SETUP.EXE", {"C:\\SETUP.EXE", "C:\\WINDOWS\\SETUP.EXE"}},  // only the CD counts
      {"EXPLORER.EXE \\", {"E:\\CD ROOT\\EXPLORER.EXE"}},          // never beside the launcher
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_FALSE(ResolveCommandLine(c.commandLine, kFolder, kSystemFolders, FilesAre(c.files)).found);
  }
}

TEST(ResolveCommandLine, PlainFoldersNeedNoQuotes) {
  const ResolvedCommand resolved = ResolveCommandLine(
      "WRITE.EXE \\README.DOC", "D:\\", {"C:\\WINDOWS\\"}, FilesAre({"C:\\WINDOWS\\WRITE.EXE"}));
  ASSERT_TRUE(resolved.found);
  EXPECT_EQ(resolved.commandLine, "C:\\WINDOWS\\WRITE.EXE D:\\README.DOC");
}

TEST(CommandTable, RowsOfTheFourButtons) {
  const int expected[kButtonCount][2] = {{305, 2}, {307, 3}, {306, 4}, {106, 0}};
  for (int i = 0; i < kButtonCount; ++i) {
    EXPECT_EQ(CommandRowOfButton(i).buttonIndex, i);
    EXPECT_EQ(CommandRowOfButton(i).command, expected[i][0]);
    EXPECT_EQ(CommandRowOfButton(i).commandLineString, expected[i][1]);
    // Compares addresses: both lookups must lead to the same row, not to an equal copy.
    EXPECT_EQ(FindCommandRow(expected[i][0]), &CommandRowOfButton(i));
  }
  EXPECT_EQ(FindCommandRow(kCommandAbout), nullptr);
}

}  // namespace
}  // namespace launcher

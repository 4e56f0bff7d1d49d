// Files named on the command line: print requests, drive-letter and UNC
// paths, quotes, the trailing-backslash rule, and cutting a file name off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line_files.h"

namespace {

// A byte set that treats 0x81 as a lead byte, as double-byte code pages do.
bool TestLeadByte(unsigned char byte) { return byte == 0x81; }

TEST(CommandLineFiles, CountsAndPathsFollowTheMarks) {
  const struct {
    std::string line;
    bool print;
    std::vector<std::string> files;
  } cases[] = {
      {"/p C:\\DATA\\One.TQ5 D:\\Other\\Two.TQ5", true, {"C:\\DATA\\One.TQ5", "D:\\Other\\Two.TQ5"}},
      {"C:\\A\\x.tq5", false, {"C:\\A\\x.tq5"}},
      {"\\\\server\\share\\dir\\file.tq5", false, {"\\\\server\\share\\dir\\file.tq5"}},
      {"\"C:\\My Files\\a b.tq5\"", false, {"C:\\My Files\\a b.tq5"}},
      {"C:\\a.tq5 \\\\srv\\s\\b.tq5", false, {"C:\\a.tq5", "\\\\srv\\s\\b.tq5"}},
      {"D:\\x C:\\before /P C:\\after.tq5", true, {"C:\\after.tq5"}},  // only after the switch
      {"C:\\folder\\", false, {}},  // ends with a backslash: one less
      {"", false, {}},
      {"-nologo", false, {}},
      {"C:\\\x81:x\\f.tq5", false, {"C:\\\x81:x\\f.tq5"}},  // a colon inside a double-byte character
  };
  for (const auto& c : cases) {
    const toolbox::CommandLineFiles counted = toolbox::CountCommandLineFiles(c.line, TestLeadByte);
    EXPECT_EQ(counted.printRequested, c.print) << c.line;
    ASSERT_EQ(counted.count, static_cast<int>(c.files.size())) << c.line;
    for (size_t i = 0; i < c.files.size(); ++i)
      EXPECT_EQ(toolbox::CommandLineFile(c.line, static_cast<int>(i) + 1, TestLeadByte), c.files[i]) << c.line;
    EXPECT_EQ(toolbox::CommandLineFile(c.line, static_cast<int>(c.files.size()) + 1, TestLeadByte), "");
    EXPECT_EQ(toolbox::CommandLineFile(c.line, 0, TestLeadByte), "");
  }
}

TEST(CommandLineFiles, StripFileNameCutsAtTheLastBackslash) {
  const struct {
    std::string path, stripped;
  } cases[] = {
      {"C:\\DIR\\FILE", "C:\\DIR"},
      {"C:\\FILE", "C:"},
      {"FILE", ""},
      {"C:\\DIR\\\x81\\", "C:\\DIR"},  // the backslash is the second byte of a character
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    toolbox::StripFileNameOf(&path, TestLeadByte);
    EXPECT_EQ(path, c.stripped) << c.path;
  }
}

}  // namespace

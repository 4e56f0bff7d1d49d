// The hosts file: entries as first words, comments, 127-character reads,
// the 512-entry limit, and the comment block written into an empty file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "hosts_file.h"

namespace tabulo::net {
namespace {

// Checks reading and appending of hosts entries against real files in the test temp folder. Each
// test builds its own file and removes it afterwards, so runs do not feed each other. ReadAll
// returns the raw text where the exact bytes written matter, and ReadHostsEntries the parsed view.
std::string TempPath(const char* name) {
  return ::testing::TempDir() + name;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Windows writes its text files with CR LF line ends.
  std::string bytes = text.str();
  std::string lines;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only a CR directly before an LF is dropped, so a stray CR would still show up as a
    // difference.
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lines.push_back(bytes[i]);
  }
  return lines;
}

TEST(HostsFileTest, EntriesAreFirstWordsOfNonCommentLines) {
  std::string path = TempPath("hosts_entries.txt");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // read.
  std::ofstream(path) << "; comment\n  alpha  trailing words\n\n\tbeta.example.org\n;gamma\n10.1.2.3\n"
                      << std::string(40, 'x') << "\n";
  std::vector<std::string> entries = ReadHostsEntries(path);
  // The forty x characters come back as 32, the longest entry kept.
  EXPECT_EQ(entries, (std::vector<std::string>{"alpha", "beta.example.org", "10.1.2.3", std::string(32, 'x')}));
  EXPECT_TRUE(ReadHostsEntries(TempPath("no_such_hosts.txt")).empty());
  std::remove(path.c_str());
}

TEST(HostsFileTest, AFileOf513HostsListsOnly512AndRefusesAnotherEntry) {
  std::string path = TempPath("hosts_many.txt");
  {
    std::ofstream out(path);
    for (int i = 0; i < 513; ++i) out << "host" << i << "\n";
  }
  std::vector<std::string> entries = ReadHostsEntries(path);
  ASSERT_EQ(entries.size(), 512u);
  // Numbering starts at host0, so the 512th entry is host511 and host512 is left out.
  EXPECT_EQ(entries.back(), "host511");
  EXPECT_EQ(AddHostsEntry(path, "one.more"), kHostsTooMany);
  EXPECT_EQ(HostsFailureStringId(kHostsTooMany), 36);
  std::remove(path.c_str());
  // 511 entries still take one more.
  {
    std::ofstream out(path);
    for (int i = 0; i < 511; ++i) out << "host" << i << "\n";
  }
  EXPECT_EQ(AddHostsEntry(path, "last.one"), 0);
  EXPECT_EQ(AddHostsEntry(path, "too.many"), kHostsTooMany);
  EXPECT_EQ(ReadHostsEntries(path).back(), "last.one");
  std::remove(path.c_str());
}

TEST(HostsFileTest, AnEmptyFileGetsTheCommentBlockBeforeTheFirstHost) {
  std::string path = TempPath("hosts_empty.txt");
  // A file left by an earlier run would not be empty, and the comment block would then not be
  // expected.
  std::remove(path.c_str());
  EXPECT_EQ(AddHostsEntry(path, "first.host"), 0);
  EXPECT_EQ(AddHostsEntry(path, "second.host"), 0);
  // The block is written once: the second call finds a file with content and adds only its line.
  EXPECT_EQ(ReadAll(path), std::string(kHostsFileHeader) + "first.host\nsecond.host\n");
  EXPECT_EQ(ReadHostsEntries(path), (std::vector<std::string>{"first.host", "second.host"}));
  std::remove(path.c_str());
}

TEST(HostsFileTest, FailuresNameTheirTexts) {
  struct Case { int outcome; int string; } cases[] = {{2, 40}, {12, 39}, {13, 37}, {22, 42}, {24, 38}, {28, 41}, {32, 43}, {5, 43}};
  for (const Case& c : cases) EXPECT_EQ(HostsFailureStringId(c.outcome), c.string) << c.outcome;
  // The folder is not created on the way, so the call must report a failure.
  EXPECT_NE(AddHostsEntry(TempPath("no_such_folder/hosts.txt"), "x"), 0);
}

}  // namespace
}  // namespace tabulo::net

// Operating-system files through CFile: create, write, seek, read, resize,
// and the cause reported when a file cannot be opened.
#include <afx.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string TempPath(const char* name) {
  char folder[MAX_PATH];
  ::GetTempPathA(sizeof folder, folder);
  return std::string(folder) + name;
}

TEST(File, WritesSeeksReadsAndResizes) {
  std::string path = TempPath("tabulo-cfile-test.bin");
  {
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.Seek(-3, CFile::end), 7);
    char tail[4] = {};
    EXPECT_EQ(file.Read(tail, 3), 3u);
    EXPECT_STREQ(tail, "789");
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    file.SeekToBegin();
    char all[11] = {};
    EXPECT_EQ(file.Read(all, 10), 4u);
    EXPECT_STREQ(all, "0123");
  }
  CFile again;
  ASSERT_TRUE(again.Open(path.c_str(), CFile::modeRead));  // the first was closed by its destructor
  EXPECT_EQ(again.GetLength(), 4u);
  again.Close();
  ::DeleteFileA(path.c_str());
}

TEST(File, MissingFileReportsItsCause) {
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(TempPath("tabulo-no-such-file.bin").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

}  // namespace

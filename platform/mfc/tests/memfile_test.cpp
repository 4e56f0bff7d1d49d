// The memory file: growth in steps, reading back, seeking from each origin,
// and the fixed buffer that cannot grow.
#include <afx.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises the in-memory file through writes, seeks and reads, with a buffer the file manages
// itself and with one supplied by the caller. A small subclass exposes the buffer size, so that
// growth can be told apart from file length. Reading and writing share one position, which is why
// the tests seek back before reading what they wrote.
class ProbeMemFile : public CMemFile {
 public:
  using CMemFile::CMemFile;
  DWORD BufferSize() const { return m_nBufferSize; }
};

TEST(MemFile, GrowsInStepsOfTheGrowSize) {
  ProbeMemFile file(1024);
  std::vector<BYTE> data(3000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7);
  file.Write(data.data(), 1000);
  EXPECT_EQ(file.BufferSize(), 1024u);
  file.Write(data.data() + 1000, 2000);
  // 3000 bytes do not fit in 1024, so the buffer rises to the next multiple, 3 * 1024 = 3072,
  // while the length counts only written bytes.
  EXPECT_EQ(file.BufferSize(), 3072u);
  EXPECT_EQ(file.GetLength(), 3000u);
  file.SeekToBegin();
  std::vector<BYTE> back(3000);
  // The request exceeds the vector's 3000 bytes on purpose; the read must stop at the file's end.
  EXPECT_EQ(file.Read(back.data(), 4000), 3000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(file.Read(back.data(), 1), 0u);
}

TEST(MemFile, SeeksFromEachOrigin) {
  CMemFile file;
  const char text[] = "0123456789";
  file.Write(text, 10);
  struct Case { LONG offset; UINT from; LONG expected; };
  // The rows depend on their order: the second starts from position 3 left by the first, giving 3
  // + 2 = 5.
  const Case cases[] = {{3, CFile::begin, 3}, {2, CFile::current, 5}, {-4, CFile::end, 6}, {0, CFile::end, 10}};
  for (const Case& c : cases) EXPECT_EQ(file.Seek(c.offset, c.from), c.expected);
  char ch = 0;
  file.Seek(-1, CFile::end);
  file.Read(&ch, 1);
  EXPECT_EQ(ch, '9');
}

TEST(MemFile, SeekBeforeTheStartThrowsAndKeepsThePosition) {
  CMemFile file;
  file.Write("abc", 3);
  int cause = -1;
  try {
    // The target is 3 - 4 = -1.
    file.Seek(-4, CFile::end);
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    cause = static_cast<CFileException*>(e)->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::badSeek);
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(MemFile, WritingAfterAGapFillsItWithZeros) {
  CMemFile file;
  file.Write("a", 1);
  file.Seek(4, CFile::begin);
  file.Write("b", 1);
  char back[5];
  file.SeekToBegin();
  ASSERT_EQ(file.Read(back, 5), 5u);
  EXPECT_EQ(std::string(back, 5), std::string("a\0\0\0b", 5));
}

TEST(MemFile, FixedBufferCannotGrow) {
  BYTE buffer[4] = {1, 2, 3, 4};
  CMemFile file(buffer, sizeof buffer);
  EXPECT_EQ(file.GetLength(), 4u);
  file.Seek(2, CFile::begin);
  bool threw = false;
  try {
    // Position 2 plus 3 bytes needs 5, one more than the buffer holds.
    file.Write("xyz", 3);
  } catch (CException* e) {
    threw = e->IsKindOf(RUNTIME_CLASS(CMemoryException));
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(buffer[3], 4);  // nothing written past the end
  EXPECT_EQ(file.Detach(), buffer);
}

}  // namespace

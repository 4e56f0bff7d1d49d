// The compound-file reader over files built here with 512-byte sectors: a
// stream of 5,000 bytes in regular sectors and one of 300 in the mini
// stream read back byte for byte (pieces across sector boundaries too);
// names compared without case, "Workbook" before "Book"; and refused:
// a missing stream, a chain that loops or ends before the stated size, a
// sector past the file's end, a directory whose tree loops, a header with
// an unknown sector size or more table sectors than the file has, a file
// cut short, and a plain file passing as it is.
#include <gtest/gtest.h>

#include <functional>

#include "compound_file_reader.h"
#include "compound_builder.h"
#include "workbook_stream.h"

namespace tabulo::importers {
namespace {

using namespace testing;

std::string Pattern(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += char(i * 7 + i / 256);
  return bytes;
}

int16_t OpenBytes(const std::string& bytes, std::string* stream) {
  std::unique_ptr<WorkbookStream> opened;
  bool fromStorage = false;
  const int16_t error = OpenWorkbookBytes(bytes, &opened, &fromStorage);
  if (error != kWorkbookNoErr) return error;
  EXPECT_TRUE(fromStorage);
  stream->assign(opened->size(), '\0');
  // Pieces of 300 bytes, so that reads cross sector boundaries.
  for (uint32_t at = 0; at < opened->size(); at += 300) {
    uint32_t got = 0;
    EXPECT_EQ(opened->ReadAt(at, reinterpret_cast<uint8_t*>(&(*stream)[at]), 300, &got), kWorkbookNoErr);
    EXPECT_EQ(got, std::min<uint32_t>(300, opened->size() - at));
  }
  return kWorkbookNoErr;
}

TEST(CompoundFile, StreamsReadBackWhole) {
  for (const auto& [name, size] : {std::pair<std::string, size_t>{"Workbook", 5000}, {"BOOK", 300}}) {
    const std::string expected = Pattern(size);
    std::string read;
    ASSERT_EQ(OpenBytes(Bytes(Build(name, expected)), &read), kWorkbookNoErr) << name;
    EXPECT_EQ(read, expected) << name;
  }
}

TEST(CompoundFile, PlainFilePassesAsItIs) {
  std::unique_ptr<WorkbookStream> opened;
  bool fromStorage = true;
  ASSERT_EQ(OpenWorkbookBytes(std::string("\x09\x02\x04\x00", 4), &opened, &fromStorage), kWorkbookNoErr);
  EXPECT_FALSE(fromStorage);
  EXPECT_EQ(opened->size(), 4u);
}

TEST(CompoundFile, DamagedFilesAreRefused) {
  const struct {
    const char* what;
    size_t size;
    std::function<void(Layout*)> damage;
  } cases[] = {
      {"no workbook stream", 5000, [](Layout* l) { l->directory[128] = 'X'; }},
      {"a chain that loops", 5000, [](Layout* l) { l->table[3] = 2; }},
      {"a chain that ends early", 5000, [](Layout* l) { l->table[4] = kEnd; }},
      {"a sector past the file", 5000, [](Layout* l) { l->table[4] = 100; }},
      {"a mini chain that loops", 300, [](Layout* l) { l->data.replace(0, 4, U32(0)); }},
      {"a directory tree that loops", 5000,
       [](Layout* l) { l->directory[128] = 'X', l->directory.replace(128 + 68, 4, U32(1)); }},
      {"a root that is its own child", 5000, [](Layout* l) { l->directory.replace(76, 4, U32(0)); }},
      {"a sector size of 1,024", 5000, [](Layout* l) { l->header.replace(30, 2, U16(10)); }},
      {"more table sectors than the file", 5000, [](Layout* l) { l->header.replace(44, 4, U32(5000)); }},
      {"a stream larger than its chain", 5000, [](Layout* l) { l->directory.replace(128 + 120, 4, U32(9000)); }},
  };
  for (const auto& c : cases) {
    Layout layout = Build("Workbook", Pattern(c.size));
    c.damage(&layout);
    std::string read;
    EXPECT_EQ(OpenBytes(Bytes(layout), &read), kWorkbookNotReadable) << c.what;
  }
  const std::string whole = Bytes(Build("Workbook", Pattern(5000)));
  std::string read;
  EXPECT_EQ(OpenBytes(whole.substr(0, whole.size() - 1024), &read), kWorkbookNotReadable);
  EXPECT_EQ(OpenBytes(whole.substr(0, 100), &read), kWorkbookNotReadable);
}

}  // namespace
}  // namespace tabulo::importers

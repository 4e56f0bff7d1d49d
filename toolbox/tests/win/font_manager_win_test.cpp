// The Font Manager's PostScript helpers with real files and profiles:
// outline fonts named in "atm.ini" sent in pieces, and picture comments on
// printer ports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pixel_test_support.h"
#include "xfont.h"
#include "xqd.h"

namespace {

// The callback has no parameter for a context, so the pieces are gathered here and each test
// clears them before its download.
std::vector<std::string> gPieces;

void CollectPiece(const unsigned char* text, BOOL) {
  // The text is a length byte followed by that many characters. Passing the length keeps any zero
  // byte inside a piece visible to the test.
  gPieces.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
}

void WriteSegment(FILE* file, uint8_t type, const std::vector<uint8_t>& data, uint32_t claimedLength) {
  // A segment header is 0x80, the type and the length with its low byte first, so 200 is written
  // as C8 00 00 00. The length is given apart from the data so that a test can claim more than it
  // writes.
  const uint8_t header[6] = {0x80, type, static_cast<uint8_t>(claimedLength), static_cast<uint8_t>(claimedLength >> 8),
                             static_cast<uint8_t>(claimedLength >> 16), static_cast<uint8_t>(claimedLength >> 24)};
  std::fwrite(header, 1, 6, file);
  std::fwrite(data.data(), 1, data.size(), file);
}

std::string OutlineFile(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // GetTempPathA returns the folder with a backslash at its end, so the name can be joined on
  // directly.
  return std::string(folder) + name;
}

TEST(FontDownload, SegmentsOfTheOutlineFileAreSentInPieces) {
  const std::string path = OutlineFile("tabulo_outline_test.pfb");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Type 1 is a text segment, type 2 is binary data and type 3 ends the file.
  WriteSegment(file, 1, std::vector<uint8_t>{'%', '!', 0, 'P', 'S'}, 5);
  WriteSegment(file, 2, std::vector<uint8_t>(200, 0x5A), 200);
  WriteSegment(file, 3, {}, 0);
  std::fclose(file);
  // The path comes after other fields separated by commas, two of them here and one in the test
  // below.
  ASSERT_TRUE(WritePrivateProfileStringA("Fonts", "TabuloTest", ("x,y," + path).c_str(), "atm.ini"));
  gPieces.clear();
  // The font name starts with its length byte, 0x0a for ten letters.
  const unsigned char name[] = "\x0aTabuloTest";
  EXPECT_EQ(XFont::DownloadFont(name, CollectPiece), 1);
  ASSERT_EQ(gPieces.size(), 3u);
  EXPECT_EQ(gPieces[0], "%!PS");  // the zero byte left out
  // Binary data is sent as hexadecimal digits: 200 bytes make 400 digits, split into pieces of 250
  // and 150.
  EXPECT_EQ(gPieces[1].size(), 250u);
  EXPECT_EQ(gPieces[2].size(), 150u);
  EXPECT_EQ(gPieces[1].substr(0, 4), "5A5A");
  std::remove(path.c_str());
}

TEST(FontDownload, ASegmentLongerThanTheFileIsNotSent) {
  const std::string path = OutlineFile("tabulo_outline_short.pfb");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  WriteSegment(file, 1, std::vector<uint8_t>{'a', 'b'}, 2);
  // Ten bytes follow a header that claims far more. None of them may be sent, not even the part
  // that is there.
  WriteSegment(file, 2, std::vector<uint8_t>(10, 1), 0x7FFFFFFF);  // claims 2 GB
  std::fclose(file);
  ASSERT_TRUE(WritePrivateProfileStringA("Fonts", "TabuloShort", path.c_str(), "atm.ini"));
  gPieces.clear();
  const unsigned char name[] = "\x0bTabuloShort";
  // No comma: the entry names no file.
  EXPECT_EQ(XFont::DownloadFont(name, CollectPiece), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("Fonts", "TabuloShort", ("x," + path).c_str(), "atm.ini"));
  // The font still counts as downloaded, because its first segment was whole and has been sent.
  EXPECT_EQ(XFont::DownloadFont(name, CollectPiece), 1);
  EXPECT_EQ(gPieces, std::vector<std::string>{"ab"});
  const unsigned char missing[] = "\x07Missing";
  EXPECT_EQ(XFont::DownloadFont(missing, CollectPiece), 0);
  std::remove(path.c_str());
}

TEST(PictureComments, LineWidthCommentSetsThinLinesOnPrintersOnly) {
  XHandle data = _XNewHandle(4);
  // Two 16-bit numbers fill the four bytes of the comment's data. 2 and 1 turn the thin lines on,
  // and 1 and 1 turn them off again.
  const int16_t twoByOne[2] = {2, 1};
  std::memcpy(*data, twoByOne, 4);
  {
    toolbox_test::MemoryPort printer(10, 10, kPrinterPortKind);
    XQD::PicComment(182, 4, data);
    EXPECT_EQ(printer.port()->hairline, 1);
    const int16_t ones[2] = {1, 1};
    std::memcpy(*data, ones, 4);
    XQD::PicComment(182, 4, data);
    EXPECT_EQ(printer.port()->hairline, 0);
  }
  toolbox_test::MemoryPort screen(10, 10);
  // The data still holds 1 and 1, which would leave the flag at 0 on any port. It must be 2 and 1
  // again for the screen's 0 to prove something.
  std::memcpy(*data, twoByOne, 4);
  XQD::PicComment(182, 4, data);
  EXPECT_EQ(screen.port()->hairline, 0);
  XDisposeHandle(data);
}

}  // namespace

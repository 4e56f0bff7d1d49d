// The length-prefixed string kit: primitives (and that none writes past its
// destination), numbers, rounding, lines in handles, unique names and file
// names, letter-hex.
#include "string_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace tabulo::shell {
namespace {

// Holds one length-prefixed string: a length byte and up to 255 characters, zeroed first so that
// it starts out empty. A temporary such as P("3,25") lives to the end of the full expression, so
// its bytes may be passed to a call but not kept after it.
struct P {
  PChar bytes[256] = {};
  explicit P(const std::string& text) { SetPString(bytes, text); }
  std::string Text() const { return PStringText(bytes); }
};

// Copies the raw bytes with no length byte and no closing zero, so the handle's size is the text's
// length. The caller disposes of the handle.
XHandle HandleOf(const std::string& text) {
  XHandle h = _XNewHandle(static_cast<XSize>(text.size()));
  std::memcpy(*h, text.data(), text.size());
  return h;
}
// Asks for the size anew on each call, so it shows what a test's last edit left in the handle,
// zero bytes included.
std::string HandleText(XHandle h) { return std::string(*h, static_cast<size_t>(XGetHandleSize(h))); }

TEST(StringKitTest, RoundingKeepsNearIntegersAndCutsTheRestTowardZero) {
  struct Case {
    double x, want;
  } cases[] = {{1e-17, 0}, {0.5, 0}, {-0.5, 0}, {4.0, 4}, {2.7, 2}, {-2.7, -2}, {3.0, 3}, {-1e-17, 0}, {1.5, 1},
               {-1.5, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, RoundDouble(c.x)) << c.x;
    EXPECT_EQ(static_cast<int32_t>(c.want), RoundDoubleToLong(c.x)) << c.x;
  }
  // 1e10 is beyond the range of int32_t, so only the double version is asked here.
  EXPECT_EQ(1e10, RoundDouble(1e10 + 0.75));
}

// A minus counts as long as the value is still zero: "0-4" gives -4, while in "5-3" it comes after
// a 5 and is skipped, giving 53. A second minus does not turn the sign back, so "--7" is -7.
TEST(StringKitTest, ParsesSignedIntegersSkippingOtherCharacters) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {{"a-12b3", -123}, {"5-3", 53}, {"", 0}, {"--7", -7}, {"0-4", -4}, {"x", 0}, {"2147483647", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(c.want, ParsePStringInt(P(c.text).bytes)) << c.text;
}

TEST(StringKitTest, NumbersUseTheLocaleSeparator) {
  PChar out[256];
  FormatNumberLocal(1.5, 2, out, sizeof out, ',');
  EXPECT_EQ("1,50", PStringText(out));
  // Asking for 20 decimals gives the same two as asking for 2, and so does 0x8003 below.
  FormatNumberLocal(1.5, 20, out, sizeof out, ',');
  EXPECT_EQ("1,50", PStringText(out));
  FormatNumberLocal(1.5, 0x8003, out, sizeof out, '.');
  EXPECT_EQ("1.50", PStringText(out));
  EXPECT_DOUBLE_EQ(3.25, ParseNumberLocal(P("3,25").bytes, ','));
  // The second byte counts the number's bytes, which follow with the highest first: 01 00 02 is 1
  // * 65536 + 0 * 256 + 2 = 65538. Six bytes of FF give 2^48 - 1, which a double still holds
  // exactly, and a count of 0 gives 0.
  PChar serial[8] = {4, 3, 0x01, 0x00, 0x02};
  EXPECT_EQ(65538.0, StoredSerialToDouble(serial));
  PChar big[8] = {7, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(281474976710655.0, StoredSerialToDouble(big));
  PChar none[2] = {1, 0};
  EXPECT_EQ(0.0, StoredSerialToDouble(none));
}

TEST(StringKitTest, PrimitivesEditStrings) {
  P s("abcdefgh");
  // The limit of 6 includes the three dots, so only three characters of the text remain.
  TruncatePStringEllipsis(s.bytes, 6, true);
  EXPECT_EQ("abc...", s.Text());
  P t("abcdefgh");
  TruncatePStringEllipsis(t.bytes, 6, false);
  EXPECT_EQ("abcdef", t.Text());

  struct Amp {
    const char* in;
    bool keep;
    const char* want;
  } amps[] = {{"&File", false, "File"}, {"a&&b", false, "a&b"}, {"a&&b", true, "a&&b"}, {"&Save && Go", true, "Save && Go"},
              {"x&", false, "x"}};
  for (const Amp& a : amps) {
    P p(a.in);
    // A single "&" goes whatever the flag says, even at the end of the text. The flag decides only
    // whether a pair stays "&&" or becomes one "&".
    StripAmpersands(p.bytes, a.keep);
    EXPECT_EQ(a.want, p.Text()) << a.in;
  }

  P ins("ace");
  // Positions count from 1, the length byte being index 0, and the new text lands at the given
  // position: 'b' at 2 turns "ace" into "abce", then "d" at 4 gives "abcde".
  InsertPChar('b', ins.bytes, sizeof ins.bytes, 2);
  InsertPString(P("d").bytes, ins.bytes, sizeof ins.bytes, 4);
  EXPECT_EQ("abcde", ins.Text());
  DeletePChars(ins.bytes, 2, 2);
  EXPECT_EQ("ade", ins.Text());
  EXPECT_EQ(2, FindPChar('d', ins.bytes));
  // Since positions start at 1, 0 is free to mean "not found". For a doubled character the result
  // is the position of the first of the two.
  EXPECT_EQ(0, FindPChar('z', ins.bytes));
  EXPECT_EQ(3, FindDoubledPChar(' ', P("ab  c").bytes));

  P blanks("Some   text  ");
  ChangeCaseCollapseBlanks(blanks.bytes, 0);
  EXPECT_EQ("SOME TEXT", blanks.Text());  // case option 0: upper case

  P nul("ab");
  // The closing zero is counted in the length, so "xy" comes out three characters long. The
  // expected string needs its explicit 3, or it would end before the zero.
  CopyPStringNul(P("xy").bytes, nul.bytes, sizeof nul.bytes);
  EXPECT_EQ(std::string("xy\0", 3), nul.Text());

  PChar dbl[256] = {0};
  // A code above 255 goes in as two bytes, the high one first, and a smaller one as a single byte,
  // so the two calls add three bytes.
  AppendPDoubleByteChar(dbl, sizeof dbl, 0x8140);
  AppendPDoubleByteChar(dbl, sizeof dbl, 0x41);
  EXPECT_EQ("\x81\x40\x41", PStringText(dbl));
}

// Every write is cut to 255 characters and to the destination's size; a
// guard byte behind the destination stays as it was.
TEST(StringKitTest, NoPrimitiveWritesPastItsDestination) {
  // Two texts of 200 exceed the 255 characters a length byte can count, and one alone exceeds each
  // destination below but the last.
  P longText(std::string(200, 'x'));
  P other(std::string(200, 'y'));
  std::vector<std::pair<std::string, std::function<void(PChar*, size_t)>>> writers = {
      {"copy", [&](PChar* d, size_t n) { CopyPString(longText.bytes, d, n); }},
      {"copy max", [&](PChar* d, size_t n) { CopyPStringMax(longText.bytes, d, n); }},
      {"concat", [&](PChar* d, size_t n) { ConcatPString3(d, n, longText.bytes, other.bytes, longText.bytes); }},
      {"append", [&](PChar* d, size_t n) {
         CopyPString(longText.bytes, d, n);
         AppendPString(d, n, other.bytes);
       }},
      {"append char", [&](PChar* d, size_t n) {
         // 300 single appends go past both limits, so the later calls meet a string that is
         // already full.
         for (int i = 0; i < 300; ++i) AppendPChar(d, n, 'z');
       }},
      {"insert", [&](PChar* d, size_t n) {
         CopyPString(longText.bytes, d, n);
         InsertPString(other.bytes, d, n, 2);
       }},
      {"nul", [&](PChar* d, size_t n) {
         CopyPString(longText.bytes, d, n);
         NulTerminatePString(d, n);
       }},
      {"letter-hex", [&](PChar* d, size_t n) { EncodeLetterHex(longText.bytes, d, n); }},
      {"set", [&](PChar* d, size_t n) { SetPString(d, n, std::string(400, 'q')); }},
  };
  // Size 2 has room for the length byte and one character; at 256 the destination's limit and that
  // of the length byte coincide.
  for (size_t size : {size_t{2}, size_t{16}, size_t{100}, size_t{256}}) {
    for (auto& [name, write] : writers) {
      std::vector<PChar> buffer(size + 8, 0xEE);
      // The append writers read the destination's length before they add to it. Left at 0xEE, it
      // would claim 238 characters already there, more than the smaller buffers hold.
      buffer[0] = 0;
      write(buffer.data(), size);
      for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << name << " size " << size;
      // The length byte takes a place too: a destination of 16 may report at most 15 characters.
      EXPECT_LE(buffer[0] + 1u, size) << name;
    }
  }
  PChar full[256];
  ConcatPString2(full, sizeof full, longText.bytes, other.bytes);
  EXPECT_EQ(255, full[0]);
  PChar small[4];
  // This copy is all or nothing: 200 characters leave an empty string rather than a cut one, while
  // "abc" with its length byte fills the 4 bytes exactly.
  CopyPStringIfFits(longText.bytes, small, sizeof small);
  EXPECT_EQ(0, small[0]);
  CopyPStringIfFits(P("abc").bytes, small, sizeof small);
  EXPECT_EQ("abc", PStringText(small));
}

TEST(StringKitTest, TruncatesToAWidth) {
  auto width = [](const PChar*, int length) { return length * 5; };  // every character 5 wide
  P text("abcdefghij");
  // The dots count toward the width: three characters and three dots, each 5 wide, make 30.
  TruncatePStringToWidth(text.bytes, 30, width);
  EXPECT_EQ("abc...", text.Text());
  P blanks("abcd      ");
  // All ten characters would be 50 wide, but without the trailing blanks "abcd" is only 20, so it
  // fits in 35 and gets no dots.
  TruncatePStringToWidth(blanks.bytes, 35, width);
  EXPECT_EQ("abcd", blanks.Text());
  P tiny("abcdef");
  // The three dots alone need 15, so a width of 10 leaves an empty string, although two letters
  // would fit.
  TruncatePStringToWidth(tiny.bytes, 10, width);
  EXPECT_EQ("", tiny.Text());
}

TEST(StringKitTest, ReadsLinesOfAHandleBothWays) {
  XHandle h = HandleOf("a\rb");
  EXPECT_EQ(2, CountTextLines(h));
  // The position carries the reading place from one call to the next; 0 is the start of the text.
  // The second argument says how many lines to move, a negative number going backward.
  int32_t position = 0;
  PChar line[256];
  ASSERT_TRUE(GetTextLine(h, 1, &position, line, sizeof line));
  EXPECT_EQ("a", PStringText(line));
  ASSERT_TRUE(GetTextLine(h, 1, &position, line, sizeof line));
  EXPECT_EQ("b", PStringText(line));
  EXPECT_FALSE(GetTextLine(h, 1, &position, line, sizeof line));
  // Running off the end is a state of its own, from which a step of -1 gives the last line again.
  // A step of 0 reads nothing and returns false.
  EXPECT_EQ(kPastTheEnd, position);
  EXPECT_FALSE(GetTextLine(h, 0, &position, line, sizeof line));
  ASSERT_TRUE(GetTextLine(h, -1, &position, line, sizeof line));
  EXPECT_EQ("b", PStringText(line));
  ASSERT_TRUE(GetTextLine(h, -1, &position, line, sizeof line));
  EXPECT_EQ("a", PStringText(line));
  XDisposeHandle(h);

  XHandle three = HandleOf("one\rtwo\rthree\r");
  // The closing return ends the third line and does not begin an empty fourth.
  EXPECT_EQ(3, CountTextLines(three));
  position = 0;
  ASSERT_TRUE(GetTextLine(three, 3, &position, line, sizeof line));
  EXPECT_EQ("three", PStringText(line));
  XDisposeHandle(three);

  XHandle longLine = HandleOf(std::string(300, 'w'));
  position = 0;
  ASSERT_TRUE(GetTextLine(longLine, 1, &position, line, sizeof line));
  // A longer line is cut to 254 characters, one fewer than the 256-byte buffer could hold.
  EXPECT_EQ(254, line[0]);
  XDisposeHandle(longLine);
}

TEST(StringKitTest, FindsAndDeletesLinesWithoutRegardToCase) {
  XHandle h = HandleOf("x\rname");
  int32_t number = 0;
  // The result is the byte offset of the line and the number counts lines from 1. Here both are 2,
  // because "x" and its return take two bytes; the match on the first line below returns offset 0.
  EXPECT_EQ(2, FindTextLine(P("NAME").bytes, h, &number, false));
  EXPECT_EQ(2, number);
  // The whole line must match; a beginning such as "NAM" is not enough.
  EXPECT_EQ(-1, FindTextLine(P("NAM").bytes, h, &number, false));
  // With the last argument true the found line is deleted, but the return before it stays, leaving
  // "x\r".
  EXPECT_EQ(2, FindTextLine(P("NAME").bytes, h, &number, true));
  EXPECT_EQ("x\r", HandleText(h));
  // Only the text before the first return is looked for, so this finds "x". The line goes together
  // with its own return, which empties the handle.
  EXPECT_EQ(0, FindTextLineOf("X\rignored", 9, h, &number, true));
  EXPECT_EQ("", HandleText(h));
  XDisposeHandle(h);
}

TEST(StringKitTest, SearchesAndReplacesBytesInHandles) {
  XHandle h = HandleOf("a<b<c");
  int32_t size = 5;
  EXPECT_EQ(1, SearchBytesInHandle(h, 0, size, "<", 1));
  // The match would take bytes 2 to 4, beyond the limit of 3, so it does not count.
  EXPECT_EQ(-1, SearchBytesInHandle(h, 0, 3, "b<c", 3));
  // The size is updated along with the handle, here from 5 to 7, so the next call can use it.
  // Replaced text is not searched again; otherwise "<" to "<<" would never end.
  ReplaceAllInHandle(h, &size, "<", 1, "<<", 2);
  EXPECT_EQ("a<<b<<c", HandleText(h));
  ReplaceAllInHandle(h, &size, "<<", 2, "", 0);
  EXPECT_EQ("abc", HandleText(h));
  // This position counts from 1, unlike the offsets of SearchBytesInHandle, which count from 0.
  EXPECT_EQ(3, FindCharInBytes('c', "abc", 3));
  XDisposeHandle(h);

  // The literal is split after \xAD because the b would otherwise be read as another hex digit.
  XHandle formula = HandleOf("a\xAD" "b\r\"\xB2\"\xB3");
  // Outside quotes 0xAD becomes "<>" and 0xB3 becomes ">=", while the quoted 0xB2 stays and the
  // return is dropped. The 8 bytes become 9, and the text is read by the returned length.
  int32_t length = ExpandFormulaOperators(formula, 8, true, true);
  EXPECT_EQ("a<>b\"\xB2\">=", std::string(*formula, static_cast<size_t>(length)));
  XDisposeHandle(formula);
}

TEST(StringKitTest, MakesUniqueNames) {
  PChar copy[5] = {4, 'C', 'o', 'p', 'y'};
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {{"Report", "Report Copy"}, {"Report Copy", "Report Copy2"}, {"Report Copy7", "Report Copy8"},
               {"ReportCopy", "ReportCopy Copy"}, {"Copy", "Copy2"}};
  for (const Case& c : cases) {
    P name(c.name);
    // With no test for taken names the name still changes once. A suffix counts as present only as
    // a separate word or the whole name, so "ReportCopy" gets a new one, while "Report Copy7"
    // counts on to 8.
    MakeUniqueName(name.bytes, sizeof name.bytes, 31, copy, {});
    EXPECT_EQ(c.want, name.Text()) << c.name;
  }
  std::set<std::string> taken = {"Report Copy", "Report Copy2"};
  P name("Report");
  MakeUniqueName(name.bytes, sizeof name.bytes, 31, copy,
                 [&](const PChar* candidate) { return taken.count(PStringText(candidate)) != 0; });
  EXPECT_EQ("Report Copy3", name.Text());
  P cut("Report");
  // The limit covers name and suffix together: "Report Copy" is cut to its first 8 characters.
  MakeUniqueName(cut.bytes, sizeof cut.bytes, 8, copy, {});
  EXPECT_EQ("Report C", cut.Text());
}

TEST(StringKitTest, MakesUniqueFileNames) {
  std::set<std::string> files = {"C:\\DATA\\REPORTCo.TQ5"};
  // The lambda refers to the set itself, so names added or cleared later are seen by the same
  // volume. A limit of 0 selects names of eight and three characters.
  FileNameVolume eightThree{"C:\\DATA\\", 0, [&](const std::string& p) { return files.count(p) != 0; }};
  // The suffix loses its blank and is cut to two characters to fit eight: REPORT and "Co". When
  // that is taken, a digit replaces the "o", giving C2, then C3.
  EXPECT_EQ("REPORTC2.TQ5", MakeUniqueFileName("REPORT.TQ5", " Copy", eightThree));
  files.insert("C:\\DATA\\REPORTC2.TQ5");
  EXPECT_EQ("REPORTC3.TQ5", MakeUniqueFileName("REPORT.TQ5", " Copy", eightThree));
  files.clear();
  EXPECT_EQ("REPORTCo.TQ5", MakeUniqueFileName("REPORT.TQ5", " Copy", eightThree));

  FileNameVolume longNames{"C:\\DATA\\", 255, [&](const std::string& p) { return files.count(p) != 0; }};
  files = {"C:\\DATA\\Sales report Copy.TQ5"};
  EXPECT_EQ("Sales report Copy 2.TQ5", MakeUniqueFileName("Sales report.TQ5", " Copy", longNames));
  FileNameVolume shortLimit{"C:\\", 16, {}};
  // The limit of 16 includes the extension: ten characters of the name, "Co" and ".TQ5".
  EXPECT_EQ("Sales repoCo.TQ5", MakeUniqueFileName("Sales report.TQ5", " Copy", shortLimit));
  FileNameVolume deepFolder{std::string(250, 'd') + "\\", 255, {}};
  // Folder and name together are held to 259 characters. The folder takes 251, so 8 remain for the
  // name even though the volume would allow 255.
  EXPECT_EQ(259 - deepFolder.folder.size(), MakeUniqueFileName("Sales report.TQ5", " Copy", deepFolder).size());
}

TEST(StringKitTest, LetterHexEncodesTwoLettersAByte) {
  PChar one[2] = {1, 0x4F};
  PChar encoded[256];
  // Each half byte becomes a letter from A for 0 to P for 15, the high half first: 4 and 15 give
  // "EP". A marker byte of 1 comes before the letters.
  EncodeLetterHex(one, encoded, sizeof encoded);
  EXPECT_EQ(std::string("\x01" "EP", 3), PStringText(encoded));

  // The explicit length keeps the leading zero byte. Five bytes encode to the marker and ten
  // letters, 11 in all.
  P original(std::string("\x00\xFF\x10zq", 5));
  EncodeLetterHex(original.bytes, encoded, sizeof encoded);
  EXPECT_EQ(11, encoded[0]);
  for (int i = 2; i <= encoded[0]; ++i) EXPECT_TRUE(encoded[i] >= 'A' && encoded[i] <= 'P');
  PChar decoded[256];
  ASSERT_TRUE(DecodeLetterHex(encoded, decoded, sizeof decoded, 5));
  EXPECT_EQ(original.Text(), PStringText(decoded));
  EXPECT_FALSE(DecodeLetterHex(encoded, decoded, sizeof decoded, 4));  // longer than allowed
  // After the marker come three letters, which cannot form whole bytes, so the text is refused.
  PChar even[5] = {4, 1, 'A', 'B', 'C'};
  EXPECT_FALSE(DecodeLetterHex(even, decoded, sizeof decoded, 10));
  PChar noMarker[4] = {3, 2, 'A', 'B'};
  EXPECT_FALSE(DecodeLetterHex(noMarker, decoded, sizeof decoded, 10));
  // The marker alone is valid and decodes to an empty string.
  PChar shortText[3] = {1, 1, 0};
  EXPECT_TRUE(DecodeLetterHex(shortText, decoded, sizeof decoded, 10));
  EXPECT_EQ(0, decoded[0]);

  // 127 bytes are the most that fit: 1 + 2 * 127 = 255.
  P all(std::string(127, 'k'));
  EncodeLetterHex(all.bytes, encoded, sizeof encoded);
  EXPECT_EQ(255, encoded[0]);
}

TEST(StringKitTest, SumsTheBytesOfAGlobalBlock) {
  struct Case {
    int32_t blockSize;
    int fill;  // -1: byte i holds i % 256
    int32_t n;
    uint32_t want;
  } cases[] = {
      {256, -1, 256, 255u * 256u / 2u},      // 0 + 1 + ... + 255
      {512, -1, 256, 255u * 256u / 2u},      // only the first n bytes
      {70000, 0xFF, 70000, 70000u * 255u},   // past 16 bits
      {100, 0x80, 1000, 100u * 0x80u},       // never past the block
      {100, 0x01, 0, 0},
      {100, 0x01, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockSize);
    GlobalMemory block = engine::NewGlobalMemory(c.blockSize);
    ASSERT_NE(nullptr, block);
    uint8_t* bytes = engine::LockGlobalMemory(block);
    for (int32_t i = 0; i < c.blockSize; ++i) bytes[i] = static_cast<uint8_t>(c.fill < 0 ? i % 256 : c.fill);
    engine::UnlockGlobalMemory(block);
    // The count is cut to the block's size, and a negative one sums nothing: asking for 1000 bytes
    // of a block of 100 adds 100 times 0x80, which is 12800.
    EXPECT_EQ(c.want, SumGlobalBytes(block, c.n));
    engine::DisposeGlobalMemory(block);
  }
  EXPECT_EQ(0u, SumGlobalBytes(nullptr, 10));
}

TEST(StringKitTest, CopiesTheNameAtByteThreeOfARecord) {
  // A preferences record: three bytes before the name, bytes after it.
  std::vector<PChar> record = {9, 8, 7, 4, 'J', 'o', 'h', 'n', 0xAA, 0xBB};
  struct Case {
    size_t recordSize, dstSize;
    std::string want;
  } cases[] = {
      {record.size(), 256, "John"},
      {6, 256, "Jo"},      // a record ending inside the name gives what it holds
      {4, 256, ""},
      {3, 256, ""},
      {record.size(), 3, "Jo"},  // cut to the destination
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordSize * 1000 + c.dstSize);
    // 300 bytes leave room for the guard byte even behind the largest destination, at index 256.
    PChar dst[300];
    std::fill(dst, dst + sizeof dst, 0xEE);
    CopyRecordName(dst, c.dstSize, record.data(), c.recordSize);
    EXPECT_EQ(c.want, PStringText(dst));
    EXPECT_EQ(0xEE, dst[c.dstSize]);
  }
  // The old text makes it visible that a missing record empties the destination instead of leaving
  // it alone.
  PChar dst[256] = {5, 'h', 'e', 'l', 'l', 'o'};
  CopyRecordName(dst, sizeof dst, nullptr, 0);
  EXPECT_EQ(0, dst[0]);
}

}  // namespace
}  // namespace tabulo::shell

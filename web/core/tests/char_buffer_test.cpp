// CharBuffer: growth by steps and fixed-size cutting, the exact growth of the
// encoders, the encoded flags, tokens, numbers, searches, replacements,
// headers, files, comparisons and the entity table. Run under the address
// and undefined-behaviour sanitizers in the native build.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "char_buffer.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tabulo::web {
namespace {

// Built from the length rather than up to the first NUL, so a comparison also sees NUL characters
// inside the text.
std::string Of(const CharBuffer& b) { return std::string(b.CStr(), size_t(b.Length())); }

// A buffer grows by as many whole steps as the shortfall needs: 66 characters in a capacity of 1
// are 65 short, so two steps of 64 give 129. A step of 0 never grows, and what does not fit is
// cut.
TEST(CharBuffer, GrowthBySteps) {
  static const std::string kSixtySix(66, 'a');
  struct Case {
    int capacity, step;
    const char* appended;
    const char* text;
    int newCapacity;
  } cases[] = {
      {3, 0, "abcdef", "abc", 3},        // fixed size cuts
      {3, 64, "abcdef", "abcdef", 67},   // short of 3: one step
      {0, 64, "x", "x", 64},             // no storage: the growth allocates
      {10, 64, "0123456789", "0123456789", 10},
      {1, 64, kSixtySix.c_str(), nullptr, 1 + 128},  // short of 65: two steps
      {15, 0, "0123456789abcdefghij", "0123456789abcde", 15},
      {0, 0, "abc", "", 0},              // fixed size without storage takes nothing
  };
  for (const Case& c : cases) {
    CharBuffer b(c.capacity, c.step);
    const std::string appended = c.appended;
    b.Append(appended.c_str());
    // A null text marks the case where only the capacity is checked.
    if (c.text) {
      EXPECT_EQ(Of(b), c.text);
    }
    EXPECT_EQ(b.Capacity(), c.newCapacity) << c.capacity << "/" << c.step;
    if (b.HasStorage()) {
      // The terminator follows even a completely full text, so the storage is larger than the
      // capacity by at least one byte.
      EXPECT_EQ(b.Text()[b.Length()], 0);
    }
  }
  // Appending a character, a number or raw bytes must respect the fixed size alike.
  CharBuffer fixed(15, 0);
  for (int i = 0; i < 40; ++i) fixed += 'x';
  fixed.AppendNumber(12345);
  fixed.AppendBytes("yyyy", 4);
  EXPECT_EQ(fixed.Length(), 15);
  CharBuffer growing(2, 4);
  for (int i = 0; i < 9; ++i) growing += char('a' + i);
  EXPECT_EQ(Of(growing), "abcdefghi");
  // The third character takes the capacity from 2 to 6 and the seventh from 6 to 10, which holds
  // all nine.
  EXPECT_EQ(growing.Capacity(), 10);
}

TEST(CharBuffer, ConstructionAndAssignment) {
  EXPECT_FALSE(CharBuffer().HasStorage());
  EXPECT_FALSE(CharBuffer(0, 8).HasStorage());
  EXPECT_FALSE(CharBuffer("", 8).HasStorage());
  // The constructor with a count keeps the NUL in the middle, in contrast to the copy made from
  // this buffer below.
  CharBuffer counted(3, "a\0b", 0);
  EXPECT_EQ(counted.Length(), 3);
  const unsigned char lengthPrefixed[] = {3, 'x', 'y', 'z'};
  EXPECT_EQ(Of(CharBuffer(lengthPrefixed, 0)), "xyz");
  CharBuffer copy(counted);  // copies up to the first NUL
  EXPECT_EQ(copy.Capacity(), 3);
  EXPECT_EQ(Of(copy), "a");
  CharBuffer target;
  target = "hello";
  // A default buffer takes exactly the room the text needs.
  EXPECT_EQ(target.Capacity(), 5);
  CharBuffer small(2, 0);
  small = "hello";
  EXPECT_EQ(Of(small), "he");
  // Assigning a buffer to itself must not lose its text.
  small = small;
  EXPECT_EQ(Of(small), "he");
  CharBuffer tail("prefix-tail", 0);
  tail = tail.CStr() + 7;  // a text inside the buffer itself
  EXPECT_EQ(Of(tail), "tail");
  small = CharBuffer();
  EXPECT_EQ(small.Length(), 0);
  CharBuffer ranged(2, 4);
  ranged = std::vector<char>{'a', 0, 'b', 'c', 'd'};
  EXPECT_EQ(ranged.Length(), 5);
  // Five characters are 3 short of the capacity 2, so one step of 4 gives 6.
  EXPECT_EQ(ranged.Capacity(), 6);
  EXPECT_EQ(ranged.CharAt(1), 0);
  ranged = std::vector<char>{};
  EXPECT_EQ(ranged.Length(), 0);
}

TEST(CharBuffer, SetLengthAndFlags) {
  CharBuffer b("abc", 0);
  b.URLEncode();
  ASSERT_TRUE(b.UrlEncoded());
  // A length beyond the capacity is cut to it, and the encoded flag stays.
  b.SetLength(b.Capacity() + 10);
  EXPECT_EQ(b.Length(), b.Capacity());
  EXPECT_TRUE(b.UrlEncoded());
  // A negative length counts as 0, and emptying the text also clears the flag.
  b.SetLength(-5);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_FALSE(b.UrlEncoded());
  // Without storage there is no capacity, so the length stays 0.
  CharBuffer none;
  none.SetLength(4);
  EXPECT_EQ(none.Length(), 0);
}

TEST(CharBuffer, Encoders) {
  CharBuffer url("a b/c_d~\x8E", 0);  // \x8E: the Macintosh e acute
  url.URLEncode();
  EXPECT_EQ(Of(url), "a%20b%2fc%5fd%7e%e9");
  // Nine characters with five escapes, and each escape turns one character into three.
  EXPECT_EQ(url.Capacity(), 9 + 5 * 2);  // exactly 2 per escape on a fixed-size buffer
  // The flag makes a second encoding do nothing. HTMLEncode also leaves a URL-encoded text alone,
  // so the percent signs are not escaped again.
  url.URLEncode();
  url.HTMLEncode(true);
  EXPECT_EQ(Of(url), "a%20b%2fc%5fd%7e%e9");
  // Clearing resets the flag; otherwise the next text would be taken as encoded already and keep
  // its blank.
  url.Clear();
  url = "x y";
  url.URLEncode();
  EXPECT_EQ(Of(url), "x%20y");

  const char* markup = "<a href=\"x\">\r\n";
  CharBuffer withBreaks(markup, 0);
  // With true, the carriage return and the line feed each become a "<br>", so one line end gives
  // two.
  withBreaks.HTMLEncode(true);
  EXPECT_EQ(Of(withBreaks), "&#60;a href=&#34;x&#34;&#62;<br><br>");
  EXPECT_TRUE(withBreaks.HtmlEncoded());
  CharBuffer noBreaks(markup, 1024);
  noBreaks.HTMLEncode(false);
  EXPECT_EQ(Of(noBreaks), "&#60;a href=&#34;x&#34;&#62;\r\n");
  // The text needs only 14 + 4 * 4 = 30 characters. Growing by 5 leaves 1, 2 and then 3 spare,
  // never enough for the next escape, so all four escapes grow the buffer.
  EXPECT_EQ(noBreaks.Capacity(), 14 + 4 * 5);  // exactly 5 whenever room is short, whatever the step
  CharBuffer high("\xDB'&", 0);
  high.HTMLEncode(false);
  // The character is converted before it is written as a number, so 0xDB appears as 128 and not
  // 219. The apostrophe is not escaped.
  EXPECT_EQ(Of(high), "&#128;'&#38;");

  // An empty text is not marked as encoded, so a text put in later can still be encoded.
  CharBuffer empty(8, 0);
  empty.URLEncode();
  empty.HTMLEncode(true);
  EXPECT_FALSE(empty.UrlEncoded());
  EXPECT_FALSE(empty.HtmlEncoded());
  CharBuffer appended(4, 0);
  appended = "a";
  appended.HTMLEncode(false);
  appended.Append("<");
  EXPECT_TRUE(appended.HtmlEncoded());  // appends leave the flag alone
}

TEST(CharBuffer, PositionsTokensAndRanges) {
  CharBuffer b("xyz", 0);
  // Positions outside the text give its first or last character; only a buffer without text gives
  // 0.
  EXPECT_EQ(b.CharAt(-1), 'x');
  EXPECT_EQ(b.CharAt(3), 'z');
  EXPECT_EQ(CharBuffer().CharAt(0), 0);

  CharBuffer quoted(" \"x y\" z", 0);
  int pos = 0;
  CharBuffer token(0, 16);
  quoted.NextToken(pos, token, 0);
  EXPECT_EQ(Of(token), "x y");
  // The position is left on the closing quote at 5, not behind it, so the caller has to step over
  // it.
  EXPECT_EQ(quoted.CharAt(pos), '"');
  CharBuffer list("a ,b", 0);
  pos = 0;
  CharBuffer first(0, 16);
  list.NextToken(pos, first, ',');
  EXPECT_EQ(Of(first), "a");
  // The blank before the comma is dropped from the token, and the position is that of the comma
  // itself.
  EXPECT_EQ(pos, 2);
  CharBuffer tag("<\tname>rest", 0);
  pos = 0;
  CharBuffer name(0, 16);
  tag.NextToken(pos, name, 0);
  // The '<' and the tab in front of the name are skipped, and '>' ends it.
  EXPECT_EQ(Of(name), "name");
  EXPECT_EQ(tag.CharAt(pos), '>');
  // A position past the end is left as it is, so callers can detect the end by it.
  pos = 99;
  tag.NextToken(pos, name, 0);
  EXPECT_EQ(pos, 99);

  CharBuffer text("  abc  def", 0);
  CharBuffer range(0, 4);
  pos = 0;
  // The end is exclusive: positions 0 to 6 are read, the 'd' at 7 is not, and the flag drops the
  // blanks on both sides of "abc".
  text.CopyRange(pos, range, 7, true);
  EXPECT_EQ(Of(range), "abc");
  EXPECT_EQ(pos, 7);

  CharBuffer target("hello", 0);
  CharBuffer source("XYZ", 0);
  // Here the end is inclusive, unlike in CopyRange: 0 to 1 puts two characters over the old ones,
  // and the length does not change.
  target.PutRange(1, source, 0, 1);
  EXPECT_EQ(Of(target), "hXYlo");
  target.PutRange(4, source, 0, 0);  // to 0: through the source's last character, cut at the capacity
  EXPECT_EQ(Of(target), "hXYlX");
  // A negative target position, or a source end past the last character (3 for a text of three),
  // changes nothing.
  target.PutRange(-1, source, 0, 0);
  target.PutRange(0, source, 0, 3);
  EXPECT_EQ(Of(target), "hXYlX");
  CharBuffer growing(2, 8);
  growing = "ab";
  growing.AppendRange(source, 0, 0);
  EXPECT_EQ(Of(growing), "abXYZ");
  // The source is the buffer being grown, so its text must survive the move to new storage and
  // must be read only up to its old length.
  growing += growing;
  EXPECT_EQ(Of(growing), "abXYZabXYZ");

  unsigned char lengthPrefixed[256];
  CharBuffer(std::string(300, 'p').c_str(), 0).GetPString(lengthPrefixed);
  // One length byte can count no more than 255, so the 300 characters are cut.
  EXPECT_EQ(lengthPrefixed[0], 255);
  CharBuffer().GetPString(lengthPrefixed);
  EXPECT_EQ(lengthPrefixed[0], 0);
}

TEST(CharBuffer, Numbers) {
  // Characters that are no digits are skipped, not treated as the end: "-12a3" reads as -123.
  EXPECT_EQ(CharBuffer("-12a3", 0).ToInteger(), -123);
  EXPECT_EQ(CharBuffer("1a2", 0).ToInteger(), 12);
  EXPECT_EQ(CharBuffer().ToInteger(), 0);
  EXPECT_DOUBLE_EQ(CharBuffer("3.25", 0).ToDouble(), 3.25);
  EXPECT_DOUBLE_EQ(CharBuffer("-0.5", 0).ToDouble(), -0.5);
  EXPECT_DOUBLE_EQ(CharBuffer("12", 0).ToDouble(), 12);
  // This number is larger than 32 bits can hold, so the conversion must not pass through an int.
  EXPECT_DOUBLE_EQ(CharBuffer("4000000005", 0).ToDouble(), 4000000005.0);
  // INT_MIN is included because its positive counterpart does not fit an int, so the digits cannot
  // come from plain negation.
  for (const auto& [n, text] : std::vector<std::pair<int, const char*>>{{0, "0"}, {-7, "-7"}, {INT_MIN, "-2147483648"}}) {
    CharBuffer b(0, 4);
    b.AppendNumber(n);
    EXPECT_EQ(Of(b), text);
  }
  // A number is taken off only when a single '.' or ':' stands directly before it and it reaches
  // the end, blanks aside. "a::3" keeps its text because the colon is doubled, and "a.b3" because
  // a letter follows the dot. Without a suffix the result is 0 and the text is unchanged.
  struct Suffix {
    const char* text;
    const char* left;
    int number;
  } suffixes[] = {
      {"v.12 ", "v", 12}, {"name.3", "name", 3}, {"host:8080", "host", 8080}, {"a.b3", "a.b3", 0},
      {"ab.", "ab.", 0},  {"a::3", "a::3", 0},   {"x.y", "x.y", 0},          {"Rel::Phone", "Rel::Phone", 0},
  };
  for (const Suffix& s : suffixes) {
    CharBuffer b(s.text, 0);
    EXPECT_EQ(b.TakeNumberSuffix(), s.number) << s.text;
    EXPECT_EQ(Of(b), s.left);
  }
}

TEST(CharBuffer, SearchesAndChanges) {
  CharBuffer b("Hello World", 0);
  EXPECT_EQ(b.FindNoCase("WORLD", 0, 0), 6);
  EXPECT_EQ(b.FindNoCase("world", 7, 0), -1);
  // A negative start counts as 0, while one past the end finds nothing.
  EXPECT_EQ(b.FindNoCase("world", -4, 0), 6);
  EXPECT_EQ(b.FindNoCase("world", 20, 0), -1);
  EXPECT_EQ(b.FindNoCase("world", 2, 5), 6);   // only the start must lie in the window
  // The last argument counts start positions: 5 from position 2 reach the match at 6, and 4 end at
  // 5. With 0 there is no limit.
  EXPECT_EQ(b.FindNoCase("world", 2, 4), -1);
  EXPECT_EQ(b.FindNoCase("worlds", 0, 0), -1);  // never compared past the terminator
  EXPECT_EQ(b.FindCharNoCase('o', 5, 0), 7);
  // The search runs backwards from the end when the start lies beyond it, so the last of the three
  // l's is found.
  EXPECT_EQ(b.ReverseFindCharNoCase('L', 100), 9);
  EXPECT_EQ(b.ReverseFindCharNoCase('h', -1), -1);
  EXPECT_EQ(CharBuffer().FindNoCase("a", 0, 0), -1);

  CharBuffer spaces(" a \t\r\n b  ", 0);
  spaces.CollapseSpaces();
  // Each run of white space shrinks to one blank, at the ends too; removing those is Trim's part.
  EXPECT_EQ(Of(spaces), " a b ");
  CharBuffer trimmed(" \tx \r\n", 0);
  trimmed.Trim();
  EXPECT_EQ(Of(trimmed), "x");
  CharBuffer blanks("  ", 0);
  EXPECT_TRUE(blanks.IsBlank());
  blanks.Trim();
  EXPECT_EQ(blanks.Length(), 0);
  // Only spaces and an empty text count as blank, although Trim removes tabs as well.
  EXPECT_FALSE(CharBuffer("\t", 0).IsBlank());
  EXPECT_TRUE(CharBuffer().IsBlank());

  CharBuffer say("say hello!", 0);
  say.ReplaceNoCase("HELLO", "Goodbye, world");
  EXPECT_EQ(Of(say), "say Goodbye, world!");
  // Ten characters become 19, as the new word is 9 longer than the old one, and the fixed-size
  // buffer grows by just that.
  EXPECT_EQ(say.Capacity(), 19);  // exactly the shortfall
  say.ReplaceNoCase("goodbye, WORLD", CharBuffer("hi", 0));
  EXPECT_EQ(Of(say), "say hi!");
  say.ReplaceNoCase("absent", "x");
  EXPECT_EQ(Of(say), "say hi!");
  say.ReplaceNoCase("hi", say);  // the replacement may be the buffer itself
  // The old text has to be kept while it is inserted into itself: "say " + "say hi!" + "!".
  EXPECT_EQ(Of(say), "say say hi!!");
  CharBuffer chars("a-b_c", 0);
  // The first argument is a set of characters, each replaced on its own, not a word to search for.
  chars.ReplaceChars("-_", '.');
  EXPECT_EQ(Of(chars), "a.b.c");
  chars.ToUpper();
  EXPECT_EQ(Of(chars), "A.B.C");
}

// Text before "HTTP" is dropped, a lone carriage return becomes a full line end, a missing last
// line end is added and an empty last line is removed. A text without "HTTP" is left alone.
TEST(CharBuffer, NormalizeHeader) {
  struct Case {
    const char* text;
    int capacity;
    const char* normalized;
  } cases[] = {
      {"junkHTTP/1.0 200 OK\rContent-type: text/html\r", 64, "HTTP/1.0 200 OK\r\nContent-type: text/html\r\n"},
      {"HTTP/1.0 200 OK\r\n\r", 64, "HTTP/1.0 200 OK\r\n"},
      {"HTTP/1.0 200 OK", 64, "HTTP/1.0 200 OK\r\n"},
      {"HTTP/1.0 200 OK\rX", 17, "HTTP/1.0 200 OK\rX"},  // full: stops at once
      {"no header here\r", 64, "no header here\r"},
  };
  for (const Case& c : cases) {
    // The step of 0 makes the capacity a hard limit: in the case of 17 the text fills the buffer,
    // so no line feed can be inserted.
    CharBuffer b(c.capacity, 0);
    b = c.text;
    b.NormalizeHeader();
    EXPECT_EQ(Of(b), c.normalized) << c.text;
  }
}

TEST(CharBuffer, Comparisons) {
  const CharBuffer none;
  // A buffer without storage differs from an empty string but equals a null pointer and another
  // buffer without storage. In sorting it comes before every text tested here.
  EXPECT_FALSE(none == "");
  EXPECT_TRUE(none == static_cast<const char*>(nullptr));
  EXPECT_TRUE(none == CharBuffer());
  EXPECT_TRUE(none < CharBuffer("a", 0));
  EXPECT_FALSE(CharBuffer("a", 0) < none);
  EXPECT_TRUE(CharBuffer("a", 0) < CharBuffer("b", 0));
  EXPECT_TRUE("abc" == CharBuffer("abc", 0));
  EXPECT_TRUE("abc" != CharBuffer("ABC", 0));
}

TEST(CharBuffer, Entities) {
  EXPECT_EQ(LookupEntity("trade"), 153);
  EXPECT_EQ(LookupEntity("nbsp"), 160);
  EXPECT_EQ(LookupEntity("yuml"), 255);
  EXPECT_EQ(LookupEntity("Eacute"), 201);
  EXPECT_EQ(LookupEntity("amp"), 38);
  // Entity names are case-sensitive, as "Eacute" and "eacute" are different characters. Unknown
  // names and null give 0.
  EXPECT_EQ(LookupEntity("AMP"), 0);
  EXPECT_EQ(LookupEntity("euro"), 0);
  EXPECT_EQ(LookupEntity(nullptr), 0);
}

// The plug-in's string lists as a table: list 23000 holds "first" and "second".
class TableStringLists : public PluginStringLists {
 public:
  bool GetPluginListString(int list, int index, CharBuffer& out) override {
    static const char* const kEntries[] = {"first", "second"};
    if (list != 23000 || index < 1 || index > 2) return false;
    out = kEntries[index - 1];
    return true;
  }
};

TEST(CharBuffer, AppendIndString) {
  CharBuffer b(0, 16);
  b.AppendIndString(23000, 1);  // no lists installed: nothing
  EXPECT_EQ(b.Length(), 0);
  TableStringLists lists;
  // Only a pointer to this local object is installed, so it has to be taken out again before the
  // test ends.
  InstallPluginStringLists(&lists);
  b.AppendIndString(23000, 2);
  // A missing entry and, below, an unknown list append nothing and leave the text before them
  // intact.
  b.AppendIndString(23000, 3);
  b.AppendIndString(1, 1);
  b.AppendIndString(23000, 1);
  InstallPluginStringLists(nullptr);
  EXPECT_EQ(Of(b), "secondfirst");
}

#ifdef _WIN32
TEST(CharBuffer, ReadFromFile) {
  char folder[MAX_PATH], path[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "wcr", 0, path), 0u);  // an empty file
  auto open = [&] {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE empty = open();
  CharBuffer b(4, 0);
  EXPECT_EQ(b.ReadFromFile(empty), -50);
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(empty, &flags));  // the handle was closed
  // The handle allowed others to read only, so this rewrite can open the file only because
  // ReadFromFile has closed it.
  FILE* file = std::fopen(path, "wb");
  std::fputs("0123456789", file);
  std::fclose(file);
  CharBuffer fixed(4, 0);
  fixed = "ab";
  // Reading appends behind "ab", and a fixed-size buffer takes just the two characters that fit.
  // The cut still counts as success.
  EXPECT_EQ(fixed.ReadFromFile(open()), 0);
  EXPECT_EQ(Of(fixed), "ab01");
  CharBuffer growing(4, 4);
  growing = "ab";
  EXPECT_EQ(growing.ReadFromFile(open()), 0);
  EXPECT_EQ(Of(growing), "ab0123456789");
  // Twelve characters are 8 short of the capacity 4, which is two steps of 4.
  EXPECT_EQ(growing.Capacity(), 12);
  DeleteFileA(path);
}
#else
TEST(CharBuffer, ReadFromFile) {
  // A writable array, because mkstemp puts the chosen name in place of the X's.
  char path[] = "/tmp/web_core_readXXXXXX";
  const int empty = mkstemp(path);
  ASSERT_GE(empty, 0);
  CharBuffer b(4, 0);
  EXPECT_EQ(b.ReadFromFile(empty), -50);
  EXPECT_EQ(fcntl(empty, F_GETFD), -1);  // the handle was closed
  FILE* file = std::fopen(path, "wb");
  std::fputs("0123456789", file);
  std::fclose(file);
  CharBuffer fixed(4, 0);
  fixed = "ab";
  // ReadFromFile closes the descriptor it is given, so each call gets a newly opened one that
  // starts at the beginning of the file.
  EXPECT_EQ(fixed.ReadFromFile(open(path, O_RDONLY)), 0);
  EXPECT_EQ(Of(fixed), "ab01");
  CharBuffer growing(4, 4);
  growing = "ab";
  EXPECT_EQ(growing.ReadFromFile(open(path, O_RDONLY)), 0);
  EXPECT_EQ(Of(growing), "ab0123456789");
  EXPECT_EQ(growing.Capacity(), 12);
  CharBuffer none;
  EXPECT_EQ(none.ReadFromFile(open(path, O_RDONLY)), 0);
  // A default buffer, which has no step, takes the file's exact size instead of cutting the text.
  EXPECT_EQ(none.Capacity(), 10);
  unlink(path);
}
#endif

}  // namespace
}  // namespace tabulo::web

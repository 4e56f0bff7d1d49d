// The send-mail step's services: the mail system from profile values, part
// 5's length swapped in place keeping the lock state, and each part's text
// from a record built byte by byte (field names through a recording lookup).
#include "mail_step_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tabulo::shell {
namespace {

TEST(MailStepTexts, MailAvailabilityFromTheProfile) {
  struct Case { int mapi, smi, expected; } cases[] = {{1, 1, 1}, {1, 0, 1}, {0, 1, 2}, {0, 0, 0}, {0, 5, 2}};
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    auto profile = [&](const char* section, const char* key) {
      asked.push_back(std::string(section) + "/" + key);
      return std::string(key) == "MAPI" ? c.mapi : c.smi;
    };
    EXPECT_EQ(MailAvailability(profile), c.expected);
    EXPECT_EQ(asked.front(), "Mail/MAPI");
  }
}

// A record of all four parts.
XHandle MakeRecord(size_t extra = 64) {
  XHandle record = _XNewHandleClear(XSize(kStepPart5Text + extra));
  return record;
}
void SetPascal(XHandle record, size_t offset, const std::string& text) {
  (*record)[offset] = char(text.size());
  std::memcpy(*record + offset + 1, text.data(), text.size());
}
void SetLength(XHandle record, int16_t length) { std::memcpy(*record + kStepPart5Length, &length, 2); }

std::string Text(const unsigned char* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

TEST(MailStepTexts, SwapKeepsTheLockState) {
  XHandle record = MakeRecord();
  (*record)[kStepPart5Length] = 0x01;
  (*record)[kStepPart5Length + 1] = 0x02;
  uint8_t before = XHGetState(record);
  SwapPart5Length(record);
  EXPECT_EQ((*record)[kStepPart5Length], 0x02);
  EXPECT_EQ((*record)[kStepPart5Length + 1], 0x01);
  EXPECT_EQ(XHGetState(record), before);
  XHLock(record);
  SwapPart5Length(record);
  EXPECT_EQ(XHGetState(record) & 0x80, 0x80);
  EXPECT_EQ((*record)[kStepPart5Length], 0x01);
  SwapPart5Length(nullptr);
  XDisposeHandle(record);
}

TEST(MailStepTexts, PartTexts) {
  XHandle record = MakeRecord();
  // Part 2 uses its field; part 3 asks for a field but names none; part 4
  // has a literal only.
  (*record)[0] = 1;
  SetPascal(record, 2, "Email");
  SetPascal(record, 18, "ignored");
  (*record)[kStepPartSize] = 1;
  SetPascal(record, kStepPartSize + 18, "Subject line");
  SetPascal(record, 2 * kStepPartSize + 18, "Copy to");
  std::vector<std::string> looked;
  auto names = [&](const unsigned char* reference) {
    looked.push_back(Text(reference));
    return "Customers::" + Text(reference);
  };
  unsigned char out[256];
  XHandle text = nullptr;
  EXPECT_TRUE(GetStepPartText(record, out, &text, 2, names));
  EXPECT_EQ(Text(out), "Customers::Email");
  EXPECT_FALSE(GetStepPartText(record, out, &text, 3, names));
  EXPECT_EQ(Text(out), "Subject line");
  EXPECT_FALSE(GetStepPartText(record, out, &text, 4, names));
  EXPECT_EQ(Text(out), "Copy to");
  EXPECT_EQ(looked, std::vector<std::string>{"Email"});
  // Part 5: a text of its length, none for length 0, its field for -1.
  SetLength(record, 5);
  std::memcpy(*record + kStepPart5Text, "Hello", 5);
  EXPECT_FALSE(GetStepPartText(record, out, &text, 5, names));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(*text, XGetHandleSize(text)), "Hello");
  EXPECT_EQ(out[0], 0);
  XDisposeHandle(text);
  SetLength(record, 0);
  EXPECT_FALSE(GetStepPartText(record, out, &text, 5, names));
  EXPECT_EQ(text, nullptr);
  SetLength(record, -1);
  SetPascal(record, 828, "Body");
  EXPECT_TRUE(GetStepPartText(record, out, &text, 5, names));
  EXPECT_EQ(Text(out), "Customers::Body");
  // A length beyond the record gives no text; a short record nothing.
  SetLength(record, 1000);
  EXPECT_FALSE(GetStepPartText(record, out, &text, 5, names));
  EXPECT_EQ(text, nullptr);
  XHandle small = _XNewHandleClear(100);
  EXPECT_FALSE(GetStepPartText(small, out, &text, 3, names));
  EXPECT_EQ(out[0], 0);
  XDisposeHandle(small);
  XDisposeHandle(record);
}

}  // namespace
}  // namespace tabulo::shell

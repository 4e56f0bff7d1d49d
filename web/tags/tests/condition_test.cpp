// Conditional sections: a table of conditions against one record (Name
// "Person 2", Amount -1, token, cookie, privileges, client address, a fixed
// Friday) with the branch each chooses; values of tokens, cookies and fields
// that carry operators, parentheses or connectives, which must flip nothing;
// parentheses up to the limit and one past it; sections nested past their
// limit becoming text; errors hiding the whole section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conditional_section.h"
#include "file_format.h"
#include "page_test_support.h"
#include "value_text.h"

namespace tabulo::web {
namespace {

using testing::Page;

// The body of "[qvp-if: c]yes[qvp-else]no[/qvp-if]" over record 2 (a page of one record at skip 1).
std::string Decide(Page& page, const std::string& condition) {
  return page.Body("[qvp-if: " + condition + "]yes[qvp-else]no[/qvp-if]", 1, 1);
}

void Prepare(Page& page) {
  page.request.SetToken(0, CharBuffer("Abc", 0));
  page.request.SetToken(3, CharBuffer("7", 0));
  page.request.cookies[CharBuffer("flavour", 0)] = CharBuffer("mint", 0);
  page.request.clientAddress = "192.168.4.20";
  page.request.clientHostName = "pc7.lab.example.org";
  page.request.clientPassword = "hunter2";
  page.services.hiddenFields = {"secret"};
  // The file reads dates and times with the engine's own conversions.
  page.host.conversions = {&Intl_NumStrToNRec, &Intl_NRecToNumStr, &Intl_DateStrToDRec, &Intl_DRecToDateStr,
                           &Intl_TimeStrToTRec, &Intl_TRecToTimeStr, &Intl_DRecToDays, &Intl_TRecToSeconds};
}

TEST(Conditions, Table) {
  struct Case {
    const char* condition;
    const char* body;  // "yes", "no", or "" for an error
  } cases[] = {
      {"currentmax .eq. 1", "yes"},
      {"CURRENTMAX.EQ.1", "yes"},
      {"currentformat.eq.", "yes"},                // both empty are equal
      {"currentrecordnumber .eq. 2", "yes"},
      {"currentfoundcount .gt. 2", "yes"},
      {"currenterror .neq. 0", "no"},
      {"name .eq. person 2", "yes"},
      {"field: Name .cn. son", "yes"},
      {"name .eq. a.lt.b", ""},                    // split at .lt. first: no field "name .eq. a"
      {"amount .lt. 0", "yes"},                    // a number field: -1 < 0
      {"amount .gt. -2", "yes"},
      {"name .gt. person 10", "yes"},              // a text field compares as text
      {"amount .cn. -1", "yes"},                   // .cn. on numbers is equality
      {"name .cn. ", "no"},                        // .cn. on texts is false with an empty side
      {"name .eq. field: name", "yes"},
      {"secret .eq. s3cret", ""},                  // may not be viewed: no values, an error
      {"nosuchfield .eq. x", ""},
      {"currenttoken .eq. abc", "yes"},
      {"currenttoken.3 .eq. 7", "yes"},
      {"currenttoken:3 .gt. 6", "yes"},
      {"currenttoken.5 .eq.", "yes"},              // an unset token is empty
      {"cookie:flavour .eq. MINT", "yes"},
      {"cookie:none .eq.", "yes"},                 // a cookie not carried is empty
      {"cannew .eq. true", "yes"},
      {"canedit .eq. true", "no"},
      {"candelete .neq. 0", "no"},
      {"cannew .eq. 0", "no"},
      {"cannew", ""},                              // no operator
      {"issorted .eq. false", "yes"},
      {"clientip .eq. 10.0.0.1, 192.168.*", "yes"},
      {"clientip .eq. 192.168.4.2", "no"},
      {"clientip .neq. 1.2.3.4", "no"},            // only .eq. tests addresses
      {"clientaddress .eq. *.example.org", "yes"},
      {"clientaddress .eq. *.other.org, pc7.lab.example.org", "yes"},
      {"clientpassword .eq. hunter2", "yes"},
      {"currentday .eq. fri", "yes"},
      {"currentday .lt. sat", "yes"},
      {"currentday .eq. someday", "no"},           // no such day: false
      {"currentdate .eq. 12/18/2026", "yes"},
      {"currentdate .gt. 12/17/2026", "yes"},
      {"currenttime .lt. 10:00", "yes"},
      {"(currentmax .eq. 1) .and. (name .cn. person)", "yes"},
      {"not (currentmax .eq. 2) .or. (currentmax .eq. 1)", "yes"},   // text before the first group ignored
      {"(currentmax .eq. 1) .xor. (name .cn. person) .xor. (amount .eq. 5)", "no"},
      {"(currentmax .eq. 2) .xor. (amount .eq. 5) .xor. (name .cn. person)", "yes"},
      {"(currentmax .eq. 1) .and. (currentmax .eq. 1) .or. (currentmax .eq. 1)", ""},  // mixed connectives
      {"(currentmax .eq. 1) .nand. (currentmax .eq. 1)", ""},
      {"(currentmax .eq. 1", ""},                  // unmatched "("
      {"((currentmax .eq. 1) .and. ((amount .lt. 0)))", "yes"},
  };
  for (const Case& c : cases) {
    Page page(3);
    Prepare(page);
    EXPECT_EQ(Decide(page, c.condition), c.body) << c.condition;
  }
}

// The clock reads dates and times as the request's open file writes them:
// the same texts choose differently in a file of day-first dates, a time's
// suffix is the file's in any case, and a closed file's dates hold nothing.
TEST(Conditions, DatesAndTimesInTheFileFormat) {
  struct Case {
    uint8_t dateOrder;
    char dateSeparator;
    const char* condition;
    const char* body;
  } cases[] = {
      {kDateOrderMonthDayYear, '/', "currentdate .eq. 12/18/2026", "yes"},
      {kDateOrderDayMonthYear, '/', "currentdate .eq. 18/12/2026", "yes"},
      {kDateOrderDayMonthYear, '/', "currentdate .eq. 12/18/2026", "no"},   // no 18th month
      {kDateOrderDayMonthYear, '/', "currentdate .gt. 19/11/2026", "yes"},  // 19 November
      {kDateOrderMonthDayYear, '/', "currentdate .gt. 11/19/2026", "yes"},
      {kDateOrderDayMonthYear, '/', "currentdate .lt. 1/12/2026", "no"},    // 1 December, not 12 January
      {kDateOrderDayMonthYear, '.', "currentdate .lte. 18.12.2026", "yes"},
      {kDateOrderYearMonthDay, '-', "currentdate .gte. 2026-12-19", "no"},
      {kDateOrderDayMonthYear, '/', "currentdate .eq. someday", "no"},
      {kDateOrderDayMonthYear, '/', "currenttime .gt. 9:05:29", "yes"},
      {kDateOrderDayMonthYear, '/', "currenttime .lt. 9:05", "no"},
      {kDateOrderDayMonthYear, '/', "currenttime .eq. 9:05:30", "yes"},
      {kDateOrderMonthDayYear, '/', "currenttime .lt. 1:00 PM", "yes"},   // read lower-cased: "1:00 pm" is 13:00
      {kDateOrderMonthDayYear, '/', "currenttime .gt. 9:00 pm", "no"},
  };
  for (const Case& c : cases) {
    Page page(3);
    Prepare(page);
    page.host.document.format.dateOrder = c.dateOrder;
    page.host.document.format.dateSeparator = uint8_t(c.dateSeparator);
    // A 12-hour file's suffixes, which its times may carry.
    std::memcpy(page.host.document.format.morningSuffix, "\x02" "AM", 3);
    std::memcpy(page.host.document.format.eveningSuffix, "\x02" "PM", 3);
    EXPECT_EQ(Decide(page, c.condition), c.body) << c.condition << " order " << int(c.dateOrder);
  }
  Page closed(3);
  Prepare(closed);
  closed.request.databaseName = "other.tq5";
  EXPECT_EQ(Decide(closed, "currentdate .eq. 12/18/2026"), "no");
}

TEST(Conditions, ValuesNeverAddSyntax) {
  // Each value below would change the outcome if it were read as part of the condition.
  struct Case {
    const char* token;
    const char* cookie;
    const char* condition;
    const char* body;
  } cases[] = {
      {"1.eq.1).or.(1", "", "(currenttoken .eq. 2) .and. ({currenttoken} .eq. 1)", "no"},
      {"1.eq.1).or.(1", "", "(currentmax .eq. 2) .or. (currentmax .eq. {currenttoken})", "no"},
      {"", ".neq.", "currentmax .eq. {cookie:c}", "no"},
      {"", ".neq.", "cookie:c .eq. .neq.", "no"},      // the template's own ".neq." splits first
      {"x .or. y", "", "currenttoken .eq. x .or. y", "yes"},
      {"abc", "", "name .eq. {currenttoken}", "no"},
      {"Person 2", "", "name .eq. {currenttoken}", "yes"},
      {"cannew", "", "{currenttoken} .eq. true", ""},  // a value names a field, never a privilege word
  };
  for (const Case& c : cases) {
    Page page(3);
    page.request.SetToken(0, CharBuffer(c.token, 0));
    page.request.cookies[CharBuffer("c", 0)] = CharBuffer(c.cookie, 0);
    EXPECT_EQ(Decide(page, c.condition), c.body) << c.condition;
  }
  // A field value full of operators and parentheses is one operand too.
  Page page(3, "1).or.(1 .eq. 1");
  EXPECT_EQ(Decide(page, "(note .eq. 1) .or. (currentmax .eq. 2)"), "no");
  EXPECT_EQ(Decide(page, "(note .eq. 1) .or. (currentmax .eq. 1)"), "yes");
  EXPECT_EQ(Decide(page, "note .eq. {field:note}"), "yes");
  EXPECT_EQ(Decide(page, "currentmax .eq. {field:note}"), "no");
}

TEST(Conditions, NestingLimit) {
  auto nested = [](int depth) {
    return std::string(size_t(depth), '(') + "currentmax .eq. 1" + std::string(size_t(depth), ')');
  };
  Page page(3);
  EXPECT_EQ(Decide(page, nested(kConditionNestingLimit)), "yes");
  EXPECT_EQ(Decide(page, nested(kConditionNestingLimit + 1)), "");
  EXPECT_EQ(Decide(page, nested(5000)), "");
}

TEST(Conditions, SectionsNestAtMost64Deep) {
  // Deeper section tags are literal text, so a long run of them cannot exhaust the stack.
  const std::string open = "[qvp-if: currentmax .eq. 25]", close = "[/qvp-if]";
  std::string format, literal;
  for (int i = 0; i < 10000; ++i) format += open;
  format += "x";
  for (int i = 0; i < 10000; ++i) format += close;
  for (int i = 0; i < 10000 - kSectionNestingLimit; ++i) literal += open;
  literal += "x";
  for (int i = 0; i < 10000 - kSectionNestingLimit; ++i) literal += close;
  Page page(3);
  EXPECT_EQ(page.Body(format), literal);
}

TEST(Conditions, BranchesAndErrors) {
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-if: currentmax .eq. 2]a[qvp-elseif: currentmax .eq. 1]b[qvp-else]c[/qvp-if]!", "b!"},
      {"[qvp-if: currentmax .eq. 2]a[qvp-elseif: currentmax .eq. 3]b[/qvp-if]!", "!"},
      {"[qvp-if: currentmax .eq. 2]a[qvp-elseif: nosuch .eq. 1]b[qvp-else]c[/qvp-if]!", "!"},
      {"[qvp-if: currentmax .eq. 1]a[qvp-elseif: nosuch .eq. 1]b[/qvp-if]!", "a!"},
      {"[qvp-if: currentmax .eq. 1]a[qvp-if: name .cn. 2]n[/qvp-if][/qvp-if]!", "an!"},
      {"[qvp-if: currentmax .eq. 1]a", "a"},                     // no closing tag: to the end
      {"[qvp-if]x", "qvp-if]x"},                                  // no ":" anywhere: the rest is text
      {"[qvp-if: currentmax .eq. 1][qvp-contentmimetype: a/b]a[/qvp-if]", "a"},
  };
  for (const Case& c : cases) {
    Page page(3);
    EXPECT_EQ(page.Body(c.format, 1, 1), c.body) << c.format;
  }
  Page page(3);
  EXPECT_NE(page.Header("[qvp-if: currentmax .eq. 25][qvp-contentmimetype: a/b][/qvp-if]").find("Content-type: a/b"),
            std::string::npos);
  EXPECT_EQ(page.Header("[qvp-if: nosuch .eq. 1][qvp-contentmimetype: a/b][/qvp-if]").find("Content-type: a/b"),
            std::string::npos);
}

}  // namespace
}  // namespace tabulo::web

// Inline actions over the tag engine and the web core's runner on a
// database of doubles: the argument text split as written (commas inside
// quotes kept, a name without "=" running into the next, "<" and blanks
// dropped); a nested find lists its own records while the page around it
// keeps its own, the guard asked as the page's client (a password among the
// arguments ignored) and the body showing no client; a missing or unrunnable action, a refusal, and a find of
// nothing are the section's currenterror; a token holding a comma and a
// keyword stays inside its value; a nested delete shows the record, then it
// is gone; a refused delete leaves it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "inline_action.h"
#include "mail_request.h"
#include "page_test_support.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using testing::Page;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(InlineAction, ArgumentsSplitAsWritten) {
  const struct {
    const char* text;
    Pairs pairs;
  } cases[] = {
      {"-db=Contacts, -lay=Web, -findall=", {{"-db", "Contacts"}, {"-lay", "Web"}, {"-findall", ""}}},
      {"Name=\"Doe, Jane\", -find=", {{"Name", "Doe, Jane"}, {"-find", ""}}},
      {"-findall, -db=x", {{"-findall, -db", "x"}}},
      {"a='x y  ' dropped, b= 2 ", {{"a", "x y"}, {"b", "2"}}},
      {"<-max=all,\r\n -skip=-5", {{"-max", "all"}, {"-skip", "-5"}}},
      {"-view", {{"-view", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitInlineArguments(CharBuffer(c.text, 0)), c.pairs) << c.text;
}

TEST(InlineAction, ANestedFindListsItsOwnRecordsAndThePageGoesOn) {
  Page page;
  page.request.clientUserName = "ann";
  page.request.clientPassword = "pw";
  page.request.databasePassword = "open";
  // A password among the arguments is not the page's: the guard sees the page's.
  const std::string body = page.Body(
      "[qvp-record][qvp-field: Name];[/qvp-record]|"
      "[qvp-inlineaction: -db=people.tq5, -password=guess, Name=Person 2, -find=]"
      "[qvp-currentfoundcount] found: [qvp-record][qvp-field: Name][/qvp-record] error [qvp-currenterror]"
      " user [qvp-clientusername].[/qvp-inlineaction]|[qvp-currentfoundcount] [qvp-record][qvp-field: Name][/qvp-record]");
  EXPECT_EQ("Person 1;Person 2;Person 3;|1 found: Person 2 error 0 user .|3 Person 1Person 2Person 3", body);
  EXPECT_EQ((std::vector<std::string>{"people.tq5 1 ann/pw/open"}), page.services.guard.checked);
  page.result.Clear();  // the page's own found set; the section's is closed already
  EXPECT_EQ(0, page.host.openSets);
}

TEST(InlineAction, ErrorsAreTheSectionsCurrentError) {
  const struct {
    const char* arguments;
    std::set<int> refused;
    const char* expected;
  } cases[] = {
      {"-db=people.tq5", {}, "4"},                         // no action
      {"-db=people.tq5, -img=", {}, "4"},                  // not an action a page runs
      {"-findall, -db=people.tq5", {}, "4"},               // one name, no keyword
      {"-db=people.tq5, -findall=, -dbclose=", {}, "0 3"}, // not an inline keyword: the find stays
      {"-db=people.tq5, -findall=", {kActionFindAll}, "972"},
      {"-db=people.tq5, Name=Nobody, -find=", {}, "401"},
      {"-db=people.tq5, -find=", {}, "0 3"},               // no criteria: every record
  };
  for (const auto& c : cases) {
    Page page;
    page.services.guard.refusedActions = c.refused;
    const std::string body =
        page.Body(std::string("[qvp-inlineaction: ") + c.arguments +
                  "][qvp-currenterror][qvp-if: currenterror.eq.0] [qvp-currentfoundcount][/qvp-if][/qvp-inlineaction]");
    EXPECT_EQ(c.expected, body) << c.arguments;
    EXPECT_EQ(0, page.host.openSets) << c.arguments;
  }
}

TEST(InlineAction, ASubstitutedValueStaysInsideItsArgument) {
  Page page;
  page.request.SetToken(1, CharBuffer("Person 3, -delete=", 0));
  const std::string body = page.Body(
      "[qvp-inlineaction: -db=people.tq5, Name={currenttoken.1}, -find=][qvp-currenterror][/qvp-inlineaction]");
  EXPECT_EQ("401", body);  // a find for the whole text, not a delete
  EXPECT_EQ((std::vector<std::string>{"people.tq5 1 //"}), page.services.guard.checked);
  for (const auto& record : page.host.document.records) EXPECT_FALSE(record.deleted);
}

TEST(InlineAction, ANestedDeleteShowsTheRecordThenRemovesIt) {
  for (const bool refused : {false, true}) {
    Page page;
    if (refused) page.services.guard.refusedActions = {kActionDelete};
    const std::string body = page.Body(
        "[qvp-inlineaction: -db=people.tq5, -recid=2, -delete=][qvp-currenterror] "
        "[qvp-record][qvp-field: Name][/qvp-record][/qvp-inlineaction]");
    EXPECT_EQ(refused ? "972 " : "0 Person 2", body);
    EXPECT_EQ(!refused, page.host.document.records[1].deleted);
    EXPECT_FALSE(page.host.document.records[0].deleted);
    EXPECT_EQ(0, page.host.openSets);
  }
}

// An inline action's own mail: its -mailformat is rendered over the nested
// outcome (the record the section found, not the page's three), sent to the
// configured recipient the arguments name and to the "field:" addresses of
// the nested records; a mail naming another host than the configured one
// is the 953 log line and no message; a section without mail words plans
// nothing to send; a mail format that cannot be read is logged (952) as the
// page's own mail is.
TEST(InlineAction, ItsMailIsRenderedFromTheNestedOutcome) {
  const std::string found = "[qvp-inlineaction: -db=people.tq5, Name=Person 2, -find=, ";
  struct Case {
    const char* mail;
    MailPlan::Kind kind;
    int code;
  } cases[] = {
      {"-mailhost=Mail.example, -mailto=ann@example.org, -mailto=field:Note, -mailfrom=web@example.org, -mailsub=Hi, "
       "-mailformat=found.txt",
       MailPlan::Kind::kSend, 0},
      {"-mailhost=elsewhere.example, -mailto=ann@example.org, -mailfrom=web@example.org, -mailsub=Hi, "
       "-mailformat=found.txt",
       MailPlan::Kind::kLog, kMailRefusedCode},
      {"-mailhost=mail.example, -mailto=ann@example.org, -mailfrom=web@example.org, -mailsub=Hi, "
       "-mailformat=missing.txt", MailPlan::Kind::kLog,
       kMailFormatMissingCode},
      {"-max=1", MailPlan::Kind::kNothing, 0},
  };
  for (const Case& c : cases) {
    Page page(3, "bob@example.org");
    page.services.mailSettings = MailSettingsOf("mail.example", "ann@example.org");
    page.services.mailFormats["found.txt"] = "Found [qvp-record][qvp-field: Name][/qvp-record]";
    EXPECT_EQ(page.Body("[qvp-record][qvp-field: Name];[/qvp-record]" + found + c.mail +
                        "][qvp-currentfoundcount][/qvp-inlineaction]"),
              "Person 1;Person 2;Person 3;1") << c.mail;
    ASSERT_EQ(page.services.mailPlans.size(), 1u) << c.mail;
    const MailPlan& plan = page.services.mailPlans[0];
    EXPECT_EQ(plan.kind, c.kind) << c.mail;
    EXPECT_EQ(plan.code, c.code) << c.mail;
    if (plan.kind != MailPlan::Kind::kSend) continue;
    EXPECT_EQ(plan.message.host, "mail.example");
    EXPECT_EQ(plan.message.to, (std::vector<std::string>{"ann@example.org", "bob@example.org"}));
    EXPECT_EQ(plan.message.subject, "Hi");
    EXPECT_EQ(plan.message.body, "Found Person 2");
  }
}

}  // namespace
}  // namespace tabulo::web

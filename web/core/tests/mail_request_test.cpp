// A request's mail parameters planned against the mail settings, as a table:
// no mail parameters send nothing; some but not all log entry 17 (953); an
// mail format not read logs 16 (952); a request naming another host than the
// configured one, a literal address not among the configured recipients, or
// a line break or control character in a host, address, sender or subject
// (from the request or from a record) log 953 and send nothing; "field:"
// entries take every value of the field in the found records (to, cc, bcc),
// the subject and sender its first value; subject and sender are cut to
// 254 and 128 characters; the message leaves in the Windows character set
// (a stored 0x8E is 0xE9). The configured recipients are read from one text.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mail_request.h"

namespace tabulo::web {
namespace {

struct Mail {
  std::string format = "mail.txt", host = "smtp.example", sender = "web@example.org", subject = "Order";
  std::vector<std::string> to = {"shop@example.org"}, cc, bcc;
};

void Fill(WebRequestParms& request, const Mail& mail) {
  request.mailFormatFileName = CharBuffer(mail.format.c_str(), 0);
  request.mailHost = CharBuffer(mail.host.c_str(), 0);
  request.mailSender = CharBuffer(mail.sender.c_str(), 0);
  request.mailSubject = CharBuffer(mail.subject.c_str(), 0);
  for (const std::string& a : mail.to) request.recipients.push_back(CharBuffer(a.c_str(), 0));
  for (const std::string& a : mail.cc) request.copyRecipients.push_back(CharBuffer(a.c_str(), 0));
  for (const std::string& a : mail.bcc) request.blindCopyRecipients.push_back(CharBuffer(a.c_str(), 0));
}

const std::map<std::string, std::vector<std::string>> kFoundValues = {
    {"email", {"ann@example.org", "", "bob@example.org"}},
    {"topic", {"First topic", "Second topic"}},
    {"bad", {"eve@example.org\r\nBcc: all@example.org"}},
};

MailPlan Plan(const Mail& mail, const std::string& body = "Thanks.\r", bool formatRead = true) {
  MailSettings settings{"SMTP.example", {"shop@example.org", "Boss@Example.org"}};
  WebRequestParms request;
  Fill(request, mail);
  return PlanMail(request, settings, formatRead, body, [](const std::string& field, bool all) {
    auto it = kFoundValues.find(field);
    std::vector<std::string> values = it == kFoundValues.end() ? std::vector<std::string>() : it->second;
    if (!all && values.size() > 1) values.resize(1);
    return values;
  });
}

TEST(MailRequest, Plans) {
  using Kind = MailPlan::Kind;
  struct Case {
    const char* what;
    std::function<void(Mail&)> change;
    Kind kind;
    int entry, code;
  } cases[] = {
      {"complete", [](Mail&) {}, Kind::kSend, 0, 0},
      {"nothing given", [](Mail& m) { m = Mail{"", "", "", "", {}, {}, {}}; }, Kind::kNothing, 0, 0},
      {"no subject", [](Mail& m) { m.subject.clear(); }, Kind::kLog, 17, 953},
      {"no to", [](Mail& m) { m.to.clear(); }, Kind::kLog, 17, 953},
      {"no format", [](Mail& m) { m.format.clear(); }, Kind::kLog, 17, 953},
      {"another host", [](Mail& m) { m.host = "relay.evil.example"; }, Kind::kLog, 15, 953},
      {"address not configured", [](Mail& m) { m.cc = {"someone@evil.example"}; }, Kind::kLog, 15, 953},
      {"bcc not configured", [](Mail& m) { m.bcc = {"x@evil.example"}; }, Kind::kLog, 15, 953},
      {"line break in subject", [](Mail& m) { m.subject = "Hi\r\nBcc: all@example.org"; }, Kind::kLog, 15, 953},
      {"line feed in sender", [](Mail& m) { m.sender = "a@b\nX: y"; }, Kind::kLog, 15, 953},
      {"line break in a found address", [](Mail& m) { m.to = {"field:bad"}; }, Kind::kLog, 15, 953},
      {"field with no values", [](Mail& m) { m.to = {"field:missing"}; }, Kind::kLog, 15, 953},
      {"subject from no field", [](Mail& m) { m.subject = "field:missing"; }, Kind::kLog, 15, 953},
      {"configured address in other case", [](Mail& m) { m.to = {"boss@example.org"}; }, Kind::kSend, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mail mail;
    c.change(mail);
    const MailPlan plan = Plan(mail);
    EXPECT_EQ(c.kind, plan.kind);
    EXPECT_EQ(c.entry, plan.entry);
    EXPECT_EQ(c.code, plan.code);
  }
  Mail mail;
  const MailPlan empty = Plan(mail, "", false);
  EXPECT_EQ(MailPlan::Kind::kLog, empty.kind);
  EXPECT_EQ(16, empty.entry);
  EXPECT_EQ(952, empty.code);
}

TEST(MailRequest, SettingsFromTheirTexts) {
  const MailSettings settings = MailSettingsOf(" smtp.example ", "a@x.org, b@x.org;;c@x.org\td@x.org ");
  EXPECT_EQ("smtp.example", settings.host);
  EXPECT_EQ((std::vector<std::string>{"a@x.org", "b@x.org", "c@x.org", "d@x.org"}), settings.recipients);
  EXPECT_TRUE(MailSettingsOf("", "").recipients.empty());
}

TEST(MailRequest, FieldEntriesAndLimits) {
  Mail mail;
  mail.to = {"field:Email", "shop@example.org", ""};
  mail.cc = {"[field:EMAIL]"};
  mail.bcc = {"boss@example.org"};
  mail.subject = "field:topic";
  mail.sender = std::string(200, 's');
  const MailPlan plan = Plan(mail, "Body\r");
  ASSERT_EQ(MailPlan::Kind::kSend, plan.kind);
  EXPECT_EQ("SMTP.example", plan.message.host);  // the configured host
  EXPECT_EQ((std::vector<std::string>{"ann@example.org", "bob@example.org", "shop@example.org"}), plan.message.to);
  EXPECT_EQ((std::vector<std::string>{"ann@example.org", "bob@example.org"}), plan.message.cc);
  EXPECT_EQ((std::vector<std::string>{"boss@example.org"}), plan.message.bcc);
  EXPECT_EQ("First topic", plan.message.subject);
  EXPECT_EQ(std::string(128, 's'), plan.message.sender);
  EXPECT_EQ("Body\r", plan.message.body);

  mail = Mail();
  mail.subject = std::string(300, 'x');
  EXPECT_EQ(std::string(254, 'x'), Plan(mail).message.subject);

  mail = Mail();
  mail.subject = "Caf\x8e";
  const MailPlan translated = Plan(mail, "Un caf\x8e.\r");
  EXPECT_EQ("Caf\xe9", translated.message.subject);
  EXPECT_EQ("Un caf\xe9.\r", translated.message.body);
}

}  // namespace
}  // namespace tabulo::web

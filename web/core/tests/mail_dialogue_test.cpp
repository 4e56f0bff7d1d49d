// The SMTP dialogue against scripted mail hosts: the whole transcript of a
// mail with to, cc and bcc addresses (bcc in no header), EHLO refused and
// HELO sent (no BODY=8BITMIME then), 8BITMIME offered and used, bodies
// with bare CRs and lines that begin with ".", line ends removed from
// addresses and subject, and the failures with the codes they are logged
// with: a greeting of 221 or 554, a refused recipient, a lost connection,
// a reply cut off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail_dialogue.h"

namespace tabulo::web {
namespace {

const char kDate[] = "Fri, 18 Dec 2026 05:00:00 GMT";

MailMessage Message() {
  MailMessage message;
  message.host = "mail.example";
  message.to = {"ann@example.org", "bob@example.org"};
  message.cc = {"cy@example.org"};
  message.bcc = {"di@example.org"};
  message.sender = "web@example.org";
  message.subject = "Order\r\n 7";
  message.body = "Hello\r.\r..x\r\nend";
  return message;
}

// Runs the dialogue over the replies; the lines sent, then "done" or the failure.
std::vector<std::string> Talk(MailDialogue& dialogue, const std::vector<std::string>& replies) {
  std::vector<std::string> sent;
  for (const std::string& reply : replies) {
    std::string out;
    const MailDialogue::Outcome outcome = dialogue.OnReply(reply.data(), int(reply.size()), out);
    if (outcome == MailDialogue::Outcome::kFailed) {
      sent.push_back("failed " + std::to_string(dialogue.failureCode()) + " " + std::to_string(dialogue.failureEntry()));
      break;
    }
    sent.push_back(out);
    if (outcome == MailDialogue::Outcome::kDone) sent.push_back("done");
  }
  return sent;
}

TEST(MailDialogue, WholeMailWithEightBit) {
  MailDialogue dialogue(Message(), "10.0.0.2", [] { return std::string(kDate); });
  const std::vector<std::string> sent =
      Talk(dialogue, {"220 ready\r\n", "250-mail.example\r\n250-8BITMIME\r\n250 HELP\r\n", "250 ok\r\n", "250 ok\r\n",
                      "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n"});
  const std::vector<std::string> expected = {
      "EHLO 10.0.0.2\r\n",
      "MAIL FROM:<web@example.org> BODY=8BITMIME\r\n",
      "RCPT TO:<ann@example.org>\r\n",
      "RCPT TO:<bob@example.org>\r\n",
      "RCPT TO:<cy@example.org>\r\n",
      "RCPT TO:<di@example.org>\r\n",
      "Data\r\n",
      std::string("X-Sender: web@example.org (Unverified)\r\nMime-Version: 1.0\r\nContent-Type: text/plain; "
                  "charset=\"iso-8859-1\"\r\nContent-Transfer-Encoding: 8bit\r\nDate: ") +
          kDate +
          "\r\nTo: ann@example.org, bob@example.org\r\nCc: cy@example.org\r\nFrom: web@example.org\r\n"
          "Subject: Order 7\r\n\r\nHello\r\n..\r\n...x\r\nend\r\n.\r\n",
      "QUIT\r\n",
      "done",
  };
  EXPECT_EQ(expected, sent);
}

TEST(MailDialogue, HeloAfterRefusedEhloAndToOnly) {
  MailMessage message = Message();
  message.cc.clear();
  message.bcc.clear();
  message.to = {"ann@example.org"};
  MailDialogue dialogue(message, "10.0.0.2", [] { return std::string(kDate); });
  const std::vector<std::string> sent = Talk(
      dialogue, {"220 ready\r\n", "502 no\r\n", "250-hello\r\n250 8BITMIME\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n"});
  ASSERT_EQ(6u, sent.size());
  EXPECT_EQ("HELO 10.0.0.2\r\n", sent[1]);
  EXPECT_EQ("MAIL FROM:<web@example.org>\r\n", sent[2]);
  EXPECT_EQ("RCPT TO:<ann@example.org>\r\n", sent[3]);
  EXPECT_EQ("Data\r\n", sent[4]);
  EXPECT_NE(std::string::npos, sent[5].find("charset=\"us-ascii\"\r\nDate: "));
  EXPECT_EQ(std::string::npos, sent[5].find("Cc:"));
}

TEST(MailDialogue, Failures) {
  const struct {
    std::vector<std::string> replies;
    std::string last;
  } cases[] = {
      {{"221 bye\r\n"}, "failed 22100 2"},
      {{"554 no\r\n"}, "failed 55400 2"},
      {{"220 ready\r\n", "250 ok\r\n", "550 no such sender\r\n"}, "failed 55003 2"},
      {{"220 ready\r\n", "250 ok\r\n", "250 ok\r\n", "550 no such user\r\n"}, "failed 55003 2"},
      {{"220 ready\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "250 ok\r\n",
        "250 not 354 but in range\r\n", "500 refused\r\n"},
       "failed 50008 2"},
      {{"220 rea"}, "failed -101 1"},
      {{"220 ready\r\n", std::string(300, 'x') + "\r\n"}, "failed -101 1"},
  };
  for (const auto& c : cases) {
    MailDialogue dialogue(Message(), "10.0.0.2", [] { return std::string(kDate); });
    const std::vector<std::string> sent = Talk(dialogue, c.replies);
    EXPECT_EQ(c.last, sent.back()) << c.replies.back();
  }
  MailDialogue lost(Message(), "10.0.0.2");
  std::string out;
  EXPECT_EQ(MailDialogue::Outcome::kFailed, lost.OnReply(nullptr, 0, out));
  EXPECT_EQ(kMailConnectionLost, lost.failureCode());
}

}  // namespace
}  // namespace tabulo::web

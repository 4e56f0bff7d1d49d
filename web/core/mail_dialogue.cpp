/*
 * Turns the replies of a mail host into the next text to send, one reply per call to OnReply. The
 * constructor strips line ends from the message's one-line texts, so MailFrom, NextRecipient and
 * Message can paste them into lines as they stand. step_ names the reply being waited for, and
 * recipient_ is the position in the address list that steps 3 to 5 walk. The reply to EHLO settles
 * extendedHello_ and eightBitOffered_, which the MAIL FROM line and the message headers read
 * later, so one object serves one mail, with its replies in order.
 */
#include "mail_dialogue.h"

#include <cctype>
#include <cstring>

#include "http_date.h"

namespace tabulo::web {
namespace {

constexpr int kReplyBytes = 256;

// The limit counts what is left after the removal: "ab\r\ncd" with limit 3 gives "abc".
std::string WithoutLineEnds(const std::string& text, size_t limit) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::vector<std::string> WithoutLineEnds(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const std::string& text : list) out.push_back(WithoutLineEnds(text, std::string::npos));
  return out;
}

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (size_t n = 0; n < list.size(); ++n) out += (n ? ", " : "") + list[n];
  return out;
}

// One range serves steps 2 to 8: the usual 250 and the 354 that answers DATA both pass, while 4xx
// and 5xx replies fail.
bool InRange(int code) { return code >= 220 && code <= 354; }

}  // namespace

MailDialogue::MailDialogue(MailMessage message, std::string serverAddress, std::function<std::string()> date)
    : message_(std::move(message)), serverAddress_(std::move(serverAddress)), date_(std::move(date)) {
  message_.host = WithoutLineEnds(message_.host, 128);
  message_.sender = WithoutLineEnds(message_.sender, 128);
  message_.subject = WithoutLineEnds(message_.subject, 254);
  message_.to = WithoutLineEnds(message_.to);
  message_.cc = WithoutLineEnds(message_.cc);
  message_.bcc = WithoutLineEnds(message_.bcc);
  // Calling an empty std::function throws, so Message needs something here.
  if (!date_) date_ = [] { return FormatHTTPDate(nullptr); };
}

// Leaves step_ alone, so step() still tells which reply the dialogue failed on.
MailDialogue::Outcome MailDialogue::Fail(int code, int entry) {
  failureCode_ = code;
  failureEntry_ = entry;
  return Outcome::kFailed;
}

std::string MailDialogue::MailFrom() const {
  return "MAIL FROM:<" + message_.sender + (extendedHello_ && eightBitOffered_ ? "> BODY=8BITMIME\r\n" : ">\r\n");
}

std::string MailDialogue::Message() const {
  // The same test as in MailFrom, so the charset and transfer encoding named here agree with the
  // BODY parameter the host was given.
  const bool eightBit = extendedHello_ && eightBitOffered_;
  std::string out = "X-Sender: " + message_.sender +
                    " (Unverified)\r\nMime-Version: 1.0\r\nContent-Type: text/plain; charset=" +
                    (eightBit ? "\"iso-8859-1\"\r\nContent-Transfer-Encoding: 8bit\r\nDate: " : "\"us-ascii\"\r\nDate: ") +
                    date_();
  // Each header opens with the CRLF that ends the one before it, which is why the date above is
  // added without one.
  out += "\r\nTo: " + Joined(message_.to);
  if (!message_.cc.empty()) out += "\r\nCc: " + Joined(message_.cc);
  out += "\r\nFrom: " + message_.sender + "\r\nSubject: " + message_.subject + "\r\n\r\n";
  const std::string& body = message_.body;
  bool lineStart = true;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    // A line holding only "." would end the message early. The body ".\r" goes out as "..\r\n".
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = false;
    if (c == '\r') {
      // A CR with an LF behind it is left alone; the LF comes in the next pass and marks the line
      // start. "a\rb" becomes "a\r\nb", and a CR that ends the body gets its LF too.
      if (i + 1 >= body.size() || body[i + 1] != '\n') {
        out += '\n';
        lineStart = true;
      }
    } else if (c == '\n') {
      lineStart = true;
    }
  }
  // The first CRLF puts the closing "." on a line of its own even when the body's last line has no
  // end.
  out += "\r\n.\r\n";
  return out;
}

// The next RCPT TO line of the list of the current step (3 to, 4 cc, 5
// bcc); past the last address of a list the step moves on to the next list
// that has one, or to 6 (DATA).
bool MailDialogue::NextRecipient(std::string& toSend) {
  const std::vector<std::string>* lists[] = {&message_.to, &message_.cc, &message_.bcc};
  auto skipEmpty = [&] {
    while (step_ >= 3 && step_ <= 5 && recipient_ >= lists[step_ - 3]->size()) {
      ++step_;
      recipient_ = 0;
    }
  };
  // Skipping before the pick passes over lists that are empty from the start. Skipping again after
  // it moves step_ on with the last address: with one "to" and no copies, the RCPT line leaves
  // with step_ already 6, so its reply leads straight to DATA.
  skipEmpty();
  if (step_ < 3 || step_ > 5) return false;
  toSend = "RCPT TO:<" + (*lists[step_ - 3])[recipient_++] + ">\r\n";
  skipEmpty();
  return true;
}

MailDialogue::Outcome MailDialogue::OnReply(const char* reply, int length, std::string& toSend) {
  toSend.clear();
  if (!reply) return Fail(kMailConnectionLost, kMailSendError);
  const int examined = length < kReplyBytes ? length : kReplyBytes;
  // The reply's lines: the last must be complete; step 1 looks for 8BITMIME.
  std::string last;
  int start = 0;
  bool complete = false;
  for (int i = 0; i < examined; ++i) {
    if (reply[i] != '\n') continue;
    std::string line(reply + start, size_t(i + 1 - start));
    // In "250-8BITMIME\r\n" the keyword is the eight characters from index 4; the size test makes
    // sure they are there.
    if (step_ == 1 && line.size() > 12) {
      std::string word = line.substr(4, 8);
      for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (word == "8bitmime") eightBitOffered_ = true;
    }
    last = line;
    start = i + 1;
    complete = true;
  }
  // The bytes examined must end exactly at a line feed. A length of zero or less finds no line and
  // fails here as well.
  if (!complete || start != examined) return Fail(kMailConnectionLost, kMailSendError);
  if (last.size() < 3 || !std::isdigit(static_cast<unsigned char>(last[0])) ||
      !std::isdigit(static_cast<unsigned char>(last[1])) || !std::isdigit(static_cast<unsigned char>(last[2])))
    return Fail(step_, kMailUnexpectedReply);
  const int code = (last[0] - '0') * 100 + (last[1] - '0') * 10 + (last[2] - '0');
  switch (step_) {
    case 0:
      // The failure code packs the reply and the step: 554 to the greeting logs 55400, and 550 at
      // step 3 logs 55003.
      if (code != 220) return Fail(code * 100 + step_, kMailUnexpectedReply);
      toSend = "EHLO " + serverAddress_ + "\r\n";
      step_ = 1;
      return Outcome::kSend;
    case 1:
      extendedHello_ = code == 250;
      if (extendedHello_) {
        toSend = MailFrom();
        step_ = 3;
      } else {
        // Drops an offer that may have been read from the refused reply, as HELO brings no
        // extensions.
        eightBitOffered_ = false;
        toSend = "HELO " + serverAddress_ + "\r\n";
        step_ = 2;
      }
      return Outcome::kSend;
    case 2:
      if (!InRange(code)) return Fail(code * 100 + step_, kMailUnexpectedReply);
      toSend = MailFrom();
      step_ = 3;
      return Outcome::kSend;
    case 3:
    case 4:
    case 5:
      // The first reply here answers MAIL FROM, later ones the previous RCPT TO, so one refused
      // address fails the mail.
      if (!InRange(code)) return Fail(code * 100 + step_, kMailUnexpectedReply);
      if (NextRecipient(toSend)) return Outcome::kSend;
      [[fallthrough]];  // no address at all: on to DATA
    case 6:
      if (!InRange(code)) return Fail(code * 100 + step_, kMailUnexpectedReply);
      toSend = "Data\r\n";
      step_ = 7;
      return Outcome::kSend;
    case 7:
      if (!InRange(code)) return Fail(code * 100 + step_, kMailUnexpectedReply);
      toSend = Message();
      step_ = 8;
      return Outcome::kSend;
    case 8:
      if (!InRange(code)) return Fail(code * 100 + step_, kMailUnexpectedReply);
      toSend = "QUIT\r\n";
      step_ = 9;
      return Outcome::kDone;
    // Reached when a reply is passed in after kDone, as step_ is then 9.
    default:
      return Fail(kMailUnexpectedFailure, kMailUnexpectedException);
  }
}

}  // namespace tabulo::web

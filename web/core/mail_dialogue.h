// The SMTP dialogue of one mail the web plug-in sends after a request, as a
// state machine: each complete reply of the mail host goes in, and out
// comes what to send next, or that the mail is done (QUIT is sent and the
// connection closed without reading its answer), or the failure to log
// (an error code with an entry of the error text list). The connection
// itself is the plug-in's.
//
// The dialogue: greeting 220 -> EHLO (HELO when refused) -> MAIL FROM (with
// BODY=8BITMIME when EHLO was accepted and 8BITMIME offered) -> RCPT TO for
// every to, cc and bcc address -> DATA -> the message (headers with To and
// Cc, never Bcc; the body with bare CRs made CRLF and lines that begin with
// "." given a second one) and "." -> QUIT.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::web {

struct MailMessage {
  std::string host;  // mail host, at most 128 characters
  std::vector<std::string> to, cc, bcc;
  std::string sender;   // at most 128 characters
  std::string subject;  // at most 254 characters
  std::string body;     // lines end in CR (the host's text) or CRLF
};

// Entries of the error text list the failures are logged with.
enum MailFailureEntry : int { kMailSendError = 1, kMailUnexpectedReply = 2, kMailUnexpectedException = 3 };
constexpr int kMailConnectionLost = -101;
constexpr int kMailUnexpectedFailure = -100;

class MailDialogue {
 public:
  enum class Outcome { kSend, kDone, kFailed };

  // `serverAddress`: this side's address text for EHLO and HELO; `date`:
  // the Date header's text (the current HTTP date when not given). CR and
  // LF are removed from the host, the addresses and the subject.
  MailDialogue(MailMessage message, std::string serverAddress, std::function<std::string()> date = {});

  // One complete reply (its first 256 bytes are read); with none (null) the
  // connection was lost. kSend and kDone fill `toSend`; kFailed fills the
  // failure's code and entry.
  Outcome OnReply(const char* reply, int length, std::string& toSend);

  int step() const { return step_; }
  int failureCode() const { return failureCode_; }
  int failureEntry() const { return failureEntry_; }

 private:
  Outcome Fail(int code, int entry);
  std::string MailFrom() const;
  std::string Message() const;
  bool NextRecipient(std::string& toSend);

  MailMessage message_;
  std::string serverAddress_;
  std::function<std::string()> date_;
  int step_ = 0;
  size_t recipient_ = 0;
  bool extendedHello_ = false;
  bool eightBitOffered_ = false;
  int failureCode_ = 0;
  int failureEntry_ = 0;
};

}  // namespace tabulo::web

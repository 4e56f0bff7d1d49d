// The mails the web plug-in sends after its requests, each over an outgoing
// connection of the HTTP server: the SMTP dialogue gets every complete reply
// of the mail host on the host's thread (the server's mail hand-off) and
// answers through the server's send path. Failures go to the error log only
// (an entry of string list 23000 and a code): the request that caused the
// mail was answered long before.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "http_server.h"
#include "mail_dialogue.h"

namespace tabulo::web {

// The error log entry of a connection that could not be started.
constexpr int kMailStartFailedEntry = 14;
constexpr uint16_t kMailPort = 25;

class MailOutbox {
 public:
  using Log = std::function<void(int entry, int code)>;
  MailOutbox(HttpServer& server, Log log) : server_(server), log_(std::move(log)) {}
  MailOutbox(const MailOutbox&) = delete;
  MailOutbox& operator=(const MailOutbox&) = delete;

  // Starts sending a message to `port` of its host: 0, or the start error
  // (logged, and the mail dropped).
  int Send(MailMessage message, uint16_t port = kMailPort);
  // The server's mail hand-off: one reply for a mail of this outbox (null
  // when its connection was lost); true when that mail is finished.
  bool OnReply(void* owner, const char* reply, int length);
  size_t Pending() const { return mails_.size(); }

 private:
  struct Mail {
    MailMessage message;
    std::unique_ptr<MailDialogue> dialogue;
  };

  HttpServer& server_;
  Log log_;
  std::list<std::unique_ptr<Mail>> mails_;
};

}  // namespace tabulo::web

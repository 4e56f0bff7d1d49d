#include "mail_client.h"

namespace tabulo::web {

int MailOutbox::Send(MailMessage message, uint16_t port) {
  auto mail = std::make_unique<Mail>();
  mail->message = std::move(message);
  Mail* owner = mail.get();
  mails_.push_back(std::move(mail));
  const int started = server_.StartOutgoingConnection(owner->message.host, port, owner);
  if (started != 0) {
    mails_.pop_back();
    if (log_) log_(kMailStartFailedEntry, started);
  }
  return started;
}

bool MailOutbox::OnReply(void* owner, const char* reply, int length) {
  auto it = mails_.begin();
  while (it != mails_.end() && it->get() != owner) ++it;
  // Not one of ours (any more): nothing will answer it.
  if (it == mails_.end()) return true;
  Mail& mail = **it;
  // This side's address is known once the connection is made, which the
  // greeting shows.
  if (!mail.dialogue)
    mail.dialogue = std::make_unique<MailDialogue>(mail.message, server_.GetServerAddressText());
  std::string toSend;
  const MailDialogue::Outcome outcome = mail.dialogue->OnReply(reply, length, toSend);
  if (!toSend.empty()) server_.SendToClient(toSend.data(), int(toSend.size()));
  if (outcome == MailDialogue::Outcome::kSend) return false;
  if (outcome == MailDialogue::Outcome::kFailed && log_)
    log_(mail.dialogue->failureEntry(), mail.dialogue->failureCode());
  mails_.erase(it);
  return true;
}

}  // namespace tabulo::web

// Mail handed to an SMTP server on this machine as one MIME message: the
// text and an attached file, each in Base64 so that their bytes (the
// text's carriage returns and line feeds among them) arrive as they were
// given. The mail system's stand-in relays through it, so that a test's
// mail server receives what a program sent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::mail {

struct RelayedMail {
  std::string from = "tabulo@localhost";
  std::vector<std::string> to, cc;  // the recipients' names, used as addresses
  std::string subject, text;
  std::string attachmentName, attachment;  // the file's name and bytes
};

// The file at `path` attached under `name`: false when it cannot be read.
bool AttachFile(RelayedMail* mail, const std::string& path, const std::string& name);
std::string EncodeBase64(const std::string& bytes);
// The message with its headers, CRLF line ends, "boundary" separating its parts.
std::string ComposeMime(const RelayedMail& mail, const std::string& boundary);
// Sends it to 127.0.0.1 at `port`: true when the server accepted it;
// otherwise `error` says which exchange failed.
bool RelayMail(const RelayedMail& mail, uint16_t port, std::string* error);

}  // namespace tabulo::mail

// The mail system's stand-in (MAPI32.DLL, Simple MAPI): MAPISendMail
// writes the call down ("send FLAGS RECIPIENTS FILES" in the file
// TABULO_MAPI_LOG names) and relays the message as MIME to the SMTP server
// on 127.0.0.1 at the port TABULO_MAPI_SMTP_PORT names; a message whose
// subject is TABULO_MAPI_REFUSED_SUBJECT is refused (MAPI_E_FAILURE), as
// is one the server does not take. Installed in a test's Wine prefix with
// the override "mapi32=n".
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mail_relay.h"

namespace {

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

void Note(const std::string& line) {
  const std::string path = Environment("TABULO_MAPI_LOG");
  if (path.empty()) return;
  if (FILE* log = std::fopen(path.c_str(), "ab")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

}  // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
  if (message == nullptr) return MAPI_E_FAILURE;
  tabulo::mail::RelayedMail mail;
  mail.subject = Text(message->lpszSubject);
  mail.text = Text(message->lpszNoteText);
  for (ULONG n = 0; n < message->nRecipCount && message->lpRecips != nullptr; ++n) {
    const MapiRecipDesc& recipient = message->lpRecips[n];
    (recipient.ulRecipClass == MAPI_CC ? mail.cc : mail.to).push_back(Text(recipient.lpszName));
  }
  if (message->nFileCount > 0 && message->lpFiles != nullptr) {
    const MapiFileDesc& file = message->lpFiles[0];
    if (!tabulo::mail::AttachFile(&mail, Text(file.lpszPathName), Text(file.lpszFileName)))
      return MAPI_E_ATTACHMENT_NOT_FOUND;
  }
  Note("send " + std::to_string(flags) + " " + std::to_string(message->nRecipCount) + " " +
       std::to_string(message->nFileCount));
  const std::string refused = Environment("TABULO_MAPI_REFUSED_SUBJECT");
  if (!refused.empty() && refused == mail.subject) return MAPI_E_FAILURE;
  std::string error;
  if (!tabulo::mail::RelayMail(mail, uint16_t(std::atoi(Environment("TABULO_MAPI_SMTP_PORT").c_str())), &error)) {
    Note("not relayed: " + error);
    return MAPI_E_FAILURE;
  }
  return SUCCESS_SUCCESS;
}

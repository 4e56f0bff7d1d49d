// The mail system's stand-in (MAPI32.DLL, Simple MAPI): MAPISendMail
// writes the call down ("send FLAGS RECIPIENTS FILES" in the file
// TABULO_MAPI_LOG names) and relays the message as MIME to the SMTP server
// on 127.0.0.1 at the port TABULO_MAPI_SMTP_PORT names; a message whose
// subject is TABULO_MAPI_REFUSED_SUBJECT is refused (MAPI_E_FAILURE), as
// is one the server does not take. MAPIAddress writes down the
// recipients it was given ("address CAPTION|LABEL|NAME;NAME...") and
// answers the names TABULO_MAPI_ADDRESS_NAMES lists (";" between them) as
// the user's choice, or MAPI_USER_ABORT when that is not set. Installed in a test's Wine prefix with
// the override "mapi32=n".
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mail_relay.h"

namespace {

std::string Environment(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

struct AddressList;
// The address lists handed out and not yet freed.
std::vector<AddressList*>& Lists() {
  static std::vector<AddressList*> lists;
  return lists;
}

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

namespace {

// The list MAPIAddress hands out, in one block MAPIFreeBuffer takes back:
// the records first, then the names they point at.
struct AddressList {
  std::vector<MapiRecipDesc> records;
  std::vector<std::string> names;
};

}  // namespace

extern "C" ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR caption, ULONG editFields, LPSTR labels, ULONG count,
                                    lpMapiRecipDesc recipients, FLAGS, ULONG, LPULONG newCount,
                                    lpMapiRecipDesc* newRecipients) {
  if (newCount == nullptr || newRecipients == nullptr || editFields > 4) return MAPI_E_FAILURE;
  std::string given;
  for (ULONG n = 0; n < count && recipients != nullptr; ++n) given += (n ? ";" : "") + Text(recipients[n].lpszName);
  Note("address " + Text(caption) + "|" + Text(labels) + "|" + given);
  *newCount = 0;
  *newRecipients = nullptr;
  const std::string chosen = Environment("TABULO_MAPI_ADDRESS_NAMES");
  if (chosen.empty()) return MAPI_USER_ABORT;
  auto* list = new AddressList;
  for (size_t start = 0; start <= chosen.size();) {
    const size_t end = std::min(chosen.find(';', start), chosen.size());
    if (end > start) list->names.push_back(chosen.substr(start, end - start));
    start = end + 1;
  }
  list->records.resize(list->names.size());
  for (size_t n = 0; n < list->names.size(); ++n) {
    list->records[n] = MapiRecipDesc{};
    list->records[n].ulRecipClass = MAPI_TO;
    list->records[n].lpszName = list->names[n].data();
  }
  // The first record's address is the block's: the list is found again
  // from it when it is freed.
  *newCount = ULONG(list->records.size());
  *newRecipients = list->records.empty() ? nullptr : list->records.data();
  if (list->records.empty()) delete list;
  else Lists().push_back(list);
  return SUCCESS_SUCCESS;
}

extern "C" ULONG WINAPI MAPIFreeBuffer(LPVOID buffer) {
  std::vector<AddressList*>& lists = Lists();
  for (size_t n = 0; n < lists.size(); ++n) {
    if (lists[n]->records.data() != buffer) continue;
    Note("free " + std::to_string(lists[n]->records.size()));
    delete lists[n];
    lists.erase(lists.begin() + long(n));
    return SUCCESS_SUCCESS;
  }
  return MAPI_E_FAILURE;
}

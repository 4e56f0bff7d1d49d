// A DDE server for the windowed tests: service "TabuloPeer" on any topic.
// It writes one line per event into the file its argument names:
// "ready", "connect SERVICE|TOPIC", "execute CONVERSATION TEXT" and
// "disconnect CONVERSATION" (the conversation as a number, the same for
// every event on it). It runs until it is ended.
#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <string>

namespace {

DWORD gInstance = 0;
FILE* gLog = nullptr;

std::string Text(HSZ name) {
  char text[256] = {};
  ::DdeQueryStringA(gInstance, name, text, sizeof text, CP_WINANSI);
  return text;
}

void Note(const std::string& line) {
  std::fprintf(gLog, "%s\n", line.c_str());
  std::fflush(gLog);
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conversation, HSZ first, HSZ second, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) {
  const std::string id = std::to_string(reinterpret_cast<uintptr_t>(conversation));
  switch (type) {
    case XTYP_CONNECT:
      Note("connect " + Text(second) + "|" + Text(first));
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE: {
      std::string text(::DdeGetData(data, nullptr, 0, 0), '\0');
      if (!text.empty()) ::DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), DWORD(text.size()), 0);
      if (!text.empty() && text.back() == '\0') text.pop_back();
      Note("execute " + id + " " + text);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    case XTYP_DISCONNECT: Note("disconnect " + id); return nullptr;
    default: return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (gLog = std::fopen(argv[1], "w")) == nullptr) return 2;
  if (::DdeInitializeA(&gInstance, Callback, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                       0) != DMLERR_NO_ERROR)
    return 1;
  HSZ service = ::DdeCreateStringHandleA(gInstance, "TabuloPeer", CP_WINANSI);
  if (::DdeNameService(gInstance, service, nullptr, DNS_REGISTER) == nullptr) return 1;
  Note("ready");
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  ::DdeNameService(gInstance, service, nullptr, DNS_UNREGISTER);
  ::DdeFreeStringHandle(gInstance, service);
  ::DdeUninitialize(gInstance);
  return 0;
}

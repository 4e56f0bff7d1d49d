// A DDE client for the plug-ins' tests: connects to "QVP_WEB" (or the
// service named by --service) and runs
// its steps in order, writing one line per step to the output file:
//   execute TEXT  -> "execute ack", "execute busy", "execute timed out"
//                    (no answer in 30 s) or "execute refused"
//   request       -> "request " and the reply (line ends shown as \r \n), or "request none"
//   poke TEXT     -> "poke ack", "poke timed out" or "poke refused"
//   settle        -> "settled" once an acknowledgement queued after the
//                    last request's data was handed to the library, or
//                    "nothing to settle" after a second (Wine's server
//                    acknowledges a request once more after its data)
// usage: dde_client [--service NAME] OUTPUT STEP...
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

std::string Shown(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else shown += c;
  }
  return shown;
}

// Hands the acknowledgements queued for the conversation's window to the
// library, waiting at most a second for one.
bool Settle(HCONV conversation) {
  CONVINFO info{};
  info.cb = sizeof info;
  if (::DdeQueryConvInfo(conversation, QID_SYNC, &info) == 0 || info.hwnd == nullptr) return false;
  const ULONGLONG deadline = ::GetTickCount64() + 1000;
  for (;;) {
    MSG message;
    bool taken = false;
    while (::PeekMessageA(&message, info.hwnd, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE)) {
      ::DispatchMessageA(&message);
      taken = true;
    }
    const ULONGLONG now = ::GetTickCount64();
    if (taken) return true;
    if (now >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_POSTMESSAGE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* serviceName = "QVP_WEB";
  if (argc > 3 && std::string(argv[1]) == "--service") {
    serviceName = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) return 2;
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  DWORD instance = 0;
  if (::DdeInitializeA(&instance, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 3;
  HSZ service = ::DdeCreateStringHandleA(instance, serviceName, CP_WINANSI);
  HSZ topic = ::DdeCreateStringHandleA(instance, "Request", CP_WINANSI);
  HSZ item = ::DdeCreateStringHandleA(instance, "Reply", CP_WINANSI);
  HCONV conversation = ::DdeConnect(instance, service, topic, nullptr);
  if (!conversation) {
    std::fprintf(out, "connect failed %u\n", ::DdeGetLastError(instance));
    std::fclose(out);
    return 4;
  }
  for (int a = 2; a < argc; ++a) {
    const std::string step = argv[a];
    if ((step == "execute" || step == "poke") && a + 1 < argc) {
      const std::string text = argv[++a];
      DWORD result = 0;
      HDDEDATA done = ::DdeClientTransaction(reinterpret_cast<BYTE*>(const_cast<char*>(text.c_str())),
                                             DWORD(text.size() + 1), conversation, step == "poke" ? item : nullptr,
                                             step == "poke" ? CF_TEXT : 0, step == "poke" ? XTYP_POKE : XTYP_EXECUTE,
                                             30000, &result);
      const UINT error = done ? DMLERR_NO_ERROR : ::DdeGetLastError(instance);
      const bool late = error == DMLERR_EXECACKTIMEOUT || error == DMLERR_POKEACKTIMEOUT;
      const char* answer = done ? "ack" : (result & DDE_FBUSY) ? "busy" : late ? "timed out" : "refused";
      std::fprintf(out, "%s %s\n", step.c_str(), answer);
    } else if (step == "settle") {
      std::fprintf(out, "%s\n", Settle(conversation) ? "settled" : "nothing to settle");
    } else if (step == "request") {
      HDDEDATA data = ::DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, 10000, nullptr);
      if (!data) {
        std::fprintf(out, "request none\n");
        continue;
      }
      DWORD size = 0;
      const auto* bytes = reinterpret_cast<const char*>(::DdeAccessData(data, &size));
      std::string text(bytes, size);
      ::DdeUnaccessData(data);
      ::DdeFreeDataHandle(data);
      const bool terminated = !text.empty() && text.back() == '\0';
      if (terminated) text.pop_back();
      std::fprintf(out, "request %s%s\n", Shown(text).c_str(), terminated ? "" : " (no terminating zero)");
    }
  }
  ::DdeDisconnect(conversation);
  ::DdeFreeStringHandle(instance, service);
  ::DdeFreeStringHandle(instance, topic);
  ::DdeFreeStringHandle(instance, item);
  ::DdeUninitialize(instance);
  std::fclose(out);
  return 0;
}

// The assisted-telephony library's stand-in (TAPI32.DLL): a request to make
// a call is written down, one line "call NUMBER|APPLICATION", in the file
// TABULO_TAPI_LOG names, and answered 0, or -2 (nobody takes requests) for
// the number TABULO_TAPI_REFUSED names. Installed in a test's Wine prefix
// with the override "tapi32=n".
#include <windows.h>

#include <cstdio>
#include <cstring>

extern "C" LONG WINAPI tapiRequestMakeCall(LPCSTR destination, LPCSTR application,
                                                                LPCSTR calledParty, LPCSTR comment) {
  char path[MAX_PATH] = {};
  if (::GetEnvironmentVariableA("TABULO_TAPI_LOG", path, MAX_PATH) > 0) {
    if (FILE* log = std::fopen(path, "ab")) {
      std::fprintf(log, "call %s|%s\n", destination != nullptr ? destination : "(none)",
                   application != nullptr ? application : "(none)");
      std::fclose(log);
    }
  }
  char refused[128] = {};
  const DWORD length = ::GetEnvironmentVariableA("TABULO_TAPI_REFUSED", refused, sizeof refused);
  constexpr LONG kNoRequestRecipient = -2;
  return length > 0 && length < sizeof refused && destination != nullptr && std::strcmp(destination, refused) == 0
             ? kNoRequestRecipient
             : 0;
}

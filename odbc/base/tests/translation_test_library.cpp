// A translation library for the tests: data-source text becomes upper case on
// its way to the driver and lower case on its way back. Option 1 makes both
// entries report a message; option 2 makes them answer one byte short.
#include <cctype>
#include <cstring>

#include "base_odbc.h"

#ifdef _WIN32
#define TRANSLATION_EXPORT extern "C" __declspec(dllexport)
#else
#define TRANSLATION_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

BOOL translate(UDWORD option, PTR in, SDWORD inLength, PTR out, SDWORD outMax, SDWORD* outLength, UCHAR* message,
               SWORD messageMax, SWORD* messageLength, int (*change)(int)) {
  if (option == 1) {
    const char* text = "option refused";
    strncpy(reinterpret_cast<char*>(message), text, static_cast<size_t>(messageMax));
    *messageLength = static_cast<SWORD>(strlen(text));
    return 0;
  }
  SDWORD n = inLength < outMax ? inLength : outMax;
  auto* source = static_cast<unsigned char*>(in);
  auto* target = static_cast<unsigned char*>(out);
  for (SDWORD i = 0; i < n; ++i) target[i] = static_cast<unsigned char>(change(source[i]));
  *outLength = option == 2 ? n - 1 : n;
  *messageLength = 0;
  return 1;
}

}  // namespace

TRANSLATION_EXPORT BOOL SQL_API SQLDataSourceToDriver(UDWORD option, SWORD, PTR in, SDWORD inLength, PTR out,
                                                      SDWORD outMax, SDWORD* outLength, UCHAR* message,
                                                      SWORD messageMax, SWORD* messageLength) {
  return translate(option, in, inLength, out, outMax, outLength, message, messageMax, messageLength, toupper);
}

TRANSLATION_EXPORT BOOL SQL_API SQLDriverToDataSource(UDWORD option, SWORD, PTR in, SDWORD inLength, PTR out,
                                                      SDWORD outMax, SDWORD* outLength, UCHAR* message,
                                                      SWORD messageMax, SWORD* messageLength) {
  return translate(option, in, inLength, out, outMax, outLength, message, messageMax, messageLength, tolower);
}

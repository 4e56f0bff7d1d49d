// Stand-in transport modules for the loader's tests, one source built as
// several modules: PARTIAL.NET exports 1, 2 and 17050 only and accepts;
// REFUSE.NET refuses NS_NetworkInit with its own text; NOVER.NET lacks
// ordinal 17050. Each counts the stops it was given in an environment
// variable, so the test sees NS_NetworkStop before the unload.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

int NS_NetworkInit(void*, uint8_t* nameBuffer, uint8_t* zone, const char*) {
#ifdef FAKE_REFUSES
  const char text[] = "refused by the test module (42)";
  nameBuffer[0] = sizeof text - 1;
  std::memcpy(nameBuffer + 1, text, sizeof text - 1);
  return 0x100;  // only the low byte counts: this is a refusal
#else
  zone[33] = 9;
  return 1;
#endif
}

void NS_NetworkStop() {
  char count[16] = "0";
  GetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", count, sizeof count);
  std::snprintf(count, sizeof count, "%d", std::atoi(count) + 1);
  SetEnvironmentVariableA("FAKE_TRANSPORT_STOPS", count);
}

int NS_NetworkVersion(uint8_t* buffer) {
  buffer[0] = 4;
  std::memcpy(buffer + 1, "fake", 4);
  return 4;
}

}  // extern "C"

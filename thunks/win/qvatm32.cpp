// QVATM32: lets 32-bit code reach the four calls of the 16-bit type-manager
// support library QVATM16 through the kernel's flat thunks. Every call goes
// through one entry with its call index; the 16-bit answer comes back
// widened to 32 bits with zeros.
//
// The library connects to the 16-bit side when it is loaded, and refuses to
// load when that fails: callers then carry on without the type manager. On
// machines without a 16-bit side, that is what always happens.
#include <windows.h>

#include <cstdint>

#include "atm_frame.h"
#include "thunk_services.h"

namespace {

// The 32-bit half of the thunk data; ThunkConnect32 fills in its target table.
ThunkDataLS32 gThunkData = {{'L', 'S', '0', '1'}, 0, nullptr, {0, 0, 0, 0}, 0, 0, 0, 0, 0};

enum CallIndex : int {
  kFontAvailable = 0,
  kClearAllForce = 1,
  kForceExactWidth = 2,
  kProperlyLoaded = 3,
};

DWORD CallSixteenBit(CallIndex index, const void* frame, DWORD frameBytes) {
  const FlatThunkTarget* targets = gThunkData.targetTable;
  if (targets == nullptr || targets[index] == nullptr) return 0;
  const WORD answer = targets[index](frame, frameBytes);
  return answer;
}

}  // namespace

extern "C" {

DWORD WINAPI QV32_ATMClearAllForce() { return CallSixteenBit(kClearAllForce, nullptr, 0); }

DWORD WINAPI QV32_ATMForceExactWidth() { return CallSixteenBit(kForceExactWidth, nullptr, 0); }

DWORD WINAPI QV32_ATMProperlyLoaded() { return CallSixteenBit(kProperlyLoaded, nullptr, 0); }

// The font name is mapped to a 16:16 address for the length of the call.
DWORD WINAPI QV32_ATMFontAvailable(const char* fontName, int32_t a, int32_t b, int32_t c,
                                   int32_t d) {
  ULONG_PTR nameCell = reinterpret_cast<ULONG_PTR>(fontName);
  SMapLS_IP_EBP_8(&nameCell);
  const thunks::AtmFontFrame frame =
      thunks::MakeAtmFontFrame(static_cast<uint32_t>(nameCell), a, b, c, d);
  const DWORD answer = CallSixteenBit(kFontAvailable, &frame, sizeof frame);
  SUnMapLS_IP_EBP_8(&nameCell);
  return answer;
}

BOOL WINAPI QVATM16_ThunkConnect32(LPSTR library16, LPSTR library32, HMODULE module,
                                   DWORD reason) {
  static char dataName[] = "QVATM16_ThunkData16";
  return ThunkConnect32(&gThunkData, dataName, library16, library32, module, reason);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH && reason != DLL_PROCESS_DETACH) return TRUE;
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  static char library16[] = "QVATM16.DLL";
  static char library32[] = "QVATM32.DLL";
  return QVATM16_ThunkConnect32(library16, library32, instance, reason);
}

}  // extern "C"

// The system environment record.
#include "xsysenv.h"

#include <windows.h>

#include "xsound.h"

// Holds the one environment record and the code that fills it. CurrentFacts asks Windows and the
// sound library, while Fill turns such facts into flag bits without any system call, so it gives
// the same result for the same facts.
XSysEnv gXSysEnv;
XSysEnv& XGetSysEnv() { return gXSysEnv; }

void XSysEnv::Fill(const Facts& facts) {
  fAppResFile = 0;
  fWindowsVersion = 0;
  fKeyboardType = 0;
  // Clears bits 0 to 19, including QuickTime, TSMgr and Japan, which Fill does not set again;
  // their setters must run after it.
  fFlags &= ~0xFFFFFu;
  bool nt = (facts.versionNumber & 0x80000000u) == 0;
  // The low byte is the major version, the next the minor: 0x0105 means 5.1 and is stored below as
  // 0x0501.
  bool win4 = (facts.versionNumber & 0xFF) >= 4;
  if (nt) fFlags |= kNT;
  if (win4 && !nt) fFlags |= kWin95;
  if (win4) fFlags |= kWin4;
  // The framework's version word: major in the high byte, minor in the low.
  fWindowsVersion = static_cast<uint16_t>(((facts.versionNumber & 0xFF) << 8) | ((facts.versionNumber >> 8) & 0xFF));
  if (facts.windows9xPlatform &&
      (facts.majorVersion > 4 || (facts.majorVersion == 4 && facts.minorVersion != 0)))
    fFlags |= kWin98;
  if (facts.majorVersion >= 5) fFlags |= kWin5;
  // Type 4 with subtype 2 gives 0x00040002.
  fKeyboardType = (facts.keyboardType << 16) | (facts.keyboardSubtype & 0xFFFF);
  fFlags |= kHelpMgr | kSoundIOMgr | kAlwaysSet;
  if (facts.waveInput) fFlags |= kSoundInputDevice;
  if (facts.waveOutput) fFlags |= kSoundOutputDevice;
  if (facts.dragManager) fFlags |= kDragMgr;
  if (!facts.monochromeScreen) fFlags |= kColorQD;
}

XSysEnv::Facts XSysEnv::CurrentFacts() {
  Facts facts{};
  facts.versionNumber = ::GetVersion();
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // On failure the version fields stay zero, so neither kWin98 nor kWin5 gets set.
  if (::GetVersionExA(&info)) {
    facts.majorVersion = info.dwMajorVersion;
    facts.minorVersion = info.dwMinorVersion;
    facts.windows9xPlatform = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  }
  facts.keyboardType = static_cast<uint32_t>(::GetKeyboardType(0));
  facts.keyboardSubtype = static_cast<uint32_t>(::GetKeyboardType(1));
  // The toolbox's sound start-up asks the wave devices; its flags are what
  // playing, recording and the sound conversions go by.
  const uint16_t sound = XSound::WinSoundInit();
  facts.waveInput = (sound & XSound::kWaveInput) != 0;
  facts.waveOutput = (sound & XSound::kWaveOutput) != 0;
  // This only looks for a module already loaded and does not load it.
  facts.dragManager = ::GetModuleHandleA("QVOLE10.DLL") != nullptr;
  HDC screen = ::GetDC(nullptr);
  facts.monochromeScreen = ::GetDeviceCaps(screen, PLANES) * ::GetDeviceCaps(screen, BITSPIXEL) == 1;
  ::ReleaseDC(nullptr, screen);
  return facts;
}

// The system environment record, filled once when the framework library is
// loaded: Windows version and family, keyboard type, and which services the
// system offers, as a set of flag bits (bits 20-31 are left alone).
#pragma once
#include <cstdint>

class XSysEnv {
 public:
  enum Bit : uint32_t {
    kSpeechMgr = 1u << 0, kComponentMgr = 1u << 1, kOSL = 1u << 2, kDragMgr = 1u << 3,
    kSoundIOMgr = 1u << 4, kAlwaysSet = 1u << 5, kSoundInputDevice = 1u << 6, kSoundOutputDevice = 1u << 7,
    kWin95 = 1u << 8, kWin98 = 1u << 9, kNT = 1u << 10, k32s = 1u << 11, kWin4 = 1u << 12, kWin5 = 1u << 13,
    kHelpMgr = 1u << 14, kColorQD = 1u << 15, kQuickTime = 1u << 16, kTSMgr = 1u << 17, kTSMTE = 1u << 18,
    kJapan = 1u << 19,
  };

  // The facts the record is built from; Fill sets bits 0-19 from them.
  struct Facts {
    uint32_t versionNumber;      // the system's packed version number (top bit set: 9x family)
    uint32_t majorVersion, minorVersion;
    bool windows9xPlatform;      // from the extended version information
    uint32_t keyboardType, keyboardSubtype;
    bool waveInput, waveOutput;
    bool dragManager;            // the OLE support library is loaded
    bool monochromeScreen;       // one plane of one bit per pixel
  };
  static Facts CurrentFacts();
  void Fill(const Facts& facts);

  int16_t GetAppResFile() const { return fAppResFile; }
  uint16_t GetWindowsVersion() const { return fWindowsVersion; }
  uint32_t GetPCkeyboardType() const { return fKeyboardType; }
  uint32_t GetFlags() const { return fFlags; }

  bool HasSpeechMgr() const { return Has(kSpeechMgr); }
  bool HasComponentMgr() const { return Has(kComponentMgr); }
  bool HasOSL() const { return Has(kOSL); }
  bool HasDragMgr() const { return Has(kDragMgr); }
  bool HasSoundIOMgr() const { return Has(kSoundIOMgr); }
  bool HasSoundInputDevice() const { return Has(kSoundInputDevice); }
  bool HasSoundOutputDevice() const { return Has(kSoundOutputDevice); }
  bool HasWin95() const { return Has(kWin95); }
  bool HasWin98() const { return Has(kWin98); }
  bool HasNT() const { return Has(kNT); }
  bool Has32s() const { return Has(k32s); }
  bool HasWin4() const { return Has(kWin4); }
  bool HasWin5() const { return Has(kWin5); }
  bool HasHelpMgr() const { return Has(kHelpMgr); }
  bool HasColorQD() const { return Has(kColorQD); }
  bool HasQuickTime() const { return Has(kQuickTime); }
  bool HasTSMgr() const { return Has(kTSMgr); }
  bool HasTSMTE() const { return Has(kTSMTE); }
  bool IsJapan() const { return Has(kJapan); }
  void SetQuickTime(bool on) { Set(kQuickTime, on); }
  void SetTSMgr(bool on) { Set(kTSMgr, on); }
  void SetJapan(bool on) { Set(kJapan, on); }

 private:
  bool Has(uint32_t bit) const { return (fFlags & bit) != 0; }
  void Set(uint32_t bit, bool on) { fFlags = on ? (fFlags | bit) : (fFlags & ~bit); }
  int16_t fAppResFile = 0;
  uint16_t fWindowsVersion = 0;
  uint32_t fKeyboardType = 0;
  uint32_t fFlags = 0;
};

extern XSysEnv gXSysEnv;
XSysEnv& XGetSysEnv();

// Registry access. All settings live below one root under HKEY_CURRENT_USER,
// "Software\" followed by three names each ended by "\" (the application's
// registry is rooted by strings 24110-24112 of the resource library).
// Sub-key paths are appended to the root unchanged; an empty one names the
// root. Reads only open keys; writes, ReadSection and GetAppRegString create
// them. Nothing raises or shows a message: reads fall back to the caller's
// default and report false, writes report false. Text values are REG_SZ (text
// and NUL), numbers REG_DWORD.
#pragma once
#include <afxwin.h>

#include "core/xstring.h"

// The owner of one open key (closed on destruction). Results are Win32 codes.
class CWinRegKey {
 public:
  CWinRegKey() = default;
  ~CWinRegKey() { Close(); }
  CWinRegKey(const CWinRegKey&) = delete;
  CWinRegKey& operator=(const CWinRegKey&) = delete;

  operator HKEY() const { return fKey; }
  void Attach(HKEY key) { fKey = key; }
  HKEY Detach() {
    HKEY key = fKey;
    fKey = nullptr;
    return key;
  }

  LONG Open(HKEY parent, LPCSTR subKey, REGSAM access = KEY_ALL_ACCESS);
  LONG Create(HKEY parent, LPCSTR subKey, LPSTR keyClass = nullptr, DWORD options = 0,
              REGSAM access = KEY_ALL_ACCESS, LPSECURITY_ATTRIBUTES security = nullptr,
              LPDWORD disposition = nullptr);
  LONG Close();
  LONG QueryValue(DWORD& value, LPCSTR valueName);
  LONG QueryValue(LPSTR buffer, LPCSTR valueName, DWORD* size);  // null buffer: the size needed
  LONG SetValue(DWORD value, LPCSTR valueName);
  LONG SetValue(LPCSTR text, LPCSTR valueName);
  static LONG SetValue(HKEY parent, LPCSTR subKey, LPCSTR text, LPCSTR valueName);
  LONG SetKeyValue(LPCSTR subKey, LPCSTR text, LPCSTR valueName);
  LONG DeleteSubKey(LPCSTR subKey);
  LONG DeleteValue(LPCSTR valueName);
  LONG RecurseDeleteKey(LPCSTR subKey);

 private:
  HKEY fKey = nullptr;
};

class XRegistry {
 public:
  void SetRoot(const char* first, const char* second, const char* third);
  const XCString& GetRoot() const { return fRoot; }

  bool Read(const char* subKey, const char* valueName, XCString& out, const char* defaultText = nullptr);
  bool ReadSize(const char* subKey, const char* valueName, XCString& out, uint32_t& size,
                const char* defaultText = nullptr);
  bool Read(const char* subKey, const char* valueName, int32_t& out, int32_t defaultValue);
  bool Write(const char* subKey, const char* valueName, const char* text);
  bool Write(const char* subKey, const char* valueName, int32_t value);
  bool ReadAndClear(const char* subKey, const char* valueName, XCString& out, const char* defaultText = nullptr);
  bool Append(const char* subKey, const char* valueName, const char* text);
  // The value names of the sub-key, each ended by a NUL, then one more NUL;
  // returns the bytes before that final NUL.
  int32_t ReadSection(const char* subKey, char* buffer, int32_t size, const char* defaultText = nullptr);

  // The callback the toolbox library reads application settings through;
  // returns the length of the text placed in the buffer.
  static int32_t GetAppRegString(const char* subKey, const char* valueName, const char* defaultText, char* buffer,
                                 int32_t size);
  int32_t GetAppRegStringImp(const char* subKey, const char* valueName, const char* defaultText, char* buffer,
                             int32_t size);

 private:
  XCString Path(const char* subKey) const { return fRoot + (subKey != nullptr ? subKey : ""); }
  XCString fRoot;
};

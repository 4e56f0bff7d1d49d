// Registry access below the application's root key.
#include "xregistry.h"

#include "xapp.h"

#include <cstring>
#include <vector>

// Wraps the Win32 registry calls in an object that owns one key handle, and builds on it the
// reading and writing of settings below a root path in HKEY_CURRENT_USER. A settings call joins
// root and sub-key, opens or creates that key for the length of the call, and lets the destructor
// close it. SetRoot has to come first, since until then the path is the bare sub-key. A missing
// key, a missing value and a failed call look alike to a reader: each yields the caller's default.
LONG CWinRegKey::Open(HKEY parent, LPCSTR subKey, REGSAM access) {
  HKEY key = nullptr;
  LONG result = ::RegOpenKeyExA(parent, subKey, 0, access, &key);
  if (result == ERROR_SUCCESS) {
    // The old key is closed only after the new one is open, so a failure leaves the object as it
    // was, and parent may be the very key held here.
    Close();
    fKey = key;
  }
  return result;
}

LONG CWinRegKey::Create(HKEY parent, LPCSTR subKey, LPSTR keyClass, DWORD options, REGSAM access,
                        LPSECURITY_ATTRIBUTES security, LPDWORD disposition) {
  HKEY key = nullptr;
  DWORD created = 0;
  LONG result = ::RegCreateKeyExA(parent, subKey, 0, keyClass, options, access, security, &key, &created);
  // Written on failure too, where it is 0, neither of the two dispositions Windows reports.
  if (disposition != nullptr) *disposition = created;
  if (result == ERROR_SUCCESS) {
    Close();
    fKey = key;
  }
  return result;
}

LONG CWinRegKey::Close() {
  LONG result = ERROR_SUCCESS;
  if (fKey != nullptr) result = ::RegCloseKey(fKey);
  // Clearing the handle makes a second Close, or the destructor after one, a harmless success.
  fKey = nullptr;
  return result;
}

LONG CWinRegKey::QueryValue(DWORD& value, LPCSTR valueName) {
  DWORD type = 0, size = sizeof(DWORD), data = 0;
  LONG result = ::RegQueryValueExA(fKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
  if (result != ERROR_SUCCESS) return result;
  // The size is what decides, not the type: a shorter value would fill only part of data. The
  // caller's variable is written only on success.
  if (size != sizeof(DWORD)) return ERROR_INVALID_DATA;
  value = data;
  return ERROR_SUCCESS;
}

// On entry size holds the room in bytes, on return the bytes stored. The text comes as it was
// stored, perhaps without a NUL, so callers must end it themselves.
LONG CWinRegKey::QueryValue(LPSTR buffer, LPCSTR valueName, DWORD* size) {
  DWORD type = 0;
  return ::RegQueryValueExA(fKey, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), size);
}

LONG CWinRegKey::SetValue(DWORD value, LPCSTR valueName) {
  return ::RegSetValueExA(fKey, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG CWinRegKey::SetValue(LPCSTR text, LPCSTR valueName) {
  // The stored size includes the NUL, so "abc" takes 4 bytes; text must not be null.
  return ::RegSetValueExA(fKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG CWinRegKey::SetValue(HKEY parent, LPCSTR subKey, LPCSTR text, LPCSTR valueName) {
  CWinRegKey key;
  LONG result = key.Create(parent, subKey);
  return result == ERROR_SUCCESS ? key.SetValue(text, valueName) : result;
}

LONG CWinRegKey::SetKeyValue(LPCSTR subKey, LPCSTR text, LPCSTR valueName) {
  return SetValue(fKey, subKey, text, valueName);
}

LONG CWinRegKey::DeleteSubKey(LPCSTR subKey) { return ::RegDeleteKeyA(fKey, subKey); }
LONG CWinRegKey::DeleteValue(LPCSTR valueName) { return ::RegDeleteValueA(fKey, valueName); }

// Empties the sub-key depth first, then deletes it, because Windows does not delete a key that
// still has sub-keys. The first failure below stops the work, and what was deleted by then stays
// deleted.
LONG CWinRegKey::RecurseDeleteKey(LPCSTR subKey) {
  CWinRegKey key;
  LONG result = key.Open(fKey, subKey, KEY_ALL_ACCESS);
  if (result != ERROR_SUCCESS) return result;
  char name[256];
  for (;;) {
    DWORD nameLength = sizeof name;
    // The index stays 0 because each pass deletes the key it found and the next one moves up;
    // counting on would skip keys.
    if (::RegEnumKeyExA(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    result = key.RecurseDeleteKey(name);
    if (result != ERROR_SUCCESS) return result;
  }
  key.Close();
  return DeleteSubKey(subKey);
}

// ---------------------------------------------------------------------------
// XRegistry.

void XRegistry::SetRoot(const char* first, const char* second, const char* third) {
  // The names "A", "B" and "C" give "Software\A\B\C\"; the closing backslash lets Path append a
  // sub-key directly.
  fRoot = "Software\\";
  for (const char* name : {first, second, third}) {
    fRoot += name;
    fRoot += '\\';
  }
}

namespace {

// Reads a text value: the stored bytes up to the first NUL (a value written
// without one still ends inside its size).
bool ReadText(HKEY key, const char* valueName, XCString& out, DWORD& storedSize) {
  CWinRegKey wrapper;
  // The key is only borrowed: without the Detach below, the wrapper's destructor would close it
  // and the caller would close it again.
  wrapper.Attach(key);
  DWORD size = 0;
  LONG result = wrapper.QueryValue(nullptr, valueName, &size);
  if (result == ERROR_SUCCESS) {
    // The extra byte gives a valid pointer for an empty value. Should the value grow between the
    // two queries, the second one fails and out stays untouched.
    std::vector<char> buffer(size + 1, '\0');
    DWORD readSize = size;
    result = wrapper.QueryValue(buffer.data(), valueName, &readSize);
    if (result == ERROR_SUCCESS) {
      storedSize = readSize;
      out = XCString(buffer.data(), static_cast<int>(strnlen(buffer.data(), readSize)));
    }
  }
  wrapper.Detach();
  return result == ERROR_SUCCESS;
}

// Copies the default (at most size - 1 characters and a NUL); its length, or
// 0 and an empty buffer without one.
int32_t CopyDefault(const char* defaultText, char* buffer, int32_t size) {
  // The size must be at least 1, which the callers check. With size 4, "abcdef" becomes "abc" and
  // 3 is returned.
  int32_t length = defaultText != nullptr ? static_cast<int32_t>(strnlen(defaultText, static_cast<size_t>(size - 1))) : 0;
  std::memcpy(buffer, defaultText != nullptr ? defaultText : "", static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

}  // namespace

bool XRegistry::ReadSize(const char* subKey, const char* valueName, XCString& out, uint32_t& size,
                         const char* defaultText) {
  CWinRegKey key;
  DWORD storedSize = 0;
  if (key.Open(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS && ReadText(key, valueName, out, storedSize)) {
    // This is the raw byte count, with the NUL if one was stored: a stored "abc" gives 4, while
    // the same text as default gives 3.
    size = storedSize;
    return true;
  }
  out = defaultText;
  size = defaultText != nullptr ? static_cast<uint32_t>(std::strlen(defaultText)) : 0;
  return false;
}

bool XRegistry::Read(const char* subKey, const char* valueName, XCString& out, const char* defaultText) {
  uint32_t size;
  return ReadSize(subKey, valueName, out, size, defaultText);
}

bool XRegistry::Read(const char* subKey, const char* valueName, int32_t& out, int32_t defaultValue) {
  CWinRegKey key;
  DWORD value = 0;
  if (key.Open(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS &&
      key.QueryValue(value, valueName) == ERROR_SUCCESS) {
    // The cast undoes the one in Write, so -1 is stored as 0xFFFFFFFF and comes back as -1.
    out = static_cast<int32_t>(value);
    return true;
  }
  out = defaultValue;
  return false;
}

bool XRegistry::Write(const char* subKey, const char* valueName, const char* text) {
  CWinRegKey key;
  return key.Create(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS &&
         key.SetValue(text != nullptr ? text : "", valueName) == ERROR_SUCCESS;
}

bool XRegistry::Write(const char* subKey, const char* valueName, int32_t value) {
  CWinRegKey key;
  return key.Create(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS &&
         key.SetValue(static_cast<DWORD>(value), valueName) == ERROR_SUCCESS;
}

bool XRegistry::ReadAndClear(const char* subKey, const char* valueName, XCString& out, const char* defaultText) {
  bool read = Read(subKey, valueName, out, defaultText);
  // The value is emptied, not deleted, so the next read succeeds with an empty text instead of
  // returning the default.
  if (read) Write(subKey, valueName, "");
  return read;
}

bool XRegistry::Append(const char* subKey, const char* valueName, const char* text) {
  XCString value;
  // A missing value reads as empty text, so the first Append creates it.
  Read(subKey, valueName, value);
  value += text;
  return Write(subKey, valueName, value);
}

int32_t XRegistry::ReadSection(const char* subKey, char* buffer, int32_t size, const char* defaultText) {
  if (buffer == nullptr || size <= 0) return 0;
  int32_t used = 0;
  CWinRegKey key;
  if (size >= 2 && key.Create(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      int32_t room = size - used - 1;  // one byte stays for the final NUL
      // A name needs room for at least one character and its own NUL.
      if (room <= 1) break;
      DWORD nameLength = static_cast<DWORD>(room);
      if (::RegEnumValueA(key, index, buffer + used, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      // Windows returns the length without the NUL, hence the 1. With size 10, the names "ab" and
      // "cd" move used to 3 and then 6, and the final NUL goes to index 6. A name that does not
      // fit ends the list.
      used += static_cast<int32_t>(nameLength) + 1;
    }
  }
  buffer[used] = '\0';
  if (used > 0) return used;
  return CopyDefault(defaultText, buffer, size);
}

int32_t XRegistry::GetAppRegString(const char* subKey, const char* valueName, const char* defaultText,
                                   char* buffer, int32_t size) {
  XRegistry* registry = XGetAppRegistry();
  if (registry != nullptr) return registry->GetAppRegStringImp(subKey, valueName, defaultText, buffer, size);
  return buffer != nullptr && size > 0 ? CopyDefault(defaultText, buffer, size) : 0;
}

int32_t XRegistry::GetAppRegStringImp(const char* subKey, const char* valueName, const char* defaultText,
                                      char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  CWinRegKey key;
  // Without a root nothing is read: keys are never made outside the application's.
  if (!fRoot.IsEmpty() && key.Create(HKEY_CURRENT_USER, Path(subKey)) == ERROR_SUCCESS) {
    DWORD readSize = static_cast<DWORD>(size);
    // A value larger than the buffer makes the query fail, so the caller gets the default and not
    // a shortened text.
    if (key.QueryValue(buffer, valueName, &readSize) == ERROR_SUCCESS) {
      // The stored size counts the NUL; keep the buffer terminated either way.
      int32_t length = readSize > 0 ? static_cast<int32_t>(readSize) - 1 : 0;
      if (length >= size) length = size - 1;
      buffer[length] = '\0';
      return static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(length)));
    }
  }
  return CopyDefault(defaultText, buffer, size);
}

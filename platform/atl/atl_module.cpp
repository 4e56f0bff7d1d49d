// The server module: object map, lock count, class objects, registration.
#include "atl_module.h"

#include "com_objects.h"
#include "registry_script.h"

namespace tabulo::atl {
namespace {

// Null until the first Init. Term leaves it set, so Current() can still return the module
// afterwards.
Module* gModule = nullptr;

// Accepts the short and the long spelling, in capitals as written. An unknown name gives null,
// which makes UpdateRegistryFromResource fail.
HKEY RootKey(const std::wstring& name) {
  if (name == L"HKCR" || name == L"HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == L"HKCU" || name == L"HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (name == L"HKLM" || name == L"HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == L"HKU" || name == L"HKEY_USERS") return HKEY_USERS;
  if (name == L"HKCC" || name == L"HKEY_CURRENT_CONFIG") return HKEY_CURRENT_CONFIG;
  return nullptr;
}

LONG SetValue(HKEY key, const ScriptValue& value) {
  // A null name addresses the key's default value.
  const wchar_t* name = value.name.empty() ? nullptr : value.name.c_str();
  if (value.kind == L'd') {
    // Read as decimal up to the first character that is no digit: "12" gives 12, while "0x10"
    // gives 0.
    DWORD number = DWORD(std::wcstoul(value.text.c_str(), nullptr, 10));
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  }
  // Other kinds are stored as text. The registry wants the size in bytes with the terminator:
  // "abc" takes (3 + 1) * 2 = 8.
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                          DWORD((value.text.size() + 1) * sizeof(wchar_t)));
}

// Writes depth first and stops at the first failure; keys written before it stay.
bool WriteKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& item : keys) {
    // The result is ignored because a key that does not exist yet is no error here. A forceRemove
    // key is made anew below, a deleteOnly key is not.
    if (item.forceRemove || item.deleteOnly) ::RegDeleteTreeW(parent, item.name.c_str());
    if (item.deleteOnly) continue;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(parent, item.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return false;
    bool ok = true;
    // After a failure the remaining values and subkeys are skipped, but control still reaches the
    // close, so the handle is not leaked.
    for (const ScriptValue& value : item.values) ok = ok && SetValue(key, value) == ERROR_SUCCESS;
    ok = ok && WriteKeys(key, item.subKeys);
    ::RegCloseKey(key);
    if (!ok) return false;
  }
  return true;
}

// Unregistering removes what the script made, keeping NoRemove keys (and
// what other servers put under them).
void RemoveKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& item : keys) {
    // Without noRemove the whole subtree goes, even parts the script never named. With it, the key
    // and its values stay and the script's subkeys are treated in turn.
    if (!item.noRemove) {
      ::RegDeleteTreeW(parent, item.name.c_str());
      continue;
    }
    HKEY key = nullptr;
    // A key that cannot be opened is passed over, and its siblings are still handled.
    if (::RegOpenKeyExW(parent, item.name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
    RemoveKeys(key, item.subKeys);
    ::RegCloseKey(key);
  }
}

// RegCreateKeyExW makes missing keys along the path and opens existing ones, so callers need not
// create parents first. A null name sets the default value.
LONG SetText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  HKEY key = nullptr;
  LONG result = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  result = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return result;
}

}  // namespace

std::wstring GuidText(REFGUID guid) {
  // The registry form has 38 characters, 32 digits, 4 hyphens and 2 braces, so 40 leaves room for
  // the terminator.
  wchar_t text[40] = {};
  ::StringFromGUID2(guid, text, 40);
  return text;
}

Module* Module::Current() { return gModule; }

HRESULT Module::Init(ObjectEntry* map, HINSTANCE instance, const GUID& typeLibrary) {
  fMap = map;
  fInstance = instance;
  fTypeLibrary = typeLibrary;
  ::InitializeCriticalSection(&fObjectMapLock);
  ::InitializeCriticalSection(&fTypeInfoLock);
  ::InitializeCriticalSection(&fStaticDataLock);
  fStarted = true;
  gModule = this;
  // The start-up calls come last, when the locks exist and Current() answers, so they may already
  // use AddTermFunc or TypeInfoOf.
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry)
    if (entry->objectMain != nullptr) entry->objectMain(true);
  return S_OK;
}

void Module::Term() {
  // Makes a second Term, or one without Init, do nothing; the critical sections must not be
  // deleted twice.
  if (!fStarted) return;
  // Revoking comes before the release below, so that COM stops handing out the class objects
  // first.
  RevokeClassObjects();
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry) {
    if (entry->classObject != nullptr) entry->classObject->Release();
    entry->classObject = nullptr;
    if (entry->objectMain != nullptr) entry->objectMain(false);
  }
  // Last added, first run, so a callback can still use what was set up before its own
  // registration.
  for (auto it = fTermFuncs.rbegin(); it != fTermFuncs.rend(); ++it) it->first(it->second);
  fTermFuncs.clear();
  // Gives back the references TypeInfoOf stored, which ends the validity of pointers it handed out
  // without a reference of their own.
  for (auto& [name, info] : fTypeInfos) info->Release();
  fTypeInfos.clear();
  if (fLibrary != nullptr) fLibrary->Release();
  fLibrary = nullptr;
  ::DeleteCriticalSection(&fObjectMapLock);
  ::DeleteCriticalSection(&fTypeInfoLock);
  ::DeleteCriticalSection(&fStaticDataLock);
  // Still the current module: objects that clients held may be released
  // as COM ends, after this.
  fStarted = false;
}

// Returns the new count, so a derived module can recognise the first lock by 1 and the last unlock
// by 0.
LONG Module::Lock() { return ::InterlockedIncrement(&fLocks); }
LONG Module::Unlock() { return ::InterlockedDecrement(&fLocks); }

std::wstring Module::ModulePath() const {
  wchar_t path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameW(fInstance, path, MAX_PATH);
  // GetModuleFileNameW returns 0 on failure and MAX_PATH when the path was cut off. Both give an
  // empty string instead of a partial path.
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

void Module::AddTermFunc(void (*callback)(void*), void* data) {
  ::EnterCriticalSection(&fStaticDataLock);
  fTermFuncs.emplace_back(callback, data);
  ::LeaveCriticalSection(&fStaticDataLock);
}

HRESULT Module::RegisterServer(bool withTypeLibrary) {
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry) {
    // The first failure ends the registration; classes registered before it stay registered.
    HRESULT result = entry->updateRegistry(TRUE);
    if (FAILED(result)) return result;
  }
  if (!withTypeLibrary) return S_OK;
  ITypeLib* library = nullptr;
  // Loading with REGKIND_REGISTER is what registers the library. The interface is not needed
  // afterwards and is released.
  HRESULT result = ::LoadTypeLibEx(ModulePath().c_str(), REGKIND_REGISTER, &library);
  if (library != nullptr) library->Release();
  return result;
}

HRESULT Module::UnregisterServer(bool withTypeLibrary) {
  // Results are ignored, so one class that fails does not keep the others registered.
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry) entry->updateRegistry(FALSE);
  // The version 1.0, the neutral language and the 64-bit system must match the embedded library.
  // Its GUID comes from Init, which must have run.
  return withTypeLibrary ? ::UnRegisterTypeLib(fTypeLibrary, 1, 0, LOCALE_NEUTRAL, SYS_WIN64) : S_OK;
}

HRESULT Module::RegisterClassObjects(DWORD context, DWORD flags) {
  HRESULT result = S_OK;
  ::EnterCriticalSection(&fObjectMapLock);
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry) {
    // Skips classes without a creation function and those that already have a class object, so a
    // repeated call does not register them twice.
    if (entry->createInstance == nullptr || entry->classObject != nullptr) continue;
    entry->classObject = NewClassFactory(entry->createInstance);
    result = ::CoRegisterClassObject(*entry->clsid, entry->classObject, context, flags, &entry->cookie);
    // Leaves the loop instead of returning, so that the critical section is released.
    if (FAILED(result)) break;
  }
  ::LeaveCriticalSection(&fObjectMapLock);
  return result;
}

HRESULT Module::RevokeClassObjects() {
  ::EnterCriticalSection(&fObjectMapLock);
  for (ObjectEntry* entry = fMap; entry != nullptr && entry->clsid != nullptr; ++entry) {
    // A cookie of 0 means not registered. Clearing it lets Term call this again after an explicit
    // revoke; the class object itself is released in Term.
    if (entry->cookie != 0) ::CoRevokeClassObject(entry->cookie);
    entry->cookie = 0;
  }
  ::LeaveCriticalSection(&fObjectMapLock);
  return S_OK;
}

HRESULT Module::UpdateRegistryFromResource(UINT id, BOOL doRegister,
                                           const std::map<std::wstring, std::wstring>& variables) {
  HRSRC found = ::FindResourceW(fInstance, MAKEINTRESOURCEW(id), L"REGISTRY");
  HGLOBAL loaded = found != nullptr ? ::LoadResource(fInstance, found) : nullptr;
  // A null from any step is passed on to the single check below. Resource memory belongs to the
  // module and needs no freeing.
  const char* bytes = loaded != nullptr ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  if (bytes == nullptr) return E_FAIL;
  // The script is stored as ANSI text.
  DWORD size = ::SizeofResource(fInstance, found);
  // The first conversion just counts the characters, the second fills the string. As the byte
  // length is given, no terminator is counted.
  std::wstring script(size_t(::MultiByteToWideChar(CP_ACP, 0, bytes, int(size), nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes, int(size), script.data(), int(script.size()));
  std::map<std::wstring, std::wstring> all = variables;
  // Set after copying the caller's variables, so the module's path wins over a MODULE entry of
  // theirs.
  all[L"MODULE"] = ModulePath();
  std::vector<ScriptRoot> roots;
  if (!ParseRegistryScript(script, all, &roots, nullptr)) return E_FAIL;
  for (const ScriptRoot& root : roots) {
    HKEY key = RootKey(root.root);
    if (key == nullptr) return E_FAIL;
    if (doRegister) {
      // Roots are handled in script order, and a failure does not undo the ones already written.
      if (!WriteKeys(key, root.keys)) return E_FAIL;
    } else {
      RemoveKeys(key, root.keys);
    }
  }
  return S_OK;
}

HRESULT Module::UpdateRegistryClass(const CLSID& clsid, const wchar_t* progId, const wchar_t* independentProgId,
                                    UINT descriptionId, bool apartment, BOOL doRegister) {
  const std::wstring classKey = L"CLSID\\" + GuidText(clsid);
  // Keys that are already gone do not matter: the results are ignored and unregistering reports
  // success.
  if (!doRegister) {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, progId);
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, independentProgId);
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey.c_str());
    return S_OK;
  }
  // Zeroed, so a string that cannot be loaded leaves an empty description and registration
  // continues.
  wchar_t description[256] = {};
  ::LoadStringW(fInstance, descriptionId, description, 256);
  const std::wstring clsidText = GuidText(clsid), progIdKey = progId, independentKey = independentProgId;
  // From here on result holds the first error, and each later step runs just while there is none.
  LONG result = SetText(HKEY_CLASSES_ROOT, progIdKey, nullptr, description);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, progIdKey + L"\\CLSID", nullptr, clsidText);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, independentKey, nullptr, description);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, independentKey + L"\\CLSID", nullptr, clsidText);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, independentKey + L"\\CurVer", nullptr, progIdKey);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, classKey, nullptr, description);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, classKey + L"\\ProgID", nullptr, progIdKey);
  if (result == ERROR_SUCCESS)
    result = SetText(HKEY_CLASSES_ROOT, classKey + L"\\VersionIndependentProgID", nullptr, independentKey);
  if (result == ERROR_SUCCESS) result = SetText(HKEY_CLASSES_ROOT, classKey + L"\\LocalServer32", nullptr, ModulePath());
  if (result == ERROR_SUCCESS && apartment)
    result = SetText(HKEY_CLASSES_ROOT, classKey + L"\\LocalServer32", L"ThreadingModel", L"Apartment");
  // Turns the Win32 code into an HRESULT; ERROR_SUCCESS becomes S_OK.
  return HRESULT_FROM_WIN32(result);
}

HRESULT Module::TypeInfoOf(REFGUID guid, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  ::EnterCriticalSection(&fTypeInfoLock);
  HRESULT result = S_OK;
  const std::wstring key = GuidText(guid);
  auto found = fTypeInfos.find(key);
  if (found != fTypeInfos.end()) {
    *info = found->second;
  } else {
    // The library is loaded at the first miss and kept until Term. REGKIND_NONE loads it without
    // touching the registry.
    if (fLibrary == nullptr) result = ::LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &fLibrary);
    if (SUCCEEDED(result)) result = fLibrary->GetTypeInfoOfGuid(guid, info);
    // Successes alone are remembered, so a failed lookup is tried again next time. The map holds
    // the one reference; a caller that keeps the pointer beyond Term needs its own AddRef.
    if (SUCCEEDED(result)) fTypeInfos[key] = *info;
  }
  ::LeaveCriticalSection(&fTypeInfoLock);
  return result;
}

}  // namespace tabulo::atl

// The class-template library's server module, as far as an executable
// automation server needs it: the object map with each class's registration,
// creation and start-up call; the module's lock count, which keeps the
// server alive; the class objects registered with COM; the registrar that
// writes the server's keys from a script resource; and the type information
// of the type library embedded in the module.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>
#include <vector>

namespace tabulo::atl {

// One creatable (or only registered) class of the server.
struct ObjectEntry {
  const CLSID* clsid;
  HRESULT (*updateRegistry)(BOOL doRegister);
  HRESULT (*createInstance)(REFIID iid, void** object);  // null: not made by a class object
  void (*objectMain)(bool starting);                      // null: nothing to do
  IUnknown* classObject = nullptr;
  DWORD cookie = 0;
};

class Module {
 public:
  virtual ~Module() = default;
  // The map ends with an entry whose clsid is null. `typeLibrary` names the
  // library embedded as resource 1 of type TYPELIB.
  HRESULT Init(ObjectEntry* map, HINSTANCE instance, const GUID& typeLibrary);
  // Revokes and releases the class objects, gives each entry its shut-down
  // call, runs the termination callbacks and forgets the type information.
  void Term();

  // Objects and clients that keep the server alive. The derived module's
  // versions decide what the first lock and the last unlock mean.
  virtual LONG Lock();
  virtual LONG Unlock();
  LONG LockCount() const { return fLocks; }

  // Every entry's registration, then the type library's.
  HRESULT RegisterServer(bool withTypeLibrary);
  HRESULT UnregisterServer(bool withTypeLibrary);
  HRESULT RegisterClassObjects(DWORD context, DWORD flags);
  HRESULT RevokeClassObjects();

  // The registrar script of resource `id` (type REGISTRY), with %MODULE%
  // (the module's path) and the caller's variables replaced.
  HRESULT UpdateRegistryFromResource(UINT id, BOOL doRegister,
                                     const std::map<std::wstring, std::wstring>& variables = {});
  // A class's keys: its CLSID with its description, ProgIDs and local
  // server path; the two ProgIDs naming it; the description is string
  // `descriptionId` of the module.
  HRESULT UpdateRegistryClass(const CLSID& clsid, const wchar_t* progId, const wchar_t* independentProgId,
                              UINT descriptionId, bool apartment, BOOL doRegister);

  // The type information of an interface or class of the embedded library;
  // the module keeps the reference.
  HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** info);
  HINSTANCE Instance() const { return fInstance; }
  std::wstring ModulePath() const;
  void AddTermFunc(void (*callback)(void*), void* data);

  static Module* Current();

 private:
  ObjectEntry* fMap = nullptr;
  HINSTANCE fInstance = nullptr;
  GUID fTypeLibrary{};
  volatile LONG fLocks = 0;
  ITypeLib* fLibrary = nullptr;
  std::map<std::wstring, ITypeInfo*> fTypeInfos;
  std::vector<std::pair<void (*)(void*), void*>> fTermFuncs;
  // The object map's, the type information's and the static data's.
  CRITICAL_SECTION fObjectMapLock{}, fTypeInfoLock{}, fStaticDataLock{};
  bool fStarted = false;
};

// A GUID in registry form, "{...}".
std::wstring GuidText(REFGUID guid);

}  // namespace tabulo::atl

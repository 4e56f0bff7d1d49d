// The pieces every automation class of the server is made of: reference
// counting that holds the module's lock while the object lives, late-bound
// calls answered from the embedded type library, the error-information
// query, the class object that makes instances, and the enumerator of
// VARIANTs that collections hand out.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "atl_module.h"

namespace tabulo::atl {

// An object's reference count; the module is locked from construction to
// destruction, so the server lives while any of its objects does.
class ObjectLife {
 public:
  ObjectLife() { Module::Current()->Lock(); }
  virtual ~ObjectLife() { Module::Current()->Unlock(); }
  ObjectLife(const ObjectLife&) = delete;
  ObjectLife& operator=(const ObjectLife&) = delete;

 protected:
  ULONG AddRefCount() { return ULONG(::InterlockedIncrement(&fRefs)); }
  ULONG ReleaseCount() {
    LONG left = ::InterlockedDecrement(&fRefs);
    if (left == 0) delete this;
    return ULONG(left);
  }

 private:
  volatile LONG fRefs = 0;
};

// IDispatch for a dual interface `Interface` whose IID is `*kIid`: names and
// calls go through the type information of the module's library.
template <class Interface, const IID* kIid>
class DispatchImpl : public Interface, public ISupportErrorInfo, protected ObjectLife {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == *kIid) {
      *object = static_cast<Interface*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefCount(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseCount(); }

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    HRESULT result = Module::Current()->TypeInfoOf(*kIid, info);
    if (SUCCEEDED(result)) (*info)->AddRef();
    return result;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    ITypeInfo* info = nullptr;
    HRESULT result = Module::Current()->TypeInfoOf(*kIid, &info);
    return SUCCEEDED(result) ? info->GetIDsOfNames(names, count, ids) : result;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) override {
    ITypeInfo* info = nullptr;
    HRESULT found = Module::Current()->TypeInfoOf(*kIid, &info);
    if (FAILED(found)) return found;
    return info->Invoke(static_cast<Interface*>(this), id, flags, parameters, result, exception, argumentError);
  }
  // Error information is given for this interface alone.
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override { return iid == *kIid ? S_OK : S_FALSE; }
};

// A new object of class T answering `iid` (freed again when it does not):
// the creator of an object map entry.
template <class T>
HRESULT CreateObject(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  T* made = new T;
  made->AddRef();
  HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

// Sets the thread's error information for a failure of interface `iid`
// and returns `result`.
HRESULT ReportError(REFIID iid, const std::wstring& description, HRESULT result);

// The class object of an entry: makes instances, locks the server on request.
IUnknown* NewClassFactory(HRESULT (*create)(REFIID iid, void** object));

// A standard enumerator owning its copy of `items` (which it clears); it
// holds the module's lock while it lives.
HRESULT NewVariantEnumerator(std::vector<VARIANT>* items, IUnknown** enumerator);

}  // namespace tabulo::atl

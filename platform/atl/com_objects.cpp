// The class object, the VARIANT enumerator and error information.
#include "com_objects.h"

namespace tabulo::atl {
namespace {

// Hands creation to a function pointer, so one class serves every creator with this signature. The
// count starts at 1: the pointer NewClassFactory returns already carries the caller's reference,
// and the Release that brings the count to 0 deletes the object.
class ClassFactory : public IClassFactory {
 public:
  explicit ClassFactory(HRESULT (*create)(REFIID, void**)) : fCreate(create) {}
  virtual ~ClassFactory() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  // The class object lives as long as the module keeps it registered; its
  // references do not keep the server alive.
  STDMETHODIMP_(ULONG) AddRef() override { return ULONG(::InterlockedIncrement(&fRefs)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because fRefs is gone once the object has deleted itself.
    LONG left = ::InterlockedDecrement(&fRefs);
    if (left == 0) delete this;
    return ULONG(left);
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused before the creator runs, with `*object` already null.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return fCreate(iid, object);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    // Each TRUE needs its own FALSE later, or the module stays locked.
    if (lock)
      Module::Current()->Lock();
    else
      Module::Current()->Unlock();
    return S_OK;
  }

 private:
  HRESULT (*fCreate)(REFIID, void**);
  volatile LONG fRefs = 1;
};

// Walks a list of VARIANTs that is fixed after construction; fAt is the position, from 0 to
// fItems.size(), and fLock guards it. The count inherited from ObjectLife starts at 0, so whoever
// makes an enumerator must AddRef before handing it out.
class VariantEnumerator : public IEnumVARIANT, protected ObjectLife {
 public:
  explicit VariantEnumerator(std::vector<VARIANT>* items) {
    // Swapping with the empty member moves ownership of the VARIANTs here and leaves the caller's
    // vector empty, so no item is cleared twice.
    fItems.swap(*items);
    ::InitializeCriticalSection(&fLock);
  }
  // Runs before ~ObjectLife, so the module is unlocked only after the items are cleared.
  ~VariantEnumerator() override {
    for (VARIANT& item : fItems) ::VariantClear(&item);
    ::DeleteCriticalSection(&fLock);
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IEnumVARIANT) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefCount(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseCount(); }
  STDMETHODIMP Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
    // A null `fetched` is accepted only for a request of at most one item, where the result code
    // alone tells whether it was filled.
    if (out == nullptr || (wanted > 1 && fetched == nullptr)) return E_POINTER;
    ::EnterCriticalSection(&fLock);
    ULONG given = 0;
    HRESULT result = S_OK;
    for (; given < wanted && fAt < fItems.size(); ++given, ++fAt) {
      ::VariantInit(&out[given]);
      // A failed copy leaves the loop before the increments, so `given` and fAt count finished
      // copies only.
      result = ::VariantCopy(&out[given], &fItems[fAt]);
      if (FAILED(result)) break;
    }
    ::LeaveCriticalSection(&fLock);
    if (fetched != nullptr) *fetched = given;
    if (FAILED(result)) return result;
    return given == wanted ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    ::EnterCriticalSection(&fLock);
    size_t left = fItems.size() - fAt;
    // Clamped to the end: at position 2 of 3, Skip(4) finds one left, moves to 3 and returns
    // S_FALSE.
    bool all = count <= left;
    fAt += all ? count : left;
    ::LeaveCriticalSection(&fLock);
    return all ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    ::EnterCriticalSection(&fLock);
    fAt = 0;
    ::LeaveCriticalSection(&fLock);
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** copy) override {
    if (copy == nullptr) return E_POINTER;
    std::vector<VARIANT> items(fItems.size());
    ::EnterCriticalSection(&fLock);
    for (size_t i = 0; i < fItems.size(); ++i) {
      ::VariantInit(&items[i]);
      ::VariantCopy(&items[i], &fItems[i]);
    }
    size_t at = fAt;
    ::LeaveCriticalSection(&fLock);
    // The constructor takes over the copied VARIANTs, and the clone starts at the position noted
    // under the lock.
    auto* clone = new VariantEnumerator(&items);
    clone->fAt = at;
    clone->AddRef();
    *copy = clone;
    return S_OK;
  }

 private:
  std::vector<VARIANT> fItems;
  size_t fAt = 0;
  CRITICAL_SECTION fLock{};
};

}  // namespace

HRESULT ReportError(REFIID iid, const std::wstring& description, HRESULT result) {
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(::CreateErrorInfo(&create))) {
    create->SetGUID(iid);
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      ::SetErrorInfo(0, info);
      // SetErrorInfo holds a reference of its own, so both local ones are dropped here.
      info->Release();
    }
    create->Release();
  }
  // The caller's code is returned even when no error object could be made.
  return result;
}

IUnknown* NewClassFactory(HRESULT (*create)(REFIID, void**)) { return new ClassFactory(create); }

// With a null `enumerator` the caller keeps its items; otherwise `items` comes back empty.
HRESULT NewVariantEnumerator(std::vector<VARIANT>* items, IUnknown** enumerator) {
  if (enumerator == nullptr) return E_POINTER;
  auto* made = new VariantEnumerator(items);
  made->AddRef();
  *enumerator = made;
  return S_OK;
}

}  // namespace tabulo::atl

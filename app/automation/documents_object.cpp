// The Documents collection: a Document object per document window, under
// keys from a counter that only grows; its own order is newest first.
#include <algorithm>
#include <vector>

#include "automation_objects.h"
#include "automation_server.h"
#include "event_log.h"
#include "subsystem_seams.h"

namespace tabulo::app::automation {
namespace {
// Counted in bytes of the narrowed text; Open cuts longer passwords to this length without an
// error.
constexpr size_t kLongestPassword = 31;
}

// Each entry owns one reference and one count in heldObjects, so both are given back here for
// every document still listed.
DocumentsObject::~DocumentsObject() {
  for (auto& [key, document] : fDocuments) {
    document->Release();
    --Hold().heldObjects;
  }
}

// The collection takes its own reference and counts it in heldObjects; RemoveDocument and the
// destructor undo exactly this pair. Because the key is raised before use, the map's order is the
// order of storing, which the numbered and newest-first walks rely on.
uint16_t DocumentsObject::StoreDocument(DocumentObject* document) {
  document->AddRef();
  const uint16_t key = ++fLastKey;
  fDocuments[key] = document;
  ++Hold().heldObjects;
  return key;
}

uint16_t DocumentsObject::AddDocument(shell::DocRecord* record, const std::string& fullName) {
  auto* document = new DocumentObject;
  document->TakeFile(fullName, record);
  const uint16_t key = StoreDocument(document);
  // The window's record keeps the key, so Open can get from a record back to its object through
  // DocumentOf.
  record->automationKey = key;
  LogEvent("automation document %u %s", unsigned(key), fullName.c_str());
  return key;
}

// Gives null for a key that is not listed, and adds no reference for the caller.
DocumentObject* DocumentsObject::DocumentOf(uint16_t key) const {
  auto found = fDocuments.find(key);
  return found != fDocuments.end() ? found->second : nullptr;
}

// The name must match exactly, case included; with duplicates only the oldest entry goes. The
// pointer is copied out first because erasing ends the iterator, and the release comes last
// because it may destroy the object.
bool DocumentsObject::RemoveDocument(const std::string& fullName) {
  for (auto it = fDocuments.begin(); it != fDocuments.end(); ++it) {
    if (it->second->FullName() != fullName) continue;
    DocumentObject* document = it->second;
    fDocuments.erase(it);
    --Hold().heldObjects;
    document->Release();
    return true;
  }
  return false;
}

STDMETHODIMP DocumentsObject::get_Application(VARIANT* result) { return ReturnObject(Hold().application, result); }
STDMETHODIMP DocumentsObject::get_Parent(VARIANT* result) { return ReturnObject(Hold().application, result); }

STDMETHODIMP DocumentsObject::get_Count(LONG* result) {
  if (result == nullptr) return E_POINTER;
  *result = LONG(fDocuments.size());
  return S_OK;
}

STDMETHODIMP DocumentsObject::get__NewEnum(IUnknown** result) {
  if (result == nullptr) return E_POINTER;
  std::vector<VARIANT> items;
  // Walking the keys backwards gives the newest first, the opposite of the positions get_Item
  // takes.
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it) {
    VARIANT item;
    ReturnObject(it->second, &item);
    items.push_back(item);
  }
  return atl::NewVariantEnumerator(&items, result);
}

STDMETHODIMP DocumentsObject::Close() {
  ClientCall call;
  // Once per document, each time the newest still listed.
  const size_t count = fDocuments.size();
  // Closing a window can erase its entry, so the last one is looked up afresh each time instead of
  // keeping an iterator. The count taken beforehand bounds the loop if a window stays open.
  for (size_t i = 0; i < count && !fDocuments.empty(); ++i) fDocuments.rbegin()->second->Close();
  return S_OK;
}

// An empty index gives the collection itself, a text is compared exactly with the full names, and
// anything else is converted to a number. A name or position that matches nothing is no error: the
// result stays empty with S_OK.
STDMETHODIMP DocumentsObject::get_Item(VARIANT index, VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  ::VariantInit(result);
  if (V_VT(&index) == VT_EMPTY) return ReturnObject(this, result);
  if (V_VT(&index) == VT_BSTR) {
    const std::string name = Narrow(V_BSTR(&index) != nullptr ? V_BSTR(&index) : L"");
    for (auto& [key, document] : fDocuments)
      if (document->FullName() == name) return ReturnObject(document, result);
    return S_OK;
  }
  VARIANT number;
  ::VariantInit(&number);
  HRESULT converted = ::VariantChangeType(&number, &index, 0, VT_I4);
  if (FAILED(converted)) return converted;
  const LONG position = V_I4(&number);  // 1 is the oldest
  if (position < 1 || size_t(position) > fDocuments.size()) return S_OK;
  auto it = fDocuments.begin();
  // Positions follow key order, not key values: with keys 3, 5 and 9 listed, position 2 steps once
  // from the start and gives key 5.
  std::advance(it, position - 1);
  return ReturnObject(it->second, result);
}

STDMETHODIMP DocumentsObject::Open(BSTR fileName, BSTR password, VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  ::VariantInit(result);
  ClientCall call;
  const std::string path = Narrow(fileName != nullptr ? fileName : L"");
  const std::string key = Narrow(password != nullptr ? password : L"").substr(0, kLongestPassword);
  int16_t code = 0;
  shell::DocRecord* record = OpenDocumentFile(path, &code, key);
  // A nonzero code fails the call even when a record came back.
  if (record == nullptr || code != 0) return E_FAIL;
  shell::DocRecord* open = OpenWindowOfPath(DocumentFilePath(*record));
  if (open == nullptr) return S_FALSE;
  return ReturnObject(DocumentOf(open->automationKey), result);
}

// With no documents the answer is S_FALSE; with documents but none active it is S_OK and an empty
// result.
STDMETHODIMP DocumentsObject::get_Active(VARIANT* result) {
  if (result == nullptr) return E_POINTER;
  ::VariantInit(result);
  if (fDocuments.empty()) return S_FALSE;
  for (auto it = fDocuments.rbegin(); it != fDocuments.rend(); ++it)
    if (it->second->IsActive()) return ReturnObject(it->second, result);
  return S_OK;
}

STDMETHODIMP DocumentsObject::get_NewDocument(BSTR fileName, ULONG* key) {
  if (key == nullptr) return E_POINTER;
  auto* document = new DocumentObject;
  // This reference keeps the object alive while it is named and stored; the release below leaves
  // the collection's own.
  document->AddRef();
  // The result is ignored, so a name without an open window is still stored and gets a key, but no
  // record then carries that key.
  document->put_FullName(fileName);
  *key = StoreDocument(document);
  if (document->Record() != nullptr) document->Record()->automationKey = uint16_t(*key);
  document->Release();
  return S_OK;
}

STDMETHODIMP DocumentsObject::RemoveDocObj(BSTR fullName) {
  return RemoveDocument(Narrow(fullName != nullptr ? fullName : L"")) ? S_OK : S_FALSE;
}

}  // namespace tabulo::app::automation

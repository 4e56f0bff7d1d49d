// The program's three automation classes: the Application object, the
// Documents collection (one per process, held by the application) and a
// Document object per open file. Their interfaces are the dual interfaces of
// the type library; each answers IDispatch from it.
#pragma once
#include <windows.h>

#include <map>
#include <string>

#include "com_objects.h"
#include "qvpro50_i.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app::automation {

class DocumentsObject;

class ApplicationObject : public atl::DispatchImpl<IQVIAppn, &IID_IQVIAppn> {
 public:
  ApplicationObject();
  ~ApplicationObject() override;

  STDMETHODIMP get_Application(VARIANT* result) override;
  STDMETHODIMP get_Parent(VARIANT* result) override;
  STDMETHODIMP get_Name(BSTR* result) override;
  STDMETHODIMP get_FullName(BSTR* result) override;
  STDMETHODIMP Quit() override;
  STDMETHODIMP get_Caption(BSTR* result) override;
  STDMETHODIMP get_DefaultFilePath(BSTR* result) override;
  STDMETHODIMP get_Documents(VARIANT* result) override;
  STDMETHODIMP get_Version(BSTR* result) override;
  STDMETHODIMP get_Visible(LONG* result) override;
  STDMETHODIMP put_Visible(LONG visible) override;
  STDMETHODIMP get_ScriptStatus(LONG* result) override;

 private:
  IQVIDocuments* fDocuments = nullptr;
};

class DocumentObject : public atl::DispatchImpl<IQVIDocument, &IID_IQVIDocument> {
 public:

  STDMETHODIMP get_Application(VARIANT* result) override;
  STDMETHODIMP get_Parent(VARIANT* result) override;
  STDMETHODIMP get_FullName(BSTR* result) override;
  STDMETHODIMP put_FullName(BSTR name) override;
  STDMETHODIMP get_Path(BSTR* result) override;
  STDMETHODIMP get_Saved(LONG* result) override;
  STDMETHODIMP Save() override;
  STDMETHODIMP Close() override;
  STDMETHODIMP get_Active(LONG* result) override;
  STDMETHODIMP DoQVScript(BSTR scriptName) override;
  STDMETHODIMP Activate() override;

  // The open file's full path; its folder is the part before the last "\".
  void TakeFile(const std::string& fullName, shell::DocRecord* record);
  const std::string& FullName() const { return fFullName; }
  shell::DocRecord* Record() const { return fRecord; }
  bool IsActive() const;

 private:
  std::string fFullName, fPath;  // in the Windows code page
  shell::DocRecord* fRecord = nullptr;
};

class DocumentsObject : public atl::DispatchImpl<IQVIDocuments, &IID_IQVIDocuments> {
 public:
  ~DocumentsObject() override;

  STDMETHODIMP get_Application(VARIANT* result) override;
  STDMETHODIMP get_Parent(VARIANT* result) override;
  STDMETHODIMP get_Count(LONG* result) override;
  STDMETHODIMP get__NewEnum(IUnknown** result) override;
  STDMETHODIMP Close() override;
  STDMETHODIMP get_Item(VARIANT index, VARIANT* result) override;
  STDMETHODIMP Open(BSTR fileName, BSTR password, VARIANT* result) override;
  STDMETHODIMP get_Active(VARIANT* result) override;
  STDMETHODIMP get_NewDocument(BSTR fileName, ULONG* key) override;
  STDMETHODIMP RemoveDocObj(BSTR fullName) override;

  // A document window was made: its object, under the next key, which the
  // record keeps.
  uint16_t AddDocument(shell::DocRecord* record, const std::string& fullName);
  DocumentObject* DocumentOf(uint16_t key) const;
  bool RemoveDocument(const std::string& fullName);

 private:
  uint16_t StoreDocument(DocumentObject* document);
  std::map<uint16_t, DocumentObject*> fDocuments;  // newest last; the collection's order is newest first
  uint16_t fLastKey = 0;
};

// Wide and Windows code page texts.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
HRESULT ReturnText(const std::wstring& text, BSTR* result);
// `object` as an IDispatch in `result` (an empty VARIANT for none).
HRESULT ReturnObject(IDispatch* object, VARIANT* result);

}  // namespace tabulo::app::automation

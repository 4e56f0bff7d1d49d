// The platform-free heart of the framework class library stand-in: run-time
// classes and dynamic creation (CObject, CRuntimeClass), the counted text
// CString, the exception family thrown by pointer, CFile and the growable
// memory file CMemFile, and the module state that holds the class lists.
//
// These follow the framework's version 4.2 semantics that callers rely on:
// exceptions are thrown as CException* and released with Delete(); a memory
// file grows in steps of its grow size; a run-time class record names its
// base, and only serialisable classes join the class list of their module.
// The window classes live in afxwin.h (Windows build only).
#pragma once
#include "afxplatform.h"

#include <cstdarg>
#include <string>

class CObject;
class CArchive;
class CWinApp;
class CDynLinkLibrary;

// ---------------------------------------------------------------------------
// Run-time classes.

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                    // 0xFFFF for classes that cannot be serialised
  CObject* (*m_pfnCreateObject)();   // null when the class cannot be created by name
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;       // link in the class list of a module

  CObject* CreateObject();           // null when not creatable or out of memory
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)              \
 public:                                         \
  static CRuntimeClass class##class_name;        \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                     \
  CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name), wSchema, \
                                                 pfnNew, RUNTIME_CLASS(base_class_name), nullptr}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                   \
  CObject* class_name::CreateObject() { return new class_name; }           \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// Serialisable classes also join the class list of the module being built, so
// that they can be found by name.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)             \
  CObject* class_name::CreateObject() { return new class_name; }           \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

void AfxClassInit(CRuntimeClass* pNewClass);
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

class CObject {
 public:
  static CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  void operator=(const CObject&) = delete;
};

// ---------------------------------------------------------------------------
// Global locks guarding shared lists of the framework.

enum { CRIT_RUNTIMECLASSLIST = 0, CRIT_DYNLINKLIST = 1, CRIT_MAX = 2 };
void AfxLockGlobals(int nLockType);
void AfxUnlockGlobals(int nLockType);

// ---------------------------------------------------------------------------
// Module state: the current application object, instance and resource
// handles, and the class and extension library lists of the module. The whole
// program is one module here, so there is one state.

struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCTSTR m_lpszCurrentAppName = nullptr;
  CRuntimeClass* m_classList = nullptr;        // serialisable classes of the module
  CDynLinkLibrary* m_libraryList = nullptr;    // extension libraries, newest first
};
AFX_MODULE_STATE* AfxGetModuleState();

// ---------------------------------------------------------------------------
// Counted text (single-byte characters).

class CString {
 public:
  CString() = default;
  CString(const CString& other) = default;
  CString(LPCTSTR text) : m_text(text ? text : "") {}
  CString(LPCTSTR text, int length) : m_text(text ? std::string(text, length) : std::string()) {}
  CString(TCHAR ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  TCHAR GetAt(int index) const { return m_text.at(index); }
  void SetAt(int index, TCHAR ch) { m_text.at(index) = ch; }
  TCHAR operator[](int index) const { return GetAt(index); }
  operator LPCTSTR() const { return m_text.c_str(); }

  CString& operator=(const CString& other) = default;
  CString& operator=(LPCTSTR text) { m_text = text ? text : ""; return *this; }
  CString& operator=(TCHAR ch) { m_text.assign(1, ch); return *this; }
  CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
  CString& operator+=(LPCTSTR text) { if (text) m_text += text; return *this; }
  CString& operator+=(TCHAR ch) { m_text += ch; return *this; }

  int Compare(LPCTSTR text) const;        // byte order; <0, 0, >0
  int CompareNoCase(LPCTSTR text) const;  // ASCII letters folded
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  int Find(TCHAR ch) const;
  int Find(LPCTSTR sub) const;
  int ReverseFind(TCHAR ch) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();
  void Format(LPCTSTR format, ...);
  void FormatV(LPCTSTR format, va_list args);

  // Direct access: GetBuffer gives room for at least minLength characters and
  // a NUL; ReleaseBuffer ends the text at newLength, or at the first NUL.
  LPTSTR GetBuffer(int minLength);
  LPTSTR GetBufferSetLength(int newLength);
  void ReleaseBuffer(int newLength = -1);

#ifdef _WIN32
  BOOL LoadString(UINT id);  // from the resource chain; false when missing
#endif

 private:
  std::string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
inline bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator!=(const CString& a, LPCTSTR b) { return a.Compare(b) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }

// The sub-string number `index` of a text whose parts are separated by `sep`;
// false when there are fewer parts.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = '\n');

// ---------------------------------------------------------------------------
// Exceptions: thrown as pointers, released by the catcher with Delete().

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  void Delete();
  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
};

class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum { none, generic, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
         removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation,
         diskFull, endOfFile };
  explicit CFileException(int cause = none, LONG lOsError = -1) : m_cause(cause), m_lOsError(lOsError) {}
  int m_cause;
  LONG m_lOsError;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1);

// ---------------------------------------------------------------------------
// Files.

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags { modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
                   shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyNone = 0x0040,
                   modeCreate = 0x1000, modeNoTruncate = 0x2000 };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  CFile() = default;
  ~CFile() override;

#ifdef _WIN32
  // Operating-system files (Windows build): failures throw CFileException.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
#endif
  virtual LONG Seek(LONG lOff, UINT nFrom);
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD dwNewLen);
  virtual DWORD GetPosition() const;
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual void Flush();
  virtual void Close();
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  void SeekToBegin() { Seek(0, begin); }

 protected:
#ifdef _WIN32
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
#endif
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  BYTE* Detach();

  LONG Seek(LONG lOff, UINT nFrom) override;
  DWORD GetLength() const override { return m_nFileSize; }
  void SetLength(DWORD dwNewLen) override;
  DWORD GetPosition() const override { return m_nPosition; }
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override {}
  void Close() override;

 protected:
  virtual BYTE* Alloc(DWORD nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, DWORD nBytes);
  virtual void Free(BYTE* lpMem);
  virtual void GrowFile(DWORD dwNewLen);

  UINT m_nGrowBytes;
  DWORD m_nPosition = 0;
  DWORD m_nBufferSize = 0;
  DWORD m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};

// CFile over the operating system's file handles (Windows build).
#include "afx.h"

// Keeps one Win32 file handle in m_hFile, where INVALID_HANDLE_VALUE marks a closed file. Open
// closes whatever was held before, so a failed open leaves the object closed, and it reports
// failure by returning FALSE and filling pError if given. Reading, writing and positioning share
// the handle's single file pointer and throw on failure instead.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  Close();
  // The low two bits are one value, not separate flags, so they are compared whole; anything but
  // modeRead or modeWrite asks for both rights.
  DWORD access = (nOpenFlags & 3) == modeRead ? GENERIC_READ
                 : (nOpenFlags & 3) == modeWrite ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  DWORD share = (nOpenFlags & shareDenyNone) ? FILE_SHARE_READ | FILE_SHARE_WRITE
                : (nOpenFlags & shareDenyWrite) ? FILE_SHARE_READ : 0;
  // modeCreate alone empties an existing file; adding modeNoTruncate keeps its contents. Without
  // modeCreate a missing file is an error.
  DWORD creation = (nOpenFlags & modeCreate) ? ((nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS)
                                             : OPEN_EXISTING;
  HANDLE hFile = ::CreateFileA(lpszFileName, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    if (pError != nullptr) {
      DWORD error = ::GetLastError();
      pError->m_lOsError = static_cast<LONG>(error);
      pError->m_cause = error == ERROR_FILE_NOT_FOUND ? CFileException::fileNotFound
                        : error == ERROR_PATH_NOT_FOUND ? CFileException::badPath
                        : error == ERROR_ACCESS_DENIED ? CFileException::accessDenied
                        : error == ERROR_SHARING_VIOLATION ? CFileException::sharingViolation
                                                           : CFileException::generic;
    }
    return FALSE;
  }
  m_hFile = hFile;
  return TRUE;
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
  DWORD pos = ::SetFilePointer(m_hFile, lOff, nullptr, method);
  if (pos == INVALID_SET_FILE_POINTER) AfxThrowFileException(CFileException::badSeek, ::GetLastError());
  return static_cast<LONG>(pos);
}

DWORD CFile::GetLength() const {
  DWORD size = ::GetFileSize(m_hFile, nullptr);
  if (size == INVALID_FILE_SIZE) AfxThrowFileException(CFileException::generic, ::GetLastError());
  return size;
}

void CFile::SetLength(DWORD dwNewLen) {
  // SetEndOfFile cuts or extends at the file pointer, so the pointer must move first. It stays at
  // the new end afterwards.
  Seek(static_cast<LONG>(dwNewLen), begin);
  if (!::SetEndOfFile(m_hFile)) AfxThrowFileException(CFileException::generic, ::GetLastError());
}

DWORD CFile::GetPosition() const {
  DWORD pos = ::SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  if (pos == INVALID_SET_FILE_POINTER) AfxThrowFileException(CFileException::generic, ::GetLastError());
  return pos;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  DWORD nRead = 0;
  if (!::ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
    AfxThrowFileException(CFileException::hardIO, ::GetLastError());
  // End of file is no error: with 4 bytes left, a request for 10 returns 4 and the next returns 0.
  return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  DWORD nWritten = 0;
  if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
    AfxThrowFileException(CFileException::hardIO, ::GetLastError());
  if (nWritten != nCount) AfxThrowFileException(CFileException::diskFull);
}

void CFile::Flush() {
  if (m_hFile != INVALID_HANDLE_VALUE) ::FlushFileBuffers(m_hFile);
}

void CFile::Close() {
  if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
  // Resetting the handle makes a second Close do nothing.
  m_hFile = INVALID_HANDLE_VALUE;
}

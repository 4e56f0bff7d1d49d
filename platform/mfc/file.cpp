// Exceptions, the file base class and the growable memory file.
//
// A memory file keeps one block of m_nBufferSize bytes of which the first
// m_nFileSize are the file. Writing past the block grows it to the next
// multiple of the grow size; a file made over a caller's buffer with a grow
// size of 0 cannot grow, and writing past it throws a memory exception.
#include "afx.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

// Out of memory there may be no room for a new exception object: one
// preallocated object serves every throw.
void AfxThrowMemoryException() {
  static CMemoryException memoryException(FALSE);
  throw static_cast<CException*>(&memoryException);
}

void AfxThrowNotSupportedException() { throw static_cast<CException*>(new CNotSupportedException); }
void AfxThrowUserException() { throw static_cast<CException*>(new CUserException); }
void AfxThrowFileException(int cause, LONG lOsError) {
  throw static_cast<CException*>(new CFileException(cause, lOsError));
}

// ---------------------------------------------------------------------------
// The file base class: operations a derived file does not support.

CFile::~CFile() { CFile::Close(); }

#ifndef _WIN32
LONG CFile::Seek(LONG, UINT) { AfxThrowNotSupportedException(); }
DWORD CFile::GetLength() const { AfxThrowNotSupportedException(); }
void CFile::SetLength(DWORD) { AfxThrowNotSupportedException(); }
DWORD CFile::GetPosition() const { AfxThrowNotSupportedException(); }
UINT CFile::Read(void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Write(const void*, UINT) { AfxThrowNotSupportedException(); }
void CFile::Flush() {}
void CFile::Close() {}
#endif

// ---------------------------------------------------------------------------
// CMemFile.

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { CMemFile::Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  // A buffer that can grow starts empty; a fixed one is the file's content.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  return lpBuffer;
}

BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes) {
  return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(DWORD dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  DWORD dwNewBufferSize = m_nBufferSize;
  while (dwNewBufferSize < dwNewLen) {
    if (dwNewBufferSize > 0xFFFFFFFFu - m_nGrowBytes) AfxThrowMemoryException();
    dwNewBufferSize += m_nGrowBytes;
  }
  BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(dwNewBufferSize) : Realloc(m_lpBuffer, dwNewBufferSize);
  if (lpNew == nullptr) AfxThrowMemoryException();
  m_lpBuffer = lpNew;
  m_nBufferSize = dwNewBufferSize;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  long long lNewPos;
  switch (nFrom) {
    case begin: lNewPos = lOff; break;
    case current: lNewPos = static_cast<long long>(m_nPosition) + lOff; break;
    case end: lNewPos = static_cast<long long>(m_nFileSize) + lOff; break;
    default: AfxThrowFileException(CFileException::badSeek);
  }
  if (lNewPos < 0 || lNewPos > 0x7FFFFFFF) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<DWORD>(lNewPos);
  return static_cast<LONG>(m_nPosition);
}

void CMemFile::SetLength(DWORD dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
  if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
  m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  UINT nRead = m_nFileSize - m_nPosition < nCount ? m_nFileSize - m_nPosition : nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (m_nPosition > 0xFFFFFFFFu - nCount) AfxThrowMemoryException();
  if (m_nPosition + nCount > m_nBufferSize) GrowFile(m_nPosition + nCount);
  // Writing after a seek past the end leaves the gap as zero bytes.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition += nCount;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Close() {
  m_nPosition = m_nBufferSize = m_nFileSize = 0;
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_bAutoDelete = TRUE;  // a block grown from now on is the file's own
}

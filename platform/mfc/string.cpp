// CString: counted single-byte text with the framework's operations.
#include "afx.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Compares, cuts, searches, trims and formats text held in m_text, a std::string. Null text
// arguments to the comparisons and to Find count as empty. Left and Right go through Mid, which
// forces positions into range instead of failing. GetBuffer and GetBufferSetLength expose the
// storage for direct writing, and ReleaseBuffer must follow GetBuffer to set the real length.
int CString::Compare(LPCTSTR text) const {
  return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCTSTR text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  // Bytes are read as unsigned because tolower is undefined for negative values other than EOF.
  // The loop ends at the first difference or at the common terminator: "a" against "AB" gives 0 -
  // 98 = -98.
  for (;; ++a, ++b) {
    int ca = std::tolower(*a), cb = std::tolower(*b);
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - first); }

CString CString::Mid(int first, int count) const {
  // The start is clamped first because the limit for count depends on it: Mid(3, 10) of "Hello"
  // keeps 3, cuts count to 2 and gives "lo".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_text.c_str() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  // Without this clamp a count above the length would give Mid a negative start.
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

int CString::Find(TCHAR ch) const {
  size_t at = m_text.find(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub) const {
  size_t at = m_text.find(sub ? sub : "");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
  size_t at = m_text.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() {
  for (char& c : m_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char& c : m_text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft() {
  size_t first = 0;
  while (first < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[first]))) ++first;
  m_text.erase(0, first);
}

void CString::TrimRight() {
  size_t last = m_text.size();
  while (last > 0 && std::isspace(static_cast<unsigned char>(m_text[last - 1]))) --last;
  m_text.resize(last);
}

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCTSTR format, va_list args) {
  va_list copy;
  // The arguments are walked twice, to measure and to write, and a va_list cannot be reused after
  // the first pass.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    m_text.clear();
    return;
  }
  // One extra byte holds the terminator: 42 under "%d" needs 2, gets 3 and is cut back to 2.
  // Building apart from m_text keeps arguments that point into this string valid during the write.
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), format, args);
  out.resize(static_cast<size_t>(needed));
  m_text.swap(out);
}

LPTSTR CString::GetBuffer(int minLength) {
  // Grows but does not shrink, so existing text survives. The pointer holds until the string next
  // changes its storage.
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
  return &m_text[0];
}

LPTSTR CString::GetBufferSetLength(int newLength) {
  m_text.resize(static_cast<size_t>(std::max(newLength, 0)));
  return &m_text[0];
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means the text ends at its first null byte. The result is never longer than
  // the present size.
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
  m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, LPCTSTR b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(LPCTSTR a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

// Fields count from 0, and empty ones count too: in "a,b,,c" index 2 gives an empty string and
// TRUE, while index 4 runs out of separators and gives FALSE.
BOOL AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep) {
  rString.Empty();
  if (lpszFullString == nullptr) return FALSE;
  while (iSubString--) {
    lpszFullString = std::strchr(lpszFullString, chSep);
    if (lpszFullString == nullptr) return FALSE;
    ++lpszFullString;  // past the separator
  }
  const char* end = std::strchr(lpszFullString, chSep);
  int length = end == nullptr ? static_cast<int>(std::strlen(lpszFullString))
                              : static_cast<int>(end - lpszFullString);
  rString = CString(lpszFullString, length);
  return TRUE;
}

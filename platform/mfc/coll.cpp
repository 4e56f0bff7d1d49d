// The growable pointer array and the run-time records of the collections.
#include "afxcoll.h"

#include <cstring>
#include <new>

// Keeps raw pointers in one block, with m_nSize slots in use and m_nMaxSize allocated. SetSize
// does all the growing; SetAtGrow, Add and InsertAt go through it for room, and FreeExtra trims
// the spare slots. Removing or overwriting an element does not free what it points to.
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

namespace {
constexpr INT_PTR kMaxElements = INT_PTR(0x7FFFFFFF) / INT_PTR(sizeof(void*));
}

void CPtrArray::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nNewSize < 0 || nNewSize > kMaxElements) AfxThrowMemoryException();
  // A negative nGrowBy keeps the present step; 0 selects the automatic step worked out below.
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
  if (nNewSize == 0) {
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
    return;
  }
  if (m_pData == nullptr) {
    m_pData = new (std::nothrow) void*[static_cast<size_t>(nNewSize)]();
    if (m_pData == nullptr) AfxThrowMemoryException();
    m_nSize = m_nMaxSize = nNewSize;
    return;
  }
  // The block is not shrunk here, so slots past m_nSize may still hold old pointers.
  if (nNewSize <= m_nMaxSize) {
    // Elements that come back into use start out null.
    if (nNewSize > m_nSize)
      std::memset(m_pData + m_nSize, 0, static_cast<size_t>(nNewSize - m_nSize) * sizeof(void*));
    m_nSize = nNewSize;
    return;
  }
  INT_PTR grow = m_nGrowBy;
  // The automatic step is an eighth of the size, held between 4 and 1024. A full array of 100
  // asked for 101 steps by 12 and gets 112 slots.
  if (grow == 0) {
    grow = m_nSize / 8;
    grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
  }
  INT_PTR nNewMax = nNewSize < m_nMaxSize + grow ? m_nMaxSize + grow : nNewSize;
  if (nNewMax > kMaxElements) nNewMax = nNewSize;
  void** pNewData = new (std::nothrow) void*[static_cast<size_t>(nNewMax)]();
  // The old block is still untouched here, so a failed allocation loses no elements.
  if (pNewData == nullptr) AfxThrowMemoryException();
  std::memcpy(pNewData, m_pData, static_cast<size_t>(m_nSize) * sizeof(void*));
  delete[] m_pData;
  m_pData = pNewData;
  m_nSize = nNewSize;
  m_nMaxSize = nNewMax;
}

void CPtrArray::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  void** pNewData = nullptr;
  if (m_nSize != 0) {
    pNewData = new (std::nothrow) void*[static_cast<size_t>(m_nSize)];
    if (pNewData == nullptr) return;  // keeping the extra room is harmless
    std::memcpy(pNewData, m_pData, static_cast<size_t>(m_nSize) * sizeof(void*));
  }
  delete[] m_pData;
  m_pData = pNewData;
  m_nMaxSize = m_nSize;
}

void* CPtrArray::GetAt(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowNotSupportedException();  // outside the array
  return m_pData[nIndex];
}

void CPtrArray::SetAt(INT_PTR nIndex, void* newElement) { ElementAt(nIndex) = newElement; }

// The reference points into the block, so it goes stale once SetSize or FreeExtra replaces that
// block.
void*& CPtrArray::ElementAt(INT_PTR nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowNotSupportedException();
  return m_pData[nIndex];
}

void CPtrArray::SetAtGrow(INT_PTR nIndex, void* newElement) {
  if (nIndex < 0) AfxThrowNotSupportedException();
  if (nIndex >= m_nSize) SetSize(nIndex + 1);
  m_pData[nIndex] = newElement;
}

INT_PTR CPtrArray::Add(void* newElement) {
  INT_PTR nIndex = m_nSize;
  SetAtGrow(nIndex, newElement);
  return nIndex;
}

void CPtrArray::InsertAt(INT_PTR nIndex, void* newElement, INT_PTR nCount) {
  if (nIndex < 0 || nCount <= 0) AfxThrowNotSupportedException();
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount);  // past the end: the gap stays null
  } else {
    // Saved because SetSize changes m_nSize. Inserting 2 at index 1 of 5 elements moves the last 4
    // up to index 3.
    INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + nCount);
    std::memmove(m_pData + nIndex + nCount, m_pData + nIndex,
                 static_cast<size_t>(nOldSize - nIndex) * sizeof(void*));
  }
  for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = newElement;
}

void CPtrArray::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowNotSupportedException();
  INT_PTR nMoveCount = m_nSize - (nIndex + nCount);
  if (nMoveCount > 0)
    std::memmove(m_pData + nIndex, m_pData + nIndex + nCount, static_cast<size_t>(nMoveCount) * sizeof(void*));
  // Capacity stays as it was; call FreeExtra to give the room back.
  m_nSize -= nCount;
}

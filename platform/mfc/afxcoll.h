// Collections of the framework: the growable pointer array and the hash maps
// from 16-bit words or pointers to pointers.
//
// Maps hash a key by dropping its low four bits (key >> 4) and take the rest
// modulo the table size (17 unless InitHashTable says otherwise); a new entry
// goes to the head of its bucket's chain, and entries are allocated in blocks
// (the block size given at construction). Iteration visits the buckets in
// order and each chain from its head. Allocation failures throw
// CMemoryException.
#pragma once
#include "afx.h"

#include <memory>
#include <new>
#include <vector>

struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))

class CPtrArray : public CObject {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() = default;
  ~CPtrArray() override { RemoveAll(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }
  // Grows by nGrowBy elements at a time; -1 lets the array choose (an eighth
  // of its size, at least 4 and at most 1,024).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0); }

  void* GetAt(INT_PTR nIndex) const;
  void SetAt(INT_PTR nIndex, void* newElement);
  void*& ElementAt(INT_PTR nIndex);
  void* operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  void*& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  const void** GetData() const { return const_cast<const void**>(m_pData); }
  void** GetData() { return m_pData; }

  void SetAtGrow(INT_PTR nIndex, void* newElement);
  INT_PTR Add(void* newElement);
  void InsertAt(INT_PTR nIndex, void* newElement, INT_PTR nCount = 1);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

 private:
  void** m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};

// The hash map shared by the typed maps below.
template <class Key, class Value>
class CHashMap {
 public:
  explicit CHashMap(INT_PTR nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
  ~CHashMap() { RemoveAll(); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the bucket count; only while the map is empty.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

  BOOL Lookup(Key key, Value& rValue) const;
  Value& operator[](Key key);
  void SetAt(Key key, Value newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(Key key);
  void RemoveAll();

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, Key& rKey, Value& rValue) const;

 private:
  struct Assoc {
    Assoc* pNext;
    Key key;
    Value value;
  };
  static UINT HashKey(Key key) { return static_cast<UINT>(ToBits(key) >> 4); }
  static UINT_PTR ToBits(WORD key) { return key; }
  static UINT_PTR ToBits(void* key) { return reinterpret_cast<UINT_PTR>(key); }
  Assoc* GetAssocAt(Key key, UINT& nHash) const;
  Assoc* NewAssoc();

  Assoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
  Assoc* m_pFreeList = nullptr;
  std::vector<std::unique_ptr<Assoc[]>> m_blocks;
  INT_PTR m_nBlockSize;
};

// A map from Key to pointers, the interface of the framework's typed maps.
template <class Key>
class CMapToPtr : public CObject {
 public:
  explicit CMapToPtr(INT_PTR nBlockSize) : m_map(nBlockSize) {}
  INT_PTR GetCount() const { return m_map.GetCount(); }
  BOOL IsEmpty() const { return m_map.IsEmpty(); }
  UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) { m_map.InitHashTable(nHashSize, bAllocNow); }
  BOOL Lookup(Key key, void*& rValue) const { return m_map.Lookup(key, rValue); }
  void*& operator[](Key key) { return m_map[key]; }
  void SetAt(Key key, void* newValue) { m_map.SetAt(key, newValue); }
  BOOL RemoveKey(Key key) { return m_map.RemoveKey(key); }
  void RemoveAll() { m_map.RemoveAll(); }
  POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
  void GetNextAssoc(POSITION& rNextPosition, Key& rKey, void*& rValue) const {
    m_map.GetNextAssoc(rNextPosition, rKey, rValue);
  }

 private:
  CHashMap<Key, void*> m_map;
};

class CMapWordToPtr : public CMapToPtr<WORD> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMapToPtr<WORD>(nBlockSize) {}
};

class CMapPtrToPtr : public CMapToPtr<void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMapToPtr<void*>(nBlockSize) {}
};

// ---------------------------------------------------------------------------
// CHashMap.

template <class Key, class Value>
void CHashMap<Key, Value>::InitHashTable(UINT nHashSize, BOOL bAllocNow) {
  if (m_nCount != 0 || nHashSize == 0) return;
  delete[] m_pHashTable;
  m_pHashTable = nullptr;
  if (bAllocNow) {
    m_pHashTable = new (std::nothrow) Assoc*[nHashSize]();
    if (m_pHashTable == nullptr) AfxThrowMemoryException();
  }
  m_nHashTableSize = nHashSize;
}

template <class Key, class Value>
typename CHashMap<Key, Value>::Assoc* CHashMap<Key, Value>::GetAssocAt(Key key, UINT& nHash) const {
  nHash = HashKey(key) % m_nHashTableSize;
  if (m_pHashTable == nullptr) return nullptr;
  for (Assoc* pAssoc = m_pHashTable[nHash]; pAssoc != nullptr; pAssoc = pAssoc->pNext)
    if (pAssoc->key == key) return pAssoc;
  return nullptr;
}

template <class Key, class Value>
BOOL CHashMap<Key, Value>::Lookup(Key key, Value& rValue) const {
  UINT nHash;
  Assoc* pAssoc = GetAssocAt(key, nHash);
  if (pAssoc == nullptr) return FALSE;
  rValue = pAssoc->value;
  return TRUE;
}

template <class Key, class Value>
typename CHashMap<Key, Value>::Assoc* CHashMap<Key, Value>::NewAssoc() {
  if (m_pFreeList == nullptr) {
    // A new block of entries, chained into the free list.
    std::unique_ptr<Assoc[]> block(new (std::nothrow) Assoc[m_nBlockSize]);
    if (!block) AfxThrowMemoryException();
    for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i) {
      block[i].pNext = m_pFreeList;
      m_pFreeList = &block[i];
    }
    m_blocks.push_back(std::move(block));
  }
  Assoc* pAssoc = m_pFreeList;
  m_pFreeList = m_pFreeList->pNext;
  ++m_nCount;
  return pAssoc;
}

template <class Key, class Value>
Value& CHashMap<Key, Value>::operator[](Key key) {
  UINT nHash;
  Assoc* pAssoc = GetAssocAt(key, nHash);
  if (pAssoc != nullptr) return pAssoc->value;
  if (m_pHashTable == nullptr) InitHashTable(m_nHashTableSize);
  pAssoc = NewAssoc();
  pAssoc->key = key;
  pAssoc->value = Value();
  pAssoc->pNext = m_pHashTable[nHash];
  m_pHashTable[nHash] = pAssoc;
  return pAssoc->value;
}

template <class Key, class Value>
BOOL CHashMap<Key, Value>::RemoveKey(Key key) {
  if (m_pHashTable == nullptr) return FALSE;
  for (Assoc** ppAssocPrev = &m_pHashTable[HashKey(key) % m_nHashTableSize]; *ppAssocPrev != nullptr;
       ppAssocPrev = &(*ppAssocPrev)->pNext) {
    Assoc* pAssoc = *ppAssocPrev;
    if (pAssoc->key == key) {
      *ppAssocPrev = pAssoc->pNext;
      pAssoc->pNext = m_pFreeList;
      m_pFreeList = pAssoc;
      if (--m_nCount == 0) RemoveAll();  // the last entry gives back every block
      return TRUE;
    }
  }
  return FALSE;
}

template <class Key, class Value>
void CHashMap<Key, Value>::RemoveAll() {
  delete[] m_pHashTable;
  m_pHashTable = nullptr;
  m_nCount = 0;
  m_pFreeList = nullptr;
  m_blocks.clear();
}

template <class Key, class Value>
void CHashMap<Key, Value>::GetNextAssoc(POSITION& rNextPosition, Key& rKey, Value& rValue) const {
  Assoc* pAssocRet = reinterpret_cast<Assoc*>(rNextPosition);
  if (pAssocRet == reinterpret_cast<Assoc*>(BEFORE_START_POSITION)) {
    pAssocRet = nullptr;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize && pAssocRet == nullptr; ++nBucket)
      pAssocRet = m_pHashTable[nBucket];
  }
  // The entry after this one: its chain's next, else the next bucket's head.
  Assoc* pAssocNext = pAssocRet->pNext;
  if (pAssocNext == nullptr) {
    for (UINT nBucket = HashKey(pAssocRet->key) % m_nHashTableSize + 1;
         nBucket < m_nHashTableSize && pAssocNext == nullptr; ++nBucket)
      pAssocNext = m_pHashTable[nBucket];
  }
  rNextPosition = reinterpret_cast<POSITION>(pAssocNext);
  rKey = pAssocRet->key;
  rValue = pAssocRet->value;
}

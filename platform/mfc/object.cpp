// Run-time class records, dynamic creation, the class list of the module and
// the global locks that guard the framework's shared lists.
#include "afx.h"

#include <mutex>
#include <new>

// Answers type questions by walking linked class records, and makes objects through the factory a
// record holds. The root record here has no base, which ends the walk in IsDerivedFrom, and no
// factory, so CreateObject returns null for it. AfxClassInit links records into the module's list
// under a global lock.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

CObject* CRuntimeClass::CreateObject() {
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    // Running out of memory and a thrown CException both become null; other exceptions pass
    // through to the caller.
    return (*m_pfnCreateObject)();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass)
    if (pClass == pBaseClass) return TRUE;
  return FALSE;
}

namespace {
// Recursive, so a thread that holds a lock may take it again, with one unlock for each lock. The
// index must lie in 0 to CRIT_MAX - 1.
std::recursive_mutex& GlobalLock(int nLockType) {
  static std::recursive_mutex locks[CRIT_MAX];
  return locks[nLockType];
}
}  // namespace

void AfxLockGlobals(int nLockType) { GlobalLock(nLockType).lock(); }
void AfxUnlockGlobals(int nLockType) { GlobalLock(nLockType).unlock(); }

AFX_MODULE_STATE* AfxGetModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

void AfxClassInit(CRuntimeClass* pNewClass) {
  AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
  AfxLockGlobals(CRIT_RUNTIMECLASSLIST);
  // The new record becomes the head. Adding the current head again would link it to itself and
  // make the list endless.
  pNewClass->m_pNextClass = pModuleState->m_classList;
  pModuleState->m_classList = pNewClass;
  AfxUnlockGlobals(CRIT_RUNTIMECLASSLIST);
}

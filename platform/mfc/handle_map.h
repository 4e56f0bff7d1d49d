// The map from system handles to the objects that stand for them. Permanent
// entries belong to objects that attached a handle; temporary objects are made
// for foreign handles on demand and deleted together when the loop is idle.
#pragma once
#include <unordered_map>

template <class Object, class Handle>
class CHandleMap {
 public:
  Object* LookupPermanent(Handle h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  Object* FromHandle(Handle h) {
    if (h == nullptr) return nullptr;
    if (Object* pObject = LookupPermanent(h)) return pObject;
    auto it = m_temporary.find(h);
    if (it != m_temporary.end()) return it->second;
    Object* pTemp = new Object;
    pTemp->*HandleMember() = h;
    m_temporary[h] = pTemp;
    return pTemp;
  }
  void SetPermanent(Handle h, Object* pObject) { m_permanent[h] = pObject; }
  void RemoveHandle(Handle h) {
    m_permanent.erase(h);
    auto it = m_temporary.find(h);
    if (it != m_temporary.end()) {
      // The temporary object no longer stands for the handle.
      it->second->*HandleMember() = nullptr;
      m_temporary.erase(it);
    }
  }
  void DeleteTemp() {
    auto temporary = std::move(m_temporary);
    m_temporary.clear();
    for (auto& entry : temporary) {
      entry.second->*HandleMember() = nullptr;  // detach: the handle is not ours to destroy
      delete entry.second;
    }
  }

 private:
  static Handle Object::*HandleMember();
  std::unordered_map<Handle, Object*> m_permanent;
  std::unordered_map<Handle, Object*> m_temporary;
};

class CWnd;
class CMenu;
class CDC;
CHandleMap<CWnd, HWND>& AfxWindowMap();
CHandleMap<CMenu, HMENU>& AfxMenuMap();
CHandleMap<CDC, HDC>& AfxDCMap();

// The menu font list (see xmenufontlist.h): filling it from the installed
// faces, its order, and the font menus that show it.
#include "xmenufontlist.h"

#include <algorithm>

namespace {

// Keeps a sorted vector of font faces and the menus that display it. UpdateList empties the vector
// and enumerates twice; GetFontIndex looks up each face by binary search, and a miss gives the
// place where InsertNewFont puts it. Sorting and lookup thus rest on the one order in
// CompareItemProc. Indexes and name pointers handed out hold only until the vector changes.
struct FaceKey {
  const char* name;
  int16_t codeSet;
};

}  // namespace

XMenuFontList::XMenuFontList(XMenuFontListHost* host)
    : fHost(host), fCache(host), fSystemCodeSet(host->SystemCodeSet()) {
  if (fHost->FontSetting(kFontSettingCacheOff, "0") == "0") fCache.InitFontFile();
  // Comes after the cache is set up, because listing a face asks the cache whether it has a
  // sample.
  UpdateList();
}

bool XMenuFontList::CacheSwitchedOff() { return fHost->FontSetting(kFontSettingCacheOff, "0") == "1"; }
bool XMenuFontList::SamplesShown() { return fHost->FontSetting(kFontSettingShowSamples, "1") == "1"; }

// Negative means the key sorts before the face. With system code set 2, a key of set 2 against a
// face of set 1 gives -1, although 2 is the larger number.
int XMenuFontList::CompareItemProc(const void* object, const void* key, long index) {
  const auto* list = static_cast<const XMenuFontList*>(object);
  const auto& k = *static_cast<const FaceKey*>(key);
  const Face& face = list->fFaces[static_cast<size_t>(index)];
  if (k.codeSet == face.codeSet) return list->fHost->CompareFaceNames(k.name, face.name.c_str());
  if (k.codeSet == list->fSystemCodeSet) return -1;
  if (face.codeSet == list->fSystemCodeSet) return 1;
  return k.codeSet < face.codeSet ? -1 : 1;
}

const char* XMenuFontList::GetFontName(long index) const {
  return index >= 0 && index < GetListSize() ? fFaces[size_t(index)].name.c_str() : "";
}

bool XMenuFontList::GetFontIndex(const char* name, long* index) const {
  // The code set is derived from the name just as InsertNewFont does it, so key and stored face
  // compare alike.
  FaceKey key{name, fHost->FontNameToCodeSet(name)};
  return BinarySearch(this, &key, CompareItemProc, GetListSize(), index);
}

int XMenuFontList::FontInMenu(long index) const {
  return index >= 0 && index < GetListSize() ? fFaces[size_t(index)].shownInMenu : 0;
}

void XMenuFontList::SetFontInMenu(long index, int shown) {
  if (index >= 0 && index < GetListSize()) fFaces[size_t(index)].shownInMenu = shown;
}

int XMenuFontList::FontHasBitmap(long index) const {
  return index >= 0 && index < GetListSize() ? fFaces[size_t(index)].hasBitmap : 0;
}

// Clamps the index (with 3 faces, 10 becomes 3) but does not check the order: pass the index from
// a failed GetFontIndex, or later searches will miss faces.
void XMenuFontList::InsertNewFont(long index, const char* name, int shown, int hasBitmap) {
  index = std::clamp(index, 0L, GetListSize());
  Face face;
  face.shownInMenu = shown;
  face.hasBitmap = hasBitmap;
  face.name = name;
  face.codeSet = fHost->FontNameToCodeSet(name);
  fFaces.insert(fFaces.begin() + index, face);
}

int16_t XMenuFontList::GetFontCodeSet(long index) const {
  return index >= 0 && index < GetListSize() ? fFaces[size_t(index)].codeSet : 0;
}

bool XMenuFontList::GetFirstFontInCodeSet(std::string* name, int16_t codeSet) const {
  for (const Face& face : fFaces) {
    if (face.codeSet == codeSet) {
      *name = face.name;
      return true;
    }
  }
  name->clear();
  return false;
}

void XMenuFontList::UpdateList() {
  fFaces.clear();
  bool anyStored = false;
  auto each = [this, &anyStored](const XFontFace& face) {
    if (face.name.empty() || face.name[0] == '@') return true;  // vertical faces
    long index = 0;
    if (GetFontIndex(face.name.c_str(), &index)) return true;  // listed by the printer already
    // The empty default tells a face without a value from one stored as "0". Once some face has a
    // value, a newly installed face without one starts hidden.
    const std::string stored = fHost->ProfileString(face.name.c_str(), "");
    anyStored = anyStored || !stored.empty();
    InsertNewFont(index, face.name.c_str(), stored == "1" ? 1 : 0, fCache.FontBitmapExists(face.name.c_str()) ? 1 : 0);
    return true;
  };
  fHost->EnumerateFaces(0, each);
  fHost->EnumerateFaces(1, each);
  // Until the font menus have been set up (no face has a value yet, as on a
  // fresh installation) every face is shown: an empty Font menu would leave
  // the user no face to choose. Set up once, each face's value rules.
  if (!anyStored)
    for (Face& face : fFaces) face.shownInMenu = 1;
}

void XMenuFontList::OnFontChange() {
  // The order matters: UpdateList reads sample flags from the cache, and the menus rebuild from
  // the finished list.
  fCache.UpdateFontFile(false);
  UpdateList();
  for (XFontMenuClient* menu : fMenus) menu->Rebuild();
}

// A second registration is ignored, so a menu is rebuilt once per change. The pointer is not
// owned; remove the menu before destroying it.
void XMenuFontList::AddMenu(XFontMenuClient* menu) {
  if (std::find(fMenus.begin(), fMenus.end(), menu) == fMenus.end()) fMenus.push_back(menu);
}

void XMenuFontList::RemoveMenu(XFontMenuClient* menu) { fMenus.remove(menu); }

void XMenuFontList::SetNativeFaceFlag(int flag) {
  for (XFontMenuClient* menu : fMenus) menu->SetDrawSamples(flag);
}

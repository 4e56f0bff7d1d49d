// The one list of installed font faces that every font menu shows: the
// faces of the default printer and of the display, each listed once,
// vertical faces ("@" names) left out, sorted with the faces of the
// system's own code set first (by name, letter case ignored), then the other
// code sets in ascending number. Each face is marked as shown in font menus
// (its font profile value is "1"; every face while none has a value yet) and
// as having a sample in the font preview cache, which the list owns.
//
// The system side (enumeration, code sets, profile values) comes through
// XMenuFontListHost, so the list is platform-free; the Windows build's host
// is XWinMenuFontListHost.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "xfontfile.h"

class XMenuFontListHost : public XFontFileHost {
 public:
  virtual int16_t SystemCodeSet() = 0;
  virtual int16_t FontNameToCodeSet(const char* name) = 0;
  // A font profile value by its name (the face values are named by their faces).
  virtual std::string ProfileString(const char* valueName, const char* defaultText) = 0;
  virtual bool WriteProfileString(const char* valueName, const char* text) = 0;
};

// What the list asks of the font menus registered with it.
class XFontMenuClient {
 public:
  virtual ~XFontMenuClient() = default;
  virtual void Rebuild() = 0;
  virtual void SetDrawSamples(int drawSamples) = 0;
};

class XMenuFontList {
 public:
  struct Face {
    int shownInMenu = 1;
    int hasBitmap = 1;
    std::string name;
    int16_t codeSet = 0;  // found from the name when the face is listed
  };

  explicit XMenuFontList(XMenuFontListHost* host);

  long GetListSize() const { return static_cast<long>(fFaces.size()); }
  const char* GetFontName(long index) const;
  bool GetFontIndex(const char* name, long* index) const;
  int FontInMenu(long index) const;
  void SetFontInMenu(long index, int shown);
  int FontHasBitmap(long index) const;
  void InsertNewFont(long index, const char* name, int shown, int hasBitmap);
  int16_t GetFontCodeSet(long index) const;
  int16_t FontNameToCodeSet(const char* name) const { return fHost->FontNameToCodeSet(name); }
  bool GetFirstFontInCodeSet(std::string* name, int16_t codeSet) const;

  const XFontSample* GetFontBitmap(const char* name) { return fCache.GetFontBitmap(name); }
  bool FontBitmapExists(const char* name) const { return fCache.FontBitmapExists(name); }
  void UpdateFontBitmaps(bool force) { fCache.UpdateFontFile(force); }
  bool FontBitmapsInstalled() const { return fCache.IsFontFileCreated(); }
  XFontFile& Cache() { return fCache; }

  void RemoveAll() { fFaces.clear(); }
  void UpdateList();
  void OnFontChange();
  void AddMenu(XFontMenuClient* menu);
  void RemoveMenu(XFontMenuClient* menu);
  void SetNativeFaceFlag(int flag);
  XFontMenuClient* FirstMenu() const { return fMenus.empty() ? nullptr : fMenus.front(); }

  // The font profile switches, compared as the texts "0" and "1".
  bool CacheSwitchedOff();
  bool SamplesShown();

 private:
  static int CompareItemProc(const void* object, const void* key, long index);

  XMenuFontListHost* fHost;
  XFontFile fCache;
  int16_t fSystemCodeSet;
  std::vector<Face> fFaces;
  std::list<XFontMenuClient*> fMenus;
};

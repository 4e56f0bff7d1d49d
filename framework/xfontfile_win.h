// The system side of the font preview cache and the menu font list on
// Windows: the file found in and
// created in the program's folders, the faces of the default printer and of
// the display, samples drawn with GDI, names ordered by the user's locale and
// the font settings read from the registry, code sets from the faces'
// character sets.
#pragma once
#include <windows.h>

#include <string>

#include "xfontfile.h"
#include "xmenufontlist.h"

class XWinFontFileHost : public XMenuFontListHost {
 public:
  FontFileErrors OpenExisting(bool forWriting, std::unique_ptr<XFontFileStorage>* out) override;
  FontFileErrors CreateNew(std::unique_ptr<XFontFileStorage>* out) override;
  void DeleteFile() override;
  bool EnumerateFaces(int pass, const std::function<bool(const XFontFace&)>& each) override;
  bool MakeSample(const XFontFace& face, XFontSample* sample) override;
  int CompareFaceNames(const char* a, const char* b) override;
  std::string FontSetting(int16_t nameId, const char* defaultText) override;
  int16_t SystemCodeSet() override;
  int16_t FontNameToCodeSet(const char* name) override;
  std::string ProfileString(const char* valueName, const char* defaultText) override;
  bool WriteProfileString(const char* valueName, const char* text) override;

  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;  // the file last opened or created
};

// An information context of the default printer (the registry value
// "Printer" of the preferences section, else the "device" entry of the
// system profile); null when there is none.
HDC XCreateDefaultPrinterIC();
// The font profile string: the value of the fonts section (string 24060),
// or the default when missing.
std::string XReadFontProfileString(const char* valueName, const char* defaultText);
bool XWriteFontProfileString(const char* valueName, const char* text);

// Maps font names as a document's font table does, with the substitution
// table read from the application's registry (root: strings 24110-24112,
// section: string 2072 of the resource library beside this program). For each name given it prints
// "<name> -> <font name> <found>", found being 1 when the font itself is
// installed. "--font <n>" prints the name of font number n instead;
// "--screen <name>" prints "<name> screen <face>": the face a screen draws
// for the font manager's family of that name, asked for as the toolbox's
// ports ask (its name, pitch and family, character set).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "windows_fonts.h"
#include "xfont.h"
#include "xregistry.h"

int main(int argc, char** argv) {
  char folder[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, folder, MAX_PATH);
  std::string path(folder, length);
  path = path.substr(0, path.find_last_of('\\') + 1) + "QVRSRC.DLL";
  HMODULE resources = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  char texts[4][256] = {};
  const UINT ids[4] = {24110, 24111, 24112, 2072};
  for (int i = 0; i < 4; ++i) {
    if (resources == nullptr || ::LoadStringA(resources, ids[i], texts[i], sizeof texts[i]) == 0) {
      std::fprintf(stderr, "no string %u in %s\n", ids[i], path.c_str());
      return 2;
    }
  }
  const char* section = texts[3];
  XFont::InitFonts();
  XRegistry registry;
  registry.SetRoot(texts[0], texts[1], texts[2]);
  tabulo::app::WindowsFontServices fonts(registry, section);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
      const char* name = argv[++i];
      unsigned char counted[256] = {uint8_t(std::min<size_t>(std::strlen(name), 255))};
      std::memcpy(counted + 1, name, counted[0]);
      int16_t number = 0;
      XFont::GetFNum(counted, &number);
      LOGFONTA request{};
      request.lfHeight = -24;
      std::strncpy(request.lfFaceName, fonts.GetFontName(number).c_str(), LF_FACESIZE - 1);
      uint8_t pitchAndFamily = 0, charSet = 0;
      XFont::GetWinFontInfo(number, &pitchAndFamily, &charSet);
      request.lfPitchAndFamily = pitchAndFamily;
      request.lfCharSet = charSet;
      HDC screen = ::GetDC(nullptr);
      HFONT font = ::CreateFontIndirectA(&request);
      HGDIOBJ old = ::SelectObject(screen, font);
      char face[LF_FACESIZE] = {};
      ::GetTextFaceA(screen, sizeof face, face);
      ::SelectObject(screen, old);
      ::DeleteObject(font);
      ::ReleaseDC(nullptr, screen);
      std::printf("%s screen %s\n", name, face);
      continue;
    }
    if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
      std::printf("%s\n", fonts.GetFontName(int16_t(std::atoi(argv[++i]))).c_str());
      continue;
    }
    bool found = false;
    int16_t number = tabulo::shell::MapFontName(fonts, argv[i], &found);
    std::printf("%s -> %s %d\n", argv[i], fonts.GetFontName(number).c_str(), found ? 1 : 0);
  }
  return 0;
}

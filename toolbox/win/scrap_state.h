// What the clipboard's files share: the scrap record made by Init, the
// registered formats and the kept data of delayed rendering.
#pragma once
#include <windows.h>

#include "xscrap.h"

namespace toolbox {

struct ScrapRecord {
  HWND owner;
  HPALETTE palette;
  HWND nextViewer;
  XNScrapInfo info;
};

struct RegisteredFormats {
  UINT macPict = 0;
  UINT macText = 0;
  UINT embeddedObject = 0;
  UINT embedSource = 0;
  UINT linkSource = 0;
  UINT objectDescriptor = 0;
  UINT fileName = 0;
};

ScrapRecord* Scrap();  // none before Init
const RegisteredFormats& Formats();
// The window the clipboard is opened for (none before Init).
HWND ScrapOwner();
// Opens the clipboard for the scrap's owner. Another program (or the
// system's own clipboard bridge) holds it open for moments at a time, so a
// refusal is asked again for a short while before it counts.
bool OpenScrapClipboard();
// The palette for drawing pictures: the scrap record's, else none.
HPALETTE ScrapPalette();

// Copies bytes into a new movable shareable global block; none without memory.
HGLOBAL GlobalBlockOf(const void* data, size_t size);

}  // namespace toolbox

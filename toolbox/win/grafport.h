// The graf port record: the QuickDraw drawing state bound to a window, a
// device context or a picture recording. Every drawing call of XQD works on
// the library-wide current port, which is one of these records.
//
// The fields keep the order of the 32-bit record (308 bytes, 1-byte packing),
// but the build is 64-bit: handles and pointers take their natural 8 bytes and
// the compiler's natural alignment applies, so the record is larger; use
// XQD::GetGrafPortSize, never a literal size. The record is never stored or
// sent anywhere, so only its field order matters to callers.
#pragma once
#include <windows.h>

#include <cstdint>

#include "qd_types.h"

// The colour hook of two-colour images in pictures: it receives the image's
// foreground and background colours and its transfer mode and may change all
// three before the image is drawn.
using XNTwoColorImageHook = void (*)(XNRGBColor* foreground, XNRGBColor* background, int16_t* mode);

// The picture read procedure: fills the buffer with the next count bytes of
// the picture's opcodes (those after the 10-byte header).
using XNGetPicProc = void (*)(void* buffer, int16_t count);
// Whether the read procedure has run out of opcodes (it then gives zeros):
// playback stops there instead of playing the zeros on.
using XNPicDataEndedProc = bool (*)();

// Bottleneck procedures a caller may attach to a port.
struct XNCQDProcs {
  void* twoColorImageHook;  // colour hook for two-colour images in pictures
  void* getPicProc;         // picture read procedure
  void* reserved;           // kept for the caller; the library does not call it
  void* picDataEnded;       // optional: asked after each read of getPicProc; true once it ran out
};

// Port kinds.
constexpr uint8_t kWindowPortKind = 0;     // a window, or an offscreen memory DC
constexpr uint8_t kRecordingPortKind = 1;  // output goes to a metafile DC
constexpr uint8_t kPrinterPortKind = 2;    // a printer DC given before opening

// metafile while a recording is open.
#define kRecordingOpenMetafile (reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(-5)))

struct GrafPort {
  HWND window;               // null for printer, offscreen and recording ports
  HDC dc;                    // where output goes (metafile DC for recording ports)
  HPALETTE palette;          // selected by the library; null: none
  XNRect portRect;           // local coordinates
  HRGN visRgn;
  HRGN clipRgn;
  HRGN updateRgn;            // kept by the window emulation; empty at open
  XNPattern bkPat;
  XNPoint pnLoc;
  XNPoint pnSize;            // v = height, h = width
  int16_t pnMode;
  XNPattern pnPat;
  int16_t txFont;
  uint8_t txFace;
  int16_t txMode;
  int16_t txSize;
  int32_t spExtra;           // 16.16 fixed
  XNRGBColor rgbFgColor;
  XNRGBColor rgbBkColor;
  int32_t fgColor;           // old-style colour constants
  int32_t bkColor;
  XNCQDProcs* grafProcs;
  LOGFONTA logFont;
  char fontName[34];
  uint8_t realisedFace;
  uint8_t mfOriginSeen;
  uint8_t mfExtentSeen;
  int16_t realisedFont;
  int16_t realisedSize;
  uint8_t realisedCharSet;
  BOOL patternBitmaps;       // patterned shapes go through 1-bit bitmaps (high-resolution printers)
  BOOL clipNeedsReset;       // device clipping must be rebuilt before the next drawing call
  int32_t clipSaveDepth;     // device states pushed by the clipping protocol, not yet popped
  uint8_t portKind;
  int16_t hairline;          // 1: pens are created with width 0 (printer thin lines)
  int32_t mfPlacement[8];    // source l, t, w, h and destination l, t, w, h of metafile playback
  COLORREF textColorRef;     // last text colour given to the DC
  COLORREF backColorRef;     // last background colour given to the DC
  BOOL macPaint;
  HMETAFILE metafile;        // finished metafile of a recording port; kRecordingOpenMetafile while open
  HDC drawingDC;             // measuring and device state: dc, or the memory DC of a recording port
  HBITMAP recordingBitmap;   // selected into the drawing DC of a recording port
  HBITMAP origBitmap;        // selected in the memory DC before the port's own
  HBRUSH brush;              // objects the library selected; null: a stock object
  HPEN pen;
  HFONT font;
  int16_t printerShiftY;     // power-of-two scaling shifts of a printer driver
  int16_t printerShiftX;
  int16_t mfSaveCount;
  BOOL mapText;              // text is converted from the Macintosh character set
  BOOL unFudge;              // the next filled shape omits its one-pixel growth
  HRGN printerClipRgn;       // clip rectangle last given to a printer
  void* dragTracking;
  void* dragReceive;
};

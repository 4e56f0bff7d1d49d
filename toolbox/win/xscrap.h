// XScrap: the Macintosh scrap over the Windows clipboard, and the picture
// conversions between PICT, picture-and-metafile records, bitmaps and
// metafile pictures that the clipboard and the main program use.
//
// Callers speak in four-character types (toolbox::FourCharType, whose bytes
// in memory order are the characters); each maps to a clipboard format:
//   "TEXT" "Mac-TEXT" (length-prefixed)   "WTXT" CF_TEXT   "PICT" "Mac-PICT"
//   "BIT " CF_BITMAP  "META" CF_METAFILEPICT  "SYLK" "DIF " "TIFF" "DIB "
//   "WAVE" the standard formats of those names  "EMBO" "EMBS" "LNKS" "ODES"
//   "OFN " the object formats; any other type a private format registered
//   as "Mac-" + the four characters (length-prefixed).
// Length-prefixed data is a 4-byte length followed by the bytes; a length
// read from the clipboard is held against the block that carries it.
//
// Text, pictures and sounds are offered with delayed rendering: PutText,
// PutScrapPICT and PutScrapSND keep a copy and announce their formats (a
// sound as "WAVE", converted when asked); the owner window
// passes WM_RENDERFORMAT, WM_RENDERALLFORMATS and WM_DESTROYCLIPBOARD to
// RenderMsg, RenderAllMsg and DestroyClipMsg, and WM_DRAWCLIPBOARD and
// WM_CHANGECBCHAIN to DrawClipMsg and ChangeChainMsg (the owner is in the
// clipboard viewer chain from Init to StopWinScrap).
//
// Results: 1 success and 0 failure for the int operations unless stated;
// Macintosh error codes -100 (clipboard not opened), -102 (type not on the
// clipboard, or its data is damaged), -108 (no memory).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/xcore.h"
#include "xqd.h"

// The scrap information block of the Macintosh scrap.
struct XNScrapInfo {
  int32_t scrapSize;         // 512
  XHandle scrapHandle;       // none
  int16_t scrapCount;        // incremented on every clipboard change notice
  int16_t scrapState;        // 0
  unsigned char scrapName[16];  // "DEFAULT.CLP", length-prefixed
};

// A flattened metafile in a memory handle (little-endian): frame in points
// (left, top, right, bottom), units per inch, marker 19020, mapping mode,
// extents, then the metafile bits.
#pragma pack(push, 1)
struct XNMetaFlat {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t unitsPerInch;
  int16_t marker;
  int32_t mapMode;
  int32_t xExt;
  int32_t yExt;
};
#pragma pack(pop)
static_assert(sizeof(XNMetaFlat) == 24, "the flattened metafile header is 24 bytes");
constexpr int16_t kMetaFlatMarker = 19020;

class XScrap {
 public:
  static constexpr int32_t kNoScrapErr = -100;
  static constexpr int32_t kNoTypeErr = -102;
  static constexpr int32_t kMemFullErr = -108;

  static int Init(HWND owner, HPALETTE palette);
  static void StopWinScrap();
  static const XNScrapInfo* InfoScrap();  // none before Init

  // The owner window's clipboard messages.
  static void DrawClipMsg(WPARAM wParam, LPARAM lParam);
  static void ChangeChainMsg(HWND removed, HWND next);
  static void RenderMsg(UINT format, LPARAM unused);
  static void RenderAllMsg(LPARAM unused);
  static void DestroyClipMsg();

  static int Clear();
  static int32_t ZeroScrap();
  // Reads the data of a type into the handle (none: only the size);
  // returns the size or a negative error. The offset is 16 times the number
  // of formats on the clipboard before the one found.
  static int32_t GetScrap(XHandle handle, uint32_t type, int32_t* offset);
  static int32_t PutScrap(int32_t length, uint32_t type, const void* data);
  static int GetText(XHandle handle);
  static int PutText(const void* text, int32_t length);
  static int PutScrapPICT(XHandle picture);
  static int PutScrapSND(XHandle sound);
  static int32_t PutScrapPicMeta(XHandle picMeta);
  static BOOL TestScrap(uint32_t type);
  static UINT MapMacToWinType(uint32_t type, BOOL* lengthPrefixed);
  static void MapWinToMacType(UINT format, uint32_t* type, BOOL* lengthPrefixed);
  static int32_t WinToMacText(XHandle handle);
  static int32_t MacToWinText(XHandle handle);

  // Picture conversions: 0 or -108. Bitmaps are written at 72 dpi;
  // metafiles are rendered at up to 300 dpi, lower when the rendering would
  // need 1 MB or more.
  static int32_t BitmapToPict(HBITMAP bitmap, HPALETTE palette, XHandle picture);
  static int32_t DIBToPict(HGLOBAL dib, HPALETTE palette, XHandle picture);
  static int32_t MetaToPict(const METAFILEPICT* metafilePicture, XHandle picture);
  static int32_t PictToBitmap(XHandle picture, HBITMAP* bitmap);
  static int32_t PictToMeta(XHandle picture, HGLOBAL* metafilePicture);
  static int32_t MetaToBitmap(const METAFILEPICT* metafilePicture, HBITMAP* bitmap);
  static int32_t MetaToMetaFlat(const METAFILEPICT* metafilePicture, XHandle flat);
  static int32_t MetaFlatToMeta(const XNMetaFlat* flat, HMETAFILE metafile, HGLOBAL* metafilePicture);
  static int32_t MetaToPicMeta(const METAFILEPICT* metafilePicture, XHandle picMeta, BOOL copy);
  static int32_t PicMetaToMeta(const XNPicMetaHdr* picMeta, HGLOBAL* metafilePicture, BOOL copy);
};

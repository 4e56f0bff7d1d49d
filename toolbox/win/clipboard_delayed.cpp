// Delayed rendering: text, pictures and sounds put on the clipboard are kept here and
// their formats announced without data; the Windows forms are produced only
// when a program asks for them (WM_RENDERFORMAT), or all at once when the
// owner goes (WM_RENDERALLFORMATS). Each form is rendered at most once.
#include <cstring>
#include <vector>

#include "scrap_formats.h"
#include "scrap_state.h"
#include "toolbox_state.h"
#include "xsound.h"

namespace {

// Holds one private copy of each kind of data in gKept, together with a flag for each Windows
// format already delivered. A Put method copies its input, swaps it in, clears the flags that
// described the old data and calls Announce. RenderFormat later converts a kept copy and sets the
// flag once the clipboard has accepted the result; it relies on the clipboard being open.
// RenderAllMsg uses the flags to deliver what is outstanding, then empties gKept through
// DestroyClipMsg.
struct KeptData {
  XHandle text = nullptr;
  XHandle picture = nullptr;  // PICT
  XHandle picMeta = nullptr;  // picture-and-metafile record with its own metafile
  XHandle sound = nullptr;    // "snd " data
  bool macTextRendered = false;
  bool textRendered = false;
  bool macPictRendered = false;
  bool metafileRendered = false;
  bool bitmapRendered = false;
  bool waveRendered = false;
};

KeptData gKept;

XHandle CopyOf(const void* data, size_t size) {
  XHandle copy = _XNewHandle(static_cast<XSize>(size));
  if (copy != nullptr && size > 0) std::memcpy(*copy, data, size);
  return copy;
}

// Callers make the new copy first, so when memory runs out the earlier data is still kept.
void Replace(XHandle* kept, XHandle copy) {
  XDisposeHandle(*kept);
  *kept = copy;
}

XNPicMetaHdr* PicMetaHeader() { return reinterpret_cast<XNPicMetaHdr*>(*gKept.picMeta); }

HMETAFILE MetafileOfHeader(const XNPicMetaHdr* header) {
  // PutScrapPicMeta stores the metafile handle narrowed to 32 bits, so it is widened through
  // intptr_t on the way back.
  return reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(header->metafile));
}

// Announces formats without data; false when the clipboard cannot be opened.
bool Announce(std::initializer_list<UINT> formats) {
  if (!toolbox::OpenScrapClipboard()) return false;
  // Null data marks a format for delayed rendering. The clipboard is not emptied first, so formats
  // placed earlier stay beside these.
  for (UINT format : formats) SetClipboardData(format, nullptr);
  CloseClipboard();
  return true;
}

// Hands a block to the clipboard; true when it took it.
bool Offer(UINT format, HANDLE data) {
  if (data == nullptr) return false;
  if (SetClipboardData(format, data) != nullptr) return true;
  // Refused data still belongs to this program. A bitmap is a GDI object, while the other formats
  // offered here are global blocks, so they are released differently.
  if (format == CF_BITMAP) DeleteObject(data);
  else GlobalFree(data);
  return false;
}

HGLOBAL MetafilePictureOfPicMeta() {
  HGLOBAL block = nullptr;
  if (XScrap::PicMetaToMeta(PicMetaHeader(), &block, TRUE) != 0) return nullptr;
  return block;
}

HBITMAP BitmapOfPicMeta() {
  HGLOBAL block = MetafilePictureOfPicMeta();
  if (block == nullptr) return nullptr;
  HBITMAP bitmap = nullptr;
  METAFILEPICT* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
  XScrap::MetaToBitmap(picture, &bitmap);
  // GlobalFree releases only the METAFILEPICT structure, so the metafile it names is deleted
  // separately, and before the unlock, while the structure can still be read.
  DeleteMetaFile(picture->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
  return bitmap;
}

// Renders one format from the kept data, in the order of preference below;
// false when nothing kept renders it.
bool RenderFormat(UINT format) {
  const toolbox::RegisteredFormats& formats = toolbox::Formats();
  if (format == formats.macText && gKept.text != nullptr) {
    const std::vector<uint8_t> block =
        toolbox::MakeLengthPrefixed(*gKept.text, static_cast<uint32_t>(XGetHandleSize(gKept.text)));
    if (Offer(format, toolbox::GlobalBlockOf(block.data(), block.size()))) gKept.macTextRendered = true;
    // True means that kept data matched the format, not that it was delivered. Delivery is
    // recorded in the flag alone, so RenderAllMsg tries again after a refusal.
    return true;
  }
  if (format == CF_TEXT && gKept.text != nullptr) {
    const std::vector<uint8_t> text = toolbox::MacToWindowsText(
        reinterpret_cast<const uint8_t*>(*gKept.text), XGetHandleSize(gKept.text), gSystemCodeSet == 0);
    if (Offer(format, toolbox::GlobalBlockOf(text.data(), text.size()))) gKept.textRendered = true;
    return true;
  }
  // This test and the next come before those for a plain picture, so when both kinds are kept the
  // metafile and bitmap are made from picMeta.
  if (format == CF_METAFILEPICT && gKept.picMeta != nullptr) {
    if (Offer(format, MetafilePictureOfPicMeta())) gKept.metafileRendered = true;
    return true;
  }
  if (format == CF_BITMAP && gKept.picMeta != nullptr) {
    if (Offer(format, BitmapOfPicMeta())) gKept.bitmapRendered = true;
    return true;
  }
  if (format == CF_WAVE && gKept.sound != nullptr) {
    HGLOBAL wave = nullptr;
    // The wave block is offered only if the conversion returned 0, and the flag is set only if the
    // clipboard then accepted it.
    if (XSound::SndToWave(*gKept.sound, static_cast<int32_t>(XGetHandleSize(gKept.sound)), &wave) == 0 &&
        Offer(format, wave))
      gKept.waveRendered = true;
    return true;
  }
  if (format == formats.macPict && gKept.picture != nullptr) {
    const std::vector<uint8_t> wrapped =
        toolbox::WrapMacPict(reinterpret_cast<const uint8_t*>(*gKept.picture), XGetHandleSize(gKept.picture));
    if (Offer(format, toolbox::GlobalBlockOf(wrapped.data(), wrapped.size()))) gKept.macPictRendered = true;
    return true;
  }
  if (format == CF_METAFILEPICT && gKept.picture != nullptr) {
    HGLOBAL block = nullptr;
    if (XScrap::PictToMeta(gKept.picture, &block) == 0 && Offer(format, block)) gKept.metafileRendered = true;
    return true;
  }
  if (format == CF_BITMAP && gKept.picture != nullptr) {
    HBITMAP bitmap = nullptr;
    if (XScrap::PictToBitmap(gKept.picture, &bitmap) == 0 && Offer(format, bitmap)) gKept.bitmapRendered = true;
    return true;
  }
  return false;
}

}  // namespace

int XScrap::PutText(const void* text, int32_t length) {
  if (length < 0) return 0;
  XHandle copy = CopyOf(text, static_cast<size_t>(length));
  if (copy == nullptr) return 0;
  Replace(&gKept.text, copy);
  // Both flags described the previous text. Left set, they would make RenderAllMsg skip the new
  // one.
  gKept.macTextRendered = gKept.textRendered = false;
  return Announce({toolbox::Formats().macText, CF_TEXT}) ? 1 : 0;
}

int XScrap::PutScrapPICT(XHandle picture) {
  XHandle copy = CopyOf(*picture, XGetHandleSize(picture));
  if (copy == nullptr) return 0;
  Replace(&gKept.picture, copy);
  // The metafile and bitmap flags are shared with picMeta, since either kind of picture can supply
  // those two formats.
  gKept.macPictRendered = gKept.metafileRendered = gKept.bitmapRendered = false;
  return Announce({toolbox::Formats().macPict, CF_METAFILEPICT, CF_BITMAP}) ? 1 : 0;
}

int XScrap::PutScrapSND(XHandle sound) {
  if (sound == nullptr || *sound == nullptr) return 0;
  XHandle copy = CopyOf(*sound, XGetHandleSize(sound));
  if (copy == nullptr) return 0;
  Replace(&gKept.sound, copy);
  gKept.waveRendered = false;
  return Announce({CF_WAVE}) ? 1 : 0;
}

int32_t XScrap::PutScrapPicMeta(XHandle picMeta) {
  const XNPicMetaHdr* header = reinterpret_cast<const XNPicMetaHdr*>(*picMeta);
  // The record keeps its own duplicate, in memory because no file name is given, so the caller's
  // metafile can go away. Both copies are made before gKept changes, so a failure leaves the
  // earlier record intact.
  HMETAFILE metafile = CopyMetaFileA(MetafileOfHeader(header), nullptr);
  if (metafile == nullptr) return kMemFullErr;
  XHandle copy = CopyOf(*picMeta, XGetHandleSize(picMeta));
  if (copy == nullptr) {
    DeleteMetaFile(metafile);
    return kMemFullErr;
  }
  // The copied header still names the caller's metafile. Without this line DestroyClipMsg would
  // delete that one instead of the duplicate.
  reinterpret_cast<XNPicMetaHdr*>(*copy)->metafile = static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile));
  // This must come before Replace, because the old metafile's handle is read from the record that
  // Replace disposes of.
  if (gKept.picMeta != nullptr) DeleteMetaFile(MetafileOfHeader(PicMetaHeader()));
  Replace(&gKept.picMeta, copy);
  gKept.metafileRendered = gKept.bitmapRendered = false;
  return Announce({CF_METAFILEPICT, CF_BITMAP}) ? 0 : kNoScrapErr;
}

// While a format is requested, the asking program has the clipboard open, so it is neither opened
// nor closed here.
void XScrap::RenderMsg(UINT format, LPARAM) { RenderFormat(format); }

void XScrap::RenderAllMsg(LPARAM) {
  // In contrast to a request for one format, rendering everything leaves it to the owner to open
  // the clipboard.
  if (toolbox::OpenScrapClipboard()) {
    const toolbox::RegisteredFormats& formats = toolbox::Formats();
    if (gKept.text != nullptr) {
      if (!gKept.macTextRendered) RenderFormat(formats.macText);
      if (!gKept.textRendered) RenderFormat(CF_TEXT);
    }
    if (gKept.sound != nullptr && !gKept.waveRendered) RenderFormat(CF_WAVE);
    if (gKept.picMeta != nullptr || gKept.picture != nullptr) {
      if (gKept.picture != nullptr && !gKept.macPictRendered) RenderFormat(formats.macPict);
      if (!gKept.metafileRendered) RenderFormat(CF_METAFILEPICT);
      if (!gKept.bitmapRendered) RenderFormat(CF_BITMAP);
    }
    CloseClipboard();
  }
  // Runs even if the clipboard could not be opened, so the kept data is dropped in either case.
  DestroyClipMsg();
}

void XScrap::DestroyClipMsg() {
  // The metafile handle is stored inside the picMeta record, so it is deleted before that record
  // is disposed of.
  if (gKept.picMeta != nullptr) DeleteMetaFile(MetafileOfHeader(PicMetaHeader()));
  XDisposeHandle(gKept.text);
  XDisposeHandle(gKept.picture);
  XDisposeHandle(gKept.picMeta);
  XDisposeHandle(gKept.sound);
  // Null handles and cleared flags make later render requests find nothing kept instead of using
  // disposed data.
  gKept = KeptData{};
}

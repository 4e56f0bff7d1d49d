// The scrap record and viewer chain, the type map, and reading and putting
// clipboard data directly (see xscrap.h; delayed rendering is in
// clipboard_delayed.cpp).
#include <cstring>
#include <new>
#include <vector>

#include "scrap_formats.h"
#include "scrap_state.h"
#include "toolbox_state.h"

using toolbox::FourCharType;

namespace {

// Moves data between handles and the Windows clipboard, addressed by four-character types.
// XScrap::Init creates the single scrap record, joins the viewer chain and fills in the registered
// format numbers that the type map reads, so it comes before any mapping; StopWinScrap leaves the
// chain and frees the record. GetScrap and PutScrap open the clipboard with retries, map the type
// to a format, transfer the data and close again. The mapping also says whether a length stands in
// front of the data, which decides how a block is read or built.
toolbox::ScrapRecord* gScrap = nullptr;
toolbox::RegisteredFormats gFormats;

struct StandardType {
  uint32_t type;
  UINT format;
};

// The types with formats of their own, besides "TEXT" and the registered ones.
const StandardType kStandardTypes[] = {
    {FourCharType("WTXT"), CF_TEXT}, {FourCharType("BIT "), CF_BITMAP}, {FourCharType("META"), CF_METAFILEPICT},
    {FourCharType("SYLK"), CF_SYLK}, {FourCharType("DIF "), CF_DIF},    {FourCharType("TIFF"), CF_TIFF},
    {FourCharType("DIB "), CF_DIB},  {FourCharType("WAVE"), CF_WAVE},
};

struct RegisteredType {
  uint32_t type;
  // A pointer to member instead of a number, because the format numbers are known only once Init
  // has registered them.
  UINT toolbox::RegisteredFormats::*format;
};

const RegisteredType kRegisteredTypes[] = {
    {FourCharType("PICT"), &toolbox::RegisteredFormats::macPict},
    {FourCharType("EMBO"), &toolbox::RegisteredFormats::embeddedObject},
    {FourCharType("EMBS"), &toolbox::RegisteredFormats::embedSource},
    {FourCharType("LNKS"), &toolbox::RegisteredFormats::linkSource},
    {FourCharType("ODES"), &toolbox::RegisteredFormats::objectDescriptor},
    {FourCharType("OFN "), &toolbox::RegisteredFormats::fileName},
};

bool MapCharacters() { return gSystemCodeSet == 0; }

// Replaces a handle's contents; false without memory.
bool SetHandleBytes(XHandle handle, const void* data, size_t size) {
  if (!_XSetHandleSize(handle, static_cast<XSize>(size))) return false;
  // The copy is skipped for size 0, where an empty vector may supply a null data pointer.
  if (size > 0) std::memcpy(*handle, data, size);
  return true;
}

// Reads the data of one format from the open clipboard into the handle
// (none: only the size). Returns the size or a negative error.
int32_t ReadFormat(XHandle handle, UINT format, BOOL lengthPrefixed) {
  // The returned handle stays the clipboard's property, so the code below copies from it and does
  // not free it. If the format was announced without data, the clipboard owner is asked to render
  // it before this call returns.
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return XScrap::kMemFullErr;
  // A bitmap on the clipboard is a GDI handle, not global memory, so it has to be dealt with
  // before GlobalSize and GlobalLock.
  if (format == CF_BITMAP) {
    if (handle != nullptr) {
      // The bitmap and the clipboard's palette, at their natural sizes.
      HANDLE pair[2] = {data, IsClipboardFormatAvailable(CF_PALETTE) ? GetClipboardData(CF_PALETTE) : nullptr};
      if (!SetHandleBytes(handle, pair, sizeof pair)) return XScrap::kMemFullErr;
    }
    // What the caller gets is two handle values and no pixels: 8 bytes in a 32-bit build, 16 in a
    // 64-bit one. Both objects still belong to the clipboard.
    return static_cast<int32_t>(2 * sizeof(HANDLE));
  }
  const size_t blockSize = GlobalSize(data);
  const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(data));
  if (block == nullptr) return XScrap::kMemFullErr;
  int32_t result = 0;
  if (format == CF_METAFILEPICT) {
    result = static_cast<int32_t>(sizeof(METAFILEPICT));
    if (blockSize < sizeof(METAFILEPICT)) result = XScrap::kNoTypeErr;
    else if (handle != nullptr && !SetHandleBytes(handle, block, sizeof(METAFILEPICT))) result = XScrap::kMemFullErr;
  } else if (lengthPrefixed) {
    // The stated length is another program's word: it must fit the block.
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // The size is returned as a signed 32-bit number whose negative values are errors, so a length
    // above 0x7FFFFFFF is refused before any copying.
    if (!toolbox::ReadLengthPrefixed(block, blockSize, &bytes, &length)) result = XScrap::kNoTypeErr;
    else if (length > 0x7FFFFFFF) result = XScrap::kMemFullErr;
    else if (handle != nullptr && !SetHandleBytes(handle, bytes, length)) result = XScrap::kMemFullErr;
    else result = static_cast<int32_t>(length);
  } else if (handle == nullptr) {
    // This is the size of the whole global block, before a picture is unwrapped or text converted,
    // so a later read into a handle can return a different number.
    result = static_cast<int32_t>(blockSize);
  } else if (format == gFormats.macPict) {
    std::vector<uint8_t> picture;
    if (toolbox::UnwrapMacPict(block, blockSize, &picture)) {
      result = SetHandleBytes(handle, picture.data(), picture.size()) ? static_cast<int32_t>(picture.size())
                                                                       : XScrap::kMemFullErr;
    } else {
      // A block that cannot be unwrapped is passed on unchanged instead of being reported as an
      // error.
      result = SetHandleBytes(handle, block, blockSize) ? static_cast<int32_t>(blockSize) : XScrap::kMemFullErr;
    }
  } else if (format == CF_TEXT) {
    const std::vector<uint8_t> text = toolbox::WindowsToMacText(block, blockSize, MapCharacters());
    result = SetHandleBytes(handle, text.data(), text.size()) ? static_cast<int32_t>(text.size())
                                                              : XScrap::kMemFullErr;
  } else {
    result = SetHandleBytes(handle, block, blockSize) ? static_cast<int32_t>(blockSize) : XScrap::kMemFullErr;
  }
  GlobalUnlock(data);
  return result;
}

}  // namespace

namespace toolbox {

ScrapRecord* Scrap() { return gScrap; }
const RegisteredFormats& Formats() { return gFormats; }
HWND ScrapOwner() { return gScrap != nullptr ? gScrap->owner : nullptr; }

bool OpenScrapClipboard() {
  constexpr int kTries = 40;  // about a fifth of a second in all
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Windows lets one window at a time have the clipboard open, so a failure may only mean that
    // another program is using it for a moment.
    if (OpenClipboard(ScrapOwner())) return true;
    Sleep(5);
  }
  return false;
}
HPALETTE ScrapPalette() { return gScrap != nullptr ? gScrap->palette : nullptr; }

HGLOBAL GlobalBlockOf(const void* data, size_t size) {
  // SetClipboardData needs movable memory. Size 0 is raised to 1 because a movable block of no
  // bytes is created as discarded and cannot be locked. The caller owns the result until the
  // clipboard accepts it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size > 0 ? size : 1);
  if (block == nullptr) return nullptr;
  if (size > 0) {
    void* bytes = GlobalLock(block);
    std::memcpy(bytes, data, size);
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace toolbox

int XScrap::Init(HWND owner, HPALETTE palette) {
  if (gScrap == nullptr) gScrap = new (std::nothrow) toolbox::ScrapRecord{};
  if (gScrap == nullptr) return 0;
  gScrap->owner = owner;
  gScrap->palette = palette;
  gScrap->info.scrapSize = 512;
  gScrap->info.scrapHandle = nullptr;
  gScrap->info.scrapCount = 0;
  gScrap->info.scrapState = 0;
  static const char kName[] = "DEFAULT.CLP";
  // The name is stored with its length in front and no terminator. sizeof kName counts the closing
  // zero, so the length byte is 12 - 1 = 11.
  gScrap->info.scrapName[0] = static_cast<unsigned char>(sizeof kName - 1);
  std::memcpy(gScrap->info.scrapName + 1, kName, sizeof kName - 1);
  // The owner window becomes the head of the viewer chain. The window returned is the next one,
  // and DrawClipMsg and ChangeChainMsg must keep passing messages to it.
  gScrap->nextViewer = SetClipboardViewer(owner);
  // Programs that register the same name get the same number, which is what lets them exchange
  // these formats.
  gFormats.macPict = RegisterClipboardFormatA("Mac-PICT");
  gFormats.macText = RegisterClipboardFormatA("Mac-TEXT");
  gFormats.embeddedObject = RegisterClipboardFormatA("Embedded Object");
  gFormats.embedSource = RegisterClipboardFormatA("Embed Source");
  gFormats.linkSource = RegisterClipboardFormatA("Link Source");
  gFormats.objectDescriptor = RegisterClipboardFormatA("Object Descriptor");
  gFormats.fileName = RegisterClipboardFormatA("FileName");
  return 1;
}

void XScrap::StopWinScrap() {
  if (gScrap == nullptr) return;
  // The record is still needed here, since nextViewer tells Windows how to close the gap in the
  // chain.
  ChangeClipboardChain(gScrap->owner, gScrap->nextViewer);
  delete gScrap;
  gScrap = nullptr;
}

const XNScrapInfo* XScrap::InfoScrap() { return gScrap != nullptr ? &gScrap->info : nullptr; }

void XScrap::DrawClipMsg(WPARAM wParam, LPARAM lParam) {
  if (gScrap == nullptr) return;
  // Viewers further down the chain learn of the change only through this call. The count is raised
  // afterwards, so a caller can compare scrapCount from InfoScrap to notice new contents.
  if (gScrap->nextViewer != nullptr) SendMessageA(gScrap->nextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
  ++gScrap->info.scrapCount;
}

void XScrap::ChangeChainMsg(HWND removed, HWND next) {
  if (gScrap == nullptr) return;
  // When the direct neighbour leaves, the link is replaced and the message stops here. Otherwise
  // it travels on, so that the viewer just before the leaving window can mend its own link.
  if (removed == gScrap->nextViewer) gScrap->nextViewer = next;
  else if (gScrap->nextViewer != nullptr)
    SendMessageA(gScrap->nextViewer, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(removed),
                 reinterpret_cast<LPARAM>(next));
}

int XScrap::Clear() {
  if (!toolbox::OpenScrapClipboard()) return 0;
  // PutScrap does not empty the clipboard, so a caller replacing its contents clears first and can
  // then put several types side by side.
  const BOOL emptied = EmptyClipboard();
  CloseClipboard();
  return emptied ? 1 : 0;
}

int32_t XScrap::ZeroScrap() { return Clear() ? 0 : kNoScrapErr; }

UINT XScrap::MapMacToWinType(uint32_t type, BOOL* lengthPrefixed) {
  *lengthPrefixed = FALSE;
  if (type == FourCharType("TEXT")) {
    *lengthPrefixed = TRUE;
    return gFormats.macText;
  }
  for (const StandardType& entry : kStandardTypes)
    if (entry.type == type) return entry.format;
  for (const RegisteredType& entry : kRegisteredTypes)
    if (entry.type == type) return gFormats.*entry.format;
  *lengthPrefixed = TRUE;
  // A type found in neither table gets a private format registered under a name built from its
  // code. Its data carries a length because a global block can be larger than the size requested.
  return RegisterClipboardFormatA(toolbox::PrivateFormatName(type).c_str());
}

void XScrap::MapWinToMacType(UINT format, uint32_t* type, BOOL* lengthPrefixed) {
  *lengthPrefixed = FALSE;
  if (format != 0 && format == gFormats.macText) {
    *type = FourCharType("TEXT");
    *lengthPrefixed = TRUE;
    return;
  }
  // The way back is not symmetrical for text: CF_TEXT is reported as "WTXT", and only the Mac-TEXT
  // format gives "TEXT".
  for (const StandardType& entry : kStandardTypes) {
    if (entry.format == format) {
      *type = entry.type;
      return;
    }
  }
  for (const RegisteredType& entry : kRegisteredTypes) {
    // A format number of 0 means that nothing was registered, so format 0 must not match such an
    // entry.
    if (format != 0 && gFormats.*entry.format == format) {
      *type = entry.type;
      return;
    }
  }
  *lengthPrefixed = TRUE;
  char name[9] = {};
  *type = 0;
  // Predefined formats have no registered name; the call then returns 0 and the type stays 0.
  if (GetClipboardFormatNameA(format, name, sizeof name) > 0) toolbox::TypeOfPrivateFormatName(name, type);
}

int32_t XScrap::GetScrap(XHandle handle, uint32_t type, int32_t* offset) {
  int32_t ignored = 0;
  if (offset == nullptr) offset = &ignored;
  *offset = 0;
  if (!toolbox::OpenScrapClipboard()) return kNoScrapErr;
  BOOL lengthPrefixed = FALSE;
  UINT format = MapMacToWinType(type, &lengthPrefixed);
  // "TEXT" prefers Mac-TEXT and falls back to plain CF_TEXT, which has no length in front, hence
  // the cleared flag. ReadFormat then converts the characters.
  if (format == gFormats.macText && !IsClipboardFormatAvailable(format)) {
    format = CF_TEXT;
    lengthPrefixed = FALSE;
  }
  int32_t result = kNoTypeErr;
  if (IsClipboardFormatAvailable(format)) {
    // The offset is a made-up position, 16 for each format listed before the wanted one: the third
    // format gives 32. It stays 0 when the type is absent.
    for (UINT other = EnumClipboardFormats(0); other != 0 && other != format; other = EnumClipboardFormats(other))
      *offset += 16;
    result = ReadFormat(handle, format, lengthPrefixed);
  }
  CloseClipboard();
  return result;
}

int32_t XScrap::PutScrap(int32_t length, uint32_t type, const void* data) {
  if (length < 0) return kMemFullErr;
  if (!toolbox::OpenScrapClipboard()) return kNoScrapErr;
  BOOL lengthPrefixed = FALSE;
  const UINT format = MapMacToWinType(type, &lengthPrefixed);
  HGLOBAL block = nullptr;
  if (lengthPrefixed) {
    const std::vector<uint8_t> prefixed = toolbox::MakeLengthPrefixed(data, static_cast<uint32_t>(length));
    block = toolbox::GlobalBlockOf(prefixed.data(), prefixed.size());
  } else {
    block = toolbox::GlobalBlockOf(data, static_cast<size_t>(length));
  }
  int32_t result = kMemFullErr;
  if (block != nullptr) {
    // Once accepted, the block belongs to the system and must not be touched again. A refused
    // block is still ours and is freed. Success is reported as 1, not as a length.
    if (SetClipboardData(format, block) != nullptr) {
      result = 1;
    } else {
      GlobalFree(block);
      result = kNoScrapErr;
    }
  }
  CloseClipboard();
  return result;
}

// Empty text counts as no text, because a size of 0 does not pass the test.
int XScrap::GetText(XHandle handle) { return GetScrap(handle, FourCharType("TEXT"), nullptr) > 0 ? 1 : 0; }

BOOL XScrap::TestScrap(uint32_t type) {
  BOOL lengthPrefixed = FALSE;
  const UINT format = MapMacToWinType(type, &lengthPrefixed);
  if (IsClipboardFormatAvailable(format)) return TRUE;
  // Matches the fallback in GetScrap, so a type reported here as present can also be looked up
  // there.
  return type == FourCharType("TEXT") && IsClipboardFormatAvailable(CF_TEXT);
}

int32_t XScrap::WinToMacText(XHandle handle) {
  const std::vector<uint8_t> text =
      toolbox::WindowsToMacText(reinterpret_cast<const uint8_t*>(*handle), XGetHandleSize(handle), MapCharacters());
  // The conversion was finished in a separate vector because the handle is both source and
  // destination, and resizing it may move its block. Here 0 means success.
  return SetHandleBytes(handle, text.data(), text.size()) ? 0 : kMemFullErr;
}

int32_t XScrap::MacToWinText(XHandle handle) {
  const std::vector<uint8_t> text =
      toolbox::MacToWindowsText(reinterpret_cast<const uint8_t*>(*handle), XGetHandleSize(handle), MapCharacters());
  return SetHandleBytes(handle, text.data(), text.size()) ? 0 : kMemFullErr;
}

// The Drag Manager over the OLE support library (see xdrag.h): drags and
// their flavours, the drag loop, the drop-target notices turned into
// tracking messages and the receive call, and the drop highlight.
#include <cstring>
#include <new>
#include <vector>

#include "drag_picture_flavours.h"
#include "scrap_formats.h"
#include "scrap_state.h"
#include "toolbox_state.h"
#include "xdrag.h"
#include "xqd.h"
#include "xscrap.h"

using toolbox::DragReceiveRecord;
using toolbox::DragTrackingRecord;

namespace {

// The OLE support library's operations, bound by ordinal.
struct OleOperations {
  BOOL (*hasFormat)(IDataObject*, UINT);                                                 // 41
  IDataObject* (*newDataObject)(int16_t (*)(UINT, void*), void*);                        // 42
  void (*disposeDataObject)(IDataObject*);                                               // 43
  // A null HGLOBAL makes the offer a promise: the bytes are asked for later through the function
  // given to newDataObject, which here is RenderFlavour.
  BOOL (*offerFormat)(IDataObject*, UINT, HGLOBAL, DWORD);                               // 44
  BOOL (*offerObject)(IDataObject*, const void*);                                        // 45
  int (*doDragDrop)(int, int, IDataObject*);                                             // 46
  HGLOBAL (*getFormatData)(IDataObject*, UINT);                                          // 57
  // The void* given last comes back as the context of every notice. Here it is the window's
  // DragTrackingRecord, so that record must live until revokeDropTarget.
  void* (*registerDropTarget)(HWND, int (*)(int, IDataObject*, void*, DWORD, DWORD*), void*);  // 60
  void (*revokeDropTarget)(void*);                                                       // 61
  void (*addRef)(IDataObject*);                                                          // 62
  void (*release)(IDataObject*);                                                         // 63
  BOOL (*isOleFormat)(UINT);                                                             // by name
};

// Filled in one assignment by DragInit once every lookup has worked. Until then all the pointers
// are null and none may be called.
OleOperations gOle{};
// NewDrag and InstallTrackingHandler test this. The other calls that use gOle need a drag or an
// installed record, and those can come only from these two.
bool gInitialised = false;
// The drag inside TrackDrag's loop, else null. DropNotice hands it to this program's own windows,
// so their handlers see the sender's drag with its image and not a second one made from the data
// object.
DragReference gTrackedDrag = nullptr;

// A drag here holds exactly one item, so the item arguments of the public calls are ignored and
// this number is the one reported.
constexpr uint32_t kOnlyItem = 1;
// The three results of doDragDrop that TrackDrag knows; any other value becomes kParamErr.
constexpr int kDragCancelled = -2;
constexpr int kDragRefused = 0;
constexpr int kDragDropped = 1;
// Bytes a wrapped picture has beyond its own: the four letters "PICT" and the two bytes that the
// length at the front displaced.
constexpr int kMacPictWrapperExtra = 6;

// The cast hides the real signature from the compiler, so each member of OleOperations must match
// the library's function exactly. A missing ordinal leaves the pointer null and returns false.
template <typename Function>
bool Bind(HMODULE module, int ordinal, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
  return *function != nullptr;
}

// Bits add up: shift with control gives 0x0300. The mouse button bits that OLE puts in the same
// word are dropped.
uint16_t ModifiersOf(DWORD keyState) {
  uint16_t modifiers = 0;
  if (keyState & MK_SHIFT) modifiers |= 0x0200;
  if (keyState & MK_ALT) modifiers |= 0x0800;
  if (keyState & MK_CONTROL) modifiers |= 0x0100;
  return modifiers;
}

// cacheData points into the locked block, at times past its start, so the fields are always
// cleared together. With nothing cached this only resets them.
void ReleaseCache(DragReference drag) {
  if (drag->cacheBlock != nullptr) {
    GlobalUnlock(drag->cacheBlock);
    GlobalFree(drag->cacheBlock);
  }
  drag->cacheBlock = nullptr;
  drag->cacheData = nullptr;
  drag->cacheSize = 0;
  drag->cacheType = 0;
}

// Takes the data object without adding a reference; a caller passing a borrowed one must add it,
// because FreeDrag will release it. Returns null when memory or the region runs out.
DragReference AllocateDrag(IDataObject* data, bool own) {
  auto* drag = new (std::nothrow) WinDragImp{};
  if (drag == nullptr) return nullptr;
  // CombineRgn in ShowDragHilite needs an existing region to copy into, so an empty one is made up
  // front and lives as long as the drag.
  drag->hiliteRegion = CreateRectRgn(0, 0, 0, 0);
  if (drag->hiliteRegion == nullptr) {
    delete drag;
    return nullptr;
  }
  drag->dataObject = data;
  drag->ownDataObject = own ? 1 : 0;
  drag->hilitePenWidth = 2;
  drag->hiliteColor = XNRGBColor{0x8000, 0x8000, 0x8000};
  return drag;
}

// Also takes a half-built drag, as NewDrag does when its image or data object cannot be made. It
// does not touch gTrackedDrag or a record's pointer, so callers must clear those.
void FreeDrag(DragReference drag) {
  ReleaseCache(drag);
  if (drag->dataObject != nullptr) {
    // An object made by NewDrag is disposed of outright; one that came with a drop only gives back
    // the reference DropNotice took.
    if (drag->ownDataObject) gOle.disposeDataObject(drag->dataObject);
    else gOle.release(drag->dataObject);
  }
  delete drag->image;
  DeleteObject(drag->hiliteRegion);
  delete drag;
}

// Asked by the data object for a flavour offered without data.
int16_t RenderFlavour(UINT format, void* context) {
  // The context is the drag NewDrag passed to newDataObject. Without a send procedure the request
  // fails with -1. The procedure can supply the bytes through SetDragItemFlavorData, which puts
  // them in clipboard layout, so the prefix answer is not needed here.
  auto drag = static_cast<DragReference>(context);
  if (drag == nullptr || drag->sendProc == nullptr) return -1;
  uint32_t type = 0;
  BOOL lengthPrefixed = FALSE;
  XScrap::MapWinToMacType(format, &type, &lengthPrefixed);
  return drag->sendProc(type, drag->sendReference, kOnlyItem, drag);
}

// Offers a flavour's data in its clipboard layout (none: rendered on request).
int16_t Offer(DragReference drag, uint32_t type, const void* data, int32_t size, bool allowObjects) {
  // A negative size is refused first, since the code below casts it to unsigned types and would
  // turn it into a huge length.
  if (drag == nullptr || drag->dataObject == nullptr || size < 0) return XDrag::kParamErr;
  BOOL lengthPrefixed = FALSE;
  const UINT format = XScrap::MapMacToWinType(type, &lengthPrefixed);
  // For an OLE format the data pointer is the object itself and size is not used. Such a flavour
  // cannot be promised, and only AddDragItemFlavor may offer it.
  if (gOle.isOleFormat(format)) {
    if (!allowObjects || data == nullptr) return XDrag::kParamErr;
    return gOle.offerObject(drag->dataObject, data) ? 0 : XDrag::kMemFullErr;
  }
  // Null data is a promise: RenderFlavour is called when a target wants this format.
  if (data == nullptr) return gOle.offerFormat(drag->dataObject, format, nullptr, 0) ? 0 : XDrag::kMemFullErr;
  if (toolbox::IsPictureHandleFormat(format)) {
    // The data object keeps a copy of the handle the bytes make.
    HANDLE handle = toolbox::PictureHandleOfBytes(format, static_cast<const uint8_t*>(data), size_t(size));
    if (handle == nullptr) return XDrag::kBadDragFlavorErr;
    const BOOL offered = gOle.offerFormat(drag->dataObject, format, static_cast<HGLOBAL>(handle), 0);
    toolbox::FreePictureHandle(format, handle);
    return offered ? 0 : XDrag::kMemFullErr;
  }
  std::vector<uint8_t> bytes;
  const uint8_t* given = static_cast<const uint8_t*>(data);
  // The bytes take one of three layouts: with a length in front, with the picture wrapper that
  // Cache takes off again, or unchanged.
  if (lengthPrefixed) bytes = toolbox::MakeLengthPrefixed(data, static_cast<uint32_t>(size));
  else if (format == toolbox::Formats().macPict) bytes = toolbox::WrapMacPict(given, static_cast<size_t>(size));
  else bytes.assign(given, given + size);
  HGLOBAL block = toolbox::GlobalBlockOf(bytes.data(), bytes.size());
  if (block == nullptr) return XDrag::kMemFullErr;
  const BOOL offered = gOle.offerFormat(drag->dataObject, format, block, static_cast<DWORD>(bytes.size()));
  // Freed whether or not the offer worked, so the block stays owned by this function throughout.
  GlobalFree(block);
  return offered ? 0 : XDrag::kMemFullErr;
}

// Fetches a flavour into the drag's cache (kept until another type is read).
int16_t Cache(DragReference drag, uint32_t type, UINT* formatOut) {
  BOOL lengthPrefixed = FALSE;
  const UINT format = XScrap::MapMacToWinType(type, &lengthPrefixed);
  *formatOut = format;
  // One flavour is held at a time. A request for another type drops the old one even if the new
  // fetch then fails.
  if (drag->cacheBlock != nullptr && drag->cacheType != type) ReleaseCache(drag);
  // A hit makes the usual pair cheap: GetFlavorDataSize fetches the data and the GetFlavorData
  // after it reads the same block.
  if (drag->cacheBlock != nullptr) return 0;
  if (!gOle.hasFormat(drag->dataObject, format)) return XDrag::kBadDragFlavorErr;
  HGLOBAL block = gOle.getFormatData(drag->dataObject, format);
  if (block == nullptr) return XDrag::kMemFullErr;
  if (toolbox::IsPictureHandleFormat(format)) {
    // A handle, read into the bytes of its flavour.
    std::vector<uint8_t> picture;
    const bool read = toolbox::BytesOfPictureHandle(format, block, &picture);
    // The delivered handle is freed on success and failure alike; from here on, block is an
    // ordinary memory block holding the flavour's bytes.
    toolbox::FreePictureHandle(format, block);
    block = read ? toolbox::GlobalBlockOf(picture.data(), picture.size()) : nullptr;
    if (!read) return XDrag::kBadDragFlavorErr;
    if (block == nullptr) return XDrag::kMemFullErr;
  }
  // The lock is held for as long as the block is cached, because cacheData points into it.
  // ReleaseCache undoes both.
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return XDrag::kMemFullErr;
  }
  // GlobalSize can exceed the size asked for at allocation, so a length stated in the data
  // replaces it where the layout has one.
  const size_t blockSize = GlobalSize(block);
  const uint8_t* data = bytes;
  uint32_t size = static_cast<uint32_t>(blockSize);
  if (lengthPrefixed) {
    // The stated length comes from the sender: it must fit the block.
    if (!toolbox::ReadLengthPrefixed(bytes, blockSize, &data, &size)) {
      GlobalUnlock(block);
      GlobalFree(block);
      return XDrag::kBadDragFlavorErr;
    }
  } else if (format == toolbox::Formats().macPict && blockSize >= kMacPictWrapperExtra) {
    // The wrapper states the picture's length, high byte first. For 0x00 0x64 the length is 100:
    // the block must hold 106 bytes, "PICT" stands at 100 to 103, and the bytes at 104 and 105 go
    // back to positions 0 and 1, leaving 100 bytes. The size test comes first so that memcmp stays
    // inside the block. A block that does not match is passed on whole.
    const uint32_t length = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    if (blockSize >= length + kMacPictWrapperExtra && std::memcmp(bytes + length, "PICT", 4) == 0) {
      bytes[0] = bytes[length + 4];
      bytes[1] = bytes[length + 5];
      size = length;
    }
  }
  // Set only after every check has passed, so a failed fetch leaves the cache empty.
  drag->cacheBlock = block;
  drag->cacheData = const_cast<uint8_t*>(data);
  drag->cacheSize = size;
  drag->cacheType = type;
  return 0;
}

// Screen coordinates, cut to 16 bits, with the vertical one first as XNPoint orders them.
XNPoint CursorPoint() {
  POINT cursor{};
  GetCursorPos(&cursor);
  return XNPoint{static_cast<int16_t>(cursor.y), static_cast<int16_t>(cursor.x)};
}

void UpdateAttributes(DragReference drag) {
  // A drag without an image was received through DropNotice and has no sender window here, so it
  // counts as having left it.
  if (drag->image == nullptr) {
    drag->attributes = XDrag::kHasLeftSenderWindow;
    return;
  }
  // The sender windows are set only while TrackDrag runs. Outside it the attributes keep their
  // last value.
  if (drag->image->senderApplicationWindow == nullptr || drag->image->senderWindow == nullptr) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT box{};
  GetWindowRect(drag->image->senderApplicationWindow, &box);
  if (PtInRect(&box, cursor)) drag->attributes |= XDrag::kInsideSenderApplication;
  else drag->attributes &= ~XDrag::kInsideSenderApplication;
  GetWindowRect(drag->image->senderWindow->port.window, &box);
  if (PtInRect(&box, cursor)) {
    drag->attributes |= XDrag::kInsideSenderWindow;
  } else {
    drag->attributes &= ~XDrag::kInsideSenderWindow;
    // This bit is never taken back: a drag that leaves the sender's window and returns still
    // reports that it left.
    drag->attributes |= XDrag::kHasLeftSenderWindow;
  }
}

// Drawing the same outline twice restores the pixels, so this one function both shows and hides.
// It draws in the current port and puts the port's colour and pen back afterwards.
void FrameHilite(DragReference drag) {
  XNRGBColor savedColour{};
  XNPenState savedPen{};
  XQD::GetForeColor(&savedColour);
  XQD::GetPenState(&savedPen);
  XQD::RGBForeColor(&drag->hiliteColor);
  XQD::PenSize(drag->hilitePenWidth, drag->hilitePenWidth);
  XQD::PenMode(10);  // pattern exclusive-or
  XQD::FrameRgn(drag->hiliteRegion);
  XQD::SetPenState(&savedPen);
  XQD::RGBForeColor(&savedColour);
}

// Done with a visit's drag: a received drag goes, the tracked one stays.
void EndVisit(DragTrackingRecord* record) {
  // The tracked drag belongs to whoever called NewDrag and is freed by DisposeDrag; freeing it
  // here would pull it from under TrackDrag.
  if (record->drag != nullptr && record->drag != gTrackedDrag) FreeDrag(record->drag);
  record->drag = nullptr;
}

// The OLE support library's notice for a window with a tracking handler.
int DropNotice(int event, IDataObject* data, void* context, DWORD keyState, DWORD* effect) {
  // Events are 0 for enter, 1 for over, 2 for leave and 3 for drop. The result is 1 when the
  // handler accepted with 0, else 0.
  auto* record = static_cast<DragTrackingRecord*>(context);
  // An enter always starts a fresh visit, and an over or drop without one starts it late. A leave
  // does not, as there would be nothing to end.
  if (event == 0 || (record->drag == nullptr && event != 2)) {
    EndVisit(record);
    if (gTrackedDrag != nullptr) {
      record->drag = gTrackedDrag;
    } else {
      record->drag = AllocateDrag(data, false);
      if (record->drag == nullptr) return 0;
      // Balances the release in FreeDrag, since the library's pointer is only borrowed for the
      // notice.
      gOle.addRef(data);
    }
  }
  DragReference drag = record->drag;
  switch (event) {
    case 0:
      drag->modifiers = ModifiersOf(keyState);
      return record->handler(XDrag::kEnterWindow, record->window, record->reference, drag, effect) == 0;
    case 1:
      drag->modifiers = ModifiersOf(keyState);
      return record->handler(XDrag::kInWindow, record->window, record->reference, drag, effect) == 0;
    case 2:
      if (drag != nullptr) record->handler(XDrag::kLeaveWindow, record->window, record->reference, drag, effect);
      EndVisit(record);
      return 0;
    case 3: {
      drag->modifiers = ModifiersOf(keyState);
      // Looked up at the drop, so a receive handler may be installed before or after the tracking
      // handler.
      auto* receive = static_cast<DragReceiveRecord*>(record->window->port.dragReceive);
      const int16_t received = receive != nullptr
                                   ? receive->handler(record->window, receive->reference, drag, effect)
                                   : XDrag::kNoReceiveHandlerErr;
      // The tracking handler hears of the leave after the data was received, while the drag still
      // exists, so it can take down its highlight. EndVisit may free the drag and must come last.
      record->handler(XDrag::kLeaveWindow, record->window, record->reference, drag, effect);
      // A failed or absent receive handler must not leave a copy or move effect standing, or the
      // source would take the drop as done.
      if (received != 0) *effect = DROPEFFECT_NONE;
      EndVisit(record);
      return received == 0;
    }
  }
  return 0;
}

}  // namespace

// Returns 1 when ready, also on repeated calls, and 0 when the library or one of its functions is
// missing. A failed call changes nothing and may be tried again.
int16_t XDrag::DragInit() {
  if (gInitialised) return 1;
  // This finds the library only if the process has already loaded it; it does not load it.
  HMODULE module = GetModuleHandleA("QVOLE10.DLL");
  if (module == nullptr) return 0;
  // Bound into a local copy so that gOle never holds a partly filled table.
  OleOperations bound{};
  const bool all = Bind(module, 41, &bound.hasFormat) && Bind(module, 42, &bound.newDataObject) &&
                   Bind(module, 43, &bound.disposeDataObject) && Bind(module, 44, &bound.offerFormat) &&
                   Bind(module, 45, &bound.offerObject) && Bind(module, 46, &bound.doDragDrop) &&
                   Bind(module, 57, &bound.getFormatData) && Bind(module, 60, &bound.registerDropTarget) &&
                   Bind(module, 61, &bound.revokeDropTarget) && Bind(module, 62, &bound.addRef) &&
                   Bind(module, 63, &bound.release);
  bound.isOleFormat = reinterpret_cast<BOOL (*)(UINT)>(
      reinterpret_cast<void*>(GetProcAddress(module, "_QvOleIsOleFormat")));
  if (!all || bound.isOleFormat == nullptr) return 0;
  gOle = bound;
  gInitialised = true;
  return 1;
}

// The caller owns the result and ends it with DisposeDrag. On failure *drag is null.
int16_t XDrag::NewDrag(DragReference* drag) {
  *drag = nullptr;
  if (!gInitialised) return kParamErr;
  DragReference made = AllocateDrag(nullptr, true);
  if (made == nullptr) return kMemFullErr;
  made->image = new (std::nothrow) XNDragImage{};
  // The drag must exist before its data object, because it is the context RenderFlavour gets back.
  // A failed image skips this step, and the one test below then covers both failures.
  made->dataObject = made->image != nullptr ? gOle.newDataObject(RenderFlavour, made) : nullptr;
  if (made->dataObject == nullptr) {
    FreeDrag(made);
    return kMemFullErr;
  }
  *drag = made;
  return 0;
}

int16_t XDrag::DisposeDrag(DragReference drag) {
  if (drag == nullptr) return kParamErr;
  // Keeps later notices from being handed a freed drag.
  if (drag == gTrackedDrag) gTrackedDrag = nullptr;
  FreeDrag(drag);
  return 0;
}

// Takes bytes, null for a promise, or an OLE object. The item number and the flags are ignored.
int16_t XDrag::AddDragItemFlavor(DragReference drag, uint32_t, uint32_t type, const void* data, int32_t size,
                                 uint32_t) {
  return Offer(drag, type, data, size, true);
}

// Like AddDragItemFlavor but refuses OLE objects with kParamErr.
int16_t XDrag::SetDragItemFlavorData(DragReference drag, uint32_t, uint32_t type, const void* data, int32_t size,
                                     uint32_t) {
  return Offer(drag, type, data, size, false);
}

// Needed before a promised flavour is asked for; until then RenderFlavour answers -1.
int16_t XDrag::SetDragSendProc(DragReference drag, XNDragSendDataProc proc, void* reference) {
  if (drag == nullptr) return kParamErr;
  drag->sendProc = proc;
  drag->sendReference = reference;
  return 0;
}

// Runs the whole drag and returns when it ends. Only drags from NewDrag qualify, as received ones
// have no image and do not own their data. The region is not used.
int16_t XDrag::TrackDrag(DragReference drag, HWND senderApplicationWindow, WindowPtr senderWindow, XNPoint mouseDown,
                         HRGN, uint8_t* flag) {
  if (flag != nullptr) *flag = 1;
  if (drag == nullptr || !drag->ownDataObject || drag->image == nullptr) return kParamErr;
  drag->image->senderApplicationWindow = senderApplicationWindow;
  drag->image->senderWindow = senderWindow;
  drag->image->mouseDown = mouseDown;
  // Set before the loop because the notices for this program's windows arrive while doDragDrop is
  // running.
  gTrackedDrag = drag;
  const int outcome = gOle.doDragDrop(mouseDown.h, mouseDown.v, drag->dataObject);
  // Outcome -2 gives kUserCanceledErr, 0 gives success with *flag cleared, and 1 gives success
  // with *flag left at 1.
  int16_t result = kParamErr;
  if (outcome == kDragCancelled) {
    result = kUserCanceledErr;
  } else if (outcome == kDragRefused) {
    if (flag != nullptr) *flag = 0;
    result = 0;
  } else if (outcome == kDragDropped) {
    result = 0;
  }
  // Must run before the sender windows are cleared, so that GetDragAttributes still reports where
  // the drag ended.
  UpdateAttributes(drag);
  drag->image->senderApplicationWindow = nullptr;
  drag->image->senderWindow = nullptr;
  gTrackedDrag = nullptr;
  return result;
}

int16_t XDrag::CountDragItems(DragReference, uint16_t* count) {
  *count = 1;
  return 0;
}

int16_t XDrag::GetDragItemReferenceNumber(DragReference, uint16_t, uint32_t* item) {
  *item = kOnlyItem;
  return 0;
}

// The flags are always 0; what the caller learns is in the result, which is 0 when the flavour is
// present and kBadDragFlavorErr when it is not.
int16_t XDrag::GetFlavorFlags(DragReference drag, uint32_t, uint32_t type, uint32_t* flags) {
  *flags = 0;
  if (drag == nullptr || drag->dataObject == nullptr) return kParamErr;
  BOOL lengthPrefixed = FALSE;
  return gOle.hasFormat(drag->dataObject, XScrap::MapMacToWinType(type, &lengthPrefixed)) ? 0 : kBadDragFlavorErr;
}

int16_t XDrag::GetFlavorDataSize(DragReference drag, uint32_t, uint32_t type, int32_t* size) {
  if (drag == nullptr || drag->dataObject == nullptr) return kParamErr;
  BOOL lengthPrefixed = FALSE;
  // An OLE object has no byte length, so -1 is reported and nothing is fetched.
  if (gOle.isOleFormat(XScrap::MapMacToWinType(type, &lengthPrefixed))) {
    *size = -1;
    return 0;
  }
  UINT format = 0;
  const int16_t result = Cache(drag, type, &format);
  if (result != 0) return result;
  *size = static_cast<int32_t>(drag->cacheSize);
  return 0;
}

// On entry *size is the room in the buffer, on return the bytes copied. With 100 bytes cached,
// offset 80 and room for 50, it copies 20 and sets *size to 20. An offset past the end gives 0
// bytes and no error. A null buffer still gets the count.
int16_t XDrag::GetFlavorData(DragReference drag, uint32_t, uint32_t type, void* buffer, int32_t* size,
                             uint32_t offset) {
  if (drag == nullptr || drag->dataObject == nullptr || size == nullptr || *size < 0) return kParamErr;
  UINT format = 0;
  const int16_t result = Cache(drag, type, &format);
  if (result != 0) return result;
  const uint32_t available = offset < drag->cacheSize ? drag->cacheSize - offset : 0;
  const uint32_t copied = static_cast<uint32_t>(*size) < available ? static_cast<uint32_t>(*size) : available;
  if (copied > 0 && buffer != nullptr) std::memcpy(buffer, drag->cacheData + offset, copied);
  *size = static_cast<int32_t>(copied);
  // The cache goes after each read, so reading a flavour in pieces fetches it anew each time.
  ReleaseCache(drag);
  return 0;
}

// Moves the stored bounds by the way the mouse has gone since mouse-down: pressed at h 100 and now
// at 130, a left edge of 90 becomes 120. Without an image the result is an empty rectangle at the
// cursor, along with kParamErr.
int16_t XDrag::GetDragItemBounds(DragReference drag, uint32_t, XNRect* bounds) {
  const XNPoint mouse = CursorPoint();
  if (drag == nullptr || drag->image == nullptr) {
    *bounds = XNRect{mouse.v, mouse.h, mouse.v, mouse.h};
    return kParamErr;
  }
  const int16_t dv = static_cast<int16_t>(mouse.v - drag->image->mouseDown.v);
  const int16_t dh = static_cast<int16_t>(mouse.h - drag->image->mouseDown.h);
  const XNRect& b = drag->image->bounds;
  *bounds = XNRect{static_cast<int16_t>(b.top + dv), static_cast<int16_t>(b.left + dh),
                   static_cast<int16_t>(b.bottom + dv), static_cast<int16_t>(b.right + dh)};
  return 0;
}

// The bounds are those at mouse-down; GetDragItemBounds adds the movement.
int16_t XDrag::SetDragItemBounds(DragReference drag, uint32_t, const XNRect* bounds) {
  if (drag == nullptr || drag->image == nullptr || bounds == nullptr) return kParamErr;
  drag->image->bounds = *bounds;
  return 0;
}

int16_t XDrag::GetDragAttributes(DragReference drag, uint32_t* attributes) {
  if (drag == nullptr) return kParamErr;
  UpdateAttributes(drag);
  *attributes = drag->attributes;
  return 0;
}

// There is no pinning, so both points are the cursor's place on the screen.
int16_t XDrag::GetDragMouse(DragReference, XNPoint* mouse, XNPoint* pinnedMouse) {
  const XNPoint point = CursorPoint();
  if (mouse != nullptr) *mouse = point;
  if (pinnedMouse != nullptr) *pinnedMouse = point;
  return 0;
}

int16_t XDrag::GetDragOrigin(DragReference drag, XNPoint* origin) {
  if (drag == nullptr || drag->image == nullptr) return kParamErr;
  *origin = drag->image->mouseDown;
  return 0;
}

// All three outputs get the same value, the modifiers from the latest enter, over or drop notice.
// It is 0 before the first one.
int16_t XDrag::GetDragModifiers(DragReference drag, int16_t* current, int16_t* atMouseDown, int16_t* atMouseUp) {
  if (drag == nullptr) return kParamErr;
  for (int16_t* out : {current, atMouseDown, atMouseUp})
    if (out != nullptr) *out = static_cast<int16_t>(drag->modifiers);
  return 0;
}

// No reference is added, so a caller keeping the object beyond the drag's life must take its own.
int16_t XDrag::GetDragIDataObject(DragReference drag, IDataObject** data) {
  if (drag == nullptr || drag->dataObject == nullptr) return kParamErr;
  *data = drag->dataObject;
  return 0;
}

// The region is copied, so the caller may delete its own. Hide one highlight before showing
// another, because the copy replaces the outline needed to erase the first.
int16_t XDrag::ShowDragHilite(DragReference drag, HRGN region, BOOL) {
  if (drag == nullptr || region == nullptr) return kParamErr;
  CombineRgn(drag->hiliteRegion, region, nullptr, RGN_COPY);
  FrameHilite(drag);
  return 0;
}

// Erases by drawing the stored outline a second time, so it must be called once for each
// ShowDragHilite and in the same port.
int16_t XDrag::HideDragHilite(DragReference drag) {
  if (drag == nullptr) return kParamErr;
  FrameHilite(drag);
  return 0;
}

// A window takes one tracking handler. Installing it is also what registers the window as a drop
// target.
int16_t XDrag::InstallTrackingHandler(XNDragTrackingHandler handler, WindowPtr window, void* reference) {
  if (!gInitialised || handler == nullptr || window == nullptr) return kParamErr;
  if (window->port.dragTracking != nullptr) return kDuplicateHandlerErr;
  auto* record = new (std::nothrow) DragTrackingRecord{handler, window, reference, nullptr, nullptr};
  if (record == nullptr) return kMemFullErr;
  record->dropTarget = gOle.registerDropTarget(window->port.window, DropNotice, record);
  if (record->dropTarget == nullptr) {
    delete record;
    return kMemFullErr;
  }
  window->port.dragTracking = record;
  return 0;
}

// The handler must be the one installed. kDuplicateHandlerErr here also means that none was found.
int16_t XDrag::RemoveTrackingHandler(XNDragTrackingHandler handler, WindowPtr window) {
  if (window == nullptr) return kParamErr;
  auto* record = static_cast<DragTrackingRecord*>(window->port.dragTracking);
  if (record == nullptr || record->handler != handler) return kDuplicateHandlerErr;
  // Revoked first, so that no notice can arrive with a record already deleted.
  gOle.revokeDropTarget(record->dropTarget);
  EndVisit(record);
  delete record;
  window->port.dragTracking = nullptr;
  return 0;
}

// Stores the handler only. It is called from DropNotice, so a window without a tracking handler
// never receives a drop.
int16_t XDrag::InstallReceiveHandler(XNDragReceiveHandler handler, WindowPtr window, void* reference) {
  if (handler == nullptr || window == nullptr) return kParamErr;
  if (window->port.dragReceive != nullptr) return kDuplicateHandlerErr;
  auto* record = new (std::nothrow) DragReceiveRecord{handler, reference};
  if (record == nullptr) return kMemFullErr;
  window->port.dragReceive = record;
  return 0;
}

// Removes whichever handler the window has; the one passed in is not compared.
int16_t XDrag::RemoveReceiveHandler(XNDragReceiveHandler, WindowPtr window) {
  if (window == nullptr) return kParamErr;
  auto* record = static_cast<DragReceiveRecord*>(window->port.dragReceive);
  if (record == nullptr) return kDuplicateHandlerErr;
  delete record;
  window->port.dragReceive = nullptr;
  return 0;
}

// Answers at once without waiting, so callers go straight on to the drag.
BOOL XDrag::WaitMouseMoved(XNPoint) { return TRUE; }

namespace {
// The shared answer of the calls below, which leave their output arguments untouched.
int16_t NotSupported() { return XDrag::kParamErr; }
}  // namespace

int16_t XDrag::CountDragItemFlavors(DragReference, uint32_t, uint16_t*) { return NotSupported(); }
int16_t XDrag::GetFlavorType(DragReference, uint32_t, uint16_t, uint32_t*) { return NotSupported(); }
int16_t XDrag::SetDragMouse(DragReference, XNPoint) { return NotSupported(); }
int16_t XDrag::SetDragDrawingProc(DragReference, void*, void*) { return NotSupported(); }
int16_t XDrag::SetDragInputProc(DragReference, void*, void*) { return NotSupported(); }
int16_t XDrag::DragPreScroll(DragReference, int16_t, int16_t) { return NotSupported(); }
int16_t XDrag::DragPostScroll(DragReference) { return NotSupported(); }
int16_t XDrag::UpdateDragHilite(DragReference, HRGN) { return NotSupported(); }
int16_t XDrag::ZoomRects(const XNRect*, const XNRect*, int16_t, int16_t) { return NotSupported(); }
int16_t XDrag::ZoomRegion(HRGN, XNPoint, int16_t, int16_t) { return NotSupported(); }

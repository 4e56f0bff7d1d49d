// XDrag: the Macintosh Drag Manager over OLE drag and drop, reached through
// the OLE support library QVOLE10 (bound by ordinal once DragInit finds it
// loaded).
//
// A drag wraps an OLE data object: one this program made (NewDrag) for a
// drag it starts, or the one OLE delivers to a window it drags over. A drag
// has exactly one item, reference 1. Flavours are four-character types
// mapped to clipboard formats as XScrap maps them, in the clipboard's
// layouts (length-prefixed private types and "Mac-TEXT", the "Mac-PICT"
// wrapping); XScrap::Init must have run, as it registers those formats.
//
// Windows accept drops through a tracking handler (which registers the
// window as an OLE drop target; messages 2 enter, 3 in window, 4 leave) and
// a receive handler (called on the drop). Handlers answer 0 to accept.
//
// Results: 0, -50 parameter error or not supported, -108 no memory, -128
// drag cancelled, -1850 no receive handler, -1852 flavour not present (or
// its data damaged), -1855 handler already installed or not installed.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstdint>

#include "qd_types.h"
#include "xml_window.h"

struct WinDragImp;
using DragReference = WinDragImp*;

using XNDragTrackingHandler = int16_t (*)(int16_t message, WindowPtr window, void* reference, DragReference drag,
                                          DWORD* effect);
using XNDragReceiveHandler = int16_t (*)(WindowPtr window, void* reference, DragReference drag, DWORD* effect);
using XNDragSendDataProc = int16_t (*)(uint32_t type, void* reference, uint32_t item, DragReference drag);

// The sender's view of a drag it started.
struct XNDragImage {
  HWND senderApplicationWindow;
  WindowPtr senderWindow;
  XNRect bounds;        // global
  XNPoint mouseDown;    // global
};

// A drag reference. Only the library reads and writes its fields.
struct WinDragImp {
  IDataObject* dataObject;
  uint8_t ownDataObject;   // 1 when NewDrag made the data object
  uint32_t attributes;     // 1 left the sender window, 2 in the sender application, 4 in the sender window
  uint16_t modifiers;      // of the last notification
  XNDragImage* image;      // drags started here only
  XNDragSendDataProc sendProc;
  void* sendReference;
  HGLOBAL cacheBlock;      // the data of the last flavour read
  uint8_t* cacheData;
  uint32_t cacheSize;
  uint32_t cacheType;
  HRGN hiliteRegion;
  int16_t hilitePenWidth;  // 2
  XNRGBColor hiliteColor;  // grey
};

class XDrag {
 public:
  static constexpr int16_t kParamErr = -50;
  static constexpr int16_t kMemFullErr = -108;
  static constexpr int16_t kUserCanceledErr = -128;
  static constexpr int16_t kNoReceiveHandlerErr = -1850;
  static constexpr int16_t kBadDragFlavorErr = -1852;
  static constexpr int16_t kDuplicateHandlerErr = -1855;

  // Tracking messages.
  static constexpr int16_t kEnterWindow = 2;
  static constexpr int16_t kInWindow = 3;
  static constexpr int16_t kLeaveWindow = 4;

  // Attributes.
  static constexpr uint32_t kHasLeftSenderWindow = 1;
  static constexpr uint32_t kInsideSenderApplication = 2;
  static constexpr uint32_t kInsideSenderWindow = 4;

  static int16_t DragInit();
  static int16_t NewDrag(DragReference* drag);
  static int16_t DisposeDrag(DragReference drag);
  static int16_t AddDragItemFlavor(DragReference drag, uint32_t item, uint32_t type, const void* data, int32_t size,
                                   uint32_t flags);
  static int16_t SetDragItemFlavorData(DragReference drag, uint32_t item, uint32_t type, const void* data,
                                       int32_t size, uint32_t offset);
  static int16_t SetDragSendProc(DragReference drag, XNDragSendDataProc proc, void* reference);
  static int16_t TrackDrag(DragReference drag, HWND senderApplicationWindow, WindowPtr senderWindow,
                           XNPoint mouseDown, HRGN dragRegion, uint8_t* flag);
  static int16_t CountDragItems(DragReference drag, uint16_t* count);
  static int16_t GetDragItemReferenceNumber(DragReference drag, uint16_t index, uint32_t* item);
  static int16_t GetFlavorFlags(DragReference drag, uint32_t item, uint32_t type, uint32_t* flags);
  static int16_t GetFlavorDataSize(DragReference drag, uint32_t item, uint32_t type, int32_t* size);
  static int16_t GetFlavorData(DragReference drag, uint32_t item, uint32_t type, void* buffer, int32_t* size,
                               uint32_t offset);
  static int16_t GetDragItemBounds(DragReference drag, uint32_t item, XNRect* bounds);
  static int16_t SetDragItemBounds(DragReference drag, uint32_t item, const XNRect* bounds);
  static int16_t GetDragAttributes(DragReference drag, uint32_t* attributes);
  static int16_t GetDragMouse(DragReference drag, XNPoint* mouse, XNPoint* pinnedMouse);
  static int16_t GetDragOrigin(DragReference drag, XNPoint* origin);
  static int16_t GetDragModifiers(DragReference drag, int16_t* current, int16_t* atMouseDown, int16_t* atMouseUp);
  static int16_t GetDragIDataObject(DragReference drag, IDataObject** data);
  static int16_t ShowDragHilite(DragReference drag, HRGN region, BOOL inside);
  static int16_t HideDragHilite(DragReference drag);
  static int16_t InstallTrackingHandler(XNDragTrackingHandler handler, WindowPtr window, void* reference);
  static int16_t RemoveTrackingHandler(XNDragTrackingHandler handler, WindowPtr window);
  static int16_t InstallReceiveHandler(XNDragReceiveHandler handler, WindowPtr window, void* reference);
  static int16_t RemoveReceiveHandler(XNDragReceiveHandler handler, WindowPtr window);
  static BOOL WaitMouseMoved(XNPoint point);

  // Not supported here: each gives -50.
  static int16_t CountDragItemFlavors(DragReference, uint32_t, uint16_t*);
  static int16_t GetFlavorType(DragReference, uint32_t, uint16_t, uint32_t*);
  static int16_t SetDragMouse(DragReference, XNPoint);
  static int16_t SetDragDrawingProc(DragReference, void*, void*);
  static int16_t SetDragInputProc(DragReference, void*, void*);
  static int16_t DragPreScroll(DragReference, int16_t, int16_t);
  static int16_t DragPostScroll(DragReference);
  static int16_t UpdateDragHilite(DragReference, HRGN);
  static int16_t ZoomRects(const XNRect*, const XNRect*, int16_t, int16_t);
  static int16_t ZoomRegion(HRGN, XNPoint, int16_t, int16_t);
};

namespace toolbox {
// The records a window's handler slots hold (tests reach the drop target).
struct DragTrackingRecord {
  XNDragTrackingHandler handler;
  WindowPtr window;
  void* reference;
  void* dropTarget;  // the OLE support library's drop target (an IDropTarget)
  DragReference drag;  // of the current visit
};
struct DragReceiveRecord {
  XNDragReceiveHandler handler;
  void* reference;
};
}  // namespace toolbox

// The OLE support library QVOLE10 (stand-in), its object entries: the
// objects a document window's container holds, their stored data and a
// fixed presentation, the verbs and the messages sent back to the window.
//
// The stand-in runs no servers. An object is its class name and data; its
// stored data ('EMBO') is "QVOB", the class name and the data, each ended by
// a NUL (a link's own data following: links and the Links dialog are in
// qvole_links.h); its persistence data ('OLEP') is "QVOP" and three 32-bit
// values (width, height in pixels and the number of times its server
// changed it).
// Its presentation is a small metafile: a filled rectangle with a dark
// frame and a diagonal, 2000 x 1000 in 0.01 mm (a link's fill comes from
// its source), with a white square below the diagonal for each time its
// server changed it (at most three, from the left: the first covers 5% to
// 18% of the width and 60% to 91% of the height, each next one 15% further
// right).
//
// The Insert Object dialog asks for a class of the stand-in's own (its answers
// come from qvole_choices.h: the user's in the shipped library, a test's
// script in the test build). Every entry called writes one line of the call
// log, which only the test build keeps: the entry's ordinal or name and what
// it was given or did.
//
// The verbs of an object come from its class: "Tabulo.Sketch" has "&Edit"
// (0, the primary verb: in place), "&Open" (1: in its server's window) and
// "&Replay" (2, listed disabled, refused); any other class "&Edit" and
// "&Open". The short type name is the class name's last part ("Sk&etch &&
// Note" for Tabulo.Sketch).
//
// The Change Icon dialog (ordinal 34) chooses whether the object is shown as
// its icon or as its content, or is cancelled (qvole_choices.h). Ordinal 30 answers the object's display aspect (1 content, 4
// icon), which Insert Object's as-icon flag and the stored aspect given to
// `_QvOleLoadFromMemory@16` set. An object shown as its icon presents a
// small icon instead: a square, 32 x 32 pixels, filled in amber with a dark
// frame and a white page drawn on it.
//
// Messages posted to the container's window (its lparam the object unless
// said): 1705 (show, wparam 1) and 1698 (in-place activation begins or
// ends, wparam 1 or 0) around in-place verbs; 1714 (open in its server
// window, wparam 1; closed, wparam 0); 1694 (changed; lparam a global block
// of `QvOleChange` the receiver frees) when the server changed the object,
// which it does once each time an open object is closed.
#pragma once
#include <windows.h>

#include <cstdint>

#include "qvole10.h"

// The 72-byte record of the Insert Object dialog.
struct QvOleInsertRecord {
  uint32_t size;          // 72
  uint32_t flags;         // kInsert* below
  HWND owner;
  CLSID classId;          // the chosen class, or the stored step's
  char* fileName;         // the caller's buffer (from a file, or empty)
  uint32_t fileNameSize;  // 256
  uint32_t reserved;
  HGLOBAL metafile;       // a stored step's presentation, or none
  void* chosen;           // the library's choice; freed by ordinal 37
  uint8_t spare[8];
};
static_assert(sizeof(QvOleInsertRecord) == 72, "the insert record is 72 bytes");

// The 36-byte record of the Change Icon dialog (packed: the window handle
// is not padded to 8 bytes).
#pragma pack(push, 4)
struct QvOleIconRecord {
  uint32_t size;   // 36
  uint32_t flags;  // 0
  HWND owner;
  uint8_t spare[20];
};
#pragma pack(pop)
static_assert(sizeof(QvOleIconRecord) == 36, "the icon record is 36 bytes");

// What message 1694 carries.
struct QvOleChange {
  int32_t flag;    // 1: the data changed
  int32_t defer;   // non-zero: the receiver may save it later
  void* object;
};

namespace qvole {
constexpr uint32_t kInsertShow = 0x02, kInsertLink = 0x08, kInsertAsIcon = 0x10;
constexpr uint32_t kAspectContent = 1, kAspectIcon = 4;
constexpr UINT kMsgChanged = 1694, kMsgInPlace = 1698, kMsgShow = 1705, kMsgOpen = 1714;
constexpr int kVerbPrimary = 0, kVerbShow = -1, kVerbOpen = -2;
}  // namespace qvole

QVOLE10_API BOOL QvOleLibInit(const char* name, HINSTANCE program, HINSTANCE resources);                 // 1
QVOLE10_API BOOL QvOleStartup(HWND main, HWND mdiClient, HWND status, const uint8_t* record16, const char* key);  // 2
QVOLE10_API void QvOleShutdown();                                                                        // 3
QVOLE10_API void QvOleCloseContainer(void* container);                                                  // 6
QVOLE10_API BOOL QvOleLinksDialog(void* container);                                                      // 7
QVOLE10_API BOOL QvOleInsertDialog(int unused, QvOleInsertRecord* record);                               // 8
QVOLE10_API void* QvOleRegisterDocWindow(HWND window, const char* path);                                // 9
QVOLE10_API HANDLE QvOleObjectRecord(void* object);                                                      // 12
QVOLE10_API BOOL QvOleFillFromInsert(void* object, QvOleInsertRecord* record);                          // 13
QVOLE10_API BOOL QvOleDoVerb(void* object, int verb, const MSG* message, const RECT* rect, int flag1, int flag2);  // 14
QVOLE10_API void QvOleReleaseObject(void* object);                                                       // 15
QVOLE10_API void QvOleSetExtent(void* object, int width, int height);                                   // 19
QVOLE10_API BOOL QvOleGetExtent(void* object, int unused, int* width, int* height);                     // 20
QVOLE10_API BOOL QvOleIsUiActive(void* object);                                                          // 21
QVOLE10_API BOOL QvOleIsLink(void* object);                                                              // 22
QVOLE10_API void* QvOleCreateObject(void* container, HANDLE oleRecord, HANDLE site, int flag);          // 23
QVOLE10_API void QvOleCloseObject(void* object);                                                         // 25
QVOLE10_API uint32_t QvOleObjectAspect(void* object);                                                   // 30
QVOLE10_API BOOL QvOleChangeIconDialog(void* object, QvOleIconRecord* record, int unused);              // 34
QVOLE10_API BOOL QvOleGetPresentation(void* object, int format, int unused, HGLOBAL* picture);          // 26
QVOLE10_API BOOL QvOleSaveToMemory(void* object, HGLOBAL* data, DWORD* size);                           // 27
QVOLE10_API void QvOleFreeInsert(QvOleInsertRecord* record);                                             // 37
QVOLE10_API BOOL QvOleUpdateObject(void* object);                                                        // 38
QVOLE10_API BOOL QvOleHasVerb(void* object, int verb);                                                   // 52
// The short type name (NUL-ended, cut to the buffer) and the verb list: a
// block of records, each a 32-bit flag (non-zero: enabled) and the verb's
// name ended by a NUL, closed by a record with an empty name; the caller
// frees the block.
QVOLE10_API BOOL QvOleObjectVerbs(void* object, char* typeName, int typeNameSize, HGLOBAL* verbs);       // 53
QVOLE10_API uint8_t QvOleLinkUpdateMode(const void* oleRecord, void* object);                           // 54
QVOLE10_API HANDLE QvOleSiteRecord(void* object);                                                        // 64
QVOLE10_API void QvOleBeforeClose(void* object);                                                         // 65
QVOLE10_API BOOL QvOleIsInPlaceActive(void* object);                                                     // 66
QVOLE10_API int QvOleActivateInPlace(void* object);                                                      // 67
QVOLE10_API void QvOleDeactivateInPlace(void* object, int flag);                                        // 68

// The entries bound by name, under the names callers look up.
QVOLE10_API int QvOleLoadFromMemory(void* object, HGLOBAL data, HGLOBAL persist, int aspect)
    __asm__("_QvOleLoadFromMemory@16");
QVOLE10_API HGLOBAL QvOleGetPersistData(void* object) __asm__("_QvOleGetPersistData@4");
QVOLE10_API HWND QvOleObjectHwnd(void* object) __asm__("_QvOleObjectHwnd@4");
QVOLE10_API BOOL QvOleUpdateOpen(void* object) __asm__("_QvOleUpdateOpen@4");
QVOLE10_API int QvOleLinkIsUpToDate(void* object) __asm__("_QvOleLinkIsUpToDate@4");
QVOLE10_API int QvOleUpdateLink(void* object) __asm__("_QvOleUpdateLink@4");
QVOLE10_API void QvOleGetExtentSizeFromServer(int which, void* object) __asm__("_QvOleGetExtentSizeFromServer@8");
QVOLE10_API void QvOleDisableBusyDialogs(int* first, int* second) __asm__("_QvOleDisableBusyDialogs@8");
QVOLE10_API void QvOleEnableBusyDialogs(int first, int second) __asm__("_QvOleEnableBusyDialogs@8");

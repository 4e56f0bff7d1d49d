// What the program's OLE code shares beyond its commands: the library's
// entries, the object of the selected container, the handles the library
// keeps with an object, and loading and storing an object as a container's
// items. Only the OLE code of the program includes it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browse_window.h"
#include "doc_record.h"
#include "ole_stored_form.h"
#include "qvole_objects.h"
#include "core/xcore.h"

namespace tabulo::app::ole {

constexpr int16_t kNoRecord = 148, kFailed = -108;
// Flags of the container's object.
constexpr uint16_t kReadOnly = 0x0001, kActivated = 0x0200, kOpenInServer = 0x0400, kInPlace = 0x0800;

// The library's entries the program calls.
struct Library {
  BOOL (*init)(const char*, HINSTANCE, HINSTANCE);
  BOOL (*startup)(HWND, HWND, HWND, const uint8_t*, const char*);
  void (*shutdown)();
  void (*closeContainer)(void*);
  BOOL (*linksDialog)(void*);
  BOOL (*insertDialog)(int, QvOleInsertRecord*);
  void* (*registerWindow)(HWND, const char*);
  HANDLE (*objectRecord)(void*);
  BOOL (*fillFromInsert)(void*, QvOleInsertRecord*);
  BOOL (*doVerb)(void*, int, const MSG*, const RECT*, int, int);
  void (*release)(void*);
  void (*setExtent)(void*, int, int);
  BOOL (*uiActive)(void*);
  void* (*create)(void*, HANDLE, HANDLE, int);
  void (*close)(void*);
  BOOL (*presentation)(void*, int, int, HGLOBAL*);
  BOOL (*save)(void*, HGLOBAL*, DWORD*);
  void (*freeInsert)(QvOleInsertRecord*);
  BOOL (*update)(void*);
  HANDLE (*siteRecord)(void*);
  void (*beforeClose)(void*);
  void (*deactivate)(void*, int);
  int (*loadFromMemory)(void*, HGLOBAL, HGLOBAL, int);
  HGLOBAL (*persistData)(void*);
  void (*askExtent)(int, void*);
  void (*disableBusy)(int*, int*);
  void (*enableBusy)(int, int);
  BOOL (*hasVerb)(void*, int);
  BOOL (*verbs)(void*, char*, int, HGLOBAL*);
  BOOL (*isLink)(void*);
  uint8_t (*linkUpdateMode)(const void*, void*);
  int (*linkIsUpToDate)(void*);
  int (*updateLink)(void*);
  BOOL (*changeIcon)(void*, QvOleIconRecord*, int);
  uint32_t (*aspect)(void*);
  // Objects on the clipboard and in data objects.
  BOOL (*copyToClipboard)(void*, int, int);                          // 31
  int (*dataAspect)(IDataObject*);                                   // 69
  void* (*createFromData)(void*, IDataObject*, UINT, int, HANDLE);  // 70
  BOOL (*showAsIcon)(HANDLE, void*, int, HICON, int);                // 71
};

// The object of the selected container (at most one for the program).
struct FieldObject {
  shell::DocRecord* doc = nullptr;
  void* object = nullptr;
  browse::ContainerTarget target;
  uint16_t flags = 0;
};

// The 'OLER' and site handles the library keeps with an object.
struct ObjectHandles {
  HGLOBAL record = nullptr, site = nullptr;
  void Free() {
    if (record != nullptr) GlobalFree(record);
    if (site != nullptr) GlobalFree(site);
    record = site = nullptr;
  }
};

// The bound library, whether OLE support started, and the selected
// container's object (at most one for the program).
Library& Lib();
bool OleSupportOn();
FieldObject& CurrentFieldObject();

HGLOBAL GlobalOf(const void* bytes, size_t size);
std::vector<uint8_t> BytesOfGlobal(HGLOBAL block, size_t size);
std::vector<uint8_t> BytesOfGlobal(HGLOBAL block);
std::vector<uint8_t> BytesOfHandle(XHandle handle);
bool ReadOleRecord(HANDLE handle, browse::OleRecord* record);
// New global copies of the 'OLER' and site records for a new object.
bool NewHandles(const browse::OleRecord& record, const browse::SiteRecord& site, ObjectHandles* handles);
// The window's container of the library, made on first use.
void* WindowContainer(shell::DocRecord* doc);
std::string TagList(const std::vector<browse::ContainerItem>& items);

// The object's items: 'OLER', 'EMBO', 'OLEP', then the presentation as
// 'META' and, unless ownFormatOnly, 'PICT'. 0, 148 without an 'OLER'
// record, or -108.
int16_t SaveOleObjectItems(void* object, bool ownFormatOnly, std::vector<browse::ContainerItem>* items);
bool OwnFormatOnly(const shell::DocRecord* doc);
// The site record's key: set from the container's value, or whether set.
void KeepKey(void* object, const browse::ContainerTarget& target);
bool HasKey(void* object);
// The object's items stored as the container's value (the document's
// picture option followed), its new key kept in its site record.
int16_t StoreObjectAsValue(void* object, const shell::DocRecord* doc, const browse::ContainerTarget& target,
                           std::vector<browse::ContainerItem>* items);
// The container's object saved as its value again.
int16_t SaveOleObjectToStore(FieldObject& field);
// The selected container's object record when it holds `object`.
FieldObject* FieldOf(void* object);
// Posts `message` for the object, the window's waiting ones of that number
// for the same object giving way to it.
void DeferMessage(HWND window, UINT message, void* object);
// What the window's queue holds for the object is worked off, then the
// library releases it and its handles are freed.
void ReleaseOleObject(HWND window, void* object);
// The container's object from its items; none when they are not all there.
void* LoadOleObject(shell::DocRecord* doc, const browse::ContainerTarget& target);
// The selected container's object, loaded when needed (ends another).
FieldObject* SelectedFieldObject(shell::DocRecord* doc);
bool RunOleVerb(FieldObject& field, int verb, const MSG* click);

}  // namespace tabulo::app::ole

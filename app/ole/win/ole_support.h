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

// The object of the selected container, or of the selected picture object
// of a layout in layout mode (at most one for the program). A layout's
// object has no record set: its target's object is the picture object,
// whose styleKey names the stored object, and its frame the picture
// object's in the window.
struct FieldObject {
  shell::DocRecord* doc = nullptr;
  void* object = nullptr;
  browse::ContainerTarget target;
  uint16_t flags = 0;
  bool InLayout() const { return target.set == nullptr; }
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
// The container's object from its items (a layout picture object's when
// the target has no record set); none when they are not all there.
void* LoadOleObject(shell::DocRecord* doc, const browse::ContainerTarget& target);
// The stored key of the target's value (length byte first); false when empty.
bool TargetValueId(const browse::ContainerTarget& target, uint8_t* id);
// The value of the target changed: its window draws it again (in layout
// mode every picture object showing it).
void TargetValueChanged(shell::DocRecord* doc, const browse::ContainerTarget& target);
// The selected container's object, loaded when needed (ends another).
FieldObject* SelectedFieldObject(shell::DocRecord* doc);
bool RunOleVerb(FieldObject& field, int verb, const MSG* click);

// Layout picture objects holding embedded objects (layout_ole_objects.cpp).
// What placing a layout's new object gave when it showed its own alert.
constexpr int16_t kLayoutAlertShown = 1;
// The selected picture object of a layout window as a target without a
// record set; false unless exactly one picture object is selected.
bool SelectedLayoutTarget(shell::DocRecord* doc, browse::ContainerTarget* target);
// Insert Object may make a new picture object in the window's layout
// (the layout opened for editing; alerts shown when not).
bool MayEditLayoutForObject(shell::DocRecord* doc);
// Insert Object in layout mode: the object's items placed as a new picture
// object on the last click, which becomes `target`, its key kept in the
// object's site record. 0, kLayoutAlertShown, or the code of saving the items.
int16_t StoreObjectInLayout(void* object, shell::DocRecord* doc, browse::ContainerTarget* target,
                            std::vector<browse::ContainerItem>* items);
// The layout object's items saved again over its stored object: every
// picture object sharing it shows the change.
int16_t StoreLayoutObjectAgain(void* object, shell::DocRecord* doc, const browse::ContainerTarget& target,
                               std::vector<browse::ContainerItem>* items);
// Whether the selected picture object of a layout window holds an object.
bool SelectedLayoutHoldsOleObject(shell::DocRecord* doc);
// The values a window's links are looked for in: the current record's
// container values, or in layout mode its layout's unlocked picture objects.
std::vector<browse::ContainerTarget> LinkTargets(shell::DocRecord* doc);
// The file whose catalog holds the target's value.
core::DocRecord* DocumentOfTarget(shell::DocRecord* doc, const browse::ContainerTarget& target);
// The object's items stored again as the target's value (a container's
// or a layout picture object's).
int16_t StoreTargetAgain(void* object, shell::DocRecord* doc, const browse::ContainerTarget& target,
                         std::vector<browse::ContainerItem>* items);

}  // namespace tabulo::app::ole

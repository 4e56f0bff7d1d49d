/*
 * Moves OLE objects between their stored items and the OLE library, and keeps the object of the
 * selected container or layout picture object live in one shared field. StartOleSupport binds the
 * library and has to succeed before the commands do anything. Commands get the live object through
 * SelectedFieldObject, which reuses or loads it. The library's notices arrive as window messages,
 * go through Handle and lead to SaveOleObjectToStore, at once or by a posted message.
 * EndFieldOleObject closes the object and works off its waiting messages before releasing it, so
 * that a last change is still stored.
 */
#include "ole_objects.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "browse_window.h"
#include "container_pictures.h"
#include "container_values.h"
#include "context_menus.h"
#include "doc_preferences.h"
#include "event_log.h"
#include "format_command.h"
#include "ole_links.h"
#include "ole_object_seam.h"
#include "ole_support.h"
#include "ole_stored_form.h"
#include "qvole_objects.h"
#include "shell_state.h"
#include "xapp.h"
#include "xregistry.h"
#include "xresource.h"
#include "xscrap.h"

namespace tabulo::app {
using namespace ole;

namespace {

using browse::ContainerItem;
using browse::OleRecord;
using browse::QueuedMessage;
using browse::Tag;

constexpr int16_t kLibraryNameString = 1, kKeyString = 14000, kFirstSubKeyString = 14001, kSecondSubKeyString = 14002;
// These three must stay consecutive: IsOleWindowMessage and WorkOffMessages treat kSave to
// kAskExtent (1029 to 1031) as one range.
constexpr UINT kSave = 1029, kSaveAndRedraw = 1030, kAskExtent = 1031;
constexpr UINT kFirstMessage = 1692, kLastMessage = 1725;

// A null `field.object` means that no object is live. `containers` is filled by WindowContainer on
// first need and emptied window by window in CloseWindowOleContainer.
struct OleState {
  bool on = false;
  Library library{};
  std::map<HWND, void*> containers;
  FieldObject field;
};
OleState& State() {
  static OleState state;
  return state;
}

// Nothing checks that the export really has the signature of the field it is bound to; a mismatch
// would show only when it is called.
template <typename Function>
bool Bind(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *function != nullptr;
}
template <typename Function>
bool Bind(HMODULE module, int ordinal, Function* function) {
  // GetProcAddress takes a small number in place of the name pointer as an ordinal.
  return Bind(module, MAKEINTRESOURCEA(ordinal), function);
}

// All or nothing: the chain stops at the first missing export, and StartOleSupport then leaves
// `on` false. The decorated names carry the size of their arguments: `@16` on _QvOleLoadFromMemory
// is four arguments of 4 bytes, matching the four that LoadOleObject passes.
bool BindLibrary(HMODULE module, Library* l) {
  return Bind(module, 1, &l->init) && Bind(module, 2, &l->startup) && Bind(module, 3, &l->shutdown) &&
         Bind(module, 6, &l->closeContainer) && Bind(module, 7, &l->linksDialog) && Bind(module, 8, &l->insertDialog) &&
         Bind(module, 9, &l->registerWindow) && Bind(module, 12, &l->objectRecord) &&
         Bind(module, 13, &l->fillFromInsert) && Bind(module, 14, &l->doVerb) && Bind(module, 15, &l->release) &&
         Bind(module, 19, &l->setExtent) && Bind(module, 21, &l->uiActive) && Bind(module, 23, &l->create) &&
         Bind(module, 25, &l->close) && Bind(module, 26, &l->presentation) && Bind(module, 27, &l->save) &&
         Bind(module, 37, &l->freeInsert) &&
         Bind(module, 38, &l->update) && Bind(module, 52, &l->hasVerb) && Bind(module, 53, &l->verbs) && Bind(module, 64, &l->siteRecord) && Bind(module, 65, &l->beforeClose) &&
         Bind(module, 68, &l->deactivate) &&
         Bind(module, "_QvOleLoadFromMemory@16", &l->loadFromMemory) &&
         Bind(module, "_QvOleGetPersistData@4", &l->persistData) &&
         Bind(module, "_QvOleGetExtentSizeFromServer@8", &l->askExtent) &&
         Bind(module, "_QvOleDisableBusyDialogs@8", &l->disableBusy) &&
         Bind(module, "_QvOleEnableBusyDialogs@8", &l->enableBusy) && Bind(module, 22, &l->isLink) &&
         Bind(module, 54, &l->linkUpdateMode) && Bind(module, "_QvOleLinkIsUpToDate@4", &l->linkIsUpToDate) &&
         Bind(module, "_QvOleUpdateLink@4", &l->updateLink) && Bind(module, 34, &l->changeIcon) &&
         Bind(module, 30, &l->aspect) && Bind(module, 31, &l->copyToClipboard) && Bind(module, 69, &l->dataAspect) &&
         Bind(module, 70, &l->createFromData) && Bind(module, 71, &l->showAsIcon);
}

// A missing string gives an empty one, which callers cannot tell from a string that is stored
// empty.
std::string LoadText(int32_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

// The library's sub-keys, under HKEY_CURRENT_USER.
class WindowsRegistryWriter : public browse::OleRegistryWriter {
 public:
  explicit WindowsRegistryWriter(std::string key) : key_(std::move(key)) {}
  bool Exists(const std::string& subKey) override {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, Path(subKey).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }
  bool SetCount(const std::string& subKey, uint32_t count) override {
    const DWORD value = count;
    return Set(subKey, "Count", REG_DWORD, &value, sizeof value);
  }
  bool SetText(const std::string& subKey, const std::string& name, const std::string& text) override {
    // A REG_SZ value is written with its closing zero, hence the extra byte: a text of 5
    // characters is stored as 6 bytes.
    return Set(subKey, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
  }
  // The result is dropped. RegDeleteKeyA does not remove a key that still has sub-keys.
  void Delete(const std::string& subKey) override { RegDeleteKeyA(HKEY_CURRENT_USER, Path(subKey).c_str()); }

 private:
  std::string Path(const std::string& subKey) const { return key_ + "\\" + subKey; }
  bool Set(const std::string& subKey, const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    // Opens the key when it exists and otherwise creates it with any missing levels of the path,
    // so no caller has to create it first.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, Path(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
      return false;
    const bool set = RegSetValueExA(opened, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return set;
  }
  std::string key_;
};

}  // namespace

namespace ole {

Library& Lib() { return State().library; }
bool OleSupportOn() { return State().on; }
// The reference is valid even with no object live; callers have to test `object` before using it.
FieldObject& CurrentFieldObject() { return State().field; }

// The caller owns the block. Empty input still gets a block of one byte, because a movable
// allocation of size 0 yields a discarded block that cannot be locked; null therefore means only
// that the allocation failed.
HGLOBAL GlobalOf(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size > 0 ? size : 1);
  if (block != nullptr && size > 0) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  return block;
}
// `size` must not exceed the block's own size, as it is not checked here. The block stays the
// caller's to free.
std::vector<uint8_t> BytesOfGlobal(HGLOBAL block, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) return {};
  std::vector<uint8_t> copy(bytes, bytes + size);
  GlobalUnlock(block);
  return copy;
}
// GlobalSize may be larger than the size once asked for, so the copy can end in padding bytes;
// where the true length is known, the other overload is used.
std::vector<uint8_t> BytesOfGlobal(HGLOBAL block) { return BytesOfGlobal(block, GlobalSize(block)); }
std::vector<uint8_t> BytesOfHandle(XHandle handle) {
  if (handle == nullptr) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
  return std::vector<uint8_t>(bytes, bytes + XGetHandleSize(handle));
}

// Copies the record out, so the caller holds no lock afterwards.
bool ReadOleRecord(HANDLE handle, OleRecord* record) {
  const auto* held = static_cast<const OleRecord*>(GlobalLock(handle));
  if (held == nullptr) return false;
  *record = *held;
  GlobalUnlock(handle);
  return true;
}

// Gives both blocks or neither: after a failure the caller has nothing to free. After success they
// are the caller's until the library's create takes them.
bool NewHandles(const OleRecord& record, const browse::SiteRecord& site, ObjectHandles* handles) {
  uint8_t siteBytes[browse::kSiteRecordSize] = {};
  browse::WriteSiteRecord(site, siteBytes);
  handles->record = GlobalOf(&record, sizeof record);
  handles->site = GlobalOf(siteBytes, sizeof siteBytes);
  if (handles->record != nullptr && handles->site != nullptr) return true;
  handles->Free();
  return false;
}

void* WindowContainer(shell::DocRecord* doc) {
  HWND window = doc != nullptr ? static_cast<HWND>(doc->window) : nullptr;
  if (window == nullptr) return nullptr;
  // The lookup adds a null entry for a new window. If registering fails the entry stays null, so
  // the next call tries again, and CloseWindowOleContainer skips the close for it.
  void*& container = State().containers[window];
  if (container == nullptr) {
    char title[MAX_PATH] = {};
    GetWindowTextA(window, title, sizeof title);
    container = Lib().registerWindow(window, title);
  }
  return container;
}

std::string TagList(const std::vector<ContainerItem>& items) {
  std::string tags;
  // Each tag brings its own leading space, which is why the log formats read "items%s" and an
  // empty list adds nothing.
  for (const ContainerItem& item : items) tags += " " + browse::TagText(item.tag);
  return tags;
}

// The object's items: 'OLER', 'EMBO', 'OLEP', then the presentation as
// 'META' and, unless the document keeps pictures in their own format only,
// 'PICT'. 0, 148 without an 'OLER' record, or -108.
int16_t SaveOleObjectItems(void* object, bool ownFormatOnly, std::vector<ContainerItem>* items) {
  // On an error the list may be left partly filled, so callers must go by the code before storing
  // it.
  items->clear();
  OleRecord record;
  HANDLE recordHandle = Lib().objectRecord(object);
  if (recordHandle == nullptr || !ReadOleRecord(recordHandle, &record)) return kNoRecord;
  items->push_back({Tag("OLER"), browse::OleRecordItem(record)});
  HGLOBAL data = nullptr;
  DWORD size = 0;
  if (!Lib().save(object, &data, &size) || data == nullptr) return kFailed;
  // The length reported by the library is capped by the block's real size, which keeps the copy
  // inside the block.
  items->push_back({Tag("EMBO"), BytesOfGlobal(data, std::min<SIZE_T>(size, GlobalSize(data)))});
  GlobalFree(data);
  if (HGLOBAL persist = Lib().persistData(object)) {
    items->push_back({Tag("OLEP"), BytesOfGlobal(persist)});
    GlobalFree(persist);
  }
  HGLOBAL pictureBlock = nullptr;
  if (!Lib().presentation(object, 3, 0, &pictureBlock) || pictureBlock == nullptr) return kFailed;
  // Only the small structure is copied before its block is freed. The metafile it names is a
  // separate handle, which stays usable and is deleted at the end.
  METAFILEPICT picture{};
  if (const auto* locked = static_cast<const METAFILEPICT*>(GlobalLock(pictureBlock))) {
    picture = *locked;
    GlobalUnlock(pictureBlock);
  }
  GlobalFree(pictureBlock);
  // From here on there is one way out, so that the flat handle and the metafile are freed whether
  // or not the conversion works.
  int16_t code = kFailed;
  XHandle flat = _XNewHandle(0);
  if (picture.hMF != nullptr && flat != nullptr && XScrap::MetaToMetaFlat(&picture, flat) == 0) {
    items->push_back({Tag("META"), BytesOfHandle(flat)});
    code = 0;
    XHandle pict = ownFormatOnly ? nullptr : _XNewHandle(0);
    // The 'PICT' copy is an extra: when it cannot be made, the code stays 0 and the object is
    // stored without it.
    if (pict != nullptr && XScrap::MetaToPict(&picture, pict) == 0) items->push_back({Tag("PICT"), BytesOfHandle(pict)});
    if (pict != nullptr) XDisposeHandle(pict);
  }
  if (flat != nullptr) XDisposeHandle(flat);
  if (picture.hMF != nullptr) DeleteMetaFile(picture.hMF);
  return code;
}

bool OwnFormatOnly(const shell::DocRecord* doc) { return (doc->settingsFlags & shell::kDocSettingsNoPictCopy) != 0; }

// The container's key as the site record keeps it.
void KeepKey(void* object, const browse::ContainerTarget& target) {
  // The key's first byte is its length: a length of 3 copies 4 bytes, and at most 6 are copied.
  // The old key is zeroed first so that a shorter one leaves no tail, and a target without an id
  // ends with length 0, which HasKey reads as never stored.
  uint8_t id[8] = {};
  HANDLE site = Lib().siteRecord(object);
  auto* bytes = site != nullptr ? static_cast<uint8_t*>(GlobalLock(site)) : nullptr;
  if (bytes == nullptr) return;
  browse::SiteRecord record = browse::ReadSiteRecord(bytes);
  std::memset(record.key, 0, sizeof record.key);
  if (TargetValueId(target, id)) std::memcpy(record.key, id, std::min<size_t>(id[0], 5) + 1);
  record.kind = target.set == nullptr ? browse::kSiteLayoutObject : browse::kSiteContainerField;
  // The record is written back into the locked block itself, so the library's object keeps the
  // same site handle.
  browse::WriteSiteRecord(record, bytes);
  GlobalUnlock(site);
}

bool HasKey(void* object) {
  HANDLE site = Lib().siteRecord(object);
  const auto* bytes = site != nullptr ? static_cast<const uint8_t*>(GlobalLock(site)) : nullptr;
  if (bytes == nullptr) return false;
  const bool stored = bytes[0] != 0;
  GlobalUnlock(site);
  return stored;
}

// The container's object saved as its value again; its new key kept.
int16_t StoreObjectAsValue(void* object, const shell::DocRecord* doc, const browse::ContainerTarget& target,
                           std::vector<ContainerItem>* items) {
  // Each step runs only if the one before gave 0. The key is read after the store, because it has
  // to be the one the container now holds; after a failed store the old key remains.
  int16_t code = SaveOleObjectItems(object, OwnFormatOnly(doc), items);
  if (code == 0) code = browse::StoreContainerItems(target.set, target.object, target.repetition, *items);
  if (code == 0) KeepKey(object, target);
  return code;
}

int16_t SaveOleObjectToStore(FieldObject& field) {
  std::vector<ContainerItem> items;
  const int16_t code = StoreTargetAgain(field.object, field.doc, field.target, &items);
  LogEvent("ole saved code %d items%s", code, TagList(items).c_str());
  // The display is refreshed after a failed store too; the caller learns of the failure only from
  // the returned code.
  TargetValueChanged(field.doc, field.target);
  return code;
}

// The pointer is only compared, not followed, so a message naming an object that has since been
// released finds null here instead of touching it.
FieldObject* FieldOf(void* object) {
  FieldObject& field = State().field;
  return object != nullptr && field.object == object ? &field : nullptr;
}

// Posts `message` for the object after taking the window's waiting ones of
// that number out: those for the same object give way to it.
void DeferMessage(HWND window, UINT message, void* object) {
  // With saves waiting for A, B and A again, a new one for A leaves B's and a single one for A.
  // Without this, a burst of change notices would store the object once for each.
  std::vector<QueuedMessage> taken;
  MSG waiting;
  while (PeekMessageA(&waiting, window, message, message, PM_REMOVE | PM_NOYIELD))
    taken.push_back({waiting.message, waiting.wParam, uintptr_t(waiting.lParam)});
  for (const QueuedMessage& post : browse::DeferredPosts(taken, {message, 0, uintptr_t(object)}))
    PostMessageA(window, post.message, post.wParam, LPARAM(post.lParam));
}

namespace {

void ObjectChanged(FieldObject& field, bool defer) {
  if (!HasKey(field.object)) return;  // never stored: nothing to store again
  // An object active in place is saved at once even when the notice asks for a delay; otherwise a
  // delayed save goes through the queue as kSaveAndRedraw.
  if (!defer || (field.flags & kInPlace) != 0) SaveOleObjectToStore(field);
  else DeferMessage(static_cast<HWND>(field.doc->window), kSaveAndRedraw, field.object);
}

void RunDeferred(UINT message, void* object) {
  // The object may have been released or replaced between the post and its arrival; the message is
  // then dropped.
  FieldObject* field = FieldOf(object);
  if (field == nullptr) return;
  if (message == kAskExtent) Lib().askExtent(0, object);
  else if (HasKey(object)) SaveOleObjectToStore(*field);
}

// `doc` may be used without a null test: HandleOleWindowMessage tests it first, and
// WorkOffMessages passes the live object's own document.
LRESULT Handle(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam) {
  void* object = reinterpret_cast<void*>(lParam);
  if (message == 1694) {
    // A record of flag, defer and object, which the receiver frees.
    QvOleChange change{};
    // For this message lParam is a memory block, not an object. It is copied and freed before the
    // notice is acted on; if it cannot be locked, `change` stays zero and FieldOf finds nothing.
    if (const auto* record = static_cast<const QvOleChange*>(GlobalLock(HGLOBAL(lParam)))) {
      change = *record;
      GlobalUnlock(HGLOBAL(lParam));
      GlobalFree(HGLOBAL(lParam));
    }
    LogEvent("ole message 1694 defer %d", change.defer);
    if (FieldObject* field = FieldOf(change.object)) ObjectChanged(*field, change.defer != 0);
    return 0;
  }
  LogEvent("ole message %u wparam %d", message, int(wParam));
  FieldObject* field = FieldOf(object);
  switch (message) {
    case kSave:
    case kSaveAndRedraw:
    case kAskExtent: RunDeferred(message, object); return 0;
    case 1692:
    case 1693:
    case 1717:
    case 1718: return HandleLinkMessage(doc, message, wParam, lParam);
    case 1695: return field != nullptr && (field->flags & kActivated) != 0;
    case 1698:
      if (field == nullptr) return 0;
      // This flag decides later whether a change is saved at once and how EndFieldOleObject closes
      // the object.
      if (wParam != 0) field->flags |= kInPlace;
      else field->flags &= uint16_t(~kInPlace);
      return 0;
    case 1705:
      if (field == nullptr) return 0;
      ShowWindow(static_cast<HWND>(doc->window), SW_SHOWNORMAL);
      BringWindowToTop(static_cast<HWND>(doc->window));
      return 0;
    case 1713:
      if (field != nullptr) SaveOleObjectToStore(*field);
      return 0;
    case 1714:
      if (field == nullptr) return 0;
      if (wParam != 0) {
        // An object already active in place is not marked as open in its server. For any other,
        // the change is queued, not saved inside this message.
        if ((field->flags & kInPlace) == 0) {
          field->flags |= kOpenInServer;
          ObjectChanged(*field, true);
        }
      } else {
        // The server's window has closed: the value is drawn again and the document's window gets
        // the focus back.
        field->flags &= uint16_t(~kOpenInServer);
        TargetValueChanged(doc, field->target);
        BringWindowToTop(static_cast<HWND>(doc->window));
        SetFocus(static_cast<HWND>(doc->window));
      }
      return 0;
    case 1719: LinksCommand(doc); return 0;
    // This save replaces a waiting one for the same object, whereas the extent request below is
    // simply posted.
    case 1722: DeferMessage(static_cast<HWND>(doc->window), kSave, object); return 0;
    case 1723: PostMessageA(static_cast<HWND>(doc->window), kAskExtent, 0, lParam); return 0;
    default: return 0;  // layout mode's messages and those without work here
  }
}

// Works off what the window's queue holds for the object: its deferred
// saves, and the notices its server sent on closing (so that the change
// is stored before the object goes). Others are posted again in order.
void WorkOffMessages(HWND window, void* object) {
  std::vector<QueuedMessage> taken;
  MSG waiting;
  for (UINT range : {kSave, UINT(1694), UINT(1698), UINT(1714)}) {
    // kSave stands for its whole range, 1029 to 1031; each other number is taken alone, so
    // unrelated messages stay in the queue.
    const UINT last = range == kSave ? kAskExtent : range;
    while (PeekMessageA(&waiting, window, range, last, PM_REMOVE | PM_NOYIELD))
      taken.push_back({waiting.message, waiting.wParam, uintptr_t(waiting.lParam)});
  }
  // A change notice carries its object inside its record.
  std::vector<QueuedMessage> now, again;
  for (QueuedMessage& message : taken) {
    void* owner = reinterpret_cast<void*>(message.lParam);
    if (message.message == 1694) {
      // Locked only to read the owner and not freed: Handle frees the record when it acts on the
      // notice, and a notice posted again still needs it.
      const auto* record = static_cast<const QvOleChange*>(GlobalLock(HGLOBAL(message.lParam)));
      owner = record != nullptr ? record->object : nullptr;
      if (record != nullptr) GlobalUnlock(HGLOBAL(message.lParam));
    }
    (owner == object ? now : again).push_back(message);
  }
  for (const QueuedMessage& message : again) PostMessageA(window, message.message, message.wParam, LPARAM(message.lParam));
  for (const QueuedMessage& message : now) {
    shell::DocRecord* doc = State().field.doc;
    // Handle may itself post a save through DeferMessage, which is why the queue is searched a
    // second time below. The object has to be in the shared field still, or FieldOf would ignore
    // it.
    Handle(doc, message.message, message.wParam, LPARAM(message.lParam));
  }
  // The saves the notices deferred.
  taken.clear();
  now.clear();
  again.clear();
  while (PeekMessageA(&waiting, window, kSave, kAskExtent, PM_REMOVE | PM_NOYIELD))
    taken.push_back({waiting.message, waiting.wParam, uintptr_t(waiting.lParam)});
  browse::SplitForRelease(taken, uintptr_t(object), {kSaveAndRedraw, kSave, kAskExtent}, &now, &again);
  for (const QueuedMessage& message : again) PostMessageA(window, message.message, message.wParam, LPARAM(message.lParam));
  // RunDeferred is called directly, because a message posted now would arrive after the object is
  // gone.
  for (const QueuedMessage& message : now) RunDeferred(message.message, object);
}

}  // namespace

void ReleaseOleObject(HWND window, void* object) {
  // A null window skips the queue, as for an object whose loading failed and which has nothing to
  // store.
  if (window != nullptr) WorkOffMessages(window, object);
  // The two handles are fetched while the object can still be asked for them, and freed only after
  // its release.
  ObjectHandles handles{HGLOBAL(Lib().objectRecord(object)), HGLOBAL(Lib().siteRecord(object))};
  Lib().release(object);
  handles.Free();
}

// The container's object from its items; none when they are not all there.
void* LoadOleObject(shell::DocRecord* doc, const browse::ContainerTarget& target) {
  uint8_t id[8] = {};
  core::DocRecord* document = target.set != nullptr ? target.set->document : &doc->core;
  std::vector<uint8_t> recordItem, data, persist;
  OleRecord record;
  // Everything is read before anything is created, so a container lacking one of the three items
  // costs no library call and leaves nothing to undo.
  if (!TargetValueId(target, id) ||
      !browse::ReadContainerItem(document, id, Tag("OLER"), &recordItem) || !browse::ReadOleRecordItem(recordItem, &record) ||
      !browse::ReadContainerItem(document, id, Tag("EMBO"), &data) ||
      !browse::ReadContainerItem(document, id, Tag("OLEP"), &persist))
    return nullptr;
  browse::SiteRecord site;
  // Unlike a new object, a loaded one starts with its key, so HasKey holds and its first change
  // can be stored.
  std::memcpy(site.key, id, std::min<size_t>(id[0], 5) + 1);
  site.kind = target.set == nullptr ? browse::kSiteLayoutObject : browse::kSiteContainerField;
  site.document = uint32_t(doc->fileSlot);
  ObjectHandles handles;
  void* container = WindowContainer(doc);
  if (container == nullptr || !NewHandles(record, site, &handles)) return nullptr;
  // If create fails, the two handles are still ours to free. Once it succeeds they go with the
  // object, through ReleaseOleObject.
  void* object = Lib().create(container, handles.record, handles.site, 0);
  if (object == nullptr) {
    handles.Free();
    return nullptr;
  }
  HGLOBAL dataBlock = GlobalOf(data.data(), data.size()), persistBlock = GlobalOf(persist.data(), persist.size());
  // Here 0 means success, unlike most of the library calls in this code. Both blocks are freed
  // afterwards whatever the outcome.
  const bool loaded = dataBlock != nullptr && persistBlock != nullptr &&
                      Lib().loadFromMemory(object, dataBlock, persistBlock, int(record.aspect)) == 0;
  if (dataBlock != nullptr) GlobalFree(dataBlock);
  if (persistBlock != nullptr) GlobalFree(persistBlock);
  if (loaded) return object;
  ReleaseOleObject(nullptr, object);
  return nullptr;
}

namespace {

bool SameTarget(const browse::ContainerTarget& a, const browse::ContainerTarget& b) {
  // A layout's picture object is its stored object: moved or resized, it
  // still shows the same one.
  if (a.set == nullptr || b.set == nullptr)
    return a.set == b.set && std::memcmp(a.object.styleKey, b.object.styleKey, sizeof a.object.styleKey) == 0;
  // For a field the whole layout object record is compared, so any change to it makes the object
  // count as another one and be loaded again. Each repetition has an object of its own.
  return a.set == b.set && a.repetition == b.repetition && std::memcmp(&a.object, &b.object, sizeof a.object) == 0;
}

}  // namespace

// The selected container's object, loaded when needed.
FieldObject* SelectedFieldObject(shell::DocRecord* doc) {
  // The returned pointer is to the shared field, so it serves only until the object is ended or
  // another one is selected.
  browse::ContainerTarget target;
  const bool inLayout = doc != nullptr && doc->mode == shell::kLayoutMode;
  if (!State().on || !(inLayout ? SelectedLayoutTarget(doc, &target) : browse::BrowseContainerTarget(doc, &target)))
    return nullptr;
  FieldObject& field = State().field;
  if (field.object != nullptr && field.doc == doc && SameTarget(field.target, target)) return &field;
  // The old object is ended before the new one is loaded, so that its waiting save is in the store
  // by then; both may belong to the same value. Passing its own document makes sure that it is
  // ended even when it belongs to another window.
  EndFieldOleObject(field.doc);
  void* object = LoadOleObject(doc, target);
  if (object == nullptr) return nullptr;
  // A locked picture object's object is not changed; nor is a container's the password may only read.
  const bool readOnlyValue = inLayout ? (target.object.objectFlags & layout::kObjectLocked) != 0
                                      : (target.object.stateFlags & layout::kStateReadOnly) != 0;
  const uint16_t readOnly = readOnlyValue ? kReadOnly : 0;
  field = FieldObject{doc, object, target, uint16_t(kActivated | readOnly)};
  return &field;
}

// The field must hold an object. `click` is null when no mouse press led to the verb.
bool RunOleVerb(FieldObject& field, int verb, const MSG* click) {
  // The verb is given the container's frame in the window.
  const browse::PixelRect& f = field.target.frame;
  RECT frame{f.left, f.top, f.right, f.bottom};
  const bool done = Lib().doVerb(field.object, verb, click, &frame, 1, 1) != FALSE;
  LogEvent("ole verb %d %s", verb, done ? "done" : "refused");
  return done;
}

}  // namespace ole

bool StartOleSupport(HWND mainWindow, HWND mdiClientWindow) {
  OleState& state = State();
  // This finds the library only if it is already loaded in the process, and adds no reference to
  // it; loading it has to come before this call.
  HMODULE module = GetModuleHandleA("QVOLE10.DLL");
  XRegistry* registry = XGetAppRegistry();
  if (state.on || module == nullptr || registry == nullptr || !BindLibrary(module, &state.library)) return false;
  std::string key(registry->GetRoot());
  key += LoadText(kKeyString);
  WindowsRegistryWriter writer(key);
  // The registry keys have to be ready before startup, which is given their path.
  if (!browse::EnsureOleSubKeys(writer, LoadText(kFirstSubKeyString), LoadText(kSecondSubKeyString), LoadText)) {
    LogEvent("ole start refused: registry");
    return false;
  }
  static const uint8_t kStartRecord[16] = {0, 255, 0, 0};
  // Startup runs only when init succeeded.
  if (!Lib().init(LoadText(kLibraryNameString).c_str(), GetModuleHandleA(nullptr), Shell()->resourceLibrary) ||
      !Lib().startup(mainWindow, mdiClientWindow, nullptr, kStartRecord, key.c_str()))
    return false;
  // Registering a name again gives the same format number, so the results need not be kept.
  for (const char* format : {"Embed Source", "Embedded Object", "Link Source", "FileName"}) RegisterClipboardFormatA(format);
  state.field = FieldObject{};
  // Set last, so that every failure above leaves support off.
  state.on = true;
  LogEvent("ole started");
  return true;
}

void StopOleSupport() {
  OleState& state = State();
  if (!state.on) return;
  // Live objects and window containers are not ended here, and once `on` is false
  // EndFieldOleObject and CloseWindowOleContainer do nothing. Windows must therefore be closed
  // before this call.
  Lib().shutdown();
  state.on = false;
}

bool IsOleWindowMessage(UINT message) {
  // The library's numbers only: others in their range (1715, the help
  // mode) are the frames' own.
  const bool library = (message >= kFirstMessage && message <= 1698) || (message >= 1705 && message <= 1708) ||
                       message == 1713 || message == 1714 || (message >= 1717 && message <= 1723) || message == kLastMessage;
  return State().on && (library || (message >= kSave && message <= kAskExtent));
}

LRESULT HandleOleWindowMessage(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam) {
  if (doc == nullptr) return 0;
  return Handle(doc, message, wParam, lParam);
}

bool InsertObjectCommand(shell::DocRecord* doc) {
  browse::ContainerTarget target;
  if (!State().on || doc == nullptr) return false;
  // In layout mode the object goes into a new picture object; elsewhere into the selected container.
  const bool inLayout = doc->mode == shell::kLayoutMode;
  // Permission is checked before the dialog appears, so the user does not choose an object that
  // could not be placed.
  if (inLayout ? !MayEditLayoutForObject(doc) : !browse::BrowseContainerTarget(doc, &target)) return false;
  if (!inLayout && browse::RefuseReadOnlyContainer(target)) return false;
  char fileName[256] = {};
  QvOleInsertRecord insert{};
  insert.size = sizeof insert;
  insert.owner = static_cast<HWND>(doc->window);
  // The record points at this local buffer, so it must not be used after the function returns.
  insert.fileName = fileName;
  insert.fileNameSize = sizeof fileName;
  if (!Lib().insertDialog(0, &insert)) {
    LogEvent("insert object cancelled");
    return false;
  }
  // The shared field is overwritten further down. Ending the old object first keeps it from being
  // lost unreleased, and stores its last change before the container takes the new object.
  EndFieldOleObject(doc);
  OleRecord record;
  record.aspect = (insert.flags & qvole::kInsertAsIcon) != 0 ? browse::kAspectIcon : browse::kAspectContent;
  record.linked = (insert.flags & qvole::kInsertLink) != 0 ? 1 : 0;
  // Set for embedded objects too, where it has no effect on printing: the refresh looks at
  // `linked` first.
  record.autoUpdate = 1;
  browse::SiteRecord site;
  site.kind = inLayout ? browse::kSiteLayoutObject : browse::kSiteContainerField;
  site.document = uint32_t(doc->fileSlot);
  ObjectHandles handles;
  void* container = WindowContainer(doc);
  void* object = nullptr;
  if (container != nullptr && NewHandles(record, site, &handles)) {
    object = Lib().create(container, handles.record, handles.site, 0);
    if (object == nullptr) handles.Free();
  }
  // Stays kFailed unless the store is reached, so a failed create or fill is reported by the same
  // alert.
  int16_t code = kFailed;
  std::vector<ContainerItem> items;
  if (object != nullptr && Lib().fillFromInsert(object, &insert))
    code = inLayout ? StoreObjectInLayout(object, doc, &target, &items) : StoreObjectAsValue(object, doc, target, &items);
  LogEvent("insert object code %d items%s", code, code == 0 ? TagList(items).c_str() : "");
  if (code == 0) {
    // The object becomes the live one only after it was stored; until then FieldOf does not know
    // it, and its notices are ignored.
    State().field = FieldObject{doc, object, target, kActivated};
    if ((insert.flags & qvole::kInsertShow) != 0) RunOleVerb(State().field, qvole::kVerbShow, nullptr);
    int busy[2] = {};
    // The two values received here are handed back to enableBusy after the update, so they must be
    // kept as a pair.
    Lib().disableBusy(&busy[0], &busy[1]);
    Lib().update(object);
    Lib().enableBusy(busy[0], busy[1]);
  } else if (object != nullptr) {
    // An object that was created but not stored never reached the shared field, so it has to be
    // released here.
    ReleaseOleObject(static_cast<HWND>(doc->window), object);
  }
  Lib().freeInsert(&insert);
  TargetValueChanged(doc, target);
  // A layout's placing shows its own alerts.
  if (code != 0 && !(inLayout && code == kLayoutAlertShown)) ShowErrorAlert(code);
  return code == 0;
}

// False means only that there is no object to open. A refused verb still gives true, so the caller
// does not treat the press as one on an empty container.
bool OpenContainerOleObject(shell::DocRecord* doc, bool fromClick) {
  FieldObject* field = SelectedFieldObject(doc);
  if (field == nullptr) return false;
  // With Alt held the object opens in its server's window.
  const bool open = (GetKeyState(VK_MENU) & 0x8000) != 0;
  MSG click{};
  if (fromClick) {
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(static_cast<HWND>(doc->window), &at);
    // The position is where the pointer is now, turned into window coordinates, and the message is
    // always given as a double click.
    click = MSG{static_cast<HWND>(doc->window), WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y), DWORD(GetMessageTime()), at};
  }
  if ((field->flags & kReadOnly) != 0) {
    LogEvent("ole verb refused: read-only");
    if (field->InLayout()) ShowErrorAlert(layout::kLockedObjectsAlert);
    return true;
  }
  RunOleVerb(*field, open ? qvole::kVerbOpen : qvole::kVerbPrimary, fromClick ? &click : nullptr);
  return true;
}

// Loads the object if needed, so asking for its verbs can end the object that was live before.
std::optional<OleObjectVerbs> SelectedObjectVerbs(shell::DocRecord* doc) {
  FieldObject* field = doc != nullptr ? SelectedFieldObject(doc) : nullptr;
  if (field == nullptr || (field->flags & kActivated) == 0) return std::nullopt;
  char typeName[256] = {};
  HGLOBAL block = nullptr;
  if (!Lib().verbs(field->object, typeName, sizeof typeName, &block)) return std::nullopt;
  OleObjectVerbs object;
  object.typeName = typeName;
  if (block != nullptr) {
    for (const browse::OleVerbEntry& verb : browse::ReadOleVerbList(BytesOfGlobal(block)))
      object.verbs.push_back({verb.name, verb.enabled});
    // The verb list's block is ours to free; the names were copied out of it first.
    GlobalFree(block);
  }
  object.secondState = (field->flags & kOpenInServer) != 0;
  object.editable = (field->flags & kReadOnly) == 0;
  return object;
}

bool DoOleObjectVerb(shell::DocRecord* doc, int verb) {
  FieldObject* field = doc != nullptr ? SelectedFieldObject(doc) : nullptr;
  if (field == nullptr) return false;
  // An object that may not be changed runs only what its menu allows.
  if ((field->flags & kReadOnly) != 0 &&
      !(verb < 1 ? Lib().hasVerb(field->object, verb) != FALSE : IsObjectVerbEnabled(int16_t(verb)))) {
    LogEvent("ole verb %d refused: not enabled", verb);
    return false;
  }
  return RunOleVerb(*field, verb, nullptr);
}

// A null `doc` ends the live object whichever window it belongs to; otherwise it is ended only if
// it is that document's.
void EndFieldOleObject(shell::DocRecord* doc) {
  FieldObject& field = State().field;
  if (!State().on || field.object == nullptr || (doc != nullptr && field.doc != doc)) return;
  HWND window = static_cast<HWND>(field.doc->window);
  if ((field.flags & kInPlace) != 0) {
    if (Lib().uiActive(field.object)) Lib().deactivate(field.object, 0);
    else Lib().close(field.object);
  }
  // `field` is a reference, so this sees the flags as they are after the in-place close above.
  if ((field.flags & kOpenInServer) != 0) {
    Lib().beforeClose(field.object);
    Lib().close(field.object);
  }
  // The field is cleared only after this call, because the messages worked off inside it find the
  // object through the field.
  ReleaseOleObject(window, field.object);
  LogEvent("ole object ended");
  field = FieldObject{};
}

bool ContainerObjectOpenInServer(const shell::DocRecord* doc) {
  const FieldObject& field = State().field;
  return State().on && doc != nullptr && field.doc == doc && (field.flags & kOpenInServer) != 0;
}

bool OleObjectActiveInPlace() {
  const FieldObject& field = State().field;
  return State().on && field.object != nullptr && (field.flags & kInPlace) != 0;
}

void CloseWindowOleContainer(shell::DocRecord* doc) {
  if (!State().on || doc == nullptr) return;
  // The object goes before the container it was created in.
  if (State().field.doc == doc) EndFieldOleObject(doc);
  // Looked up with find, since WindowContainer would register a container for a window that never
  // had one.
  auto found = State().containers.find(static_cast<HWND>(doc->window));
  if (found == State().containers.end()) return;
  if (found->second != nullptr) Lib().closeContainer(found->second);
  State().containers.erase(found);
}

}  // namespace tabulo::app

// The object entries of the OLE support library (see qvole_objects.h).
#include "qvole_objects.h"

#include "qvole_choices.h"
#include "qvole_icons.h"
#include "qvole_internal.h"
#include "qvole_links.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qvole {

// One line of the call log (kept only by the test build of the library).
void Log(const char* format, ...) {
  // A longer line is cut: vsnprintf writes at most 511 characters and the NUL that WriteCallLog
  // needs.
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  WriteCallLog(line);
}

// Copies the bytes into a new movable block that the caller owns, or gives null when memory runs
// out. The handle comes back unlocked, so a receiver locks it before reading.
HGLOBAL BlockOf(const std::string& bytes) {
  // A movable block of size 0 is made discarded and can't be locked, so empty input still gets one
  // byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The block stays the caller's, as only a copy is returned. The copy has GlobalSize bytes, which
// may be more than were asked for at allocation, so readers go by markers and NULs in it rather
// than by its length.
std::string BytesOf(HGLOBAL block) {
  if (block == nullptr) return {};
  const SIZE_T size = GlobalSize(block);
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return {};
  std::string copy(bytes, size);
  GlobalUnlock(block);
  return copy;
}

}  // namespace qvole

namespace {

using qvole::BlockOf;
using qvole::BytesOf;
using qvole::Log;

// Made by QvOleRegisterDocWindow and deleted by QvOleCloseContainer. Its objects hold a plain
// pointer to it and closing doesn't visit them, so it has to outlive any call that posts to or
// asks for their window.
struct Container {
  HWND window;
  std::string path;
};

// The handle callers hold as void*. It borrows its container and both record handles and frees
// none of them; its link and display aspect are kept outside it, reached through its address.
struct Object {
  Container* container;
  HANDLE oleRecord;
  HANDLE site;
  std::string className;
  std::string data;
  int width = 76, height = 38;  // the presentation's size at 96 dpi
  // Counts closes after opening in the server. It is stored with the persistence data, so the
  // white squares come back after a load.
  uint32_t changes = 0;
  // The two states are independent: an object can be open in its server's window and active in
  // place at once. Neither is stored.
  bool open = false, inPlace = false;
};

// Carries the user's choice from the Insert Object dialog to QvOleFillFromInsert, through the
// record's `chosen` pointer, until QvOleFreeInsert deletes it.
struct Choice {
  std::string className, data, file;
};

Object* AsObject(void* object) { return static_cast<Object*>(object); }

// Appends the lowest byte first: 76 becomes 4C 00 00 00.
void PutU32(std::string* out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(char(value >> shift));
}
// Reverses PutU32. The caller makes sure that four bytes exist from `at` on.
uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t value = 0;
  // Runs from the highest byte down. The cast to uint8_t matters: a signed char of 0x80 or more
  // would extend its sign and set all the bits above it.
  for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(in[at + size_t(i)]);
  return value;
}

// The message is logged even when there is no window to post to. Posting returns before the window
// handles it, so whatever lParam points to must still be alive then.
void Post(Object* object, UINT message, WPARAM wParam, LPARAM lParam) {
  Log("post %u %d", message, int(wParam));
  if (object->container != nullptr && object->container->window != nullptr)
    PostMessageA(object->container->window, message, wParam, lParam);
}

// The server changed the object: its data records the change and the
// window hears of it.
void ServerChanged(Object* object) {
  // The count is raised first, so data "x" becomes "x edited 1" after one change and "x edited 1
  // edited 2" after the next.
  ++object->changes;
  object->data += " edited " + std::to_string(object->changes);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(QvOleChange));
  // Without memory for the block the change itself stands, only the window isn't told.
  if (block == nullptr) return;
  auto* change = static_cast<QvOleChange*>(GlobalLock(block));
  *change = {1, 1, object};
  GlobalUnlock(block);
  Post(object, qvole::kMsgChanged, 0, LPARAM(block));
}

// What a server's change shows: one white square in the presentation's
// lower left per change, at most kShownChanges.
constexpr uint32_t kShownChanges = 3;

// The presentation: a METAFILEPICT block (anisotropic, 0.01 mm).
HGLOBAL Presentation(COLORREF colour, uint32_t changes) {
  // Records the drawing into a memory metafile in a 200 x 100 logical space, whose 2:1 shape
  // matches the extent given in the block below.
  HDC dc = CreateMetaFileA(nullptr);
  if (dc == nullptr) return nullptr;
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 200, 100, nullptr);
  HBRUSH fill = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 4, RGB(0x20, 0x20, 0x60));
  HGDIOBJ oldBrush = SelectObject(dc, fill), oldPen = SelectObject(dc, pen);
  Rectangle(dc, 0, 0, 200, 100);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 200, 100);
  // Below the diagonal, left of the presentation's middle.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // No pen, so the squares get no dark outline. The third spans x 70 to 96, where the diagonal is
  // at y 48 at the lowest, clear of the square's top at 60.
  SelectObject(dc, GetStockObject(NULL_PEN));
  for (uint32_t change = 0; change < changes && change < kShownChanges; ++change)
    Rectangle(dc, 10 + 30 * int(change), 60, 36 + 30 * int(change), 91);
  // The brush and pen must be out of the device context before they are deleted; the stock objects
  // need no deletion.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(pen);
  // Closing ends the device context too and leaves only the metafile handle to look after.
  HMETAFILE metafile = CloseMetaFile(dc);
  if (metafile == nullptr) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  if (block == nullptr) {
    // No block will carry the metafile, so it has to be deleted here.
    DeleteMetaFile(metafile);
    return nullptr;
  }
  // The block holds just the metafile's handle. Whoever frees the block must delete the metafile
  // as well.
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block));
  *picture = {MM_ANISOTROPIC, 2000, 1000, metafile};
  GlobalUnlock(block);
  return block;
}

// The verbs of a class, numbered from 0, with their enabled flags.
struct ClassVerb {
  const char* name;
  bool enabled;
};
// A verb's place in the list is its number, so the order must stay as it is for RunsVerb and the
// callers' menus.
std::vector<ClassVerb> VerbsOf(const std::string& className) {
  if (className == "Tabulo.Sketch") return {{"&Edit", true}, {"&Open", true}, {"&Replay", false}};
  return {{"&Edit", true}, {"&Open", true}};
}
std::string TypeNameOf(const std::string& className) {
  if (className == "Tabulo.Sketch") return "Sk&etch && Note";
  // Takes what follows the last dot: "Tabulo.File" gives "File", and a name without a dot is used
  // whole.
  const size_t dot = className.rfind('.');
  return dot == std::string::npos ? className : className.substr(dot + 1);
}
// A verb the object's class has and allows.
bool RunsVerb(const Object* object, int verb) {
  // Verbs -2 to 0 (open, show, primary) run for any class, without a look at its list.
  if (verb >= qvole::kVerbOpen && verb <= qvole::kVerbPrimary) return true;
  const std::vector<ClassVerb> verbs = VerbsOf(object->className);
  // Verb 2 of "Tabulo.Sketch" is in range but disabled; for another class it is past the end of
  // the two-entry list. Both give false.
  return verb > 0 && size_t(verb) < verbs.size() && verbs[size_t(verb)].enabled;
}


}  // namespace

namespace qvole {

// The bytes that ReadStoredData takes apart. Class "A.B" with data "x" and no link gives 10 bytes:
// 4 for the mark, 4 for the class and 2 for the data, each with its NUL. A NUL inside the class or
// data would end that part early on reading.
std::string StoredDataOf(void* object) {
  const Object* source = AsObject(object);
  if (source == nullptr) return {};
  const std::string end(1, '\0');
  return "QVOB" + source->className + end + source->data + end + LinkData(object);
}

// For the 10 bytes of class "A.B" and data "x", classEnd is 7 and dataEnd 9, and the link part
// from 10 on is empty. `stored` is written only on success.
bool ReadStoredData(const std::string& bytes, StoredObject* stored) {
  // "QVOB", the class name and the data, each ended by a NUL.
  const size_t classEnd = bytes.size() > 4 ? bytes.find('\0', 4) : std::string::npos;
  const size_t dataEnd = classEnd != std::string::npos ? bytes.find('\0', classEnd + 1) : std::string::npos;
  if (bytes.compare(0, 4, "QVOB") != 0 || dataEnd == std::string::npos) return false;
  *stored = StoredObject{bytes.substr(4, classEnd - 4), bytes.substr(classEnd + 1, dataEnd - classEnd - 1),
                         bytes.substr(dataEnd + 1)};
  return true;
}

// Finds where the stored data ends without being told a size. After the mark, the memory must hold
// both NULs, since strlen runs to each of them.
size_t StoredDataLength(const char* bytes) {
  if (bytes == nullptr || std::strncmp(bytes, "QVOB", 4) != 0) return 0;
  size_t at = 4;
  // One turn each for the class name and the data, stepping past the NUL; class "A.B" and data "x"
  // take `at` from 4 to 8 to 10.
  for (int part = 0; part < 2; ++part) at += std::strlen(bytes + at) + 1;
  return at + LinkDataLength(bytes + at);
}

std::string ClassNameOf(void* object) { return object != nullptr ? AsObject(object)->className : std::string(); }

void* NewObject(void* container, HANDLE oleRecord, HANDLE site, const std::string& className, const std::string& data) {
  if (container == nullptr) return nullptr;
  // The fields not named keep their defaults: 76 x 38, no changes, neither open nor in place. A
  // failed allocation gives null instead of throwing.
  auto* object = new (std::nothrow) Object{static_cast<Container*>(container), oleRecord, site, className, data};
  return object;
}

HWND ContainerWindow(void* container) {
  return container != nullptr ? static_cast<Container*>(container)->window : nullptr;
}

HANDLE RecordOf(void* object) { return object != nullptr ? AsObject(object)->oleRecord : nullptr; }

HWND WindowOf(void* object) {
  const Object* source = AsObject(object);
  return source != nullptr && source->container != nullptr ? source->container->window : nullptr;
}

std::string TypeNameOf(void* object) { return object != nullptr ? ::TypeNameOf(AsObject(object)->className) : ""; }

}  // namespace qvole

BOOL QvOleLibInit(const char* name, HINSTANCE, HINSTANCE) {
  Log("1 %s", name != nullptr ? name : "");
  return name != nullptr;
}

// The result depends only on a non-empty key. The record serves the log, with its second byte or
// -1 for a null record.
BOOL QvOleStartup(HWND, HWND, HWND, const uint8_t* record16, const char* key) {
  Log("2 %s %d", key != nullptr ? key : "", record16 != nullptr ? record16[1] : -1);
  return key != nullptr && *key != '\0';
}

void QvOleShutdown() { Log("3"); }

void* QvOleRegisterDocWindow(HWND window, const char* path) {
  Log("9 %s", path != nullptr ? path : "");
  return new (std::nothrow) Container{window, path != nullptr ? path : ""};
}

void QvOleCloseContainer(void* container) {
  Log("6");
  delete static_cast<Container*>(container);
}

// On success the record owns a Choice, which the caller gives back with QvOleFreeInsert. When
// cancelled the record is left as it was, `chosen` included.
BOOL QvOleInsertDialog(int, QvOleInsertRecord* record) {
  qvole::InsertChoice chosen;
  if (record == nullptr || record->size != sizeof(QvOleInsertRecord) ||
      !qvole::ChooseObjectToInsert(record->owner, &chosen)) {
    Log("8 cancelled");
    return FALSE;
  }
  auto* choice = new (std::nothrow) Choice{chosen.className, chosen.data, chosen.file};
  if (choice == nullptr) {
    Log("8 cancelled");
    return FALSE;
  }
  record->flags = chosen.flags;
  if (record->fileName != nullptr && record->fileNameSize > 0) {
    // strncpy writes no NUL when the name fills the space, so the last byte is kept for one: a
    // 256-byte buffer holds up to 255 characters of the path.
    std::strncpy(record->fileName, choice->file.c_str(), record->fileNameSize - 1);
    record->fileName[record->fileNameSize - 1] = '\0';
  }
  record->chosen = choice;
  Log("8 %s flags 0x%02X", choice->className.c_str(), record->flags);
  return TRUE;
}

// Makes an object with no class or data yet; QvOleFillFromInsert or QvOleLoadFromMemory fills it.
// Until then QvOleCopyToClipboard refuses it.
void* QvOleCreateObject(void* container, HANDLE oleRecord, HANDLE site, int flag) {
  if (container == nullptr || oleRecord == nullptr || site == nullptr) {
    Log("23 refused");
    return nullptr;
  }
  auto* object = new (std::nothrow) Object{static_cast<Container*>(container), oleRecord, site, {}, {}};
  Log("23 flag %d", flag);
  return object;
}

BOOL QvOleFillFromInsert(void* object, QvOleInsertRecord* record) {
  Object* made = AsObject(object);
  auto* choice = record != nullptr ? static_cast<Choice*>(record->chosen) : nullptr;
  if (made == nullptr || choice == nullptr || choice->className.empty()) {
    Log("13 refused");
    return FALSE;
  }
  // The link is tried before the class and data are set, so an unreadable source leaves those as
  // they were.
  if ((record->flags & qvole::kInsertLink) != 0 && !qvole::MakeLink(made, choice->file)) {
    Log("13 refused: no source %s", choice->file.c_str());
    return FALSE;
  }
  made->className = choice->className;
  made->data = choice->data;
  qvole::SetAspect(made, (record->flags & qvole::kInsertAsIcon) != 0 ? qvole::kAspectIcon : qvole::kAspectContent);
  Log("13 %s", made->className.c_str());
  return TRUE;
}

// Clearing `chosen` makes a second call on the same record harmless, since deleting null does
// nothing.
void QvOleFreeInsert(QvOleInsertRecord* record) {
  Log("37");
  if (record == nullptr) return;
  delete static_cast<Choice*>(record->chosen);
  record->chosen = nullptr;
}

BOOL QvOleUpdateObject(void* object) {
  Log("38");
  return object != nullptr;
}

HANDLE QvOleObjectRecord(void* object) {
  Log("12");
  return object != nullptr ? AsObject(object)->oleRecord : nullptr;
}

HANDLE QvOleSiteRecord(void* object) {
  Log("64");
  return object != nullptr ? AsObject(object)->site : nullptr;
}

void QvOleReleaseObject(void* object) {
  Log("15");
  // The link and aspect are found by the object's address, so they go before the memory does; a
  // later object may be given the same address.
  qvole::ForgetLink(object);
  qvole::ForgetAspect(object);
  delete AsObject(object);
}

void QvOleSetExtent(void* object, int width, int height) {
  Log("19 %d %d", width, height);
  // Width and height are taken together or not at all: 0 x 50 changes neither.
  if (object == nullptr || width <= 0 || height <= 0) return;
  AsObject(object)->width = width;
  AsObject(object)->height = height;
}

BOOL QvOleGetExtent(void* object, int, int* width, int* height) {
  Log("20");
  if (object == nullptr || width == nullptr || height == nullptr) return FALSE;
  *width = AsObject(object)->width;
  *height = AsObject(object)->height;
  return TRUE;
}

BOOL QvOleIsUiActive(void* object) {
  Log("21");
  return object != nullptr && AsObject(object)->inPlace;
}

BOOL QvOleHasVerb(void* object, int verb) {
  Log("52 %d", verb);
  return object != nullptr && RunsVerb(AsObject(object), verb);
}

// Fills the caller's buffer and builds the verb block. For a class with just "&Edit" and "&Open"
// the block has 25 bytes: 10 for each verb (flag 4, name 5, NUL 1) and 5 for the closing record.
BOOL QvOleObjectVerbs(void* object, char* typeName, int typeNameSize, HGLOBAL* verbs) {
  Log("53");
  if (object == nullptr || typeName == nullptr || typeNameSize <= 0 || verbs == nullptr) return FALSE;
  const Object* source = AsObject(object);
  std::snprintf(typeName, size_t(typeNameSize), "%s", TypeNameOf(source->className).c_str());
  std::string block;
  for (const ClassVerb& verb : VerbsOf(source->className)) {
    PutU32(&block, verb.enabled ? 1 : 0);
    block += verb.name + std::string(1, '\0');
  }
  // Readers must stop at this empty name, as the block may be larger than what was written.
  PutU32(&block, 0);
  block.push_back('\0');
  *verbs = BlockOf(block);
  return *verbs != nullptr;
}

BOOL QvOleDoVerb(void* object, int verb, const MSG* message, const RECT* rect, int flag1, int flag2) {
  Object* target = AsObject(object);
  Log("14 verb %d click %d size %ldx%ld flags %d %d", verb, message != nullptr ? 1 : 0,
      rect != nullptr ? rect->right - rect->left : 0, rect != nullptr ? rect->bottom - rect->top : 0, flag1, flag2);
  // Checked here even if the caller asked QvOleHasVerb before; a refused verb changes no state and
  // posts nothing.
  if (target == nullptr || !RunsVerb(target, verb)) return FALSE;
  // "&Open" (1) opens the object in its server's window as -2 does.
  if (verb == qvole::kVerbOpen || verb == 1) {
    // Opening an object that is already open succeeds without a second message, so the window gets
    // one 1714 for each opening.
    if (!target->open) {
      target->open = true;
      Post(target, qvole::kMsgOpen, 1, LPARAM(target));
    }
    return TRUE;
  }
  // The primary verb and Show activate the object in place.
  if (!target->inPlace) {
    target->inPlace = true;
    Post(target, qvole::kMsgInPlace, 1, LPARAM(target));
    Post(target, qvole::kMsgShow, 1, LPARAM(target));
  }
  return TRUE;
}

// Goes through the Show verb, so the log has it as entry 14 with verb -1.
int QvOleActivateInPlace(void* object) { return QvOleDoVerb(object, qvole::kVerbShow, nullptr, nullptr, 1, 1); }

BOOL QvOleIsInPlaceActive(void* object) {
  Log("66");
  return object != nullptr && AsObject(object)->inPlace;
}

// Ends the in-place state without recording a change; that comes from closing an open object in
// QvOleCloseObject.
void QvOleDeactivateInPlace(void* object, int flag) {
  Log("68 %d", flag);
  Object* target = AsObject(object);
  if (target == nullptr || !target->inPlace) return;
  target->inPlace = false;
  Post(target, qvole::kMsgInPlace, 0, LPARAM(target));
}

void QvOleBeforeClose(void*) { Log("65"); }

void QvOleCloseObject(void* object) {
  Log("25");
  Object* target = AsObject(object);
  if (target == nullptr) return;
  // In-place activation ends first. An object both in place and open therefore posts 1698 with 0,
  // then 1694, then 1714 with 0; one that was only in place posts just the first.
  if (target->inPlace) QvOleDeactivateInPlace(object, 0);
  if (!target->open) return;
  target->open = false;
  ServerChanged(target);
  Post(target, qvole::kMsgOpen, 0, LPARAM(target));
}

// The icon aspect wins over everything else: neither the link's colour nor the change squares are
// then asked for. A content picture is drawn anew on each call from the current state.
BOOL QvOleGetPresentation(void* object, int format, int, HGLOBAL* picture) {
  Log("26 %d", format);
  if (object == nullptr || picture == nullptr) return FALSE;
  *picture = qvole::AspectOf(object) == qvole::kAspectIcon ? qvole::IconPresentation()
                                                           : Presentation(qvole::LinkFill(object, RGB(0x30, 0xA0, 0xD0)),
                                                                          AsObject(object)->changes);
  return *picture != nullptr;
}

// Gives the class, data and link only. The extent and change count come from QvOleGetPersistData,
// and QvOleLoadFromMemory needs both blocks.
BOOL QvOleSaveToMemory(void* object, HGLOBAL* data, DWORD* size) {
  Log("27");
  if (object == nullptr || data == nullptr) return FALSE;
  const std::string bytes = qvole::StoredDataOf(object);
  *data = BlockOf(bytes);
  // The exact length is told apart from the block, whose own size may be rounded up.
  if (size != nullptr) *size = DWORD(bytes.size());
  return *data != nullptr;
}

// Returns 0 on success and -1 on refusal, unlike the BOOL entries. Both blocks stay the caller's.
// The persistence block needs at least 16 bytes: the mark, then values at 4, 8 and 12.
int QvOleLoadFromMemory(void* object, HGLOBAL data, HGLOBAL persist, int aspect) {
  Object* target = AsObject(object);
  const std::string bytes = BytesOf(data), extra = BytesOf(persist);
  qvole::StoredObject stored;
  if (target == nullptr || !qvole::ReadStoredData(bytes, &stored) || extra.size() < 16 ||
      extra.compare(0, 4, "QVOP") != 0) {
    Log("_QvOleLoadFromMemory@16 refused");
    return -1;
  }
  target->className = stored.className;
  target->data = stored.data;
  target->width = int(GetU32(extra, 4));
  target->height = int(GetU32(extra, 8));
  target->changes = GetU32(extra, 12);
  // What follows the data is a link's.
  qvole::ForgetLink(object);
  // The old link has been dropped by now, so data without a link part turns a linked object into
  // an embedded one. The class, data and extent are already replaced when this refuses.
  if (!stored.link.empty() && !qvole::ReadLinkData(object, stored.link)) {
    Log("_QvOleLoadFromMemory@16 refused");
    return -1;
  }
  qvole::SetAspect(object, uint32_t(aspect));
  Log("_QvOleLoadFromMemory@16 %s aspect %d", target->className.c_str(), aspect);
  return 0;
}

// Makes the 16 bytes that QvOleLoadFromMemory reads back in the same order; the caller owns the
// block.
HGLOBAL QvOleGetPersistData(void* object) {
  Log("_QvOleGetPersistData@4");
  if (object == nullptr) return nullptr;
  const Object* source = AsObject(object);
  std::string bytes = "QVOP";
  PutU32(&bytes, uint32_t(source->width));
  PutU32(&bytes, uint32_t(source->height));
  PutU32(&bytes, source->changes);
  return BlockOf(bytes);
}

HWND QvOleObjectHwnd(void* object) {
  Log("_QvOleObjectHwnd@4");
  Object* source = AsObject(object);
  return source != nullptr && source->container != nullptr ? source->container->window : nullptr;
}

BOOL QvOleUpdateOpen(void* object) {
  Log("_QvOleUpdateOpen@4");
  return object != nullptr && AsObject(object)->open;
}

void QvOleGetExtentSizeFromServer(int which, void*) { Log("_QvOleGetExtentSizeFromServer@8 %d", which); }

// Both outputs are optional and get 1. No state is kept here, so QvOleEnableBusyDialogs has
// nothing to restore and just logs.
void QvOleDisableBusyDialogs(int* first, int* second) {
  Log("_QvOleDisableBusyDialogs@8");
  if (first != nullptr) *first = 1;
  if (second != nullptr) *second = 1;
}

void QvOleEnableBusyDialogs(int, int) { Log("_QvOleEnableBusyDialogs@8"); }

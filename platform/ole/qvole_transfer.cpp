// The OLE support library's objects on the clipboard and in data objects
// (see qvole_transfer.h).
#include "qvole_transfer.h"

#include <cstring>

#include "qvole_icons.h"
#include "qvole_internal.h"
#include "qvole_links.h"
#include "qvole_objects.h"

namespace {

// The two strings follow this fixed part, so it is both the first string's offset and the least
// size a descriptor must have to be read.
constexpr size_t kDescriptorHeader = 52;  // sizeof(OBJECTDESCRIPTOR)

// Registering a name again gives the same number, so the result can be compared with a format the
// caller passes in.
UINT Format(const char* name) { return RegisterClipboardFormatA(name); }

// The data of a format, from the data object or else the clipboard; empty
// when there is none.
std::string FormatBytes(IDataObject* data, UINT format) {
  // A data object that lacks the format gives empty bytes; the clipboard is not tried in its
  // place.
  if (data != nullptr) {
    HGLOBAL block = QvOleGetFormatData(data, format);
    std::string bytes = qvole::BytesOf(block);
    if (block != nullptr) GlobalFree(block);
    return bytes;
  }
  if (!OpenClipboard(nullptr)) return {};
  // The handle belongs to the clipboard, so it is copied before closing and not freed, unlike the
  // data object's block above.
  std::string bytes = qvole::BytesOf(static_cast<HGLOBAL>(GetClipboardData(format)));
  CloseClipboard();
  return bytes;
}

// The clipboard must be open. Once SetClipboardData succeeds the system owns the block, so it is
// freed here only on failure.
bool PutOnClipboard(UINT format, const std::string& bytes) {
  HGLOBAL block = qvole::BlockOf(bytes);
  if (block == nullptr) return false;
  if (SetClipboardData(format, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

// Overwrites four bytes in place; the string must already reach to at + 4.
void PutU32(std::string* out, size_t at, uint32_t value) { std::memcpy(&(*out)[at], &value, sizeof value); }

// Puts a zero byte after each character and a two-byte NUL at the end: "Ab" becomes 41 00 62 00 00
// 00.
std::string Utf16Of(const std::string& text) {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  return wide + std::string(2, '\0');
}

// Exactly one of content, thumbnail, icon or print; a combination such as 3 is refused.
bool IsAspect(uint32_t aspect) { return aspect == 1 || aspect == 2 || aspect == 4 || aspect == 8; }

// The display aspect the 'OLER' record gives; 1 (content) when it gives none.
uint32_t RecordAspect(HANDLE record) {
  uint32_t aspect = 1;
  const auto* view = record != nullptr ? static_cast<const QvOleRecordView*>(GlobalLock(record)) : nullptr;
  // The size is checked before the field is read, so a record shorter than the view counts as
  // giving no aspect.
  if (view != nullptr && GlobalSize(record) >= sizeof *view && IsAspect(view->aspect)) aspect = view->aspect;
  if (view != nullptr) GlobalUnlock(record);
  return aspect;
}

// The path a "Link Source" or "FileName" block names, up to its first NUL.
std::string PathOf(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

namespace qvole {

// Builds an OBJECTDESCRIPTOR, its unset fields left zero. With type "File" (10 bytes) and source
// "A" (4 bytes) the total is 66 and the string offsets are 52 and 62.
std::string ObjectDescriptorOf(const std::string& typeName, const std::string& source, uint32_t aspect) {
  std::string descriptor(kDescriptorHeader, '\0');
  const std::string type = Utf16Of(typeName), from = Utf16Of(source);
  PutU32(&descriptor, 0, uint32_t(kDescriptorHeader + type.size() + from.size()));
  PutU32(&descriptor, 20, aspect);
  PutU32(&descriptor, 24, 2000);  // the presentation's extent, 0.01 mm
  PutU32(&descriptor, 28, 1000);
  PutU32(&descriptor, 44, uint32_t(kDescriptorHeader));
  PutU32(&descriptor, 48, uint32_t(kDescriptorHeader + type.size()));
  return descriptor + type + from;
}

}  // namespace qvole

BOOL QvOleCopyToClipboard(void* object, int, int) {
  const std::string className = qvole::ClassNameOf(object), link = qvole::LinkPath(object);
  if (className.empty()) {
    qvole::Log("31 refused");
    return FALSE;
  }
  // The aspect is taken from the record, not from the library's own setting; QvOleShowAsIcon keeps
  // the two equal.
  const uint32_t aspect = RecordAspect(qvole::RecordOf(object));
  char source[MAX_PATH] = {};
  // The container window's title names the source; without a window it stays empty.
  if (HWND window = qvole::WindowOf(object)) GetWindowTextA(window, source, sizeof source);
  if (!OpenClipboard(qvole::WindowOf(object))) {
    qvole::Log("31 refused: clipboard");
    return FALSE;
  }
  // Stops at the first format that fails. Formats already put stay on the clipboard although the
  // result is FALSE.
  bool put = PutOnClipboard(Format("Embedded Object"), qvole::StoredDataOf(object)) &&
             PutOnClipboard(Format("Object Descriptor"), qvole::ObjectDescriptorOf(qvole::TypeNameOf(object), source, aspect));
  if (put && !link.empty()) put = PutOnClipboard(Format("Link Source"), link + std::string(1, '\0'));
  CloseClipboard();
  qvole::Log("31 %s aspect %u%s%s", className.c_str(), aspect, link.empty() ? "" : " link ", link.c_str());
  return put;
}

int QvOleDataAspect(IDataObject* data) {
  const std::string descriptor = FormatBytes(data, Format("Object Descriptor"));
  uint32_t aspect = 1;
  // A missing or short descriptor, or an aspect IsAspect refuses, leaves the answer at content.
  if (descriptor.size() >= kDescriptorHeader) {
    uint32_t recorded = 0;
    std::memcpy(&recorded, descriptor.data() + 20, sizeof recorded);
    if (IsAspect(recorded)) aspect = recorded;
  }
  qvole::Log("69 %s %u", data != nullptr ? "data" : "clipboard", aspect);
  return int(aspect);
}

// Embedded formats restore stored data; path formats make a "Tabulo.File" object. The result is
// null when the bytes can't be read, there is no record or container, or the link fails.
void* QvOleCreateFromData(void* container, IDataObject* data, UINT format, int linked, HANDLE oleRecord) {
  const std::string bytes = FormatBytes(data, format);
  qvole::StoredObject stored;
  std::string link;  // the file a new link names
  bool read = false;
  if (format == Format("Embedded Object") || format == Format("Embed Source")) {
    read = qvole::ReadStoredData(bytes, &stored);
  } else if (format == Format("Link Source") || format == Format("FileName")) {
    const std::string path = PathOf(bytes);
    const size_t slash = path.find_last_of("\\/");
    // The data is the file's name alone: "C:\dir\plan.txt" gives "plan.txt".
    stored = qvole::StoredObject{"Tabulo.File", slash == std::string::npos ? path : path.substr(slash + 1), {}};
    // "Link Source" makes a link whatever `linked` says; "FileName" does so only when asked.
    if (linked != 0 || format == Format("Link Source")) link = path;
    read = !path.empty();
  }
  void* object = read && oleRecord != nullptr
                     ? qvole::NewObject(container, oleRecord, nullptr, stored.className, stored.data)
                     : nullptr;
  // The link the stored data carries, or the one asked for.
  if (object != nullptr && ((!stored.link.empty() && !qvole::ReadLinkData(object, stored.link)) ||
                            (!link.empty() && !qvole::MakeLink(object, link)))) {
    // The full release also forgets a link or aspect and writes its own line, 15, before the
    // refusal.
    QvOleReleaseObject(object);
    object = nullptr;
  }
  // The object is shown as the record the caller made for it says.
  if (object != nullptr) qvole::SetAspect(object, RecordAspect(oleRecord));
  // Read back from the object, so the log shows a link restored from stored data as well as a new
  // one.
  link = qvole::LinkPath(object);
  if (object == nullptr) qvole::Log("70 refused");
  else qvole::Log("70 %s%s%s", stored.className.c_str(), link.empty() ? "" : " link ", link.c_str());
  return object;
}

BOOL QvOleShowAsIcon(HANDLE oleRecord, void* object, int aspect, HICON, int) {
  auto* view = oleRecord != nullptr ? static_cast<QvOleRecordView*>(GlobalLock(oleRecord)) : nullptr;
  const bool shown = view != nullptr && object != nullptr && GlobalSize(oleRecord) >= sizeof *view &&
                     IsAspect(uint32_t(aspect));
  // The record and the object's own aspect change together or not at all: copying reads the
  // record, drawing the other.
  if (shown) view->aspect = uint32_t(aspect);
  if (view != nullptr) GlobalUnlock(oleRecord);
  if (shown) qvole::SetAspect(object, uint32_t(aspect));
  qvole::Log("71 aspect %d%s", aspect, shown ? "" : " refused");
  return shown;
}

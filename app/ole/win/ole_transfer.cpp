// OLE objects on the clipboard and in drags (see ole_transfer.h), through
// the library's transfer entries (31, 69, 70, 71).
#include "ole_transfer.h"

#include <algorithm>
#include <cstring>

#include "container_pictures.h"
#include "event_log.h"
#include "file/database_file.h"
#include "file_specs.h"
#include "ole_support.h"
#include "scrap_formats.h"
#include "xscrap.h"

namespace tabulo::app {
namespace {

using browse::ContainerItem;
using browse::OleRecord;
using browse::Tag;
using namespace ole;

// Turns clipboard or drag data into the saved items of a new OLE object, and loads a stored object
// to put it on the clipboard. Paste and drop share one path, in which a null data object stands
// for the clipboard: the data is checked for a database file name, the library makes the object,
// its record block is brought up to date, and the items are saved before the object is released.
// Copying runs the other way, from items through a temporary object to the clipboard. Each
// direction needs OLE support on and a library container for the window, and gives kFailed without
// them.
constexpr int16_t kNoObject = -102;

// None while OLE support is off.
const Library* Entries() { return OleSupportOn() ? &Lib() : nullptr; }

// The file the data's "FileName" names; empty without one.
std::string NamedFile(IDataObject* data) {
  const UINT format = RegisterClipboardFormatA("FileName");
  std::vector<uint8_t> bytes;
  // A data object is asked directly; the clipboard is opened only when there is none.
  if (data != nullptr) {
    FORMATETC wanted{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) return {};
    if (medium.tymed == TYMED_HGLOBAL) bytes = BytesOfGlobal(medium.hGlobal);
    // GetData handed the medium over to this code, so it is released here, after the bytes were
    // copied out of it.
    ReleaseStgMedium(&medium);
  } else if (OpenClipboard(nullptr)) {
    // The clipboard keeps ownership of this block, so it is copied while the clipboard is open and
    // not freed.
    if (HANDLE block = GetClipboardData(format)) bytes = BytesOfGlobal(static_cast<HGLOBAL>(block));
    CloseClipboard();
  }
  // A global block can be larger than the string in it, so the path ends at the first zero byte,
  // or at the end of the block when there is none.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  return std::string(bytes.begin(), end);
}

// Whether the path names a database file of this program (its signature
// and version checked, nothing else read). The path comes from another
// program: only a plain file is opened, never a device or a folder.
bool IsDatabaseFile(const std::string& path) {
  // rfind with position 0 can match only at the start, so these are prefix tests for the two
  // Windows device path forms.
  if (path.empty() || path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0) return false;
  // The attributes are read before the file is opened, so a missing path, a folder or a device
  // ends here.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return false;
  QVFS spec{};
  unsigned char version[256] = {};
  return documents::FileSpecFromPath(path, &spec) && LocalHBCheck(&spec, version) == kEngineNoErr;
}

// Overwrites the whole record in the block the library was given; when the block cannot be locked
// it stays as it was.
void WriteRecord(HGLOBAL handle, const OleRecord& record) {
  if (auto* held = static_cast<OleRecord*>(GlobalLock(handle))) {
    *held = record;
    GlobalUnlock(handle);
  }
}

// The object made from the data object's (none: the clipboard's) data of
// the type, its items saved; see OleFromScrap.
int16_t ObjectFromData(shell::DocRecord* doc, IDataObject* data, const std::string& type, HICON icon,
                       std::vector<ContainerItem>* items) {
  const Library* entries = Entries();
  // With OLE support off the container stays null as well, so the one test below covers both
  // cases.
  void* container = entries != nullptr ? WindowContainer(doc) : nullptr;
  if (container == nullptr || type.size() != 4) return kFailed;
  OleRecord record;
  record.aspect = uint32_t(entries->dataAspect(data));
  record.linked = 0;
  const bool database = IsDatabaseFile(NamedFile(data));
  const bool linkAsked = type == "LNKS" || database;
  // The block gets a copy of the record as it is now, with linked still 0; later changes to the
  // local record reach it only through WriteRecord.
  HGLOBAL handle = GlobalOf(&record, sizeof record);
  if (handle == nullptr) return kFailed;
  BOOL lengthPrefixed = FALSE;
  const UINT format = XScrap::MapMacToWinType(toolbox::FourCharTypeOf(type), &lengthPrefixed);
  void* object = entries->createFromData(container, data, format, linkAsked ? 1 : 0, handle);
  // Without an object the block is still ours to free. Once there is an object, this function no
  // longer frees it.
  if (object == nullptr) {
    GlobalFree(handle);
    LogEvent("ole %s made no object", type.c_str());
    return kNoObject;
  }
  // The library can make a link even where none was asked for, so the finished object is asked
  // too. The update mode is read only for links.
  record.linked = linkAsked || Lib().isLink(object) ? 1 : 0;
  if (record.linked != 0) record.autoUpdate = Lib().linkUpdateMode(handle, object);
  WriteRecord(handle, record);
  // The record is rewritten only if the library accepted the icon; otherwise it keeps the aspect
  // the data came with.
  if (icon != nullptr && entries->showAsIcon(handle, object, int(browse::kAspectIcon), icon, 1)) {
    record.aspect = browse::kAspectIcon;
    WriteRecord(handle, record);
  }
  // The items are taken from the live object, so this comes before its release, which follows
  // whatever the code is.
  const int16_t code = SaveOleObjectItems(object, OwnFormatOnly(doc), items);
  LogEvent("ole %s object%s aspect %u linked %d code %d items%s", type.c_str(), database ? " of a database file" : "",
           record.aspect, int(record.linked), code, TagList(*items).c_str());
  ReleaseOleObject(nullptr, object);
  return code;
}

}  // namespace

bool OleTransferOn() { return Entries() != nullptr; }

int16_t OleToScrap(shell::DocRecord* doc, core::DocRecord* document, const uint8_t* id) {
  const Library* entries = Entries();
  void* container = entries != nullptr ? WindowContainer(doc) : nullptr;
  std::vector<uint8_t> data, recordItem, persist;
  // The 'EMBO' data is required; 'OLER' and 'OLEP' below may be missing.
  if (container == nullptr || !browse::ReadContainerItem(document, id, Tag("EMBO"), &data)) return kFailed;
  // Without its record the object is shown as its content.
  OleRecord record;
  if (!browse::ReadContainerItem(document, id, Tag("OLER"), &recordItem) || !browse::ReadOleRecordItem(recordItem, &record))
    record = OleRecord{};
  const bool persisted = browse::ReadContainerItem(document, id, Tag("OLEP"), &persist);
  browse::SiteRecord site;
  // id[0] is the key's length, so the copy takes that byte and at most five more: a key of length
  // 4 copies 5 bytes.
  std::memcpy(site.key, id, std::min<size_t>(id[0], 5) + 1);
  site.document = uint32_t(doc->fileSlot);
  ObjectHandles handles;
  if (!NewHandles(record, site, &handles)) return kFailed;
  void* object = Lib().create(container, handles.record, handles.site, 0);
  if (object == nullptr) {
    // No object took the handles over, so they are freed here.
    handles.Free();
    return kFailed;
  }
  HGLOBAL dataBlock = GlobalOf(data.data(), data.size());
  HGLOBAL persistBlock = persisted ? GlobalOf(persist.data(), persist.size()) : nullptr;
  // The tests run in order, so the object is copied only after it was loaded. Loading reports
  // success as 0, copying as a nonzero BOOL.
  const bool put = dataBlock != nullptr &&
                   Lib().loadFromMemory(object, dataBlock, persistBlock, int(record.aspect)) == 0 &&
                   entries->copyToClipboard(object, 0, 0) != FALSE;
  // The two blocks served only the loading and are freed whether or not it worked.
  if (dataBlock != nullptr) GlobalFree(dataBlock);
  if (persistBlock != nullptr) GlobalFree(persistBlock);
  ReleaseOleObject(nullptr, object);
  LogEvent("ole copy %s", put ? "done" : "failed");
  return put ? 0 : kFailed;
}

int16_t OleFromScrap(shell::DocRecord* doc, const std::string& type, HICON icon, std::vector<ContainerItem>* items) {
  return ObjectFromData(doc, nullptr, type, icon, items);
}

int16_t OleFromDrag(shell::DocRecord* doc, DragReference drag, const std::string& type,
                    std::vector<ContainerItem>* items) {
  IDataObject* data = nullptr;
  // A drag without a data object gives the same code as data the library could make nothing of.
  if (XDrag::GetDragIDataObject(drag, &data) != 0 || data == nullptr) return kNoObject;
  return ObjectFromData(doc, data, type, nullptr, items);
}

}  // namespace tabulo::app

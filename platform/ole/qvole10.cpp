// The OLE support library's drag and drop (see qvole10.h): a data object of
// offered formats with rendering on request, a drop source that ends the
// drag when the mouse button comes up (Escape cancels), and drop targets
// that hand OLE's enter, over, leave and drop notices to one callback.
#include "qvole10.h"

#include "qvole_handles.h"
#include "qvole_internal.h"
#include "qvole_transfer.h"

#include <shlobj.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Identifies the data objects made here among those OLE hands around.
const IID kOwnDataObject = {0x5d0c7a31, 0x28f4, 0x4c61, {0x9b, 0x3e, 0x6a, 0x12, 0x40, 0x7e, 0x11, 0x5a}};

// Wraps OLE drag and drop in plain functions. To start a drag, a program makes a data object,
// offers formats on it, passes it to QvOleDoDragDrop and disposes of it afterwards. To receive
// one, it registers a window with a callback, which can query and fetch formats from the data
// object it is given. Formats cross these functions as copies, so neither side frees the other's
// memory, while the objects themselves live by reference counts.
HGLOBAL CopyBlock(const void* bytes, SIZE_T size) {
  // A movable block of size zero is created discarded and cannot be locked, so at least one byte
  // is requested.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size > 0 ? size : 1);
  if (block == nullptr) return nullptr;
  if (size > 0) {
    void* target = GlobalLock(block);
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

// Narrows a set of allowed effects to one, preferring copy, then move, then link. Move and link
// together give move; an empty set gives DROPEFFECT_NONE.
DWORD ChosenEffect(DWORD allowed) {
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  return allowed & DROPEFFECT_LINK;
}

// The reference counting and interface lookup every object here shares: it
// answers IUnknown, its interface and one more identity when given one.
template <typename Interface>
class Unknown : public Interface {
 public:
  // The interface id is kept by reference and the extra one by pointer, so both must outlive the
  // object, as the constants passed here do.
  Unknown(const IID& interfaceId, const IID* ownId) : interfaceId_(interfaceId), ownId_(ownId) {}
  // Must be virtual: Release deletes through this class, and the derived destructors free the
  // data.
  virtual ~Unknown() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, interfaceId_) || (ownId_ != nullptr && IsEqualIID(iid, *ownId_))) {
      *object = static_cast<Interface*>(this);
      // The pointer handed out carries a reference of its own, which the asker must release.
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because the member is gone once the object is deleted.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  // The creator holds the first reference, so a new object needs no AddRef.
  LONG references_ = 1;
  const IID& interfaceId_;
  const IID* ownId_;
};

// Keeps one entry per format. An entry without data is filled by the render callback the first
// time a reader asks for it.
class DataObject : public Unknown<IDataObject> {
 public:
  DataObject(QvOleRenderProc render, void* context)
      : Unknown(IID_IDataObject, &kOwnDataObject), render_(render), context_(context) {}


  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    // Only the format number selects the entry; aspect and index in the request are not looked at.
    Entry* entry = Find(format->cfFormat);
    if (entry == nullptr) return DV_E_FORMATETC;
    const DWORD kind = qvole::MediumOf(entry->format);
    if (!(format->tymed & kind)) return DV_E_TYMED;
    if (entry->data == nullptr) {
      // Offered for rendering: the callback offers the data meanwhile.
      if (render_ == nullptr || render_(format->cfFormat, context_) != 0) return E_FAIL;
      // Looked up again because offering data inside the callback may grow the vector, which would
      // leave the old pointer dangling. A callback that reports success without supplying data
      // ends in E_FAIL.
      entry = Find(format->cfFormat);
      if (entry == nullptr || entry->data == nullptr) return E_FAIL;
    }
    // Each reader owns (and releases) a copy of its own.
    HANDLE copy = qvole::CopyFormatData(entry->format, entry->data);
    if (copy == nullptr) return E_OUTOFMEMORY;
    *medium = STGMEDIUM{};
    // The cleared medium names no release object, so ReleaseStgMedium on the reader's side frees
    // the copy according to this kind.
    medium->tymed = kind;
    if (kind == TYMED_MFPICT) medium->hMetaFilePict = static_cast<HMETAFILEPICT>(copy);
    else if (kind == TYMED_ENHMF) medium->hEnhMetaFile = static_cast<HENHMETAFILE>(copy);
    else if (kind == TYMED_GDI) medium->hBitmap = static_cast<HBITMAP>(copy);
    else medium->hGlobal = copy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Answers from the list alone and renders nothing, so a later GetData for the same format can
  // still fail.
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return E_INVALIDARG;
    const Entry* entry = Find(format->cfFormat);
    if (entry == nullptr) return DV_E_FORMATETC;
    return (format->tymed & qvole::MediumOf(entry->format)) ? S_OK : DV_E_TYMED;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // No target device is kept, since the data here does not depend on one.
    if (out != nullptr) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    // Formats are listed in the order they were first offered, and those still waiting to be
    // rendered are included.
    for (const Entry& entry : entries_)
      formats.push_back(FORMATETC{static_cast<CLIPFORMAT>(entry.format), nullptr, DVASPECT_CONTENT, -1,
                                   qvole::MediumOf(entry.format)});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // Stores a copy, so the caller keeps its own block or handle. A null block offers the format for
  // rendering on request. Offering a format again replaces its data and keeps its place in the
  // list.
  bool Offer(UINT format, HGLOBAL block, DWORD size) {
    HANDLE copy = nullptr;
    if (block != nullptr && qvole::MediumOf(format) != TYMED_HGLOBAL) {
      // A handle format: the object keeps a copy of the caller's handle.
      copy = qvole::CopyFormatData(format, block);
      if (copy == nullptr) return false;
    } else if (block != nullptr) {
      const SIZE_T available = GlobalSize(block);
      const void* bytes = GlobalLock(block);
      if (bytes == nullptr) return false;
      // The stated size is limited to what the block really holds: 100 bytes claimed for a block
      // of 40 copies 40.
      copy = CopyBlock(bytes, size < available ? size : available);
      GlobalUnlock(block);
      if (copy == nullptr) return false;
    }
    // The old data is given up only now, after the new copy has succeeded, so a failed offer
    // leaves the entry as it was.
    if (Entry* entry = Find(format)) {
      qvole::FreeFormatData(format, entry->data);
      entry->data = copy;
      return true;
    }
    try {
      entries_.push_back(Entry{format, copy});
    } catch (const std::bad_alloc&) {
      // The copy never reached the list, so the destructor would not free it.
      qvole::FreeFormatData(format, copy);
      return false;
    }
    return true;
  }

  // The render callback is not called once the owner has let go.
  void Detach() {
    // Others may still hold references after the owner has finished. They can read data already
    // stored, while a format not yet rendered now fails with E_FAIL.
    render_ = nullptr;
    context_ = nullptr;
  }

 private:
  struct Entry {
    UINT format;
    HANDLE data;  // none: rendered on request
  };
  // Private, so the object cannot be deleted directly or placed on the stack; it ends through
  // Release.
  ~DataObject() override {
    for (Entry& entry : entries_) qvole::FreeFormatData(entry.format, entry.data);
  }
  Entry* Find(UINT format) {
    for (Entry& entry : entries_)
      if (entry.format == format) return &entry;
    return nullptr;
  }

  QvOleRenderProc render_;
  void* context_;
  std::vector<Entry> entries_;
};

// Tells this library's data objects from foreign ones by asking for the private id, which other
// objects do not answer. Returns null for null or foreign objects and adds no reference for the
// caller.
DataObject* OwnDataObject(IDataObject* data) {
  if (data == nullptr) return nullptr;
  void* own = nullptr;
  if (FAILED(data->QueryInterface(kOwnDataObject, &own))) return nullptr;
  data->Release();  // the object stays alive: the caller holds it
  // QueryInterface stored an IDataObject pointer, so the cast goes back through that type before
  // reaching the class.
  return static_cast<DataObject*>(static_cast<IDataObject*>(own));
}

class DropSource : public Unknown<IDropSource> {
 public:
  DropSource() : Unknown(IID_IDropSource, nullptr) {}
  // Escape is tested first, so it cancels even if the button is released at the same moment.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

};

// Passes OLE's notices for one window to the callback. The data object is remembered from enter
// until leave or drop, because DragOver and DragLeave are not given it.
class DropTarget : public Unknown<IDropTarget> {
 public:
  DropTarget(HWND window, QvOleDropProc drop, void* context)
      : Unknown(IID_IDropTarget, nullptr), window_(window), drop_(drop), context_(context) {}


  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) override {
    // Lets go of an object left from an earlier drag before taking the new one.
    Forget();
    current_ = data;
    if (current_ != nullptr) current_->AddRef();
    Answer(qvole::kEnter, current_, keyState, effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL, DWORD* effect) override {
    Answer(qvole::kOver, current_, keyState, effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    // OLE asks for no effect when the drag leaves, so the callback gets a local one and its answer
    // is ignored.
    DWORD effect = DROPEFFECT_NONE;
    drop_(qvole::kLeave, current_, context_, 0, &effect);
    Forget();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) override {
    Answer(qvole::kDrop, data != nullptr ? data : current_, keyState, effect);
    // Only after the callback has returned, so the object stays held while it reads the data.
    Forget();
    return S_OK;
  }

  HWND Window() const { return window_; }

 private:
  // Releases the data object if the target goes away in the middle of a drag.
  ~DropTarget() override { Forget(); }
  // The callback receives a single proposed effect, which it may change, and returns non-zero to
  // accept. With copy and move allowed it sees copy; a refusal reports DROPEFFECT_NONE to OLE
  // whatever it left there.
  void Answer(int event, IDataObject* data, DWORD keyState, DWORD* effect) {
    DWORD chosen = ChosenEffect(*effect);
    const int accepted = drop_(event, data, context_, keyState, &chosen);
    *effect = accepted ? chosen : DROPEFFECT_NONE;
  }
  void Forget() {
    if (current_ != nullptr) current_->Release();
    current_ = nullptr;
  }

  HWND window_;
  QvOleDropProc drop_;
  void* context_;
  IDataObject* current_ = nullptr;
};

// Registering a name again returns the same number, so this also serves as a lookup.
UINT RegisteredFormat(const char* name) { return RegisterClipboardFormatA(name); }

bool Holds(IDataObject* data, UINT format) {
  FORMATETC wanted{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, qvole::MediumOf(format)};
  return data->QueryGetData(&wanted) == S_OK;
}

// The data of a format as its own copy, none when it cannot be had.
HANDLE FetchCopy(IDataObject* data, UINT format) {
  FORMATETC wanted{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, qvole::MediumOf(format)};
  STGMEDIUM medium{};
  if (data->GetData(&wanted, &medium) != S_OK) return nullptr;
  HANDLE copy = nullptr;
  // The data is used only if it came in the medium asked for, since that decides which handle
  // member is valid.
  if (medium.tymed == wanted.tymed) {
    HANDLE given = medium.tymed == TYMED_MFPICT  ? HANDLE(medium.hMetaFilePict)
                   : medium.tymed == TYMED_ENHMF ? HANDLE(medium.hEnhMetaFile)
                   : medium.tymed == TYMED_GDI   ? HANDLE(medium.hBitmap)
                                                 : HANDLE(medium.hGlobal);
    copy = qvole::CopyFormatData(format, given);
  }
  // Needed whether or not a copy was made; the copy does not depend on the medium.
  ReleaseStgMedium(&medium);
  return copy;
}

}  // namespace

// Says yes to a metafile picture under the same condition in which QvOleGetFormatData will try a
// conversion.
QVOLE10_API BOOL QvOleHasFormat(IDataObject* data, UINT format) {
  if (data == nullptr) return FALSE;
  // A metafile picture can be made from an enhanced metafile, which many
  // programs offer alone.
  return Holds(data, format) || (format == CF_METAFILEPICT && Holds(data, CF_ENHMETAFILE));
}

// The new object carries one reference, which QvOleDisposeDataObject gives back. Returns null when
// memory runs out.
QVOLE10_API IDataObject* QvOleNewDataObject(QvOleRenderProc render, void* context) {
  return new (std::nothrow) DataObject(render, context);
}

// Foreign objects are left alone. The callback is detached before the release, because a receiver
// may keep the object alive after the caller's context is gone.
QVOLE10_API void QvOleDisposeDataObject(IDataObject* data) {
  if (DataObject* own = OwnDataObject(data)) {
    own->Detach();
    own->Release();
  }
}

// Can also be called from within the render callback, which is how data offered on request is
// supplied.
QVOLE10_API BOOL QvOleOfferFormat(IDataObject* data, UINT format, HGLOBAL block, DWORD size) {
  DataObject* own = OwnDataObject(data);
  return own != nullptr && own->Offer(format, block, size);
}

QVOLE10_API BOOL QvOleOfferObject(IDataObject* data, const void* objectData) {
  // An object's stored data is offered as the clipboard offers it (see
  // qvole_transfer.h); anything else is a zero-terminated path, offered as
  // the file name format.
  DataObject* own = OwnDataObject(data);
  if (own == nullptr || objectData == nullptr) return FALSE;
  const char* path = static_cast<const char*>(objectData);
  // A length of zero means the bytes are not stored object data and are taken as a path.
  if (const size_t stored = qvole::StoredDataLength(path)) {
    qvole::StoredObject object{};
    qvole::ReadStoredData(std::string(path, stored), &object);
    const std::string descriptor = qvole::ObjectDescriptorOf(object.className, std::string(), 1);
    // Both blocks are made before either is offered, so running out of memory offers neither
    // format.
    HGLOBAL block = CopyBlock(path, stored), described = CopyBlock(descriptor.data(), descriptor.size());
    const BOOL offered = block != nullptr && described != nullptr &&
                         own->Offer(RegisteredFormat("Embedded Object"), block, static_cast<DWORD>(stored)) &&
                         own->Offer(RegisteredFormat("Object Descriptor"), described, static_cast<DWORD>(descriptor.size()));
    // Offering took copies, so these blocks are freed whether it succeeded or not.
    if (block != nullptr) GlobalFree(block);
    if (described != nullptr) GlobalFree(described);
    qvole::Log("45 object %s", offered ? "offered" : "refused");
    return offered;
  }
  // The terminator is part of the data: a path of 8 characters takes 9 bytes.
  HGLOBAL block = CopyBlock(path, std::strlen(path) + 1);
  if (block == nullptr) return FALSE;
  const BOOL offered = own->Offer(RegisteredFormat("FileName"), block, static_cast<DWORD>(std::strlen(path) + 1));
  GlobalFree(block);
  return offered;
}

// Returns only when the drag has ended. The first two arguments are not used. A drop that ends
// with no effect counts as refused, and -1 stands for a missing object or a failure.
QVOLE10_API int QvOleDoDragDrop(int, int, IDataObject* data) {
  if (data == nullptr) return -1;
  auto* source = new (std::nothrow) DropSource;
  if (source == nullptr) return -1;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  // Gives back the creator's reference, which ends the source unless OLE still holds it.
  source->Release();
  if (result == DRAGDROP_S_CANCEL) return qvole::kDragCancelled;
  if (result == DRAGDROP_S_DROP) return effect == DROPEFFECT_NONE ? qvole::kDragRefused : qvole::kDragDropped;
  return -1;
}

// The caller owns the returned handle. When no metafile picture can be fetched, one is made from
// the enhanced metafile.
QVOLE10_API HGLOBAL QvOleGetFormatData(IDataObject* data, UINT format) {
  if (data == nullptr) return nullptr;
  if (HANDLE copy = FetchCopy(data, format)) return static_cast<HGLOBAL>(copy);
  if (format != CF_METAFILEPICT) return nullptr;
  auto enhanced = static_cast<HENHMETAFILE>(FetchCopy(data, CF_ENHMETAFILE));
  HGLOBAL picture = qvole::MetafilePictureOfEnhanced(enhanced);
  // The fetched metafile was a copy of our own and has served its purpose once the picture is
  // made.
  if (enhanced != nullptr) DeleteEnhMetaFile(enhanced);
  return picture;
}

// The result must be passed to QvOleRevokeDropTarget. OLE takes its own reference on the target,
// next to the one behind the returned pointer.
QVOLE10_API void* QvOleRegisterDropTarget(HWND window, QvOleDropProc drop, void* context) {
  if (window == nullptr || drop == nullptr) return nullptr;
  auto* target = new (std::nothrow) DropTarget(window, drop, context);
  if (target == nullptr) return nullptr;
  if (FAILED(RegisterDragDrop(window, target))) {
    // After a failed registration this is the last reference, so the target is deleted.
    target->Release();
    return nullptr;
  }
  return target;
}

QVOLE10_API void QvOleRevokeDropTarget(void* target) {
  if (target == nullptr) return;
  auto* dropTarget = static_cast<DropTarget*>(target);
  // Revoking comes first: it needs the window kept in the target, and the release after it may
  // delete the target.
  RevokeDragDrop(dropTarget->Window());
  dropTarget->Release();
}

// Lets a drop callback keep the data object after it returns; each call needs a matching
// QvOleReleaseDataObject.
QVOLE10_API void QvOleAddRefDataObject(IDataObject* data) {
  if (data != nullptr) data->AddRef();
}

QVOLE10_API void QvOleReleaseDataObject(IDataObject* data) {
  if (data != nullptr) data->Release();
}

// Compares against registered numbers, since these formats have no fixed ones.
QVOLE10_API BOOL _QvOleIsOleFormat(UINT format) {
  for (const char* name : {"Embedded Object", "Embed Source", "Link Source", "FileName"})
    if (format == RegisteredFormat(name)) return TRUE;
  return FALSE;
}

// Another program's text or picture dragged into the program, for tests:
// a small window at the screen's top-left whose press starts the system's
// drag and drop with a data object offering the text as CF_TEXT and
// CF_UNICODETEXT, or a picture as an enhanced metafile (CF_ENHMETAFILE) of
// a frame WIDTH by HEIGHT points filled blue; the test moves the mouse over
// the program's window and releases it there. As a target, the window
// (at the screen's bottom right) takes a drag offering a metafile picture
// and tells what the drop gave.
//   drag_source text TEXT
//   drag_source picture WIDTH HEIGHT
//   drag_source target
// Prints "ready X Y" once its window shows (the screen point to press or
// to drop on); as a source "drag started" when the drag begins and "drag
// ended RESULT EFFECT" (the system's result and effect in hexadecimal)
// when it ends; as a target "dropped metafile MODE XEXT YEXT bitmap WIDTH
// HEIGHT descriptor CX CY X Y TITLE" (the metafile picture's mapping mode
// and extents, the bitmap's size, the object descriptor's size, point and
// source; "none" for any not given).
// Exit status 0 when the drag ended in a drop, 1 when it did not or the
// window or OLE failed, 2 for wrong arguments.
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSide = 80;

HGLOBAL BlockOf(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* to = GlobalLock(block);
  if (to == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(to, data, size);
  GlobalUnlock(block);
  return block;
}

// The text in both forms, or the picture, each a fresh copy for every reader.
class TextData : public IDataObject {
 public:
  explicit TextData(std::string text, HENHMETAFILE picture) : text_(std::move(text)), picture_(picture) {
    const int wide = MultiByteToWideChar(CP_ACP, 0, text_.c_str(), -1, nullptr, 0);
    wide_.assign(size_t(wide > 0 ? wide : 1), L'\0');
    if (wide > 0) MultiByteToWideChar(CP_ACP, 0, text_.c_str(), -1, &wide_[0], wide);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on main's stack
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const HRESULT held = QueryGetData(format);
    if (held != S_OK) return held;
    if (picture_ != nullptr) {
      HENHMETAFILE copy = CopyEnhMetaFileA(picture_, nullptr);
      if (copy == nullptr) return E_OUTOFMEMORY;
      medium->tymed = TYMED_ENHMF;
      medium->hEnhMetaFile = copy;
      medium->pUnkForRelease = nullptr;
      return S_OK;
    }
    HGLOBAL block = format->cfFormat == CF_TEXT ? BlockOf(text_.c_str(), text_.size() + 1)
                                                : BlockOf(wide_.data(), wide_.size() * sizeof(wchar_t));
    if (block == nullptr) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return DV_E_FORMATETC;
    if (picture_ != nullptr) {
      if (format->cfFormat != CF_ENHMETAFILE) return DV_E_FORMATETC;
      if (!(format->tymed & TYMED_ENHMF)) return DV_E_TYMED;
    } else {
      if (format->cfFormat != CF_TEXT && format->cfFormat != CF_UNICODETEXT) return DV_E_FORMATETC;
      if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    }
    return format->dwAspect == DVASPECT_CONTENT ? S_OK : DV_E_DVASPECT;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::string text_;
  std::wstring wide_;
  HENHMETAFILE picture_;
  ULONG references_ = 1;
};

class Source : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Takes a drag offering a metafile picture as a copy.
class Target : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on main's stack
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC picture{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    taking_ = data != nullptr && data->QueryGetData(&picture) == S_OK;
    *effect = taking_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = taking_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    if (data == nullptr || !taking_) return S_OK;
    std::string told = "dropped metafile";
    FORMATETC picture{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    char line[96];
    if (data->GetData(&picture, &medium) == S_OK) {
      const auto* given = static_cast<const METAFILEPICT*>(GlobalLock(medium.hMetaFilePict));
      if (given != nullptr) {
        std::snprintf(line, sizeof line, " %ld %ld %ld", given->mm, given->xExt, given->yExt);
        told += line;
        GlobalUnlock(medium.hMetaFilePict);
        dropped_ = true;
      }
      ReleaseStgMedium(&medium);
    }
    if (!dropped_) told += " none";
    told += " bitmap";
    FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM drawn{};
    BITMAP facts{};
    if (data->GetData(&bitmap, &drawn) == S_OK && GetObjectA(drawn.hBitmap, sizeof facts, &facts) == sizeof facts) {
      std::snprintf(line, sizeof line, " %ld %ld", facts.bmWidth, facts.bmHeight);
      told += line;
      ReleaseStgMedium(&drawn);
    } else {
      told += " none";
    }
    told += " descriptor";
    FORMATETC described{static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor")), nullptr,
                        DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM descriptor{};
    if (data->GetData(&described, &descriptor) == S_OK) {
      const auto* given = static_cast<const OBJECTDESCRIPTOR*>(GlobalLock(descriptor.hGlobal));
      const size_t size = GlobalSize(descriptor.hGlobal);
      if (given != nullptr && size >= sizeof *given) {
        std::snprintf(line, sizeof line, " %ld %ld %ld %ld ", given->sizel.cx, given->sizel.cy, given->pointl.x,
                      given->pointl.y);
        told += line;
        const auto* bytes = reinterpret_cast<const uint8_t*>(given);
        for (size_t at = given->dwSrcOfCopy; at != 0 && at + 1 < size && (bytes[at] | bytes[at + 1]) != 0; at += 2)
          told += bytes[at + 1] == 0 && bytes[at] < 0x80 ? char(bytes[at]) : '?';
      } else {
        told += " none";
      }
      if (given != nullptr) GlobalUnlock(descriptor.hGlobal);
      ReleaseStgMedium(&descriptor);
    } else {
      told += " none";
    }
    std::printf("%s\n", told.c_str());
    std::fflush(stdout);
    *effect = dropped_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    PostQuitMessage(0);
    return S_OK;
  }
  bool Dropped() const { return dropped_; }

 private:
  bool taking_ = false, dropped_ = false;
  ULONG references_ = 1;
};

struct Run {
  TextData* data;
  bool ended = false;
  bool dropped = false;
};
Run* gRun = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN && gRun != nullptr && !gRun->ended) {
    Source source;
    DWORD effect = DROPEFFECT_NONE;
    std::printf("drag started\n");
    std::fflush(stdout);
    const HRESULT result = DoDragDrop(gRun->data, &source, DROPEFFECT_COPY, &effect);
    std::printf("drag ended %08lX %lX\n", static_cast<unsigned long>(result), static_cast<unsigned long>(effect));
    std::fflush(stdout);
    gRun->ended = true;
    gRun->dropped = result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// A blue frame of width by height points (hundredths of a millimetre in
// the metafile's frame: 2540 an inch, 72 points).
HENHMETAFILE BluePicture(int width, int height) {
  const RECT frame{0, 0, MulDiv(width, 2540, 72), MulDiv(height, 2540, 72)};
  HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  if (recorder == nullptr) return nullptr;
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const RECT all{0, 0, MulDiv(width, dpiX, 72), MulDiv(height, dpiY, 72)};
  HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0xE0));
  if (brush != nullptr) {
    FillRect(recorder, &all, brush);
    DeleteObject(brush);
  }
  return CloseEnhMetaFile(recorder);
}

int main(int argc, char** argv) {
  const bool text = argc == 3 && std::strcmp(argv[1], "text") == 0;
  const bool picture = argc == 4 && std::strcmp(argv[1], "picture") == 0;
  const bool target = argc == 2 && std::strcmp(argv[1], "target") == 0;
  if (!text && !picture && !target) {
    std::fprintf(stderr, "usage: drag_source text TEXT | drag_source picture WIDTH HEIGHT | drag_source target\n");
    return 2;
  }
  if (FAILED(OleInitialize(nullptr))) {
    std::fprintf(stderr, "OLE did not start\n");
    return 1;
  }
  HENHMETAFILE drawn = picture ? BluePicture(std::atoi(argv[2]), std::atoi(argv[3])) : nullptr;
  if (picture && drawn == nullptr) {
    std::fprintf(stderr, "no picture\n");
    OleUninitialize();
    return 1;
  }
  TextData data(text ? argv[2] : "", drawn);
  Run run{&data};
  // A target only takes drops: its presses start nothing.
  if (!target) gRun = &run;
  const int left = target ? GetSystemMetrics(SM_CXSCREEN) - 2 * kSide : 0;
  const int top = target ? GetSystemMetrics(SM_CYSCREEN) - 2 * kSide : 0;
  WNDCLASSA type{};
  type.lpfnWndProc = WindowProc;
  type.hInstance = GetModuleHandleA(nullptr);
  type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  type.lpszClassName = "TabuloDragSource";
  HWND window = RegisterClassA(&type)
                    ? CreateWindowExA(WS_EX_TOPMOST, type.lpszClassName, "Drag source", WS_POPUP | WS_VISIBLE, left,
                                      top, kSide, kSide, nullptr, nullptr, type.hInstance, nullptr)
                    : nullptr;
  if (window == nullptr) {
    std::fprintf(stderr, "no window\n");
    if (drawn != nullptr) DeleteEnhMetaFile(drawn);
    OleUninitialize();
    return 1;
  }
  UpdateWindow(window);
  Target dropTarget;
  if (target && FAILED(RegisterDragDrop(window, &dropTarget))) {
    std::fprintf(stderr, "not a drop target\n");
    DestroyWindow(window);
    OleUninitialize();
    return 1;
  }
  std::printf("ready %d %d\n", left + kSide / 2, top + kSide / 2);
  std::fflush(stdout);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (target) RevokeDragDrop(window);
  DestroyWindow(window);
  if (drawn != nullptr) DeleteEnhMetaFile(drawn);
  OleUninitialize();
  return (target ? dropTarget.Dropped() : run.dropped) ? 0 : 1;
}

// Picture recording: OpenPicture redirects the current port's output into a
// Windows metafile (measuring and device state go to a memory DC beside it),
// ClosePicture hands the metafile over in the picture header, KillPicture
// ends and frees a recording, and DrawMetaFile plays a recording into the
// current port with a filter over its records: palette and clip records are
// skipped, and restore-state records never restore beyond playback's own
// saved state.
//
// The header handle holds the 30-byte XNPicMetaHdr followed by a copy of the
// port as it was before recording. Only one recording runs at a time.
#include <cstring>

#include "gdi_caches.h"
#include "pict_scaling.h"
#include "port_clipping.h"
#include "port_device_state.h"
#include "port_recording.h"
#include "toolbox_state.h"
#include "xqd.h"

namespace {

using toolbox::ThePort;

constexpr int32_t kRecordingOpen = -5;
constexpr int32_t kAnisotropic = 8;
constexpr int32_t kNoScaling = -1;

XNPicHandle gRecording = nullptr;

XNPicMetaHdr* Header(XNPicHandle picture) { return reinterpret_cast<XNPicMetaHdr*>(*picture); }
GrafPort* SavedPort(XNPicHandle picture) {
  return reinterpret_cast<GrafPort*>(*picture + sizeof(XNPicMetaHdr));
}
HMETAFILE MetafileOf(int32_t value) { return reinterpret_cast<HMETAFILE>(static_cast<intptr_t>(value)); }
int32_t MetafileValue(HMETAFILE metafile) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile));
}

int16_t UnitsPerInch(HDC dc) {
  switch (GetMapMode(dc)) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: case MM_ISOTROPIC: case MM_ANISOTROPIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 72;
  }
}

// Turns the current port into a recording port of the frame's size; the
// port record as it was goes into `saved`. False, with the port unchanged,
// when any device object cannot be made.
bool StartRecording(GrafPort* port, const XNRect& frame, GrafPort* saved) {
  if (port->portKind == kRecordingPortKind) return false;
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  toolbox::PortDeviceState state{};
  toolbox::CapturePortDeviceState(port, &state);
  HRGN visible = CreateRectRgn(frame.left, frame.top, frame.right, frame.bottom);
  toolbox::RecordingDevices devices{};
  if (visible == nullptr || !toolbox::CreateRecordingDevices(port->drawingDC, width, height, &devices)) {
    if (visible != nullptr) DeleteObject(visible);
    return false;
  }
  std::memcpy(saved, port, sizeof *port);
  toolbox::AttachRecordingDevices(port, devices);
  port->portRect = frame;
  port->visRgn = visible;
  SelectClipRgn(devices.memoryDC, port->clipRgn);
  port->brush = nullptr;
  port->pen = nullptr;
  port->font = nullptr;
  port->palette = nullptr;
  toolbox::ApplyPortDeviceState(port, state);
  // The recording maps its frame onto whatever rectangle plays it.
  SetWindowOrgEx(devices.metafileDC, frame.left, frame.top, nullptr);
  SetWindowExtEx(devices.metafileDC, width, height, nullptr);
  port->clipNeedsReset = TRUE;
  return true;
}

// Ends the recording on the port; the metafile goes into the header.
void EndRecording(GrafPort* port, XNPicHandle picture) {
  XNPicMetaHdr* header = Header(picture);
  if (header->metafile != kRecordingOpen || port->portKind != kRecordingPortKind ||
      port->metafile != MetafileOf(kRecordingOpen)) {
    return;
  }
  const GrafPort* saved = SavedPort(picture);
  HBRUSH brush = port->brush;
  HPEN pen = port->pen;
  HFONT font = port->font;
  HMETAFILE metafile = CloseMetaFile(port->dc);
  port->dc = nullptr;
  SelectObject(port->drawingDC, port->origBitmap);
  DeleteObject(port->recordingBitmap);
  DeleteObject(port->visRgn);
  DeleteDC(port->drawingDC);
  port->dc = saved->dc;
  port->drawingDC = saved->drawingDC;
  port->recordingBitmap = saved->recordingBitmap;
  port->origBitmap = saved->origBitmap;
  port->palette = saved->palette;
  port->visRgn = saved->visRgn;
  port->portRect = saved->portRect;
  port->portKind = saved->portKind;
  // The objects the recording ended with move over to the port's own DC;
  // the ones it had before were given up when the recording replaced them.
  port->brush = saved->brush;
  port->pen = saved->pen;
  port->font = saved->font;
  toolbox::SelectBrushIntoPort(port, brush);
  toolbox::SelectPenIntoPort(port, pen);
  toolbox::SelectFontIntoPort(port, font);
  port->metafile = metafile;
  header->metafile = MetafileValue(metafile);
  if (metafile == nullptr) header->frame = XNRect{0, 0, 0, 0};
  port->clipNeedsReset = TRUE;
}

struct PlaybackFilter {
  GrafPort* port;
  XNRect destination;
  bool recordingPort;
  POINT rememberedOrigin;
  bool originRemembered;
  bool extentSeen;
  SIZE extent;
};

int CALLBACK PlayFilteredRecord(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) {
  auto* filter = reinterpret_cast<PlaybackFilter*>(data);
  GrafPort* port = filter->port;
  const WORD function = record->rdFunction;
  const bool windowRecord = function == META_SETWINDOWEXT || function == META_SETWINDOWORG;
  if (!windowRecord) filter->originRemembered = false;
  switch (function) {
    case META_SAVEDC:
      ++port->mfSaveCount;
      break;
    case META_RESTOREDC:
      if (port->mfSaveCount == 0) return 1;
      --port->mfSaveCount;
      break;
    case META_REALIZEPALETTE: case META_SETPALENTRIES: case META_SELECTPALETTE: case META_ANIMATEPALETTE:
    case META_SELECTCLIPREGION: case META_OFFSETCLIPRGN:
      return 1;
    case META_SETVIEWPORTORG: case META_SETVIEWPORTEXT: case META_OFFSETVIEWPORTORG:
    case META_SCALEVIEWPORTEXT:
      if (filter->recordingPort) return 1;
      break;
    case META_SETWINDOWEXT:
      if (filter->recordingPort) {
        // Parameters are stored last first: y, x.
        const XNRect& r = port->portRect;
        const XNRect& d = filter->destination;
        const int y = toolbox::MulDiv32(static_cast<int16_t>(record->rdParm[0]), r.bottom - r.top, d.bottom - d.top);
        const int x = toolbox::MulDiv32(static_cast<int16_t>(record->rdParm[1]), r.right - r.left, d.right - d.left);
        SetWindowExtEx(dc, x, y, nullptr);
        filter->extent = SIZE{x, y};
        filter->extentSeen = true;
        if (filter->originRemembered) {
          SetWindowOrgEx(dc, filter->rememberedOrigin.x - toolbox::MulDiv32(d.left - r.left, x, r.right - r.left),
                         filter->rememberedOrigin.y - toolbox::MulDiv32(d.top - r.top, y, r.bottom - r.top), nullptr);
        }
        return 1;
      }
      break;
    case META_SETWINDOWORG:
      if (filter->recordingPort) {
        const POINT origin{static_cast<int16_t>(record->rdParm[1]), static_cast<int16_t>(record->rdParm[0])};
        if (filter->extentSeen) {
          const XNRect& r = port->portRect;
          const XNRect& d = filter->destination;
          SetWindowOrgEx(dc, origin.x - toolbox::MulDiv32(d.left - r.left, filter->extent.cx, r.right - r.left),
                         origin.y - toolbox::MulDiv32(d.top - r.top, filter->extent.cy, r.bottom - r.top), nullptr);
        } else {
          filter->rememberedOrigin = origin;
          filter->originRemembered = true;
        }
        return 1;
      }
      break;
    default:
      break;
  }
  PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
  return 1;
}

// Plays a metafile's records into the port's DC with the filter above, from
// a DC reset to its defaults.
void PlayRecords(GrafPort* port, HMETAFILE metafile, const XNRect& destination) {
  HDC dc = port->dc;
  port->mfOriginSeen = port->mfExtentSeen = 0;
  port->mfSaveCount = 0;
  SaveDC(dc);
  MoveToEx(dc, 0, 0, nullptr);
  SetROP2(dc, R2_COPYPEN);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  SetPolyFillMode(dc, ALTERNATE);
  SetStretchBltMode(dc, COLORONCOLOR);
  SetTextColor(dc, RGB(0, 0, 0));
  SetTextCharacterExtra(dc, 0);
  SetTextAlign(dc, 0);
  SetMapperFlags(dc, 0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  PlaybackFilter filter{port, destination, port->portKind == kRecordingPortKind, POINT{}, false, false, SIZE{}};
  EnumMetaFile(dc, metafile, PlayFilteredRecord, reinterpret_cast<LPARAM>(&filter));
  for (int i = 0; i <= port->mfSaveCount; ++i) RestoreDC(dc, -1);
  // Objects the records left selected are gone with the restore; the
  // port's own selections are valid again.
}

}  // namespace

XNPicHandle XQD::OpenPicture(const XNRect* frame) {
  GrafPort* port = ThePort();
  if (gRecording != nullptr || port == nullptr || port->drawingDC == nullptr) return nullptr;
  XNPicHandle picture = _XNewHandleClear(static_cast<XSize>(sizeof(XNPicMetaHdr) + sizeof(GrafPort)));
  if (picture == nullptr) return nullptr;
  XHLock(picture);
  XNPicMetaHdr* header = Header(picture);
  header->frame = *frame;
  header->unitsPerInch = UnitsPerInch(port->drawingDC);
  header->mapMode = kAnisotropic;
  header->xExt = toolbox::MulDiv32(frame->right - frame->left, 635, 18);
  header->yExt = toolbox::MulDiv32(frame->bottom - frame->top, 635, 18);
  header->metafile = kRecordingOpen;
  if (!StartRecording(port, *frame, SavedPort(picture))) {
    XHUnlock(picture);
    XDisposeHandle(picture);
    return nullptr;
  }
  gRecording = picture;
  return picture;
}

void XQD::ClosePicture() {
  if (gRecording == nullptr) return;
  EndRecording(ThePort(), gRecording);
  gRecording = nullptr;
}

void XQD::KillPicture(XNPicHandle picture) {
  if (picture == nullptr) return;
  GrafPort* port = ThePort();
  if (picture == gRecording) {
    EndRecording(port, picture);
    gRecording = nullptr;
  } else if (port != nullptr && port->metafile == MetafileOf(kRecordingOpen) &&
             Header(picture)->metafile == kRecordingOpen) {
    EndRecording(port, picture);
  }
  const int32_t metafile = Header(picture)->metafile;
  if (port != nullptr && metafile != kRecordingOpen && metafile != 0 && port->metafile == MetafileOf(metafile)) {
    DeleteMetaFile(port->metafile);
    port->metafile = nullptr;
  }
  XHUnlock(picture);
  XDisposeHandle(picture);
}

void XQD::DrawMetaFile(XNPicMetaHdr* header, const XNRect* destination) {
  GrafPort* port = ThePort();
  if (port == nullptr || header == nullptr || header->metafile == 0 || header->metafile == kRecordingOpen) return;
  if (port->clipNeedsReset) toolbox::RebuildDeviceClipping(port);
  HDC dc = port->dc;
  SaveDC(dc);
  POINT corners[2] = {{destination->left, destination->top}, {destination->right, destination->bottom}};
  if (port->portKind != kRecordingPortKind) LPtoDP(port->drawingDC, corners, 2);
  SetMapMode(dc, MM_ANISOTROPIC);
  const XNRect& frame = header->frame;
  const int32_t placement[8] = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                destination->left, destination->top, destination->right - destination->left,
                                destination->bottom - destination->top};
  std::memcpy(port->mfPlacement, placement, sizeof placement);
  if (port->portKind != kRecordingPortKind) {
    SetViewportOrgEx(dc, corners[0].x, corners[0].y, nullptr);
    SetViewportExtEx(dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
    PlayRecords(port, MetafileOf(header->metafile), *destination);
  } else {
    // A recording drawn into a recording: the window mapping makes the
    // frame land on the destination within the outer recording's frame.
    const int units = (header->mapMode == kNoScaling || header->unitsPerInch == 0) ? 72 : header->unitsPerInch;
    XNRect scaled = frame;
    if (header->mapMode != kNoScaling && (header->unitsPerInch != 0 || header->marker != 0)) {
      scaled = XNRect{static_cast<int16_t>(toolbox::MulDiv32(frame.top, units, 72)),
                      static_cast<int16_t>(toolbox::MulDiv32(frame.left, units, 72)),
                      static_cast<int16_t>(toolbox::MulDiv32(frame.bottom, units, 72)),
                      static_cast<int16_t>(toolbox::MulDiv32(frame.right, units, 72))};
    }
    const XNRect& r = port->portRect;
    const int w = toolbox::MulDiv32(scaled.right - scaled.left, r.right - r.left, destination->right - destination->left);
    const int h = toolbox::MulDiv32(scaled.bottom - scaled.top, r.bottom - r.top, destination->bottom - destination->top);
    const int x = toolbox::MulDiv32(destination->left - r.left, w, r.right - r.left);
    const int y = toolbox::MulDiv32(destination->top - r.top, h, r.bottom - r.top);
    if (w != -1 && h != -1 && x != -1 && y != -1 && w > -32767 && w < 32767 && h > -32767 && h < 32767 &&
        x > -32767 && x < 32767 && y > -32767 && y < 32767) {
      SetWindowOrgEx(dc, scaled.left - x, scaled.top - y, nullptr);
      SetWindowExtEx(dc, w, h, nullptr);
      PlayRecords(port, MetafileOf(header->metafile), *destination);
    }
  }
  RestoreDC(dc, -1);
  if (port->clipSaveDepth != 0) toolbox::PopDeviceClipping(port);
}

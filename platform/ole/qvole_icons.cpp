// Objects shown as their icon (see qvole_icons.h) and the Change Icon
// dialog's entries (ordinals 30 and 34, see qvole_objects.h).
#include "qvole_icons.h"

#include "qvole_choices.h"
#include "qvole_handles.h"
#include "qvole_links.h"
#include "qvole_objects.h"

#include <map>
#include <string>

namespace {

std::map<void*, uint32_t>& Aspects() {
  static std::map<void*, uint32_t> aspects;
  return aspects;
}


}  // namespace

uint32_t qvole::AspectOf(void* object) {
  const auto found = Aspects().find(object);
  return found != Aspects().end() ? found->second : kAspectContent;
}

void qvole::SetAspect(void* object, uint32_t aspect) {
  if (object != nullptr) Aspects()[object] = aspect == kAspectIcon ? kAspectIcon : kAspectContent;
}

void qvole::ForgetAspect(void* object) { Aspects().erase(object); }

// A square of 32 x 32 pixels at 96 dpi (847 x 847 in 0.01 mm): an amber
// tile with a dark frame and a white page on it, unlike any content.
HGLOBAL qvole::IconPresentation() {
  HDC dc = CreateMetaFileA(nullptr);
  if (dc == nullptr) return nullptr;
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 32, 32, nullptr);
  HBRUSH tile = CreateSolidBrush(RGB(0xF0, 0xB0, 0x20)), page = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0x20, 0x20, 0x20));
  HGDIOBJ oldBrush = SelectObject(dc, tile), oldPen = SelectObject(dc, pen);
  Rectangle(dc, 0, 0, 32, 32);
  SelectObject(dc, page);
  Rectangle(dc, 5, 6, 17, 26);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(tile);
  DeleteObject(page);
  DeleteObject(pen);
  HMETAFILE metafile = CloseMetaFile(dc);
  if (metafile == nullptr) return nullptr;
  return MetafilePictureBlock(METAFILEPICT{MM_ANISOTROPIC, 847, 847, metafile});
}

uint32_t QvOleObjectAspect(void* object) {
  const uint32_t aspect = qvole::AspectOf(object);
  qvole::Log("30 %u", aspect);
  return object != nullptr ? aspect : 0;
}

BOOL QvOleChangeIconDialog(void* object, QvOleIconRecord* record, int) {
  if (object == nullptr || record == nullptr || record->size != sizeof(QvOleIconRecord)) {
    qvole::Log("34 refused");
    return FALSE;
  }
  const uint32_t aspect = qvole::ChooseAspect(record->owner, qvole::AspectOf(object));
  if (aspect == 0) {
    qvole::Log("34 cancelled");
    return FALSE;
  }
  qvole::SetAspect(object, aspect);
  qvole::Log("34 %s", aspect == qvole::kAspectIcon ? "icon" : "content");
  return TRUE;
}

// XQD's point and rectangle calls (forwarding to the platform-free
// arithmetic) and the small utilities: the random seed, cursor obscuring and
// the GDI compatibility switch.
#include "geometry.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::State;

void XQD::SetPt(XNPoint* point, int16_t h, int16_t v) { toolbox::SetPt(point, h, v); }
void XQD::AddPt(XNPoint source, XNPoint* destination) { toolbox::AddPt(source, destination); }
void XQD::SubPt(XNPoint source, XNPoint* destination) { toolbox::SubPt(source, destination); }
unsigned char XQD::EqualPt(XNPoint a, XNPoint b) { return toolbox::EqualPt(a, b); }
void XQD::SetRect(XNRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  toolbox::SetRect(rect, left, top, right, bottom);
}
void XQD::OffsetRect(XNRect* rect, int16_t dh, int16_t dv) { toolbox::OffsetRect(rect, dh, dv); }
void XQD::InsetRect(XNRect* rect, int16_t dh, int16_t dv) { toolbox::InsetRect(rect, dh, dv); }
unsigned char XQD::SectRect(const XNRect* a, const XNRect* b, XNRect* destination) {
  return toolbox::SectRect(a, b, destination);
}
void XQD::UnionRect(const XNRect* a, const XNRect* b, XNRect* destination) {
  toolbox::UnionRect(a, b, destination);
}
unsigned char XQD::EqualRect(const XNRect* a, const XNRect* b) { return toolbox::EqualRect(a, b); }
unsigned char XQD::EmptyRect(const XNRect* rect) { return toolbox::EmptyRect(rect); }

// Follows the Win32 rule that the left and top edges are inside and the right and bottom edges
// outside: in 0,0,10,10 the point 9,9 counts and 10,10 does not.
unsigned char XQD::PtInRect(XNPoint point, const XNRect* rect) {
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  return ::PtInRect(&r, POINT{point.h, point.v}) ? 1 : 0;
}

unsigned char XQD::M_PtInRect(XNPoint point, const XNRect* rect) {
  return toolbox::M_PtInRect(point, rect);
}
void XQD::Pt2Rect(XNPoint a, XNPoint b, XNRect* destination) { toolbox::Pt2Rect(a, b, destination); }
void XQD::MapRect(XNRect* rect, const XNRect* source, const XNRect* destination) {
  toolbox::MapRect(rect, source, destination);
}
void XQD::StuffHex(void* destination, const unsigned char* hexDigits) {
  toolbox::StuffHex(destination, hexDigits);
}

void XQD::SetRandSeed(int32_t seed) { State().randomSeed = seed; }
// The flag is kept in one byte, so only its low eight bits matter.
void XQD::LockGDIHack(int flag) { State().gdiCompatibility = static_cast<uint8_t>(flag); }

// Hides the cursor until it moves; XEvt::FixCursor undoes one step.
void XQD::ObscureCursor() {
  toolbox::LibraryState& state = State();
  // ShowCursor keeps a running count, so hiding twice would need showing twice. A nonzero count
  // ends the call here, and FixCursor's single step is enough.
  if (state.obscureCount != 0) return;
  GrafPort* port = state.currentPort;
  // Offscreen, printer and recording ports have no window to compare the cursor with, so the call
  // does nothing for them.
  if (port == nullptr || port->window == nullptr) return;
  POINT cursor{};
  RECT windowRect{};
  // Both calls report screen coordinates, so the point and the rectangle can be compared without
  // conversion. If either fails, the cursor stays visible.
  if (!GetCursorPos(&cursor) || !GetWindowRect(port->window, &windowRect)) return;
  if (!::PtInRect(&windowRect, cursor)) return;
  ++state.obscureCount;
  // The count above is raised even without a mouse, but ShowCursor is called only when one is
  // present.
  if (GetSystemMetrics(SM_MOUSEPRESENT)) ShowCursor(FALSE);
}

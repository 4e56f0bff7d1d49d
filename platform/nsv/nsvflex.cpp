// Placing constrained controls: the arithmetic, and in the Windows build the
// reading and moving of the dialog's items. See nsvflex.h.
#include "nsvflex.h"

#include <cmath>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

// Each edge move is a rounded share of the growth since the base size, and NSFlexPlace adds up
// these moves over a control's constraints. SetClientBaseSize has to run after the constraints are
// added, because it records entries just for the controls they name. ResizeClient then starts from
// those base rectangles at each call, which keeps rounding from building up. Outside Windows it
// does nothing.
int Share(float factor, int amount) { return static_cast<int>(std::lround(factor * static_cast<float>(amount))); }

// One rounded move serves both edges, so a moving control keeps its exact size: factor 0.5 and
// growth 5 give 3 for each. The near factor is a switch, not a share; a non-zero value moves the
// edge in full.
void Follow(int& nearEdge, int& farEdge, const CNSFlexConstraint& constraint, int grown) {
  int farMove = Share(constraint.fFarFactor, grown);
  nearEdge += constraint.fNearFactor != 0 ? farMove : 0;
  farEdge += farMove;
}

}  // namespace

CNSFlexRect NSFlexPlace(const CNSFlexRect& base, const std::vector<CNSFlexConstraint>& constraints, int grownWidth,
                        int grownHeight) {
  CNSFlexRect placed = base;
  for (const CNSFlexConstraint& constraint : constraints) {
    if (constraint.fDirection == CNSFlexConstraint::kHorizontal)
      Follow(placed.left, placed.right, constraint, grownWidth);
    else
      Follow(placed.top, placed.bottom, constraint, grownHeight);
  }
  return placed;
}

std::vector<CNSFlexConstraint> CNSFlexConstraintList::ConstraintsOf(int controlID) const {
  std::vector<CNSFlexConstraint> result;
  for (const CNSFlexConstraint& constraint : fConstraints)
    if (constraint.fControlID == controlID) result.push_back(constraint);
  return result;
}

void CNSFlexConstraintList::SetClientBaseSize(int width, int height) {
  fBaseWidth = width;
  fBaseHeight = height;
  fPlaced.clear();
  for (const CNSFlexConstraint& constraint : fConstraints) {
    bool known = false;
    // A control constrained in both directions gets one entry and is moved once per resize.
    for (const Placed& placed : fPlaced) known = known || placed.controlID == constraint.fControlID;
    if (known) continue;
    Placed placed{constraint.fControlID, {}};
#ifdef _WIN32
    HWND dialog = static_cast<HWND>(fWindow);
    HWND item = ::GetDlgItem(dialog, constraint.fControlID);
    // Without an entry, later resizes pass this control over until the base is set again.
    if (item == nullptr) continue;
    // Screen coordinates are mapped to the dialog's client area, which SetWindowPos expects for a
    // child.
    RECT rect;
    ::GetWindowRect(item, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    placed.base = {rect.left, rect.top, rect.right, rect.bottom};
#endif
    fPlaced.push_back(placed);
  }
}

void CNSFlexConstraintList::ResizeClient(int width, int height) {
#ifdef _WIN32
  HWND dialog = static_cast<HWND>(fWindow);
  for (const Placed& placed : fPlaced) {
    CNSFlexRect rect = NSFlexPlace(placed.base, ConstraintsOf(placed.controlID), width - fBaseWidth,
                                   height - fBaseHeight);
    HWND item = ::GetDlgItem(dialog, placed.controlID);
    if (item != nullptr)
      ::SetWindowPos(item, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
  }
#else
  (void)width;
  (void)height;
#endif
}

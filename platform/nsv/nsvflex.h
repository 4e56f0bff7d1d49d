// The dialog layout library stand-in (QVNSV14): resize constraints of a
// resizable dialog's controls.
//
// Each constraint names a control and one direction with two factors. The
// second factor is the share of the client area's growth that the control's
// far edge (right or bottom) follows; the first says whether the near edge
// (left or top) may follow the far one: 0 keeps it in place, so the control
// stretches, 1 moves it by the same amount, so the control moves whole.
// Factors (0, 0) and (1, 0) leave the control where it is.
//
// The list learns the controls' places when it is given the client size they
// were laid out for (SetClientBaseSize) and afterwards places every
// constrained control for each new client size from those first places, so
// that sizing back and forth never drifts.
#pragma once
#include <vector>

struct CNSFlexRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CNSFlexConstraint {
 public:
  enum Direction { kHorizontal, kVertical };
  CNSFlexConstraint(int controlID, Direction direction, float nearFactor, float farFactor)
      : fControlID(controlID), fDirection(direction), fNearFactor(nearFactor), fFarFactor(farFactor) {}
  int fControlID;
  Direction fDirection;
  float fNearFactor;
  float fFarFactor;
};

class CNSFlexHorizontalConstraint : public CNSFlexConstraint {
 public:
  CNSFlexHorizontalConstraint(int controlID, float nearFactor, float farFactor)
      : CNSFlexConstraint(controlID, kHorizontal, nearFactor, farFactor) {}
};

class CNSFlexVerticalConstraint : public CNSFlexConstraint {
 public:
  CNSFlexVerticalConstraint(int controlID, float nearFactor, float farFactor)
      : CNSFlexConstraint(controlID, kVertical, nearFactor, farFactor) {}
};

// Where a control laid out at base goes when the client area grows by
// (grownWidth, grownHeight) (negative when it shrinks).
CNSFlexRect NSFlexPlace(const CNSFlexRect& base, const std::vector<CNSFlexConstraint>& constraints, int grownWidth,
                        int grownHeight);

class CNSFlexConstraintList {
 public:
  // The window is the dialog's (an HWND in the Windows build).
  explicit CNSFlexConstraintList(void* window) : fWindow(window) {}
  void AddConstraint(const CNSFlexConstraint& constraint) { fConstraints.push_back(constraint); }
  int CountConstraints() const { return static_cast<int>(fConstraints.size()); }
  // Remembers the client size and the places of the constrained controls.
  void SetClientBaseSize(int width, int height);
  // Moves and sizes the constrained controls for the new client size.
  void ResizeClient(int width, int height);

  // The constraints of one control, in the order they were added.
  std::vector<CNSFlexConstraint> ConstraintsOf(int controlID) const;

 private:
  struct Placed {
    int controlID;
    CNSFlexRect base;
  };
  void* fWindow;
  std::vector<CNSFlexConstraint> fConstraints;
  std::vector<Placed> fPlaced;
  int fBaseWidth = 0, fBaseHeight = 0;
};

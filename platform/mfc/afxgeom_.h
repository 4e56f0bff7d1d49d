// Points, sizes and rectangles over the system's POINT, SIZE and RECT, with
// the framework's operations. Rectangles are left/top inclusive and
// right/bottom exclusive, as the system's.
#pragma once
#include <windows.h>

// Gives the system's size, point and rectangle structures constructors, comparison and arithmetic.
// The classes add no data and no virtual functions, so their objects go straight into Win32 calls.
// The operators link the types: a point plus or minus a size is a point, the difference of two
// points is a size, and a corner with a size makes a rectangle. Width, height and the set
// operations expect left <= right and top <= bottom, which NormalizeRect restores.
class CSize : public tagSIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x, cy = y; }
  CSize(SIZE size) { cx = size.cx, cy = size.cy; }
  bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const { return !(*this == size); }
};

class CPoint : public tagPOINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int initX, int initY) { x = initX, y = initY; }
  CPoint(POINT point) { x = point.x, y = point.y; }
  void Offset(int dx, int dy) { x += dx, y += dy; }
  bool operator==(POINT point) const { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const { return !(*this == point); }
  CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  // The distance from the argument to this point: (10, 20) - (4, 5) is the size (6, 15).
  CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
};

class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& rect) { ::CopyRect(this, &rect); }
  // Left and top are set first because the other edges are computed from them: (10, 20) with size
  // 30 by 40 gives (10, 20, 40, 60).
  CRect(POINT topLeft, SIZE size) { left = topLeft.x, top = topLeft.y, right = left + size.cx, bottom = top + size.cy; }

  // Negative while left is greater than right.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
  // Moves each edge inward, so the width shrinks by twice x: (0, 0, 10, 10) deflated by 2, 3
  // becomes (2, 3, 8, 7).
  void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
  void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
  void NormalizeRect();
  // Rectangles that merely share an edge do not intersect; the result is then set empty and FALSE
  // returned.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
  bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != 0; }
  bool operator!=(const RECT& rect) const { return !(*this == rect); }
  CRect operator&(const RECT& rect) const {
    CRect result;
    ::IntersectRect(&result, this, &rect);
    return result;
  }
  // The smallest rectangle round both; an empty operand is ignored.
  CRect operator|(const RECT& rect) const {
    CRect result;
    ::UnionRect(&result, this, &rect);
    return result;
  }
};

// Each axis is put in order on its own: (30, 5, 10, 25) becomes (10, 5, 30, 25).
inline void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

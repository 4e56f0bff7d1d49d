// Rotation matrices and the translations that keep a turned rectangle in place.
#include "rotation_transform.h"

#include <algorithm>
#include <cmath>

#include "string_kit.h"

namespace tabulo::browse {
namespace {

// Fills in only the 2 x 2 part and leaves the translation zero for the callers. Quarter turns are
// written out because cosines computed from a rounded pi leave tiny remainders where 0 belongs.
// With v growing downwards, 900 sends (h 1, v 0) to (h 0, v 1), a clockwise turn.
void Matrix(int angle, RotationTransform* t) {
  switch (angle) {
    case 0: *t = RotationTransform{1, 0, 0, 1, 0, 0}; return;
    case 900: *t = RotationTransform{0, -1, 1, 0, 0, 0}; return;
    case 1800: *t = RotationTransform{-1, 0, 0, -1, 0, 0}; return;
    case 2700: *t = RotationTransform{0, 1, -1, 0, 0, 0}; return;
    default: {
      const double turn = angle * 3.14159265358979323846 / 1800;
      *t = RotationTransform{std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn), 0, 0};
    }
  }
}

}  // namespace

RotationTransform TurnAbout(int angle, PixelPoint centre) {
  RotationTransform t;
  Matrix(angle, &t);
  // Solves for the translation that maps the centre onto itself. At 900 about h 10, v 4 the matrix
  // alone gives h -4, v 10, so tx is 14 and ty is -6.
  t.tx = centre.h - (centre.v * t.b + centre.h * t.a);
  t.ty = centre.v - (centre.v * t.d + centre.h * t.c);
  return t;
}

PixelPoint MapPointThrough(const RotationTransform& t, PixelPoint p) {
  return PixelPoint{int(shell::RoundDoubleToLong(p.v * t.b + p.h * t.a + t.tx)),
                    int(shell::RoundDoubleToLong(p.v * t.d + p.h * t.c + t.ty))};
}

PixelRect MapRectThrough(const RotationTransform& t, const PixelRect& r) {
  PixelPoint one = MapPointThrough(t, PixelPoint{r.left, r.top});
  PixelPoint two = MapPointThrough(t, PixelPoint{r.right, r.bottom});
  return PixelRect{std::min(one.v, two.v), std::min(one.h, two.h), std::max(one.v, two.v), std::max(one.h, two.h)};
}

void BuildRotationTransforms(int angle, const PixelRect& rect, const PixelRect& rotated, RotationTransform* forward,
                             RotationTransform* inverse) {
  RotationTransform t;
  Matrix(angle, &t);
  // Where the rectangle's edges go without a translation.
  const double leftA = rect.top * t.b + rect.left * t.a, rightA = rect.bottom * t.b + rect.right * t.a;
  const double topA = rect.top * t.d + rect.left * t.c, bottomA = rect.bottom * t.d + rect.right * t.c;
  // A turn can swap the edges, so the smaller one is the new left or top. At 900 a rectangle from
  // top 0 to bottom 20 gets edges 0 and -20, and tx becomes rotated.left + 20.
  t.tx = rotated.left - std::min(leftA, rightA);
  t.ty = rotated.top - std::min(topA, bottomA);
  *forward = t;
  // The transposed matrix undoes the turn; the translation is mapped back with it.
  RotationTransform back{t.a, -t.b, -t.c, t.d, 0, 0};
  back.tx = -(t.ty * back.b + t.tx * back.a);
  back.ty = -(t.ty * back.d + t.tx * back.c);
  *inverse = back;
}

}  // namespace tabulo::browse

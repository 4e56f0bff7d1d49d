// The shared update scenario (see update_scenario.h).
#include "update_scenario.h"

#include "xqd.h"

namespace toolbox_test {

// Takes the edges as left, top, right, bottom, but XNRect stores top and left first, so the order
// is swapped here; each value is narrowed to 16 bits.
XNRect Local(int left, int top, int right, int bottom) {
  return XNRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                static_cast<int16_t>(right)};
}

void ApplyUpdateScenario(WindowPtr a, WindowPtr b) {
  XQD::SetPort(a);
  XNRect rect = Local(10, 10, 60, 40);
  XMLWindow::InvalRect(&rect);
  rect = Local(10, 10, 30, 40);
  XMLWindow::ValidRect(&rect);
  // InvalRect and ValidRect name no window and act on the current port.
  XQD::SetPort(b);
  rect = Local(0, 0, 20, 20);
  XMLWindow::InvalRect(&rect);
  HRGN region = CreateRectRgn(100, 100, 140, 120);
  XMLWindow::InvalRgn(region);
  SetRectRgn(region, 100, 100, 140, 110);
  XMLWindow::ValidRgn(region);
  DeleteObject(region);
}

}  // namespace toolbox_test

// The update scenario shared by the window tests and the screenshot program:
// in window a, (10,10)-(60,40) is invalidated and its left part (10,10)-
// (30,40) validated; in window b, (0,0)-(20,20) and the region (100,100)-
// (140,120) are invalidated and the region's top half (100,100)-(140,110)
// validated. What is left to paint: (30,10)-(60,40) in a; (0,0)-(20,20)
// and (100,110)-(140,120) in b (local coordinates, origin 0).
#pragma once
#include "xml_window.h"

namespace toolbox_test {

XNRect Local(int left, int top, int right, int bottom);
void ApplyUpdateScenario(WindowPtr a, WindowPtr b);

}  // namespace toolbox_test

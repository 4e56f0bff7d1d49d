// The wheel message of mice whose driver posts it rather than WM_MOUSEWHEEL.
#include "menu_bar_wiring.h"

namespace tabulo::app {

unsigned MSWHEEL_ROLLMSG = 0;

unsigned RegisterWheelMessage() {
  if (MSWHEEL_ROLLMSG == 0) MSWHEEL_ROLLMSG = ::RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  return MSWHEEL_ROLLMSG;
}

}  // namespace tabulo::app

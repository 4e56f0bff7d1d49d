// Window tests photograph the splash: when TABULO_SPLASH_HOLD names a file,
// the closing splash stays up, drawing itself, until that file exists (a
// minute at most). Without the variable nothing waits.
#pragma once
#include <windows.h>

namespace tabulo::app {

void HoldSplashIfAsked(HWND splash);

}  // namespace tabulo::app

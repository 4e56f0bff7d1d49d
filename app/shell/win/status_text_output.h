// Status texts on the main window's status bar: a text with its markers
// filled in, or none to clear the bar, told to the bar as the situation
// allows; and the switch that suspends them (while set, none is shown).
#pragma once
#include <windows.h>

#include <string>

#include "status_texts.h"

namespace tabulo::shell {

// The bar's set-text message and its first parameter (the first part).
constexpr UINT kStatusSetTextMessage = 1025;
constexpr WPARAM kStatusSetTextPart = 1024;

void SuspendStatusText(bool suspended);
bool StatusTextSuspended();

// Sends `text` (none: clears the bar) to `bar`; whether the bar is shown and
// whether texts are suspended are read here, the rest of the situation is
// the caller's. The result is true in every case.
bool ShowStatusText(HWND bar, const std::string* text, StatusTextSituation situation);

}  // namespace tabulo::shell

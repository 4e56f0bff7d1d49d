// The splash window shown while the program starts, carrying its status
// line, and the About command's modal about box with its three pages.
#pragma once
#include <windows.h>

#include <string>

namespace tabulo::app {

// Creates the splash window (dialog 1128 of the resource library) and shows
// it; nothing when it is up already or the library lacks it.
void OpenSplash(HINSTANCE resourceLibrary);
// The status line of the splash window, when it is up.
void SetSplashStatus(const std::string& text);
// Destroys the splash window, once.
void CloseSplash();

// The About command: dialog 1129 run modally over the active window, opening
// on its text page.
void RunAboutBox(HINSTANCE resourceLibrary);

}  // namespace tabulo::app

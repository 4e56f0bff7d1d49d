// The program's clipboard: the main window owns the toolbox's scrap from its
// creation to its destruction and passes it the clipboard's messages; the
// command enabling rules read which of the clipboard's types are there.
#pragma once
#include <windows.h>

#include <cstdint>

namespace tabulo::app {

bool StartClipboard(HWND owner);
void StopClipboard();
// Passes a clipboard message of the owner to the scrap; false for other messages.
bool ClipboardMessage(UINT message, WPARAM wParam, LPARAM lParam);
// The availability bits of the clipboard's types (0 before the start), read
// again only when the clipboard has changed since the last reading.
uint32_t ClipboardAvailability();

}  // namespace tabulo::app

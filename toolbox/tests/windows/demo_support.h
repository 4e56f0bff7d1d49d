// What the display programs share: dispatching every waiting message,
// opening a visible emulated window in front of the others, and serving
// messages until the test script creates the stop file.
#pragma once
#include <string>

#include "xml_window.h"

namespace toolbox_demo {

void PumpMessages();
// Bounds in MDI client coordinates; the title is length-prefixed.
WindowPtr OpenWindow(int left, int top, int right, int bottom, int32_t refCon, const unsigned char* title);
// The path after "--stop-file" among the arguments, or empty.
std::string StopFileArgument(int argc, char** argv);
// Serves messages until the file exists, or for a minute.
void ServeUntilStopFile(const std::string& stopFile);

}  // namespace toolbox_demo

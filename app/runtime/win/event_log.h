// A trace of what the document windows hand to the handlers of the other
// parts of the program (key and mouse events, activations, scrolling, mode
// switches, closing steps): one line each, appended to the file the test
// variant of the program names at its start (the shipped program names none),
// so a test driving the program can compare what happened with what should
// have. Nothing is written while no file is named.
#pragma once

#include <string>

namespace tabulo::app {

// Names the trace file; an empty path stops the trace.
void SetEventLogPath(const std::string& path);
bool EventLogEnabled();
void LogEvent(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tabulo::app

// A trace of what the document windows hand to the handlers of the other
// parts of the program (key and mouse events, activations, scrolling, mode
// switches, closing steps): one line each, appended to the file named by the
// environment variable TABULO_EVENT_LOG when it is set, so a test driving the
// program can compare what happened with what should have. Nothing is
// written when the variable is not set.
#pragma once

namespace tabulo::app {

bool EventLogEnabled();
void LogEvent(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tabulo::app

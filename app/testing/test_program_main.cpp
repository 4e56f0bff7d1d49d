// The test variant's entry file: the program's application object with the
// hooks the windowed tests drive it through (test_request_hooks.h), and the
// trace file the tests name in TABULO_EVENT_LOG.
#include <windows.h>

#include <string>

#include "event_log.h"
#include "qvpro_app.h"
#include "test_request_hooks.h"

namespace {

// Set before the application object exists, so its whole life is traced.
struct EventLogFromEnvironment {
  EventLogFromEnvironment() {
    char buffer[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableA("TABULO_EVENT_LOG", buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) tabulo::app::SetEventLogPath(std::string(buffer, n));
  }
};

EventLogFromEnvironment eventLog;
tabulo::app::TestRequestHooks testHooks;
tabulo::app::CQVProApp theApp(&testHooks);
}  // namespace

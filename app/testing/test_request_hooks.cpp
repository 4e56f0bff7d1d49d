// The hooks read their variables when they are asked, as the program did
// before they moved out of it.
#include "test_request_hooks.h"

#include <cstdlib>

#include "menu_bar_dump.h"
#include "splash_hold.h"
#include "test_requests.h"

namespace tabulo::app {

void TestRequestHooks::AfterStartUp() { RunTestRequests(); }

void TestRequestHooks::SplashClosing(HWND splash) { HoldSplashIfAsked(splash); }

void TestRequestHooks::MenuBarShown(bool opened) { DumpMenuBarIfAsked(opened); }

bool TestRequestHooks::HoldsPrintAt(int32_t page) {
  const char* hold = std::getenv("TABULO_TEST_PRINT_HOLD");
  return hold != nullptr && std::atoi(hold) == page;
}

uint32_t TestRequestHooks::ExportStepPause() {
  const char* pace = std::getenv("TABULO_TEST_EXPORT_PACE");
  return pace != nullptr ? uint32_t(std::atoi(pace)) : 0;
}

}  // namespace tabulo::app

// The test variant's hooks, asked for through the environment:
// TABULO_TEST_* requests after start-up (test_requests.h), TABULO_SPLASH_HOLD
// (splash_hold.h), TABULO_MENU_DUMP (menu_bar_dump.h),
// TABULO_TEST_PRINT_HOLD=<page> holds a print job at that page until it is
// cancelled, TABULO_TEST_EXPORT_PACE=<milliseconds> slows every walked
// record of an export or of a copy as text down. Without these variables nothing happens.
#pragma once
#include "test_hooks.h"

namespace tabulo::app {

class TestRequestHooks : public TestHooks {
 public:
  void AfterStartUp() override;
  void SplashClosing(HWND splash) override;
  void MenuBarShown(bool opened) override;
  bool HoldsPrintAt(int32_t page) override;
  uint32_t ExportStepPause() override;
};

}  // namespace tabulo::app

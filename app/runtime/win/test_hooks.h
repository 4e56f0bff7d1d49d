// The seam through which the test variant of the program (QVPRO50_TEST,
// built from app/testing/) reaches into the running program: requests made
// after start-up, a print job held at a page so that a Cancel arrives
// mid-job, an export (or a copy as text) slowed so that its progress windows
// can be read or its walk stopped half way. The
// product's application object is made without hooks: TestHooksOf() then
// answers null and every caller carries on as if nothing were asked.
#pragma once
#include <windows.h>

#include <cstdint>

namespace tabulo::app {

class TestHooks {
 public:
  virtual ~TestHooks() = default;
  // Once the start-up documents are open and the menu bar is built.
  virtual void AfterStartUp() = 0;
  // The splash window is about to close.
  virtual void SplashClosing(HWND splash) = 0;
  // The frame's menu bar was rebuilt (false), or one of its pop-ups opened
  // in the user's menu loop (true).
  virtual void MenuBarShown(bool opened) = 0;
  // A print job has shown `page` in its counter: true holds the job there
  // until the user cancels it.
  virtual bool HoldsPrintAt(int32_t page) = 0;
  // Milliseconds each walked record of an export or of a copy as text waits.
  virtual uint32_t ExportStepPause() = 0;
};

// The running program's hooks, as the application object handed them to the
// shell's state at start-up; null in the product and before start-up.
TestHooks* ProgramTestHooks();

}  // namespace tabulo::app

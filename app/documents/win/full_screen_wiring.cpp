// The full-screen start on the running program (full_screen_wiring.h).
#include "full_screen_wiring.h"

#include <afxwin.h>

#include "alert_wiring.h"
#include "document_windows.h"
#include "event_log.h"
#include "full_screen.h"
#include "hosted_files_wiring.h"
#include "main_frame_face.h"
#include "shell_state.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// Switches the program's main frame into and out of full screen and keeps its document windows in
// step. On an open, CheckFullScreenStartInProgram wraps the opening document in a
// ProgramFullScreen and hands it to the check, which reads start records and the other open
// documents through that object and can call back to enter full screen. LeaveFullScreen undoes the
// switch. Both directions walk the shell's window table and drive the windows by messages to the
// MDI client, while the frame itself holds the full-screen state.
CMDIFrameWnd* Frame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

documents::FullScreenRecord StartRecordOf(const shell::DocRecord& record) {
  uint8_t bytes[988] = {};
  uint16_t length = 0;
  // A file with no such record, or one that can't be read, yields a default-constructed record, so
  // callers need no separate error path.
  if (!core::StoreGetData(record.ownSlot, documents::kFullScreenRecordKey, bytes, &length)) return {};
  return documents::ReadFullScreenRecord(bytes, length);
}

// The document windows in window-table order.
template <typename Each>
void ForEachDocWindow(Each each) {
  // The slot is passed on by reference, not copied: OtherDocuments recognises the opening document
  // by its address.
  ShellState* state = Shell();
  if (state == nullptr || !state->windowTable) return;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (state->windowTable->WindowKindOf(i) == shell::kDocumentWindowKind) each(state->windowTable->Slot(i));
}

// SendMessage returns only after the client has handled the message, so successive calls take
// effect in the order written. A record without a window is skipped.
void SendToClient(UINT message, void* window) {
  CMDIFrameWnd* frame = Frame();
  if (frame != nullptr && window != nullptr) ::SendMessageA(frame->m_hWndMDIClient, message, WPARAM(window), 0);
}

class ProgramFullScreen : public documents::FullScreenHost {
 public:
  explicit ProgramFullScreen(shell::DocRecord* opening) : fOpening(opening) {}

  // The app:: qualifier is needed here and in ScriptRunning: the bare name would find this member
  // and call itself without end.
  bool InFullScreen() override { return app::InFullScreen(); }
  documents::FullScreenRecord OpeningRecord() override { return StartRecordOf(*fOpening); }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  std::vector<documents::OtherOpenDocument> OtherDocuments() override {
    std::vector<documents::OtherOpenDocument> others;
    ForEachDocWindow([&](shell::DocRecord& record) {
      if (&record == fOpening) return;
      documents::OtherOpenDocument other;
      // A guest keeps its own keys apart from the file it reaches.
      other.local = record.ownSlot == record.fileSlot;
      other.writable = !record.openState.readOnly;
      // Others may open it through this copy: it is offered to guests.
      other.hosted = FileOfferedToGuests(record);
      other.record = StartRecordOf(record);
      others.push_back(other);
    });
    return others;
  }
  bool ConfirmOtherSharedFiles() override { return Alerts().AskErrorAlert(documents::kOtherSharedFilesQuestion); }
  void EnterFullScreen(const std::string& solution) override {
    if (Frame() == nullptr) return;
    SendToClient(WM_MDIRESTORE, fOpening->window);
    // Nothing of the files is left in the cache while the screen changes;
    // what the disk refused stays in the cache, written at the next flush.
    if (int16_t error = core::StoreFlushAll()) LogEvent("full-screen flush refused (%d)", int(error));
    RECT target{};
    ::GetWindowRect(::GetDesktopWindow(), &target);
    EnterFrameFullScreen(solution, target);
    ForEachDocWindow([](shell::DocRecord& record) { SendToClient(WM_MDIMAXIMIZE, record.window); });
    // Maximising an MDI child can also activate it, so the loop may leave another document in
    // front; this brings the opening one back.
    SendToClient(WM_MDIACTIVATE, fOpening->window);
    ForEachDocWindow([](shell::DocRecord& record) {
      RECT client{};
      HWND window = static_cast<HWND>(record.window);
      ::GetClientRect(window, &client);
      POINT corner{0, 0};
      ::ClientToScreen(window, &corner);
      // The name is stored with its length in the first byte: for 5, the precision prints the five
      // characters after it. A client rectangle starts at 0,0, so right and bottom are its width
      // and height.
      LogEvent("full-screen-window %.*s %ld %ld %ld %ld", int(record.fileSpec[0]),
               reinterpret_cast<const char*>(record.fileSpec + 1), corner.x,
               corner.y, client.right, client.bottom);
    });
    LogEvent("full-screen %s %ld %ld %ld %ld", solution.c_str(), target.left, target.top, target.right, target.bottom);
  }

 private:
  shell::DocRecord* fOpening;
};

}  // namespace

// A null document counts as nothing to check and gives 0. Any other result is passed back
// unchanged, with nonzero ones logged first.
int16_t CheckFullScreenStartInProgram(shell::DocRecord* opening, bool plainMode, bool check, uint32_t privileges) {
  if (opening == nullptr) return 0;
  ProgramFullScreen host(opening);
  const int16_t result = documents::CheckFullScreenStart(host, plainMode, check, privileges);
  if (result != 0) LogEvent("full-screen-refused %d", int(result));
  return result;
}

bool InFullScreen() { return FrameKioskMode(); }

bool AnyDocWindowVisible() {
  bool visible = false;
  // The walk has no early exit, so it goes on after a hit. A minimised window still counts as
  // visible, a hidden one does not.
  ForEachDocWindow([&](shell::DocRecord& record) {
    if (record.window != nullptr && ::IsWindowVisible(static_cast<HWND>(record.window))) visible = true;
  });
  return visible;
}

void LeaveFullScreen() {
  CMDIFrameWnd* frame = Frame();
  // Outside full screen this does nothing, so a repeated call is harmless.
  if (frame == nullptr || !FrameKioskMode()) return;
  LeaveFrameFullScreen();
  ForEachDocWindow([](shell::DocRecord& record) {
    if (record.window == nullptr) return;
    ::ShowWindow(static_cast<HWND>(record.window), SW_SHOW);
    SendToClient(WM_MDIRESTORE, record.window);
  });
  if (shell::DocRecord* front = ActiveDocRecord()) SendToClient(WM_MDIACTIVATE, front->window);
  RECT rect{};
  ::GetWindowRect(frame->m_hWnd, &rect);
  LogEvent("full-screen-left %ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace tabulo::app

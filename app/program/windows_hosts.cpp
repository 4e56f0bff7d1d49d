// The cursor stack's and the periodic work's reach into Windows.
#include "windows_hosts.h"

#include <ctime>

#include "browse_window.h"
#include "document_windows.h"
#include "font_table.h"
#include "full_screen_wiring.h"
#include "layout_ruler_items.h"
#include "plugin_wiring.h"
#include "qv_dialog.h"
#include "runtime_data.h"
#include "scripts/win/script_wiring.h"
#include "sharing/record_notices.h"
#include "shell_state.h"
#include "storage_engine.h"
#include "subsystem_seams.h"
#include "browse_text_ruler.h"
#include "wfc.h"

namespace tabulo::app {

namespace {
uint32_t Ticks() { return uint32_t(::GetTickCount64() * 60 / 1000); }
}  // namespace

uint32_t WindowsCursorHost::TickCount() { return Ticks(); }

void WindowsCursorHost::SetCursorId(uint16_t id) {
  HCURSOR cursor = id >= shell::kFirstSystemCursorId
                       ? ::LoadCursorA(nullptr, MAKEINTRESOURCEA(id))
                       : ::LoadCursorA(Shell() ? Shell()->resourceLibrary : nullptr, MAKEINTRESOURCEA(id));
  ::SetCursor(cursor);
}

bool WindowsCursorHost::HasLibraryCursor(uint16_t id) {
  HINSTANCE library = Shell() ? Shell()->resourceLibrary : nullptr;
  return library != nullptr && ::FindResourceA(library, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(12)) != nullptr;
}

bool WindowsCursorHost::AppActive() { return Shell() != nullptr && Shell()->appActive; }

bool WindowsCursorHost::CursorChangesSuppressed() {
  return Shell() != nullptr && Shell()->cursorChangesSuppressed;
}

uint32_t WindowsTickHost::TickCount() { return Ticks(); }
uint32_t WindowsTickHost::Seconds() { return uint32_t(std::time(nullptr)); }

int WindowsTickHost::StackSpaceLeft() {
  auto* app = dynamic_cast<CWXApp*>(AfxGetApp());
  return app != nullptr ? int(app->GetStackSpace()) : 0;
}

void WindowsTickHost::ClearOneTickFlag() {
  if (shell::WindowSupportData* data = shell::GetWindowSupportDataNA()) data->oneTickFlag = 0;
}

int WindowsTickHost::MessageNestingDepth() { return Shell()->messageNesting; }

bool WindowsTickHost::InputQueued() {
  MSG message;
  return ::PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_DEADCHAR, PM_NOREMOVE) != 0;
}

void WindowsTickHost::DropDocumentFonts(shell::DocRecord& record) { shell::DisposeDocFontTable(&record.fonts); }

void WindowsTickHost::EraseAndInvalidate(shell::DocRecord& record) {
  if (record.window != nullptr) ::InvalidateRect(static_cast<HWND>(record.window), nullptr, TRUE);
}

void WindowsTickHost::IdlePlugIns() { app::IdlePlugIns(0); }

// Another user changed the window's layout: it is loaded again here, never
// in the middle of the work the notice arrived in.
void WindowsTickHost::ReloadLayout(shell::DocRecord& record) { browse::BrowseReloadNoticedLayout(&record); }

// Other users' record changes the host told of: the core takes them into
// the document's counts, cache and sorted order, then the window follows.
// They wait while a dialog or an alert runs (its timer keeps firing) and
// while a field is being entered, whose record stays as the user sees it.
void WindowsTickHost::ApplyChangeNotices(shell::DocRecord& record) {
  if (GetModalDialogCount() > 0 || GetModalAlertCount() > 0 || browse::BrowseHasActiveField(&record)) return;
  const int applied = core::sharing::ApplyChangeNotices(&record.core);
  if (applied > 0) browse::BrowseOtherUsersChanged(&record, applied);
}

// Windows changed its international settings: every open document is
// compared with the system's new formats.
void WindowsTickHost::RebuildLocaleFormats() { app::RebuildAllFormats(); }

// The background poll ends with the plug-ins' level-1 idle call.
void WindowsTickHost::PollNetwork() { app::IdlePlugIns(1); }

bool WindowsTickHost::IsFrontWindow(const shell::DocRecord& record) { return &record == FrontDocument(); }

// The text ruler follows the insertion point of the front window's field.
void WindowsTickHost::RefreshTextRuler(shell::DocRecord& record) {
  if (record.mode == shell::kLayoutMode) app::DrawLayoutRulerItems(&record);
  else app::RefreshTextRuler(&record);
}

void WindowsTickHost::RedrawCurrentRecord(shell::DocRecord& record) {
  if (record.window != nullptr) ::InvalidateRect(static_cast<HWND>(record.window), nullptr, FALSE);
}

// Changed blocks reach the disk in idle time, not only when a file closes.
void WindowsTickHost::IdleStorageEngine() { core::StoreIdleFlush(); }

// The active field of the front window blinks its caret.
void WindowsTickHost::IdleActiveField() { browse::BrowseIdle(app::FrontDocument()); }

void WindowsTickHost::CloseDocWindowChecked(shell::DocRecord& record) { app::CloseDocWindowChecked(&record); }

// The frame full screen comes back once no document window shows.
bool WindowsTickHost::KioskMode() { return InFullScreen(); }
bool WindowsTickHost::AnySlotWindowVisible() { return AnyDocWindowVisible(); }
void WindowsTickHost::RestoreFromKiosk() { LeaveFullScreen(); }

bool WindowsTickHost::ScriptRunning() { return app::ScriptRunning(); }
bool WindowsTickHost::ScriptPaused() { return app::ScriptPaused(); }
bool WindowsTickHost::ScriptHasNextStep() { return app::FetchScriptStep(); }
void WindowsTickHost::PerformScriptStep() { app::RunScriptStep(); }
uint32_t WindowsTickHost::ScriptPauseStart() { return app::ScriptPauseStart(); }
uint32_t WindowsTickHost::ScriptPauseLength() { return app::ScriptPauseLength(); }
void WindowsTickHost::ResumeScript() { app::ResumePausedScript(); }

void WindowsTickHost::DoMenuCommand(uint16_t command) {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, command, 0);
}

}  // namespace tabulo::app

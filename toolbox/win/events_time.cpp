// The time base, mouse queries and clock of the toolbox. There is no event
// queue of its own: events come from the main program's message loop, and
// the mouse queries only look at (and drop) messages already queued.
#include "core/mac_clock.h"
#include "toolbox_state.h"
#include "xevt.h"
#include "xqd.h"

using toolbox::State;

namespace {

// Replacements for the system's clock and key state. While null, the real ones are used, and
// passing null to the setters brings those back.
toolbox::MillisecondSource gMilliseconds = nullptr;
toolbox::KeyStateSource gKeyState = nullptr;

SHORT KeyState(int virtualKey) {
  return gKeyState != nullptr ? gKeyState(virtualKey) : GetAsyncKeyState(virtualKey);
}

DWORD NowMilliseconds() { return gMilliseconds != nullptr ? gMilliseconds() : GetTickCount(); }

// Milliseconds to ticks of 1/60 second, computed wide so that the counter
// does not fold over after eight days of system uptime.
uint32_t MillisecondsToTicks(DWORD milliseconds) {
  // One second gives 1000 * 6 / 100 = 60 ticks, with fractions cut off. The largest DWORD gives
  // 257698037, so the result always fits.
  return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * 6 / 100);
}

bool ButtonsSwapped() { return GetSystemMetrics(SM_SWAPBUTTON) != 0; }

// Drops every queued keyboard message of the window (or of any window).
void DropKeyboardMessages(HWND window) {
  MSG message;
  // With a null window PeekMessageA looks at all windows of the calling thread, never at those of
  // other threads.
  while (PeekMessageA(&message, window, WM_KEYFIRST, 0x108, PM_REMOVE)) {
  }
}

void DropMouseMoves() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
}

}  // namespace

namespace toolbox {
void SetMillisecondSource(MillisecondSource source) { gMilliseconds = source; }
void SetKeyStateSource(KeyStateSource source) { gKeyState = source; }
}  // namespace toolbox

uint32_t XEvt::TickCount() { return MillisecondsToTicks(NowMilliseconds()); }
uint32_t XEvt::GetDblTime() { return MillisecondsToTicks(GetDoubleClickTime()); }
// A caret set not to blink reports INFINITE, which comes out as 257698037 ticks.
uint32_t XEvt::GetCaretTime() { return MillisecondsToTicks(GetCaretBlinkTime()); }

// Spins without handling messages, so the program does not respond meanwhile. Two ticks wait 33
// ms. *finalTicks gets the ticks that passed during the call, not a TickCount value.
void XEvt::Delay(uint32_t ticks, uint32_t* finalTicks) {
  const DWORD start = NowMilliseconds();
  const uint64_t wait = static_cast<uint64_t>(ticks) * 33 / 2;  // 16.5 ms a tick
  DWORD now = start;
  while (static_cast<uint64_t>(now - start) < wait) now = NowMilliseconds();
  if (finalTicks != nullptr) *finalTicks = static_cast<uint32_t>(2ull * (now - start) / 33);
}

// The result is in the local coordinates of the current port, so the right port must be set first.
void XEvt::GetMouse(XNPoint* point) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  point->h = static_cast<int16_t>(cursor.x);
  point->v = static_cast<int16_t>(cursor.y);
  XQD::GlobalToLocal(point);
}

// The asynchronous key state follows the physical buttons, so swapped buttons must be swapped back
// to find the one the user treats as left. The result is negative while it is down.
SHORT XEvt::GetLeftMouseState() {
  return KeyState(ButtonsSwapped() ? VK_RBUTTON : VK_LBUTTON);
}

SHORT XEvt::GetRightMouseState() {
  return KeyState(ButtonsSwapped() ? VK_LBUTTON : VK_RBUTTON);
}

// Takes at most one queued button message. A release of the left button ends the press even if the
// button is down again by now, so a quick second click is not taken for one long press.
BOOL XEvt::StillDown() {
  if (GetLeftMouseState() >= 0) return FALSE;
  MSG message;
  BOOL result = TRUE;
  if (PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_MBUTTONDBLCLK, PM_REMOVE))
    result = message.message != WM_LBUTTONUP;
  DropKeyboardMessages(nullptr);
  DropMouseMoves();
  return result;
}

// Stricter than StillDown: any message from left-button release to middle double click ends the
// wait, not only the release. It looks only at the current port's window, or at all windows when
// there is no port.
BOOL XEvt::WaitMouseUp() {
  if (GetLeftMouseState() >= 0) return FALSE;
  GrafPort* port = State().currentPort;
  HWND window = port != nullptr ? port->window : nullptr;
  MSG message;
  const BOOL result = !PeekMessageA(&message, window, WM_LBUTTONUP, WM_MBUTTONDBLCLK, PM_REMOVE);
  DropKeyboardMessages(window);
  DropMouseMoves();
  return result;
}

unsigned char XEvt::IsShowContextualMenuClick(const XNEventRecord* event) {
  return (event->modifiers & 0x1000) != 0 ? 1 : 0;
}

// Undoes one hiding of the cursor per call, since ShowCursor keeps a count. At zero it does
// nothing, which keeps that count from rising too far.
void XEvt::FixCursor() {
  toolbox::LibraryState& state = State();
  if (state.obscureCount == 0) return;
  --state.obscureCount;
  if (GetSystemMetrics(SM_MOUSEPRESENT)) ShowCursor(TRUE);
}

// Only a flag of the toolbox; setting it does not capture the mouse in Windows.
unsigned char XEvt::HasCapture() { return State().captureFlag; }
void XEvt::SetCapture(unsigned char flag) { State().captureFlag = flag; }
int32_t XEvt::GetMessageCount() { return State().messageCount; }
void XEvt::IncrementMessageCount() { ++State().messageCount; }
void XEvt::DecrementMessageCount() { --State().messageCount; }
void XEvt::FlushEvents(int16_t, int16_t) {}

// Local time, reached through file times because the offset is applied to those.
// FileTimeToLocalFileTime uses the offset in force today.
void XGetTime(XNDateTimeRec* record) {
  SYSTEMTIME utc{}, local{};
  FILETIME utcFile{}, localFile{};
  GetSystemTime(&utc);
  SystemTimeToFileTime(&utc, &utcFile);
  FileTimeToLocalFileTime(&utcFile, &localFile);
  FileTimeToSystemTime(&localFile, &local);
  record->year = static_cast<int16_t>(local.wYear);
  record->month = static_cast<int16_t>(local.wMonth);
  record->day = static_cast<int16_t>(local.wDay);
  record->hour = static_cast<int16_t>(local.wHour);
  record->minute = static_cast<int16_t>(local.wMinute);
  record->second = static_cast<int16_t>(local.wSecond);
  record->dayOfWeek = static_cast<int16_t>(local.wDayOfWeek);
}

// Counts from the local clock, so the value jumps when daylight saving begins or ends.
uint32_t XGetDateTime() {
  XNDateTimeRec now{};
  XGetTime(&now);
  uint32_t seconds = 0;
  tabulo::Date2Secs(&now, &seconds);
  return seconds;
}

void XSecondsToDate(uint32_t seconds, XNDateTimeRec* record) {
  tabulo::SecondsToDate(seconds, record);
}

void XDate2Secs(const XNDateTimeRec* record, uint32_t* seconds) {
  tabulo::Date2Secs(record, seconds);
}

// The record passes through the packed DOS form, which holds seconds in steps of two. If either
// conversion fails, the clock is left alone. Setting it needs the system-time privilege, and a
// refusal is not reported.
void XSetTime(const XNDateTimeRec* record) {
  FILETIME file{};
  SYSTEMTIME system{};
  if (!DosDateTimeToFileTime(tabulo::PackFileDate(record), tabulo::PackFileTime(record), &file))
    return;
  if (!FileTimeToSystemTime(&file, &system)) return;
  SetSystemTime(&system);
}

// XEvt and the clock functions: the Macintosh time base (ticks of 1/60
// second), mouse queries for tracking loops, a few flags kept for the main
// program, and the clock of seconds since 1 January 1904, local time.
#pragma once
#include <windows.h>

#include <cstdint>

#include "qd_types.h"

// An event as the main program builds it.
struct XNEventRecord {
  int16_t what;
  int32_t message;
  uint32_t when;      // ticks
  XNPoint where;      // global
  int16_t modifiers;  // bit 12 (0x1000): a click that asks for a contextual menu
};

class XEvt {
 public:
  static uint32_t TickCount();
  static uint32_t GetDblTime();
  static uint32_t GetCaretTime();
  static void Delay(uint32_t ticks, uint32_t* finalTicks);
  static void GetMouse(XNPoint* point);
  static BOOL StillDown();
  static BOOL WaitMouseUp();
  static SHORT GetLeftMouseState();
  static SHORT GetRightMouseState();
  static unsigned char IsShowContextualMenuClick(const XNEventRecord* event);
  static void FixCursor();
  static unsigned char HasCapture();
  static void SetCapture(unsigned char flag);
  static int32_t GetMessageCount();
  static void IncrementMessageCount();
  static void DecrementMessageCount();
  static void FlushEvents(int16_t eventMask, int16_t stopMask);
};

// The clock value now (local time).
uint32_t XGetDateTime();
// Local date and time now; day of week 0 = Sunday to 6 = Saturday.
void XGetTime(XNDateTimeRec* record);
// Record of a clock value; day of week 1 = Sunday to 7 = Saturday.
void XSecondsToDate(uint32_t seconds, XNDateTimeRec* record);
// Clock value of a record (the day of week is not read).
void XDate2Secs(const XNDateTimeRec* record, uint32_t* seconds);
// Sets the system clock from the record.
void XSetTime(const XNDateTimeRec* record);

namespace toolbox {
// The millisecond counter the tick functions read; tests may replace it.
using MillisecondSource = DWORD (*)();
void SetMillisecondSource(MillisecondSource source);  // null: GetTickCount
// The button state the mouse queries read; tests may replace it.
using KeyStateSource = SHORT (*)(int virtualKey);
void SetKeyStateSource(KeyStateSource source);  // null: GetAsyncKeyState
}  // namespace toolbox

// Two adapters between the system's Macintosh-style model and Windows
// (Windows build): CWinPeriodical runs a window timer whose period is given
// in ticks of 1/60 second, and CWinQDBrush makes brushes from QuickDraw 8x8
// patterns, in black and white or in two colours.
#pragma once
#include <afxwin.h>

#include "xcolor.h"

class CWinPeriodical {
 public:
  CWinPeriodical() = default;
  ~CWinPeriodical() { Stop(); }
  CWinPeriodical(const CWinPeriodical&) = delete;
  CWinPeriodical& operator=(const CWinPeriodical&) = delete;

  // Starts a timer of (ticks x 100 + 3) / 6 ms for the window; returns the
  // system's timer id, 0 when it refused.
  UINT_PTR Start(CWnd* window, UINT_PTR timerID, UINT ticks);
  // Kills the timer when started; nothing otherwise.
  void Stop();
  BOOL Ticking() const { return m_pWnd != nullptr; }
  UINT_PTR GetID() const { return m_nID; }

 private:
  CWnd* m_pWnd = nullptr;
  UINT_PTR m_nID = 0;
};

class CWinQDBrush : public CBrush {
  DECLARE_DYNAMIC(CWinQDBrush)
 public:
  CWinQDBrush() = default;

  // A pattern brush over an 8 x 8 monochrome bitmap: pattern bits take the
  // device context's text colour, the others its background colour.
  BOOL CreatePatternBrush(const XNPattern& pattern);
  // A device-independent pattern brush: pattern bits in the foreground
  // colour, the others in the background colour.
  BOOL CreateColorPatternBrush(const XNPattern& pattern, COLORREF foreground, COLORREF background);
  // A solid brush of the foreground colour for the all-black pattern, else
  // CreateColorPatternBrush.
  BOOL CreateQDBrush(COLORREF foreground, COLORREF background, const XNPattern& pattern);
};

// The dialogs' edit controls. See number_edit_ctls.h.
#include "number_edit_ctls.h"

#include <string>

#include "number_entry.h"
#include "param_alert.h"

namespace {
std::string PascalOf(const std::string& text) {
  // The length byte holds at most 255, so the count and the characters are cut together.
  const size_t length = text.size() < 255 ? text.size() : 255;
  return std::string(1, static_cast<char>(length)) + text.substr(0, length);
}
const unsigned char* Bytes(const std::string& counted) { return reinterpret_cast<const unsigned char*>(counted.data()); }
}  // namespace

// The locale is asked on each call, so a changed setting takes effect at the next key or reading.
// Only the first byte of the answer is used, and a failed or empty answer gives a point.
char LocalDecimalSeparator() {
  char separator[4] = {};
  return ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 && separator[0]
             ? separator[0]
             : '.';
}

IMPLEMENT_DYNCREATE(CQVEditCtl, XEditCtl)
IMPLEMENT_DYNCREATE(CQVWholeEditCtl, CQVEditCtl)
IMPLEMENT_DYNCREATE(CQVRealEditCtl, CQVEditCtl)

std::string CQVEditCtl::Text() const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  // The extra character is room for the terminating zero that GetWindowTextA writes; the resize
  // below takes it off again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowTextA(m_hWnd, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void CQVEditCtl::AlertWithText(int16_t alertID, const std::string& text0, const std::string& text1) {
  // With the whole text selected, the next typed entry replaces the one the alert is about.
  SetSel(0, -1);
  ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
  AlertRunner runner;
  // The runner copies the texts, so these strings need to last only until SetParamTexts returns.
  // The empty one is a single length byte of 0.
  const std::string p0 = PascalOf(text0), p1 = PascalOf(text1), empty(1, '\0');
  runner.SetParamTexts(Bytes(p0), Bytes(p1), Bytes(empty), Bytes(empty));
  runner.Run(alertID, XAlertDialog::kStop);
}

BOOL CQVEditCtl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT) {
    const UINT limit = static_cast<UINT>(::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
    // Windows also sends EN_MAXTEXT when an edit control that does not scroll sideways runs out of
    // width. Only a text that has reached the limit gets the alert, which names that limit.
    if (static_cast<UINT>(::GetWindowTextLengthA(m_hWnd)) >= limit) {
      AlertWithText(14097, std::to_string(limit), std::string());
      SetFocus();
      return TRUE;
    }
  }
  return XEditCtl::OnChildNotify(message, wParam, lParam, pResult);
}

void CQVWholeEditCtl::SetValue(int32_t value) { ::SetWindowTextA(m_hWnd, std::to_string(value).c_str()); }

// The result is already clamped, so it cannot show that the typed number is out of range.
int32_t CQVWholeEditCtl::GetValue() const { return WholeFieldValue(Text(), m_minimum, m_maximum); }

BOOL CQVWholeEditCtl::Validate() {
  // The unclamped number is needed here, since GetValue would pass the range test even for a bad
  // entry. With the range 1 to 10 and "25" typed, a clamping control rewrites its text as "10" and
  // accepts; otherwise the alert names 1 and 10.
  const int32_t value = ParseWholeText(Text());
  if (m_minimum <= value && value <= m_maximum) return TRUE;
  if (m_clamps) {
    SetValue(GetValue());
    return TRUE;
  }
  AlertWithText(14096, std::to_string(m_minimum), std::to_string(m_maximum));
  return FALSE;
}

BOOL CQVWholeEditCtl::FilterChar(UINT character) {
  int start = 0, end = 0;
  // The typed character replaces the selection, so the filter must know which part of the text
  // will go. A minus is admitted only if the range reaches below zero.
  GetSel(start, end);
  if (AcceptsNumberChar({false, m_minimum < 0, LocalDecimalSeparator()}, static_cast<unsigned char>(character),
                        Text(), start, end))
    return TRUE;
  ::MessageBeep(0);
  return FALSE;
}

// Until this is called both ends are 0, and Validate accepts nothing but zero.
void CQVRealEditCtl::SetRange(double minimum, double maximum, int16_t decimals, int32_t zeroAlwaysValid) {
  m_minimum = minimum;
  m_maximum = maximum;
  m_decimals = decimals;
  m_zeroAlwaysValid = zeroAlwaysValid;
}

void CQVRealEditCtl::SetValue(double value, bool useDecimals) {
  ::SetWindowTextA(m_hWnd, FormatRealField(value, useDecimals ? m_decimals : 18, LocalDecimalSeparator()).c_str());
}

// Unlike the whole-number field, this one does not clamp: the value may lie outside the range.
double CQVRealEditCtl::GetValue() const { return RealFieldValue(Text(), LocalDecimalSeparator(), m_decimals); }

BOOL CQVRealEditCtl::Validate() {
  // The value is tested after its surplus decimals are cut: with two decimals and a maximum of
  // 3.14, "3.149" reads as 3.14 and passes. Text without a number, such as "abc", reads as 0 and
  // passes wherever zero is valid.
  const double value = GetValue();
  if ((value == 0 && m_zeroAlwaysValid) || (m_minimum <= value && value <= m_maximum)) return TRUE;
  const char separator = LocalDecimalSeparator();
  AlertWithText(14096, FormatRealField(m_minimum, m_decimals, separator),
                FormatRealField(m_maximum, m_decimals, separator));
  return FALSE;
}

BOOL CQVRealEditCtl::FilterChar(UINT character) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (AcceptsNumberChar({true, !(m_minimum >= 0), LocalDecimalSeparator()}, static_cast<unsigned char>(character),
                        Text(), start, end))
    return TRUE;
  ::MessageBeep(0);
  return FALSE;
}

CQVRealEditCtl* RealEditOf(CWnd* dialog, int item) {
  // FromHandlePermanent finds only objects already attached to the window, so a repeated call
  // returns the same control. The cast is unchecked: an item already bound must be bound to a
  // CQVRealEditCtl.
  if (CWnd* bound = CWnd::FromHandlePermanent(::GetDlgItem(dialog->m_hWnd, item)))
    return static_cast<CQVRealEditCtl*>(bound);
  // A new control starts with the range 0 to 0, so the caller has to set its range.
  auto* edit = new CQVRealEditCtl;
  edit->SubclassDlgItem(UINT(item), dialog);
  return edit;
}

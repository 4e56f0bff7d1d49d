// The edit controls of the program's dialogs (Windows build): CQVEditCtl
// reports an entry stopped by the edit limit with alert 14097;
// CQVWholeEditCtl and CQVRealEditCtl take only what a number of their range
// can hold, clamp or cut what they read, and refuse OK with alert 14096
// (naming the range) while their text is out of range.
#pragma once
#include <cstdint>
#include <string>

#include "xeditctl.h"

class CQVEditCtl : public XEditCtl {
  DECLARE_DYNCREATE(CQVEditCtl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  std::string Text() const;
  // Selects the whole text and shows the alert of kind stop with texts 0 and
  // 1 (texts 2 and 3 empty).
  void AlertWithText(int16_t alertID, const std::string& text0, const std::string& text1);
};

class CQVWholeEditCtl : public CQVEditCtl {
  DECLARE_DYNCREATE(CQVWholeEditCtl)
 public:
  void SetRange(int32_t minimum, int32_t maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
  }
  void SetValue(int32_t value);
  int32_t GetValue() const;
  BOOL Validate() override;
  BOOL FilterChar(UINT character) override;
  // A control that clamps takes a number out of range as the nearest end
  // of the range instead of refusing it.
  void SetClampsOutOfRange(bool clamps) { m_clamps = clamps; }

 private:
  int32_t m_minimum = 0;
  int32_t m_maximum = 0;
  bool m_clamps = false;
};

class CQVRealEditCtl : public CQVEditCtl {
  DECLARE_DYNCREATE(CQVRealEditCtl)
 public:
  void SetRange(double minimum, double maximum, int16_t decimals, int32_t zeroAlwaysValid);
  void SetValue(double value, bool useDecimals);
  double GetValue() const;
  BOOL Validate() override;
  BOOL FilterChar(UINT character) override;

 private:
  double m_minimum = 0;
  double m_maximum = 0;
  int16_t m_decimals = 0;
  int32_t m_zeroAlwaysValid = 0;
};

// The real-number edit of a dialog's item: the one bound to it, or a new one
// subclassing it that deletes itself with its window.
CQVRealEditCtl* RealEditOf(CWnd* dialog, int item);

// The locale's decimal separator.
char LocalDecimalSeparator();

// The alert kinds of alert dialogs: the system beep type and the icon each
// kind sounds and shows (none for kinds beyond caution).
#include <gtest/gtest.h>

#include "xdialog.h"

namespace {

TEST(AlertDialog, EachKindHasItsBeepAndIcon) {
  struct Case { UINT kind; UINT beep; LPCSTR icon; };
  const Case cases[] = {
      {XAlertDialog::kStop, 16, MAKEINTRESOURCEA(32513)},
      {XAlertDialog::kNote, 64, IDI_ASTERISK},
      {XAlertDialog::kCaution, 48, IDI_EXCLAMATION},
      {3, 0, nullptr},
      {100, 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XAlertDialog::BeepType(c.kind), c.beep) << c.kind;
    HICON expected = c.icon != nullptr ? ::LoadIconA(nullptr, c.icon) : nullptr;
    EXPECT_EQ(XAlertDialog::AlertIcon(c.kind), expected) << c.kind;
    if (c.icon != nullptr) {
      EXPECT_NE(expected, nullptr) << c.kind;
    }
  }
}

}  // namespace

// The dialog base classes and alerts under Wine on a display: parameter texts
// read back from the alert's windows, the answers of its buttons, initial
// focus, suppression, the counts of nested runs, the owner while a floating
// palette exists, a number field refusing OK with alert 14096 after typed
// input, and a timed dialog ended by a right click or by its timer.
//
// The test drives its own modal runs: a thread timer runs the next step of a
// script whenever the window that step waits for exists.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "marker_texts.h"
#include "native_dialogs.h"
#include "number_edit_ctls.h"
#include "param_alert.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "xapp.h"
#include "xresource.h"

namespace {

using namespace dialog_script;

class DialogBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    DialogModalHostSeams() = DialogModalHost{};
    DialogModalHostSeams().alertsSuppressed = [] { return gSuppressed; };
    DialogModalHostSeams().recordSuppressedAlert = [](int16_t id) { gLastSuppressed = id; };
    gSuppressed = false;
    gLastSuppressed = 0;
  }
  void TearDown() override {
    EXPECT_EQ(GetModalDialogCount(), 0);
    EXPECT_EQ(GetModalAlertCount(), 0);
    EXPECT_EQ(GetModalDepth(), 0);
    EXPECT_EQ(GetModalCounter(), 0);
  }
  static bool gSuppressed;
  static int16_t gLastSuppressed;
};
bool DialogBase::gSuppressed = false;
int16_t DialogBase::gLastSuppressed = 0;

TEST_F(DialogBase, AlertShowsItsTextsOnceAndAnswersWithTheButton) {
  AlertRunner runner;
  const std::string name = Pascal("Orders"), count = Pascal("12"), empty = Pascal("");
  runner.SetParamTexts(Bytes(name), Bytes(count), Bytes(empty), Bytes(empty));
  runner.SetInitialFocus(1, 2);
  std::string title, text;
  int32_t alerts = -1, depth = -1, counter = -1;
  HWND focus = nullptr, cancel = nullptr;
  int16_t answer;
  {
    Script script{[&] {
      HWND alert = FindDialog("Alert", 100);
      if (alert == nullptr) return false;
      title = Text(alert);
      text = ItemText(alert, 100);
      alerts = GetModalAlertCount();
      depth = GetModalDepth();
      counter = GetModalCounter();
      focus = ::GetFocus();
      cancel = ::GetDlgItem(alert, 2);
      ::SendMessageA(::GetDlgItem(alert, 3), BM_CLICK, 0, 0);
      return true;
    }};
    answer = runner.Run(31020, 2);
  }
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(title, "Alert Orders");
  EXPECT_EQ(text, "Orders has 12 records;  ^4");
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(focus, cancel);
  EXPECT_NE(cancel, nullptr);

  // The texts were used by that run only; the initial focus stays in force;
  // Escape answers 2.
  {
    Script script{[&] {
      HWND alert = FindDialog("Alert", 100);
      if (alert == nullptr) return false;
      title = Text(alert);
      text = ItemText(alert, 100);
      focus = ::GetFocus();
      cancel = ::GetDlgItem(alert, 2);
      ::SendMessageA(alert, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    answer = runner.Run(31020, 0);
  }
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(title, "Alert ");
  EXPECT_EQ(text, " has  records;  ^4");
  EXPECT_EQ(focus, cancel);
}

// The program's alerts: an item's own text (its markers put in too), items
// hidden and each shown static text heard, for one run only.
TEST_F(DialogBase, AlertExtrasLastOneRun) {
  AlertRunner runner;
  const std::string name = Pascal("Orders"), empty = Pascal("");
  runner.SetParamTexts(Bytes(name), Bytes(empty), Bytes(empty), Bytes(empty));
  std::vector<std::string> heard;
  AlertExtras extras;
  extras.textItem = 100;
  extras.itemText = "^0 is in use";
  extras.hiddenItems = {2};
  extras.shownText = [&](const std::string& text) { heard.push_back(text); };
  runner.SetExtras(extras);
  std::vector<std::string> texts;
  std::vector<bool> cancelShown;
  for (int run = 0; run < 2; ++run) {
    Script script{[&] {
      HWND alert = FindDialog("Alert", 100);
      if (alert == nullptr) return false;
      texts.push_back(ItemText(alert, 100));
      cancelShown.push_back(Shown(alert, 2));
      ::SendMessageA(::GetDlgItem(alert, 1), BM_CLICK, 0, 0);
      return true;
    }};
    EXPECT_EQ(runner.Run(31020, 0), 1);
  }
  // The second run shows the template's own text, its markers put in empty.
  EXPECT_EQ(texts, (std::vector<std::string>{"Orders is in use", " has  records;  ^4"}));
  EXPECT_EQ(cancelShown, (std::vector<bool>{false, true}));
  EXPECT_EQ(heard, (std::vector<std::string>{"Orders is in use"}));
}

// An alert whose default is its second button and whose Escape answers its
// first: typed Return and Escape, a click on the second button and the close
// box each give their own answer; without those extras Escape answers 2.
TEST_F(DialogBase, EscapeAnswersTheCancelItemApartFromTheSecondButton) {
  enum Action { kEscape, kReturn, kClickSecond, kCloseBox };
  struct Case {
    const char* what;
    bool extras;
    Action action;
    int16_t answer;
  };
  // Each run takes a while under Wine: the plain template's Return, button 2
  // and close box are left to the tests above.
  const Case cases[] = {
      {"Escape", true, kEscape, 1},       {"Return", true, kReturn, 2},      {"button 2", true, kClickSecond, 2},
      {"close box", true, kCloseBox, 1},  {"plain Escape", false, kEscape, 2},
  };
  for (const Case& c : cases) {
    AlertRunner runner;
    if (c.extras) {
      AlertExtras extras;
      extras.everyButtonAnswers = true;
      extras.defaultItem = 2;
      extras.cancelItem = 1;
      runner.SetExtras(extras);
    }
    bool secondIsDefault = false;
    Script script{[&] {
      HWND alert = FindDialog("Alert", 100);
      if (alert == nullptr || ::GetForegroundWindow() != alert) return false;
      // Found by its text: while Escape answers 1 the button answers through an id of its own.
      HWND second = ::FindWindowExA(alert, nullptr, "Button", "Cancel");
      secondIsDefault = (::GetWindowLongA(second, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
      switch (c.action) {
        case kEscape: PressKeys({VK_ESCAPE}); break;
        case kReturn: PressKeys({VK_RETURN}); break;
        case kClickSecond: ::SendMessageA(second, BM_CLICK, 0, 0); break;
        case kCloseBox: ::PostMessageA(alert, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
      return true;
    }};
    EXPECT_EQ(runner.Run(31020, 1), c.answer) << c.what;
    EXPECT_EQ(secondIsDefault, c.extras) << c.what;
  }
}

TEST_F(DialogBase, OkAnswersOneAndAMissingTemplateMinusOne) {
  CParamAlertDialog alert(31020, 1, 0, 0);
  int16_t answer;
  {
    Script script{[&] {
      HWND window = FindDialog("Alert", 100);
      if (window == nullptr) return false;
      ::SendMessageA(::GetDlgItem(window, 1), BM_CLICK, 0, 0);
      return true;
    }};
    answer = static_cast<int16_t>(alert.DoModal());
  }
  EXPECT_EQ(answer, 1);
  CParamAlertDialog missing(30999, 1, 0, 0);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogBase, SuppressedAlertRecordsItsTemplateAndAnswersCancel) {
  gSuppressed = true;
  AlertRunner runner;
  const std::string name = Pascal("Orders"), empty = Pascal("");
  runner.SetParamTexts(Bytes(name), Bytes(name), Bytes(empty), Bytes(empty));
  EXPECT_EQ(runner.Run(10000, 0), 2);
  EXPECT_EQ(gLastSuppressed, 10000);
  CParamAlertDialog alert(14096, 0, 0, 0);
  EXPECT_EQ(alert.DoModal(), 2);
  EXPECT_EQ(gLastSuppressed, 14096);

  // The suppressed run emptied the texts.
  gSuppressed = false;
  std::string title;
  {
    Script script{[&] {
      HWND window = FindDialog("Alert", 100);
      if (window == nullptr) return false;
      title = Text(window);
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    runner.Run(31020, 0);
  }
  EXPECT_EQ(title, "Alert ");
}

// A dialog that opens a second one inside its own run when asked.
class NestingDialog : public CTimedDialog {
 public:
  NestingDialog() : CTimedDialog(31022, 60 * 600, 0, 9, nullptr, nullptr, 1) {}
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_APP) {
      CQVDialog inner(31021, nullptr, nullptr, 0);
      innerAnswer = inner.DoModal();
      countsAfterInner = GetModalDialogCount();
      EndDialog(4);
      *pResult = 0;
      return TRUE;
    }
    return CTimedDialog::OnWndMsg(message, wParam, lParam, pResult);
  }
  INT_PTR innerAnswer = 0;
  int32_t countsAfterInner = -1;
};

TEST_F(DialogBase, NestedDialogsCountTwoThenNone) {
  NestingDialog outer;
  int32_t outerCount = -1, innerCount = -1, innerDepth = -1, counter = -1;
  std::string outerTitle;
  INT_PTR answer;
  {
    Script script{[&] {
                    HWND window = FindDialog(DefaultTitle(), 11);
                    if (window == nullptr) return false;
                    outerTitle = Text(window);
                    outerCount = GetModalDialogCount();
                    ::PostMessageA(window, WM_APP, 0, 0);
                    return true;
                  },
                  [&] {
                    HWND window = FindDialog("Range", 10);
                    if (window == nullptr) return false;
                    innerCount = GetModalDialogCount();
                    innerDepth = GetModalDepth();
                    counter = GetModalCounter();
                    ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
                    return true;
                  }};
    answer = outer.DoModal();
  }
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(outerTitle, DefaultTitle());
  EXPECT_EQ(outerCount, 1);
  EXPECT_EQ(innerCount, 2);
  EXPECT_EQ(innerDepth, 2);
  EXPECT_EQ(counter, 1);  // only the outer dialog counts in the modal counter
  EXPECT_EQ(outer.innerAnswer, IDCANCEL);
  EXPECT_EQ(outer.countsAfterInner, 1);
  EXPECT_EQ(GetModalDialogCount(), 0);
}

// A dialog whose item 10 is a whole-number field of range 1 to 10.
class RangeDialog : public CQVDialog {
 public:
  RangeDialog() : CQVDialog(31021, nullptr, nullptr, 0) {}
  BOOL OnInitDialog() override {
    const std::string copies = Pascal("Copies"), three = Pascal("3");
    SetParamTexts(Bytes(copies), Bytes(three), nullptr, nullptr);
    SetSubstitution(1);
    const BOOL answer = CQVDialog::OnInitDialog();
    field = new CQVWholeEditCtl;  // deletes itself with its window
    field->SubclassDlgItem(10, this);
    field->SetRange(1, 10);
    field->SetFocus();
    return FALSE;
  }
  void OnOK() override {
    value = field->GetValue();
    CQVDialog::OnOK();
  }
  CQVWholeEditCtl* field = nullptr;
  int32_t value = 0;
};

TEST_F(DialogBase, NumberFieldRefusesOkWithTheRangeAlert) {
  RangeDialog dialog;
  std::string title, label, alertTitle, alertText, typed;
  bool stayedOpen = false;
  INT_PTR answer;
  {
    Script script{[&] {
                    HWND window = FindDialog("Range", 10);
                    if (window == nullptr || ::GetFocus() != ::GetDlgItem(window, 10)) return false;
                    title = Text(window);
                    label = ItemText(window, 11);
                    PressKeys({'2', 'X', '5', VK_RETURN});  // the letter is refused
                    return true;
                  },
                  [&] {
                    HWND alert = FindDialog(DefaultTitle(), 100);
                    if (alert == nullptr) return false;
                    alertTitle = Text(alert);
                    alertText = ItemText(alert, 100);
                    ::SendMessageA(::GetDlgItem(alert, 1), BM_CLICK, 0, 0);
                    return true;
                  },
                  [&] {
                    HWND window = FindDialog("Range", 10);
                    if (window == nullptr || FindDialog(DefaultTitle(), 100) != nullptr) return false;
                    stayedOpen = true;
                    typed = ItemText(window, 10);
                    ::SetDlgItemTextA(window, 10, "7");
                    ::SendMessageA(::GetDlgItem(window, 1), BM_CLICK, 0, 0);
                    return true;
                  }};
    answer = dialog.DoModal();
  }
  EXPECT_EQ(title, "Range Copies");
  EXPECT_EQ(label, "Copies: 3");
  EXPECT_EQ(typed, "25");
  EXPECT_EQ(alertTitle, DefaultTitle());
  EXPECT_EQ(alertText, "Type a number from 1 to 10.");
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.value, 7);
}

TEST_F(DialogBase, TimedDialogEndsByRightClickOrByItsTimer) {
  CTimedDialog clicked(31022, 60 * 600, 1, 77, nullptr, nullptr, 0);
  INT_PTR answer;
  {
    Script script{[&] {
      HWND window = FindDialog(DefaultTitle(), 11);
      if (window == nullptr || !::IsWindowEnabled(window)) return false;
      RECT client;
      ::GetClientRect(window, &client);
      Click(window, POINT{client.right - 10, client.bottom - 10}, 1, true);  // away from the text
      return true;
    }};
    answer = clicked.DoModal();
  }
  EXPECT_EQ(answer, 77);

  CTimedDialog timed(31022, 3, 0, 5, nullptr, nullptr, 0);
  EXPECT_EQ(timed.DoModal(), 5);
}

TEST_F(DialogBase, FloatingPaletteNeverOwnsADialog) {
  CWinApp theApp("Dialog tests");
  CWinApp* app = AfxGetApp();
  ASSERT_EQ(app, &theApp);
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            nullptr, nullptr));
  app->m_pMainWnd = &main;
  static HWND palette = nullptr;
  palette = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Size", WS_POPUP | WS_CAPTION | WS_VISIBLE, 320, 0, 100, 100,
                              main.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(palette, nullptr);
  ::SetActiveWindow(palette);
  DialogModalHostSeams().floatingPalette = [] { return palette; };
  HWND owner = nullptr;
  BOOL paletteEnabled = TRUE;
  {
    CQVDialog dialog(31022, nullptr, CWnd::FromHandle(palette), 0);
    Script script{[&] {
      HWND window = FindDialog(DefaultTitle(), 11);
      if (window == nullptr) return false;
      owner = ::GetWindow(window, GW_OWNER);
      paletteEnabled = ::IsWindowEnabled(palette);
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    dialog.DoModal();
  }
  EXPECT_EQ(owner, main.m_hWnd);
  EXPECT_FALSE(paletteEnabled);
  EXPECT_TRUE(::IsWindowEnabled(palette));  // enabled again: it was enabled

  // A palette that was disabled stays disabled.
  ::EnableWindow(palette, FALSE);
  {
    CQVDialog dialog(31022, nullptr, nullptr, 0);
    Script script{[&] {
      HWND window = FindDialog(DefaultTitle(), 11);
      if (window == nullptr) return false;
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    dialog.DoModal();
  }
  EXPECT_FALSE(::IsWindowEnabled(palette));
  ::DestroyWindow(palette);
  app->m_pMainWnd = nullptr;
  main.DestroyWindow();
}

// A sheet and a wizard run under the sheets' discipline open centred on
// their owner, the main window, and not at its top left corner where they
// would hide its menu bar and tool bar; each runs in the modal depth.
TEST_F(DialogBase, SheetsAndWizardsOpenCentredOnTheirOwner) {
  CWinApp theApp("Sheet tests");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 700, 560,
                            nullptr, nullptr));
  AfxGetApp()->m_pMainWnd = &main;
  RECT owner{};
  ::GetWindowRect(main.m_hWnd, &owner);
  const std::string title = Pascal("Sheet");
  for (bool wizard : {false, true}) {
    XPropertySheet sheet(Bytes(title), nullptr, nullptr);
    if (wizard) sheet.SetWizardMode();
    CQVPropertyPage page(31023);
    sheet.AddPage(&page);
    RECT placed{};
    HWND ownerOfSheet = nullptr;
    int32_t depth = -1;
    {
      Script script{[&] {
        // The sheet, whatever its title: the main window's active pop-up.
        HWND window = ::GetLastActivePopup(main.m_hWnd);
        if (window == main.m_hWnd || page.m_hWnd == nullptr || !::IsWindowVisible(window)) return false;
        ::GetWindowRect(window, &placed);
        ownerOfSheet = ::GetWindow(window, GW_OWNER);
        depth = GetModalDepth();
        ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return true;
      }};
      EXPECT_EQ(RunSheetUnderModalDiscipline(&sheet), IDCANCEL);
    }
    SCOPED_TRACE(wizard ? "wizard" : "sheet");
    EXPECT_EQ(ownerOfSheet, main.m_hWnd);
    EXPECT_EQ(depth, 1);
    EXPECT_LT(placed.left, placed.right);
    EXPECT_NEAR(placed.left + placed.right, owner.left + owner.right, 1);
    EXPECT_NEAR(placed.top + placed.bottom, owner.top + owner.bottom, 1);
  }
  AfxGetApp()->m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(DialogBase, RealFieldCutsDecimalsAndTakesZeroWhenAlwaysValid) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Fields", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  auto* field = new CQVRealEditCtl;  // deletes itself with its window
  ASSERT_TRUE(field->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 10));
  field->SetRange(1, 5, 2, 1);
  const std::string point(1, LocalDecimalSeparator());
  field->SetWindowText(("3" + point + "14159").c_str());
  EXPECT_DOUBLE_EQ(field->GetValue(), 3.14);
  EXPECT_TRUE(field->Validate());
  field->SetWindowText("0");
  EXPECT_TRUE(field->Validate());  // zero is always valid: no alert
  field->SetValue(2.5, true);
  EXPECT_EQ(Text(field->m_hWnd), "2" + point + "50");
  // A second separator is taken only over the first one.
  field->SetWindowText(("1" + point + "5").c_str());
  field->SetSel(1, 2);
  EXPECT_TRUE(field->FilterChar(static_cast<unsigned char>(point[0])));
  field->SetSel(3, 3);
  EXPECT_FALSE(field->FilterChar(static_cast<unsigned char>(point[0])));
  EXPECT_FALSE(field->FilterChar('-'));  // the range holds no negative numbers
  parent.DestroyWindow();
}

TEST_F(DialogBase, SheetRunsItsPagesWithTextsInTheModalDepthOnly) {
  const std::string title = Pascal("Sheet"), name = Pascal("Orders");
  CQVPropertySheet sheet(Bytes(title), nullptr, nullptr);
  CQVPropertyPage page(31023);
  page.SetParamTexts(Bytes(name), nullptr, nullptr, nullptr);
  page.SetSubstitution(1);
  sheet.AddPage(&page);
  std::string text;
  int32_t depth = -1, dialogs = -1;
  bool pageKind = false;
  {
    Script script{[&] {
      HWND window = FindDialog("Sheet", IDCANCEL);
      if (window == nullptr || page.m_hWnd == nullptr) return false;
      text = ItemText(page.m_hWnd, 11);
      depth = GetModalDepth();
      dialogs = GetModalDialogCount();
      DialogHostRef host(&page);
      pageKind = host.page == &page && host.dialog == nullptr && host.wizardPage == nullptr;
      ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
      return true;
    }};
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(text, "Page of Orders");
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(pageKind);

  CQVDialog dialog(31022, nullptr, nullptr, 0);
  DialogHostRef ofDialog(&dialog);
  EXPECT_EQ(ofDialog.dialog, &dialog);
  CWnd plain;
  DialogHostRef ofPlain(&plain);
  EXPECT_TRUE(ofPlain.dialog == nullptr && ofPlain.page == nullptr && ofPlain.wizardPage == nullptr);
}

}  // namespace

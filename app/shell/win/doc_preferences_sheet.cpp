// Pages load their controls when first shown and save them when left or
// confirmed, through the framework's data exchange. What a control means in
// the record is decided by doc_preferences.h; these pages only move values
// between the controls and the choices.
#include "doc_preferences_sheet.h"

#include <windows.h>

#include <cstring>

#include "doc_preferences.h"
#include "qv_pages.h"
#include "xobserver.h"
#include "xresource.h"

namespace tabulo::shell {
namespace {

constexpr UINT kGeneralPage = 1721, kSpellingPage = 1722;
constexpr int16_t kSheetTitles = 1700;
// The password box shows this while a password is stored: the stored text
// itself never goes back into a control.
constexpr char kStoredPasswordPlaceholder[] = "********";
constexpr UINT kShowRefusal = WM_APP + 1;

class SheetModel : public XModel {
 public:
  SheetModel(DocPreferencesSheetHost& host, DocPreferencesModelData& data) : host(host), data(data) {}
  DocPreferencesSheetHost& host;
  DocPreferencesModelData& data;
  StoredDefaultPassword* passwords = nullptr;
};

class CDocPrefPage : public CQVPropertyPage {
 public:
  explicit CDocPrefPage(UINT dialog) : CQVPropertyPage(dialog) {}

 protected:
  SheetModel& Sheet() const { return *static_cast<SheetModel*>(GetModel()); }
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Check(int id, bool on) const { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); }
};

// The pop-up of layouts or scripts beside a check box: the check enables it.
struct ChoicePopup {
  int check, popup;
  std::vector<DocPreferenceChoice> items;
};

class CDocGeneralPrefPage : public CDocPrefPage {
 public:
  CDocGeneralPrefPage() : CDocPrefPage(kGeneralPage) {}

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CDocPrefPage::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, 103, EM_LIMITTEXT, 31, 0);
    return result;
  }
  BOOL OnSetActive() override {
    BOOL shown = CDocPrefPage::OnSetActive();
    Sheet().host.PageActivated(0);
    if (!ChangesAllowed()) {
      for (int id : {102, 103, 104, 105, 106, 107, 111, 112, 113, 114}) Enable(id, false);
      // Without the privilege the reason is given once; a read-only file
      // explains itself.
      if (!Sheet().host.ReadOnly() && !fRefusalShown) {
        fRefusalShown = true;
        // Shown once the page is in front, not in the middle of the switch.
        ::PostMessageA(m_hWnd, kShowRefusal, 0, 0);
      }
    }
    return shown;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kShowRefusal) return CDocPrefPage::WindowProc(message, wParam, lParam);
    Sheet().host.ShowErrorAlert(kDocSettingsRefusedAlert);
    // The alert hands the activation to the main window as it closes; the
    // sheet, still modal, takes it back so that it is not left behind.
    HWND sheet = ::GetParent(m_hWnd);
    ::SetForegroundWindow(sheet);
    ::SetActiveWindow(sheet);
    return 0;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == 102) PasswordBoxFollowsCheck(true);
    for (ChoicePopup* popup : {&fLayouts, &fOpenScripts, &fCloseScripts})
      if (code == BN_CLICKED && id == popup->check) Enable(popup->popup, Checked(id));
    if (code == EN_CHANGE && id == 103 && !fLoading) fPasswordTyped = true;
    return CDocPrefPage::OnCommand(wParam, lParam);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDocPrefPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) Save();
    else Load();
  }

 private:
  bool ChangesAllowed() const { return Sheet().host.MayChangeSettings() && !Sheet().host.ReadOnly(); }

  void Load() {
    fLoading = true;
    DocGeneralChoices choices = LoadDocGeneralChoices(Sheet().data.settings, *Sheet().passwords);
    Check(102, choices.tryPassword);
    ::SetDlgItemTextA(m_hWnd, 103, choices.passwordStored ? kStoredPasswordPlaceholder : "");
    fPasswordTyped = false;
    Check(106, choices.smartQuotes);
    Check(107, choices.storePictCopy);
    fLayouts = {104, 105, Sheet().host.Layouts()};
    fOpenScripts = {111, 112, Sheet().host.Scripts()};
    fCloseScripts = {113, 114, fOpenScripts.items};
    Fill(fLayouts, choices.switchLayout, choices.openLayout);
    Fill(fOpenScripts, choices.performOpenScript, choices.openScript);
    Fill(fCloseScripts, choices.performCloseScript, choices.closeScript);
    PasswordBoxFollowsCheck(false);
    fLoading = false;
  }

  void Save() {
    if (!ChangesAllowed()) return;
    DocGeneralChoices choices;
    choices.tryPassword = Checked(102);
    choices.passwordTyped = fPasswordTyped;
    char typed[64] = {};
    ::GetDlgItemTextA(m_hWnd, 103, typed, sizeof typed);
    choices.password = typed;
    choices.smartQuotes = Checked(106);
    choices.storePictCopy = Checked(107);
    choices.switchLayout = Chosen(fLayouts, choices.openLayout);
    choices.performOpenScript = Chosen(fOpenScripts, choices.openScript);
    choices.performCloseScript = Chosen(fCloseScripts, choices.closeScript);
    SaveDocGeneralChoices(Sheet().data.settings, choices, *Sheet().passwords);
  }

  // Lists the pop-up's items and shows the stored one (the first when the
  // reference names none of them).
  void Fill(const ChoicePopup& popup, bool checked, const uint8_t* reference) {
    HWND list = ::GetDlgItem(m_hWnd, popup.popup);
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    int current = 0;
    for (size_t i = 0; i < popup.items.size(); ++i) {
      ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(popup.items[i].name.c_str()));
      if (checked && std::memcmp(popup.items[i].reference.data(), reference, 6) == 0) current = int(i);
    }
    ::SendMessageA(list, CB_SETCURSEL, WPARAM(current), 0);
    // A box can only be checked with something to choose.
    Check(popup.check, checked && !popup.items.empty());
    Enable(popup.check, ChangesAllowed() && !popup.items.empty());
    Enable(popup.popup, ChangesAllowed() && checked && !popup.items.empty());
  }

  // Whether the box is checked with an item chosen; the item's reference.
  bool Chosen(const ChoicePopup& popup, uint8_t* reference) const {
    std::memset(reference, 0, 6);
    LRESULT chosen = ::SendDlgItemMessageA(m_hWnd, popup.popup, CB_GETCURSEL, 0, 0);
    if (!Checked(popup.check) || chosen < 0 || size_t(chosen) >= popup.items.size()) return false;
    std::memcpy(reference, popup.items[size_t(chosen)].reference.data(), 6);
    return true;
  }

  // The password box is open only while its check is set; a click that sets
  // the check selects the text and puts the focus there.
  void PasswordBoxFollowsCheck(bool clicked) {
    const bool open = Checked(102) && ChangesAllowed();
    Enable(103, open);
    if (open && clicked) {
      HWND box = ::GetDlgItem(m_hWnd, 103);
      ::SendMessageA(box, EM_SETSEL, 0, -1);
      ::SetFocus(box);
    }
  }

  ChoicePopup fLayouts{104, 105, {}}, fOpenScripts{111, 112, {}}, fCloseScripts{113, 114, {}};
  bool fPasswordTyped = false, fLoading = false, fRefusalShown = false;
};

// Spelling: radio items 100-102 for the mode, 103-104 for the dialog choice.
class CSpellPrefPage : public CDocPrefPage {
 public:
  CSpellPrefPage() : CDocPrefPage(kSpellingPage) {}

 protected:
  BOOL OnSetActive() override {
    Sheet().host.PageActivated(1);
    return CDocPrefPage::OnSetActive();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    CDocPrefPage::DoDataExchange(pDX);
    DocPreferencesModelData& data = Sheet().data;
    if (pDX->m_bSaveAndValidate) {
      for (int item = 0; item < 3; ++item)
        if (Checked(100 + item)) data.spellingMode = SpellingModeOfItem(item);
      for (int item = 0; item < 2; ++item)
        if (Checked(103 + item)) data.spellingDialog = SpellingDialogOfItem(item);
    } else {
      ::CheckRadioButton(m_hWnd, 100, 102, 100 + SpellingModeItem(data.spellingMode));
      ::CheckRadioButton(m_hWnd, 103, 104, 103 + SpellingDialogItem(data.spellingDialog));
    }
  }
};

// The page's parameter text ^0: the name with its ampersands doubled, so
// that the static text shows them rather than taking them as mnemonics.
std::string ParamName(const std::string& name) {
  std::string doubled;
  for (char c : name) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  return doubled.substr(0, 255);
}

}  // namespace

bool RunDocPreferencesSheet(DocPreferencesSheetHost& host, DocPreferencesModelData& data) {
  PlainStoredPassword passwords;
  SheetModel model(host, data);
  model.passwords = &passwords;
  XString title;
  XGetIndString(title, kSheetTitles, 1, true);
  const bool spellingFirst = !host.MayChangeSettings() || host.ReadOnly() || host.ScriptRunning();
  CQVPropertySheet sheet(title.Pascal(), &model, nullptr, spellingFirst ? 1 : 0);
  CDocGeneralPrefPage general;
  CSpellPrefPage spelling;
  sheet.AddPage(&general);
  sheet.AddPage(&spelling);
  std::string name = ParamName(host.DisplayName());
  unsigned char nameText[256] = {uint8_t(name.size())};
  std::memcpy(nameText + 1, name.data(), name.size());
  general.SetParamTexts(nameText, nullptr, nullptr, nullptr);
  general.SetSubstitution(1);
  if (sheet.DoModal() != IDOK) {
    if (host.ScriptRunning()) host.ShowErrorAlert(1);
    return false;
  }
  FinishDocSettingsRecord(data.settings);
  return true;
}

}  // namespace tabulo::shell

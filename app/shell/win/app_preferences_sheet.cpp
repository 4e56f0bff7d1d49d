// The pages exchange data through the framework's data exchange: loading
// when a page is first shown, saving when it is left or the sheet is
// confirmed. Before saving, an edit control with the focus that finds its
// text invalid keeps the page open (the pages' base does that check).
#include "app_preferences_sheet.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "intl/xintl.h"
#include "qv_pages.h"
#include "transport_loader.h"
#include "xsysenv.h"
#include "xobserver.h"
#include "xresource.h"

namespace tabulo::shell {
namespace {

constexpr UINT kGeneralPage = 1701, kLayoutPage = 1703, kMemoryPage = 1704, kModemPage = 1705, kDialingPage = 1706,
               kPlugInPage = 1707;
constexpr UINT kLocationsMenu = 10007, kSpeedsMenu = 10008, kPortsMenu = 10009;
constexpr int16_t kSheetTitles = 1700, kUserTexts = 1011, kNoProtocolItem = 25;
constexpr int16_t kNetworkChangedAlert = 3550, kNoDragAlert = 3552;
constexpr uint16_t kSmallestCacheKB = 16;

// The model as the framework's sheet holds it.
class SheetModel : public XModel {
 public:
  SheetModel(AppPreferencesModel& model, PreferenceStore& store, PreferencesSheetHost& host)
      : model(model), store(store), host(host) {}
  AppPreferencesModel& model;
  PreferenceStore& store;
  PreferencesSheetHost& host;
};

std::string PascalText(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void SetPascal(uint8_t* field, size_t size, const std::string& text) {
  size_t length = std::min(text.size(), size - 1);
  field[0] = uint8_t(length);
  std::memcpy(field + 1, text.data(), length);
}

std::string ListItem(int16_t list, int32_t indexFromOne) {
  XString text;
  XGetIndString(text, list, indexFromOne - 1, false);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// A pop-up's items from the texts of a menu of the resource library (its
// first submenu), once.
void FillFromMenu(HWND dialog, int id, UINT menuId) {
  HWND list = ::GetDlgItem(dialog, id);
  if (list == nullptr || ::SendMessageA(list, CB_GETCOUNT, 0, 0) > 0) return;
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(menuId), RT_MENU), MAKEINTRESOURCE(menuId));
  HMENU items = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
  for (int i = 0; items != nullptr && i < ::GetMenuItemCount(items); ++i) {
    char text[128] = {};
    ::GetMenuStringA(items, UINT(i), text, sizeof text, MF_BYPOSITION);
    ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(text));
  }
  if (menu != nullptr) ::DestroyMenu(menu);
}

class CAppPrefPage : public CQVPropertyPage {
 public:
  CAppPrefPage(UINT dialog, uint32_t bit) : CQVPropertyPage(dialog), fBit(bit) {}

 protected:
  SheetModel& Sheet() const { return *static_cast<SheetModel*>(GetModel()); }
  AppPreferencesModel& Model() const { return Sheet().model; }
  void DoDataExchange(CDataExchange* pDX) override {
    CQVPropertyPage::DoDataExchange(pDX);  // the focused edit validates itself first
    if (pDX->m_bSaveAndValidate) {
      Save(pDX);
      Model().dirty |= fBit;
    } else {
      Load();
    }
  }
  virtual void Load() = 0;
  virtual void Save(CDataExchange* pDX) = 0;

  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Check(int id, bool on) const { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); }
  void SetFlag(uint16_t bit, bool on) {
    uint16_t flags = Model().working.flags;
    Model().working.flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit);
  }
  // A whole number typed into an edit, kept within the range.
  int NumberIn(CDataExchange* pDX, int id, int lowest, int highest) {
    int value = 0;
    DDX_Text(pDX, id, value);
    return value < lowest ? lowest : value > highest ? highest : value;
  }
  std::string ItemText(int id) const {
    char text[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    return text;
  }

 private:
  uint32_t fBit;
};

// General: user name, network protocol, drag, new-database dialog, menu
// wording, recent files and their count.
class CAppGeneralPrefPage : public CAppPrefPage {
 public:
  CAppGeneralPrefPage() : CAppPrefPage(kGeneralPage, kPageGeneral) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 109 && HIWORD(wParam) == BN_CLICKED) Enable(110, Checked(109));
    return CAppPrefPage::OnCommand(wParam, lParam);
  }
  void Load() override {
    const AppPreferences& p = Model().working;
    ::SendDlgItemMessageA(m_hWnd, 103, EM_LIMITTEXT, 31, 0);
    ::SetDlgItemTextA(m_hWnd, 103, WindowsText(p.userName).c_str());
    FillProtocols(PascalText(p.networkModule));
    Check(105, p.flags & kAppPrefDragText);
    Check(107, !(p.flags & kAppPrefSkipNewDatabaseDialog));
    Check(108, p.flags & kAppPrefAlternateMenuWording);
    Check(109, p.flags & kAppPrefRecentFiles);
    ::SetDlgItemInt(m_hWnd, 110, UINT(Model().workingRecent), FALSE);
    Enable(110, Checked(109));
  }
  void Save(CDataExchange* pDX) override {
    AppPreferences& p = Model().working;
    SetFlag(kAppPrefAlternateMenuWording, Checked(108));
    SetFlag(kAppPrefDragText, Checked(105));
    SetFlag(kAppPrefRecentFiles, Checked(109));
    SetFlag(kAppPrefSkipNewDatabaseDialog, !Checked(107));
    if (Checked(109)) Model().workingRecent = int16_t(NumberIn(pDX, 110, 1, 9));
    std::string name = ItemText(103);
    SetPascal(p.userName, sizeof p.userName, name);
    XMapText(p.userName + 1, p.userName[0], kXMapWinToMac, -1);
    int chosen = int(::SendDlgItemMessageA(m_hWnd, 104, CB_GETCURSEL, 0, 0));
    std::string module = chosen >= 0 && size_t(chosen) < fModules.size() ? fModules[size_t(chosen)] : std::string();
    if (module != PascalText(p.networkModule) && !module.empty())
      Sheet().host.ShowErrorAlert(kNetworkChangedAlert);  // takes effect at the next start
    SetPascal(p.networkModule, sizeof p.networkModule, module);
    if ((p.flags & kAppPrefDragText) && !XGetSysEnv().HasDragMgr())
      Sheet().host.ShowErrorAlert(kNoDragAlert);
  }

 private:
  static std::string WindowsText(const uint8_t* field) {
    std::string text = PascalText(field);
    XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), kXMapMacToWin, -1);
    return text;
  }
  // The transport modules of the program's "SYSTEM\" folder, by protocol
  // name; then the item for no protocol.
  void FillProtocols(const std::string& stored) {
    HWND list = ::GetDlgItem(m_hWnd, 104);
    for (const tabulo::app::hosts::TransportModuleChoice& module : tabulo::app::hosts::ListTransportModules()) {
      ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(module.protocolName.c_str()));
      fModules.push_back(module.fileName);
    }
    ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(ListItem(kUserTexts, kNoProtocolItem).c_str()));
    fModules.push_back(std::string());
    size_t current = fModules.size() - 1;
    for (size_t i = 0; i + 1 < fModules.size(); ++i)
      if (fModules[i] == stored) current = i;
    ::SendMessageA(list, CB_SETCURSEL, current, 0);
  }
  std::vector<std::string> fModules;  // the file names, in the items' order; empty = none
};

// Layout: the tool stays selected, new fields go onto the layout, and the
// colour palette choice (radio buttons 105 to 107).
class CLayoutPrefPage : public CAppPrefPage {
 public:
  CLayoutPrefPage() : CAppPrefPage(kLayoutPage, kPageLayout) {}

 protected:
  void Load() override {
    Check(100, Model().working.flags & kAppPrefKeepToolSelected);
    Check(101, Model().working.flags & kAppPrefAddFieldsToLayout);
    ::CheckRadioButton(m_hWnd, 105, 107, 105 + int(Model().paletteChoice <= 2 ? Model().paletteChoice : 1));
  }
  void Save(CDataExchange*) override {
    SetFlag(kAppPrefKeepToolSelected | kAppPrefUnusedLayoutBit | kAppPrefAddFieldsToLayout, false);
    SetFlag(kAppPrefKeepToolSelected, Checked(100));
    SetFlag(kAppPrefAddFieldsToLayout, Checked(101));
    for (uint32_t choice = 0; choice <= 2; ++choice)
      if (Checked(105 + int(choice))) Model().paletteChoice = choice;
  }
};

// Memory: idle-time or timed writing with its interval, and the cache size.
class CMemoryPrefPage : public CAppPrefPage {
 public:
  CMemoryPrefPage() : CAppPrefPage(kMemoryPage, kPageMemory) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if ((LOWORD(wParam) == 100 || LOWORD(wParam) == 101) && HIWORD(wParam) == BN_CLICKED) Enable(102, Checked(101));
    return CAppPrefPage::OnCommand(wParam, lParam);
  }
  void Load() override {
    uint8_t interval = Model().working.flushInterval;
    ::CheckRadioButton(m_hWnd, 100, 101, interval == 0 ? 100 : 101);
    HWND list = ::GetDlgItem(m_hWnd, 102);
    if (::SendMessageA(list, CB_GETCOUNT, 0, 0) == 0)
      for (int minutes : {10, 15, 30, 60})
        ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(("every " + std::to_string(minutes) + " minutes").c_str()));
    ::SendMessageA(list, CB_SETCURSEL, interval == 0 ? 0 : interval - 1, 0);
    Enable(102, interval != 0);
    ::SendDlgItemMessageA(m_hWnd, 104, EM_LIMITTEXT, 4, 0);
    ::SetDlgItemInt(m_hWnd, 104, Model().working.cacheSizeKB, FALSE);
  }
  void Save(CDataExchange* pDX) override {
    Model().working.flushInterval =
        Checked(100) ? 0 : uint8_t(::SendDlgItemMessageA(m_hWnd, 102, CB_GETCURSEL, 0, 0) + 1);
    int size = NumberIn(pDX, 104, 0, 32767);
    Model().working.cacheSizeKB = uint16_t(size < kSmallestCacheKB ? kDefaultCacheSizeKB : size);
  }
};

// Modem: the setup, dial and hang-up commands, the port and the speed; the
// Defaults button puts the resource library's defaults into the model and
// the controls.
class CModemPrefPage : public CAppPrefPage {
 public:
  CModemPrefPage() : CAppPrefPage(kModemPage, kPageModem) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 107 && HIWORD(wParam) == BN_CLICKED) {
      DefaultModemSettings(Sheet().store, Model().modem);
      Show();
      return TRUE;
    }
    return CAppPrefPage::OnCommand(wParam, lParam);
  }
  void Load() override {
    FillFromMenu(m_hWnd, 104, kPortsMenu);
    FillFromMenu(m_hWnd, 106, kSpeedsMenu);
    for (int id = 100; id <= 102; ++id) ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, sizeof(ModemSettings::texts[0]) - 1, 0);
    Show();
  }
  void Save(CDataExchange*) override {
    ModemSettings& modem = Model().modem;
    for (int i = 0; i < 3; ++i) SetPascal(modem.texts[i], sizeof modem.texts[i], ItemText(100 + i));
    modem.speed = ModemSpeedOfItem(int(::SendDlgItemMessageA(m_hWnd, 106, CB_GETCURSEL, 0, 0)) + 1);
    // The chosen port is kept too, by its item's text, so the choice shown
    // is the one stored.
    int port = int(::SendDlgItemMessageA(m_hWnd, 104, CB_GETCURSEL, 0, 0));
    char text[32] = {};
    if (port >= 0 && ::SendDlgItemMessageA(m_hWnd, 104, CB_GETLBTEXTLEN, WPARAM(port), 0) < LRESULT(sizeof text)) {
      ::SendDlgItemMessageA(m_hWnd, 104, CB_GETLBTEXT, WPARAM(port), LPARAM(text));
      SetPascal(modem.port, sizeof modem.port, text);
    }
  }

 private:
  void Show() {
    const ModemSettings& modem = Model().modem;
    for (int i = 0; i < 3; ++i) ::SetDlgItemTextA(m_hWnd, 100 + i, PascalText(modem.texts[i]).c_str());
    ::SendDlgItemMessageA(m_hWnd, 104, CB_SETCURSEL, WPARAM(ModemPortItem(PascalText(modem.port)) - 1), 0);
    ::SendDlgItemMessageA(m_hWnd, 106, CB_SETCURSEL, WPARAM(ModemSpeedItem(modem.speed) - 1), 0);
  }
};

// Dialing: four locations, each with a prefix and four search texts with
// their replacements. Choosing another location keeps what was typed for
// the one shown and makes the new one current.
class CPhonePrefPage : public CAppPrefPage {
 public:
  CPhonePrefPage() : CAppPrefPage(kDialingPage, kPageDialing) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 101 && HIWORD(wParam) == CBN_SELCHANGE) {
      int chosen = int(::SendDlgItemMessageA(m_hWnd, 101, CB_GETCURSEL, 0, 0));
      if (chosen >= 0 && chosen < int(Model().locations.size()) && chosen != Model().currentLocation) {
        StoreShown();
        Model().currentLocation = int16_t(chosen);
        Show();
      }
      return TRUE;
    }
    return CAppPrefPage::OnCommand(wParam, lParam);
  }
  void Load() override {
    FillFromMenu(m_hWnd, 101, kLocationsMenu);
    for (int id = 102; id <= 110; ++id) ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, kDialingTextMax, 0);
    if (Model().currentLocation < 0 || Model().currentLocation >= int16_t(Model().locations.size()))
      Model().currentLocation = 1;
    Show();
  }
  void Save(CDataExchange*) override { StoreShown(); }

 private:
  static constexpr size_t kDialingTextMax = sizeof(DialingLocation::prefix) - 1;
  DialingLocation& Shown() { return Model().locations[size_t(Model().currentLocation)]; }
  void Show() {
    ::SendDlgItemMessageA(m_hWnd, 101, CB_SETCURSEL, WPARAM(Model().currentLocation), 0);
    DialingLocation& location = Shown();
    ::SetDlgItemTextA(m_hWnd, 110, PascalText(location.prefix).c_str());
    for (int i = 0; i < 4; ++i) {
      ::SetDlgItemTextA(m_hWnd, 106 + i, PascalText(location.search[i]).c_str());
      ::SetDlgItemTextA(m_hWnd, 102 + i, PascalText(location.replace[i]).c_str());
    }
  }
  void StoreShown() {
    DialingLocation& location = Shown();
    SetPascal(location.prefix, sizeof location.prefix, ItemText(110));
    for (int i = 0; i < 4; ++i) {
      SetPascal(location.search[i], sizeof location.search[i], ItemText(106 + i));
      SetPascal(location.replace[i], sizeof location.replace[i], ItemText(102 + i));
    }
  }
};

// Plug-ins: one checked row per loaded plug-in; a check enables or disables
// the plug-in at once (a click on its mark, a double click or Space). The selected plug-in's description shows below the
// list; Configure is offered for a checked plug-in that can be configured.
// Saving rebuilds the list of disabled identifiers.
class CPlugInPrefPage : public CAppPrefPage {
 public:
  CPlugInPrefPage() : CAppPrefPage(kPlugInPage, kPagePlugIns) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A double click on a row's mark has changed the check at each click already.
    if (LOWORD(wParam) == 100 && HIWORD(wParam) == LBN_DBLCLK && !markDoubleClicked_) CheckChanged();
    if (LOWORD(wParam) == 100 && HIWORD(wParam) == LBN_SELCHANGE) SelectionChanged();
    if (LOWORD(wParam) == kConfigureButton && HIWORD(wParam) == BN_CLICKED) Configure();
    return CAppPrefPage::OnCommand(wParam, lParam);
  }
  // The list asks for every key: Space changes the selected row's check as a
  // double click does, so the page works from the keyboard alone; any other
  // key does what it does in a list (-1). The space's character, which the
  // list also asks about, does nothing more (-2): the default answer, 0,
  // would move the selection to the first row.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_DESTROY) ::RemoveWindowSubclass(::GetDlgItem(m_hWnd, 100), &ListClicks, kListClicksSubclass);
    if (message == WM_VKEYTOITEM || message == WM_CHARTOITEM) {
      const bool space = LOWORD(wParam) == (message == WM_VKEYTOITEM ? VK_SPACE : ' ');
      if (space && message == WM_VKEYTOITEM) CheckChanged();
      if (result) *result = space ? -2 : -1;
      return TRUE;
    }
    return CAppPrefPage::OnWndMsg(message, wParam, lParam, result);
  }
  void Load() override {
    HWND list = ::GetDlgItem(m_hWnd, 100);
    ::SetWindowSubclass(list, &ListClicks, kListClicksSubclass, DWORD_PTR(this));
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < Model().plugInCount; ++i)
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(Sheet().host.PlugInName(i).c_str()));
    fChecks.assign(size_t(Model().plugInCount), false);
    for (int32_t i = 0; i < Model().plugInCount; ++i) {
      fChecks[size_t(i)] = Sheet().host.PlugInEnabled(i);
      SetRowCheck(i, fChecks[size_t(i)]);
    }
    SelectionChanged();
  }
  void Save(CDataExchange*) override {
    std::string disabled;
    for (int32_t i = 0; i < Model().plugInCount; ++i)
      if (!fChecks[size_t(i)]) disabled += Sheet().host.PlugInIdentifier(i).substr(0, 4);
    Model().disabledPlugIns = disabled;
  }

 private:
  // Rows show their check as a leading mark; a double click or Space changes it.
  void SetRowCheck(int32_t row, bool on) {
    HWND list = ::GetDlgItem(m_hWnd, 100);
    std::string text = (on ? "[x] " : "[ ] ") + Sheet().host.PlugInName(row);
    ::SendMessageA(list, LB_DELETESTRING, WPARAM(row), 0);
    ::SendMessageA(list, LB_INSERTSTRING, WPARAM(row), LPARAM(text.c_str()));
  }
  void CheckChanged() {
    int32_t row = int32_t(::SendDlgItemMessageA(m_hWnd, 100, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= Model().plugInCount) return;
    bool wanted = !fChecks[size_t(row)];
    if (!Sheet().host.EnablePlugIn(row, wanted)) {
      Sheet().host.ShowPlugInRefused(Sheet().host.PlugInName(row));
      wanted = Sheet().host.PlugInEnabled(row);
    }
    fChecks[size_t(row)] = wanted;
    SetRowCheck(row, wanted);
    ::SendDlgItemMessageA(m_hWnd, 100, LB_SETCURSEL, WPARAM(row), 0);
    SelectionChanged();
  }
  int32_t SelectedRow() const {
    const int32_t row = int32_t(::SendDlgItemMessageA(m_hWnd, 100, LB_GETCURSEL, 0, 0));
    return row >= 0 && row < Model().plugInCount ? row : -1;
  }
  bool MayConfigure(int32_t row) const {
    return row >= 0 && fChecks[size_t(row)] && Sheet().host.PlugInConfigurable(row);
  }
  void SelectionChanged() {
    const int32_t row = SelectedRow();
    ::SetDlgItemTextA(m_hWnd, 101, row >= 0 ? Sheet().host.PlugInDescription(row).c_str() : "");
    Enable(kConfigureButton, MayConfigure(row));
  }
  void Configure() {
    const int32_t row = SelectedRow();
    if (MayConfigure(row) && Sheet().host.PlugInEnabled(row)) Sheet().host.ConfigurePlugIn(row, Model().document);
  }
  // A click on a row's mark ("[x] ") changes its check, as a click on a
  // check box does; a click on its name only selects the row. The list
  // selects the row first, so the check changed is the clicked row's.
  static LRESULT CALLBACK ListClicks(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) return ::DefSubclassProc(list, message, wParam, lParam);
    auto* page = reinterpret_cast<CPlugInPrefPage*>(data);
    const LRESULT hit = ::SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
    const bool onMark = HIWORD(hit) == 0 && int(short(LOWORD(lParam))) < MarkWidth(list);
    page->markDoubleClicked_ = onMark && message == WM_LBUTTONDBLCLK;
    const LRESULT result = ::DefSubclassProc(list, message, wParam, lParam);
    page->markDoubleClicked_ = false;
    if (onMark && page->SelectedRow() == int32_t(LOWORD(hit))) page->CheckChanged();
    return result;
  }
  // The width of a row's mark in the list's font, with the row's margin.
  static int MarkWidth(HWND list) {
    HDC dc = ::GetDC(list);
    if (!dc) return 0;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0));
    HGDIOBJ before = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size{};
    const bool measured = ::GetTextExtentPoint32A(dc, "[x]", 3, &size) != FALSE;
    if (before) ::SelectObject(dc, before);
    ::ReleaseDC(list, dc);
    return measured ? int(size.cx) + 3 : 0;
  }
  static constexpr int kConfigureButton = 102;
  static constexpr UINT_PTR kListClicksSubclass = 51171;
  std::vector<bool> fChecks;
  bool markDoubleClicked_ = false;
};

}  // namespace

void RunAppPreferences(PreferenceStore& store, PreferencesSheetHost& host, void* document, uint32_t pageMask) {
  AppPreferencesModel model(store, host);
  model.Build(gAppPreferences, gRecentFilesShown, pageMask, document);
  SheetModel sheetModel(model, store, host);
  XString title;
  XGetIndString(title, kSheetTitles, 0, true);
  CQVPropertySheet sheet(title.Pascal(), &sheetModel, nullptr);
  CAppGeneralPrefPage general;
  CLayoutPrefPage layout;
  CMemoryPrefPage memory;
  CModemPrefPage modem;
  CPhonePrefPage dialing;
  CPlugInPrefPage plugIns;
  CQVPropertyPage* pages[] = {&general, &layout, &memory, &modem, &dialing, &plugIns};
  const uint32_t bits[] = {kPageGeneral, kPageLayout, kPageMemory, kPageModem, kPageDialing, kPagePlugIns};
  for (int i = 0; i < 6; ++i)
    if (model.pages & bits[i]) sheet.AddPage(pages[i]);
  std::string cacheText = std::to_string(host.CurrentCacheSizeKB());
  unsigned char cache[16] = {uint8_t(cacheText.size())};
  std::memcpy(cache + 1, cacheText.data(), cacheText.size());
  memory.SetParamTexts(cache, nullptr, nullptr, nullptr);
  memory.SetSubstitution(1);
  if (sheet.DoModal() == IDOK) {
    uint32_t changed = model.dirty;
    model.Apply();
    if (changed & (kPageGeneral | kPageLayout | kPageMemory)) {
      uint16_t previous = gAppPreferences.flags;
      gAppPreferences = model.working;
      gRecentFilesShown = model.workingRecent;
      host.PreferencesReplaced(previous);
    }
    if (document != nullptr) host.RedrawDocument(document);
  } else {
    for (int32_t i = 0; i < model.plugInCount; ++i)
      if (host.PlugInEnabled(i) != (model.plugInEnabled[size_t(i)] != 0))
        host.EnablePlugIn(i, model.plugInEnabled[size_t(i)] != 0);
    if (host.ScriptRunning()) host.ShowErrorAlert(1);
  }
}

}  // namespace tabulo::shell

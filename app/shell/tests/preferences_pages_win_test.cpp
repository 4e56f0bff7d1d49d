// The Modem and Dialing pages of the application preferences sheet under
// Wine, run directly (the Preferences command does not offer them), over
// the resource library's names and an in-memory registry section:
//  - the Modem page shows the stored texts, the port by its digit and the
//    speed as the first item not below it; OK stores the edited texts, the
//    chosen speed and port, and nothing of the Dialing page;
//  - its Defaults button puts the library's defaults back; Cancel writes
//    nothing;
//  - the Dialing page opens on the current location, keeps what was typed
//    for a location when another is chosen, and OK stores every location's
//    texts and the new current location's name;
//  - the Plug-ins page lists the plug-ins with their checks, shows the
//    selected one's description, offers Configure only for a checked
//    plug-in that can be configured (which then gets the sheet's document),
//    switches plug-ins at a click on the row's mark (not on its name), a
//    double click or Space (a refusal keeps the check and
//    names the plug-in) and OK stores the unchecked identifiers.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app_preferences_sheet.h"
#include "dialog_script.h"
#include "memory_preference_values.h"
#include "qv_dialog.h"
#include "registry_preference_store.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::shell {
namespace {

using namespace dialog_script;

XRegistry gUnusedRegistry;

// Names and defaults from the resource library; values in memory.
class MemoryRegistryStore : public MemoryPreferenceValues<RegistryPreferenceStore> {
 public:
  MemoryRegistryStore() : MemoryPreferenceValues(gUnusedRegistry) {}
};

class QuietHost : public PreferencesSheetHost {
 public:
  uint32_t PaletteChoice() override { return 1; }
  void SetPaletteToUse(uint32_t) override {}
  void SetFlushTicks(int32_t) override {}
  int32_t PlugInCount() override { return 0; }
  bool PlugInEnabled(int32_t) override { return false; }
  int32_t CurrentCacheSizeKB() override { return 512; }
  bool EnablePlugIn(int32_t, bool) override { return false; }
  std::string PlugInName(int32_t) override { return std::string(); }
  std::string PlugInIdentifier(int32_t) override { return std::string(); }
  void PreferencesReplaced(uint16_t) override {}
  void RedrawDocument(void*) override {}
  bool ScriptRunning() override { return false; }
  void ShowErrorAlert(int16_t code) override { alerts.push_back(code); }
  void ShowPlugInRefused(const std::string&) override {}
  std::vector<int16_t> alerts;
};

// Three plug-ins: Alpha (on, configurable), Beta (on, not configurable),
// Gamma (off, refuses to be switched on).
class PlugInsHost : public QuietHost {
 public:
  struct PlugIn {
    std::string name, id, description;
    bool enabled, configurable, refuses;
  };
  std::vector<PlugIn> plugIns{{"Alpha", "ALFA", "Talks to the web", true, true, false},
                              {"Beta", "BETA", "Counts words", true, false, false},
                              {"Gamma", "GAMA", "Never starts", false, true, true}};
  std::vector<std::string> calls;
  int32_t PlugInCount() override { return int32_t(plugIns.size()); }
  bool PlugInEnabled(int32_t index) override { return plugIns[size_t(index)].enabled; }
  bool EnablePlugIn(int32_t index, bool on) override {
    PlugIn& plugIn = plugIns[size_t(index)];
    calls.push_back(std::string(on ? "on " : "off ") + plugIn.name);
    if (plugIn.refuses) return false;
    plugIn.enabled = on;
    return true;
  }
  std::string PlugInName(int32_t index) override { return plugIns[size_t(index)].name; }
  std::string PlugInIdentifier(int32_t index) override { return plugIns[size_t(index)].id; }
  std::string PlugInDescription(int32_t index) override { return plugIns[size_t(index)].description; }
  bool PlugInConfigurable(int32_t index) override { return plugIns[size_t(index)].configurable; }
  void ConfigurePlugIn(int32_t index, void* document) override {
    calls.push_back("configure " + plugIns[size_t(index)].name + (document ? " with the document" : ""));
  }
  void ShowPlugInRefused(const std::string& name) override { calls.push_back("refused " + name); }
};

const char kPrefs[] = "Preferences\\";

// The sheet once its page showing `item` is in front.
HWND SheetPage(int item) {
  HWND sheet = FindDialog("Preferences", IDOK);
  if (sheet == nullptr) return nullptr;
  HWND page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  return page != nullptr && ::GetDlgItem(page, item) != nullptr ? page : nullptr;
}
void PressSheet(HWND page, int button) {
  ::PostMessageA(::GetParent(page), PSM_PRESSBUTTON, WPARAM(button), 0);
}

class PreferencePages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(GetModalDialogCount(), 0);
  }
  MemoryRegistryStore store;
  QuietHost host;
};

TEST_F(PreferencePages, ModemPageShowsStoredValuesAndStoresTheEditedOnes) {
  store.texts[std::string(kPrefs) + "Modem Setup"] = "AT&F";
  store.texts[std::string(kPrefs) + "Modem Port"] = "COM3";
  store.numbers[std::string(kPrefs) + "Modem Speed"] = 9601;
  std::vector<std::string> shown, ports, speeds;
  {
    Script script{[&] {
      HWND page = SheetPage(106);
      if (page == nullptr) return false;
      ports = ComboRows(page, 104);
      speeds = ComboRows(page, 106);
      shown = {ItemText(page, 100), ItemText(page, 101), ItemText(page, 102), ComboChoice(page, 104),
               ComboChoice(page, 106)};
      Type(page, 101, "ATX4DT");
      ChooseCombo(page, 106, 5);  // 2400
      ChooseCombo(page, 104, 0);  // COM1
      PressSheet(page, PSBTN_OK);
      return true;
    }};
    RunAppPreferences(store, host, nullptr, kPageModem | kPageDialing);
  }
  EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(speeds, (std::vector<std::string>{"300", "600", "900", "1200", "1800", "2400", "4800", "9600", "14400",
                                              "19200", "28800"}));
  // Dial and hang-up from the library's defaults; 9601 shows as 14400.
  EXPECT_EQ(shown, (std::vector<std::string>{"AT&F", "ATDT", "ATH", "COM3", "14400"}));
  EXPECT_EQ(store.writes, (std::vector<std::string>{"Modem Setup=AT&F", "Modem Dial=ATX4DT", "Modem Hang Up=ATH",
                                                    "Modem Port=COM1", "Modem Speed=2400"}));
  EXPECT_TRUE(host.alerts.empty());
}

TEST_F(PreferencePages, ModemDefaultsButtonShowsTheLibrarysDefaultsAndCancelWritesNothing) {
  store.texts[std::string(kPrefs) + "Modem Setup"] = "AT&F";
  store.texts[std::string(kPrefs) + "Modem Dial"] = "ATDP";
  store.texts[std::string(kPrefs) + "Modem Port"] = "COM9";
  store.numbers[std::string(kPrefs) + "Modem Speed"] = 40000;
  std::vector<std::string> before, after;
  HWND modemPage = nullptr;
  {
    Script script{[&] {
                    modemPage = SheetPage(107);
                    if (modemPage == nullptr) return false;
                    before = {ItemText(modemPage, 100), ItemText(modemPage, 101), ComboChoice(modemPage, 104),
                              ComboChoice(modemPage, 106)};
                    Post(modemPage, 107);
                    return true;
                  },
                  [&] {
                    if (ItemText(modemPage, 100) != "ATZ") return false;
                    after = {ItemText(modemPage, 100), ItemText(modemPage, 101), ItemText(modemPage, 102),
                             ComboChoice(modemPage, 104), ComboChoice(modemPage, 106)};
                    PressSheet(modemPage, PSBTN_CANCEL);
                    return true;
                  }};
    RunAppPreferences(store, host, nullptr, kPageModem);
  }
  // A port without a digit up to 4 shows item 1; a speed above all, the last.
  EXPECT_EQ(before, (std::vector<std::string>{"AT&F", "ATDP", "COM1", "28800"}));
  EXPECT_EQ(after, (std::vector<std::string>{"ATZ", "ATDT", "ATH", "COM2", "2400"}));
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(PreferencePages, DialingPageKeepsEachLocationsTextsAndStoresTheCurrentOne) {
  const std::string p = kPrefs;
  store.texts[p + "Current Location"] = "Office";
  store.texts[p + "Location 2 Search"] = "9|1";
  store.texts[p + "Location 2 Replace"] = "|001";
  store.texts[p + "Location 2 Prefix"] = "*7";
  store.texts[p + "Location 3 Search"] = "0033";
  store.texts[p + "Location 3 Prefix"] = "#31";
  std::vector<std::string> locations, office, travel, officeAgain;
  HWND dialingPage = nullptr;
  {
    Script script{[&] {
                    dialingPage = SheetPage(110);
                    if (dialingPage == nullptr) return false;
                    locations = ComboRows(dialingPage, 101);
                    office = {ComboChoice(dialingPage, 101), ItemText(dialingPage, 110), ItemText(dialingPage, 106),
                              ItemText(dialingPage, 107), ItemText(dialingPage, 102), ItemText(dialingPage, 103)};
                    Type(dialingPage, 108, "0044");
                    Type(dialingPage, 104, "+44");
                    ChooseCombo(dialingPage, 101, 2);  // Travel
                    travel = {ComboChoice(dialingPage, 101), ItemText(dialingPage, 110), ItemText(dialingPage, 106),
                              ItemText(dialingPage, 108), ItemText(dialingPage, 104)};
                    Type(dialingPage, 110, "#31#");
                    ChooseCombo(dialingPage, 101, 1);  // back to Office: its typing was kept
                    officeAgain = {ItemText(dialingPage, 108), ItemText(dialingPage, 104), ItemText(dialingPage, 110)};
                    ChooseCombo(dialingPage, 101, 2);
                    PressSheet(dialingPage, PSBTN_OK);
                    return true;
                  }};
    RunAppPreferences(store, host, nullptr, kPageDialing);
  }
  EXPECT_EQ(locations, (std::vector<std::string>{"Home", "Office", "Travel", "Other"}));
  EXPECT_EQ(office, (std::vector<std::string>{"Office", "*7", "9", "1", "", "001"}));
  EXPECT_EQ(travel, (std::vector<std::string>{"Travel", "#31", "0033", "", ""}));
  EXPECT_EQ(officeAgain, (std::vector<std::string>{"0044", "+44", "*7"}));
  EXPECT_EQ(store.texts[p + "Location 2 Search"], "9|1|0044|");
  EXPECT_EQ(store.texts[p + "Location 2 Replace"], "|001|+44|");
  EXPECT_EQ(store.texts[p + "Location 2 Prefix"], "*7");
  EXPECT_EQ(store.texts[p + "Location 3 Search"], "0033|||");
  EXPECT_EQ(store.texts[p + "Location 3 Prefix"], "#31#");
  EXPECT_EQ(store.texts[p + "Current Location"], "Travel");
  // Only the Dialing page was in the sheet: none of the modem's values is written.
  for (const std::string& write : store.writes) EXPECT_EQ(write.rfind("Modem", 0), std::string::npos) << write;
  EXPECT_EQ(store.writes.size(), 13u);  // four locations of three values, and the current one's name
}

TEST_F(PreferencePages, PlugInsPageListsDescribesConfiguresAndSwitchesPlugIns) {
  PlugInsHost plugIns;
  int document = 0;
  std::vector<std::string> rows, afterSwitching;
  std::vector<std::string> described;
  std::vector<bool> configurable;
  HWND page = nullptr;
  int rowAfterDown = -1;
  bool spaceKeptRow = true;  // the switched row stays selected
  auto select = [&](int row) {
    Choose(page, 100, row);
    described.push_back(ItemText(page, 101));
    configurable.push_back(Enabled(page, 102));
  };
  auto doubleClick = [&](int row) {
    ::SendDlgItemMessageA(page, 100, LB_SETCURSEL, WPARAM(row), 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(100, LBN_DBLCLK), LPARAM(::GetDlgItem(page, 100)));
  };
  // A click in the list's row at `x` pixels from the row's left (its mark
  // at 2, its name further right), as the mouse sends it.
  auto click = [&](int row, int x, bool twice = false) {
    HWND list = ::GetDlgItem(page, 100);
    RECT r{};
    ::SendMessageA(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
    const LPARAM at = MAKELPARAM(r.left + x, (r.top + r.bottom) / 2);
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
    if (!twice) return;
    ::SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageA(list, WM_LBUTTONUP, 0, at);
  };
  // Space in the list, as the list's key handling sends it to the page.
  auto space = [&](int row) {
    ::SendDlgItemMessageA(page, 100, LB_SETCURSEL, WPARAM(row), 0);
    ::SendDlgItemMessageA(page, 100, WM_KEYDOWN, VK_SPACE, 0);
    ::SendDlgItemMessageA(page, 100, WM_CHAR, ' ', 0);
    spaceKeptRow = spaceKeptRow && ::SendDlgItemMessageA(page, 100, LB_GETCURSEL, 0, 0) == row;
  };
  {
    Script script{[&] {
                    page = SheetPage(102);
                    if (page == nullptr) return false;
                    rows = Rows(page, 100);
                    described.push_back(ItemText(page, 101));  // nothing selected
                    configurable.push_back(Enabled(page, 102));
                    select(0);
                    Post(page, 102);
                    return true;
                  },
                  [&] {
                    select(1);
                    select(2);  // configurable, but switched off
                    doubleClick(2);  // refused: stays off
                    doubleClick(1);  // Beta off
                    space(1);  // Beta on from the keyboard
                    space(1);  // and off again
                    click(1, 2);  // Beta on by its mark
                    click(0, 60);  // Alpha's name: selected only
                    click(1, 2, true);  // Beta's mark twice: off and on
                    click(1, 2);  // and off
                    // Other keys still move in the list.
                    ::SendDlgItemMessageA(page, 100, WM_KEYDOWN, VK_DOWN, 0);
                    rowAfterDown = int(::SendDlgItemMessageA(page, 100, LB_GETCURSEL, 0, 0));
                    afterSwitching = Rows(page, 100);
                    configurable.push_back(Enabled(page, 102));
                    PressSheet(page, PSBTN_OK);
                    return true;
                  }};
    RunAppPreferences(store, plugIns, &document, kPagePlugIns);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"[x] Alpha", "[x] Beta", "[ ] Gamma"}));
  EXPECT_EQ(described, (std::vector<std::string>{"", "Talks to the web", "Counts words", "Never starts"}));
  EXPECT_EQ(configurable, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(plugIns.calls, (std::vector<std::string>{"configure Alpha with the document", "on Gamma",
                                                     "refused Gamma", "off Beta", "on Beta",
                                                     "off Beta", "on Beta", "off Beta", "on Beta",
                                                     "off Beta"}));
  EXPECT_EQ(rowAfterDown, 2);
  EXPECT_TRUE(spaceKeptRow);
  EXPECT_EQ(afterSwitching, (std::vector<std::string>{"[x] Alpha", "[ ] Beta", "[ ] Gamma"}));
  ASSERT_EQ(store.writes.size(), 1u);
  const std::string& write = store.writes.front();
  EXPECT_EQ(write.substr(write.find('=') + 1), "BETAGAMA");
}

}  // namespace
}  // namespace tabulo::shell

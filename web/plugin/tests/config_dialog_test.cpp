// The configuration dialog in the test program on the display: its controls
// filled from the stored settings and the Web folder beside the plug-in's
// folder, the switches that enable the password and address fields and the
// built-in homepage entry, the refused port, password and address list with
// their alerts, the values stored in the registry on OK and nothing on
// Cancel; and the Web Security Disabled dialog shown once.
#include <set>
#include <string>
#include <vector>

#include "admin_password.h"
#include "config_dialog.h"
#include "config_dialog_ids.h"
#include "dialog_script.h"
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

using dialog_script::Enabled;
using dialog_script::ItemText;
using dialog_script::Script;
using dialog_script::Toggle;
using dialog_script::Type;

// Drives the configuration dialog the way a user would and checks what the registry holds
// afterwards. Each test lists its steps in a Script before it calls ShowConfigDialog, because that
// call does not return until the dialog closes. OnDialog and AlertSays build the steps; a step
// returns false while its window is not there yet and true once it has done its work. The combo
// and alert helpers read the controls, and Stored turns registry values into text for comparison.
constexpr char kTitle[] = "Web Adjunct Configuration";

bool IsChecked(HWND dialog, int item) { return ::IsDlgButtonChecked(dialog, item) == BST_CHECKED; }

std::vector<std::string> ComboRows(HWND dialog, int item) {
  std::vector<std::string> rows;
  const int count = int(::SendDlgItemMessageA(dialog, item, CB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char text[300] = {};
    ::SendDlgItemMessageA(dialog, item, CB_GETLBTEXT, WPARAM(row), LPARAM(text));
    rows.push_back(text);
  }
  return rows;
}

std::string ComboSelection(HWND dialog, int item) {
  const std::vector<std::string> rows = ComboRows(dialog, item);
  const int row = int(::SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when no row is chosen; the range test turns that into "(none)".
  return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : std::string("(none)");
}

// The texts of an alert's static items, joined by '|'.
std::string AlertText(HWND alert) {
  std::string text;
  ::EnumChildWindows(
      alert,
      [](HWND child, LPARAM data) -> BOOL {
        char className[16] = {};
        ::GetClassNameA(child, className, sizeof className);
        const std::string label = dialog_script::Text(child);
        // Statics without text, such as an icon's, are skipped. Each text is followed by a bar, so
        // an alert with a single text reads "text|".
        if (std::string(className) == "Static" && !label.empty()) *reinterpret_cast<std::string*>(data) += label + "|";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

HWND Alert() {
  // #32770 is the window class of standard dialogs and message boxes. FindWindowA compares the
  // whole title, so the dialog called "Web Adjunct Configuration" does not match.
  HWND alert = ::FindWindowA("#32770", "Web Adjunct");
  return alert && ::IsWindowVisible(alert) ? alert : nullptr;
}

class ConfigDialogTest : public WebPluginTest {
 protected:
  void SetUp() override {
    WebPluginTest::SetUp();
    web_ = PluginWebFolder();
    // Clears what an interrupted run may have left; MakeWebFolder fails when the folder already
    // exists.
    RemoveWebFolder();
  }
  void TearDown() override {
    WebPluginTest::TearDown();
    RemoveWebFolder();
  }
  void MakeWebFolder() {
    ASSERT_TRUE(::CreateDirectoryA(web_.c_str(), nullptr)) << web_;
    // The two .htm files belong in the homepage list; the text file and the folder named like a
    // page are there to be left out.
    for (const char* page : {"a.htm", "b.htm", "notes.txt"}) std::ofstream(web_ + "\\" + page) << "<p>";
    ::CreateDirectoryA((web_ + "\\folder.htm").c_str(), nullptr);
  }
  // RemoveDirectoryA takes only empty folders, so the contents go first. Failures are ignored,
  // since a test may not have made the folder.
  void RemoveWebFolder() {
    for (const char* page : {"a.htm", "b.htm", "notes.txt"}) ::DeleteFileA((web_ + "\\" + page).c_str());
    ::RemoveDirectoryA((web_ + "\\folder.htm").c_str());
    ::RemoveDirectoryA(web_.c_str());
  }
  std::string Stored(const char* name) {
    DWORD type = 0;
    std::string bytes;
    if (!Query(name, &type, &bytes)) return "(missing)";
    if (type == REG_DWORD && bytes.size() == 4) return std::to_string(*reinterpret_cast<const DWORD*>(bytes.data()));
    return bytes.c_str();
  }
  // A step that waits for the dialog and runs `work` on it.
  static std::function<bool()> OnDialog(std::function<void(HWND)> work) {
    return [work] {
      HWND dialog = dialog_script::FindDialog(kTitle, kPortEdit);
      if (!dialog) return false;
      work(dialog);
      return true;
    };
  }
  // A step that waits for the configuration alert, checks its text and closes it.
  static std::function<bool()> AlertSays(std::string text) {
    return [text] {
      HWND alert = Alert();
      if (!alert) return false;
      // A wrong text is recorded, yet the alert is still closed; otherwise the dialog behind it
      // would stay blocked and the test would hang.
      EXPECT_EQ(AlertText(alert), text);
      ::PostMessageA(alert, WM_COMMAND, IDOK, 0);
      return true;
    };
  }
  std::string web_;
};

TEST_F(ConfigDialogTest, ShowsTheStoredSettingsAndStoresTheChangedOnes) {
  MakeWebFolder();
  // 20 stands for the access and information logs, as the first checks show. The values are set
  // before Start, so they are in place when the settings are read.
  SetNumber("Logging", 20);
  SetNumber("Port", 8080);
  SetNumber("RemoteAdmin", 2);
  SetText("FilterEnabled", "1");
  SetText("FilterAddress", "10.1.*");
  SetText("Homepage", "b.htm");
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  const std::string oldHash = application.settings.password;
  std::string finalPassword;
  {
    Script script({
        OnDialog([](HWND dialog) {
          EXPECT_TRUE(IsChecked(dialog, kAccessLogCheck));
          EXPECT_FALSE(IsChecked(dialog, kErrorLogCheck));
          EXPECT_TRUE(IsChecked(dialog, kInfoLogCheck));
          EXPECT_EQ(ItemText(dialog, kPortEdit), "8080");
          EXPECT_TRUE(IsChecked(dialog, kHostPrivilegesRadio));
          EXPECT_FALSE(Enabled(dialog, kWebSecurityRadio));  // the Web Security database is not open
          EXPECT_TRUE(IsChecked(dialog, kAdminPasswordRadio));
          EXPECT_TRUE(Enabled(dialog, kAdminPasswordEdit));
          EXPECT_EQ(ItemText(dialog, kAdminPasswordEdit), "");
          EXPECT_TRUE(IsChecked(dialog, kAutoPagesCheck));
          EXPECT_TRUE(IsChecked(dialog, kFilterCheck));
          EXPECT_EQ(ItemText(dialog, kFilterEdit), "10.1.*");
          std::vector<std::string> pages = ComboRows(dialog, kHomePageList);
          ASSERT_EQ(pages.size(), 3u);
          EXPECT_EQ(pages.back(), "(Built-in)");
          // The order of the files is left open, so they are compared as a set; just the built-in
          // entry has a fixed place, at the end.
          EXPECT_EQ(std::set<std::string>(pages.begin(), pages.end() - 1), (std::set<std::string>{"a.htm", "b.htm"}));
          EXPECT_EQ(ComboSelection(dialog, kHomePageList), "b.htm");
          EXPECT_EQ(ComboRows(dialog, kLanguageList), std::vector<std::string>{"English"});
          EXPECT_EQ(ComboSelection(dialog, kLanguageList), "English");
          // Automatic publishing off: no built-in entry, the chosen page kept.
          Toggle(dialog, kAutoPagesCheck);
          EXPECT_EQ(ComboRows(dialog, kHomePageList).size(), 2u);
          EXPECT_EQ(ComboSelection(dialog, kHomePageList), "b.htm");
          Toggle(dialog, kAutoPagesCheck);
          EXPECT_EQ(ComboRows(dialog, kHomePageList).back(), "(Built-in)");
          ::SendDlgItemMessageA(dialog, kHomePageList, CB_SETCURSEL, 2, 0);
          Toggle(dialog, kAutoPagesCheck);  // the built-in page gone: the first one
          EXPECT_EQ(ComboSelection(dialog, kHomePageList), pages[0]);
          // The switches that enable their fields.
          Toggle(dialog, kAdminDisabledRadio);
          EXPECT_FALSE(Enabled(dialog, kAdminPasswordEdit));
          EXPECT_FALSE(IsChecked(dialog, kAdminPasswordRadio));
          // Password goes back on, because the later steps type one and RemoteAdmin is expected to
          // stay 2.
          Toggle(dialog, kAdminPasswordRadio);
          EXPECT_TRUE(Enabled(dialog, kAdminPasswordEdit));
          Toggle(dialog, kFilterCheck);
          EXPECT_FALSE(Enabled(dialog, kFilterEdit));
          Toggle(dialog, kFilterCheck);
          EXPECT_TRUE(Enabled(dialog, kFilterEdit));
          // Refused values, one at a time.
          Type(dialog, kPortEdit, "0");
          dialog_script::Post(dialog, IDOK);
        }),
        AlertSays("Port number must be numeric and less than 65535.|"),
        OnDialog([](HWND dialog) {
          Type(dialog, kPortEdit, "65536");
          dialog_script::Post(dialog, IDOK);
        }),
        AlertSays("Port number must be numeric and less than 65535.|"),
        OnDialog([](HWND dialog) {
          Type(dialog, kPortEdit, "x80");
          dialog_script::Post(dialog, IDOK);
        }),
        AlertSays("Port number must be numeric and less than 65535.|"),
        OnDialog([](HWND dialog) {
          Type(dialog, kPortEdit, "65535");
          // One character over the limit of 31. The port typed above is now accepted, so the check
          // gets as far as the password.
          Type(dialog, kAdminPasswordEdit, std::string(32, 'p').c_str());
          dialog_script::Post(dialog, IDOK);
        }),
        AlertSays("Password must not exceed 31 characters in length.|"),
        OnDialog([](HWND dialog) {
          Type(dialog, kAdminPasswordEdit, "Open Sesame");
          // The first address is fine, the second has its star in the third part; one bad entry
          // refuses the whole list.
          Type(dialog, kFilterEdit, "5.5.5.*, 5.5.*.5");
          dialog_script::Post(dialog, IDOK);
        }),
        AlertSays("You must enter valid IP addresses, for example:\n5.5.5.5   or   5.5.5.5, 6.6.6.6   or   5.5.5.*|"),
        OnDialog([](HWND dialog) {
          // Still open, nothing stored yet.
          Type(dialog, kFilterEdit, "5.5.5.*, 6.6.6.6");
          Toggle(dialog, kFilterCheck);  // off: the list is stored all the same
          Toggle(dialog, kErrorLogCheck);
          // The access log goes off and the error log on: with the information log still on, 20
          // becomes 24.
          Toggle(dialog, kAccessLogCheck);
          dialog_script::Post(dialog, IDOK);
        }),
    });
    EXPECT_EQ(Stored("Port"), "8080");
    application.ShowConfigDialog();
  }
  EXPECT_EQ(Stored("Logging"), "24");  // error and information logs
  EXPECT_TRUE(FileExists(LogPath(1)));
  EXPECT_EQ(Stored("Port"), "65535");
  EXPECT_EQ(Stored("RemoteAdmin"), "2");
  EXPECT_EQ(Stored("FilterEnabled"), "0");
  EXPECT_EQ(Stored("FilterAddress"), "5.5.5.*, 6.6.6.6");
  EXPECT_EQ(Stored("QVProSecurity"), "1");
  EXPECT_EQ(Stored("Language"), "Z");
  // Automatic publishing was on and has been toggled three times, so it ends off. The homepage is
  // then whichever file the list put first, so the test just rules out the built-in entry.
  EXPECT_EQ(Stored("AutoPages"), "0");
  EXPECT_NE(Stored("Homepage"), "(Built-in)");
  const std::string hash = Stored("Password");
  EXPECT_NE(hash, oldHash);
  EXPECT_EQ(hash.find("esame"), std::string::npos);
  // Typed as "Open Sesame" and accepted in lower case: letter case does not count.
  EXPECT_TRUE(VerifyAdminPassword(hash, "open sesame"));
  EXPECT_FALSE(VerifyAdminPassword(hash, std::string(32, 'p')));
}

TEST_F(ConfigDialogTest, CancelStoresNothingAndAnEmptyPasswordKeepsTheStoredOne) {
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  ASSERT_TRUE(application.SetAdminPassword("first"));
  application.settings.remoteAdmin = 2;
  application.WriteSettings();
  const std::string hash = Stored("Password");
  {
    Script script({OnDialog([](HWND dialog) {
      EXPECT_EQ(ComboSelection(dialog, kHomePageList), "(Built-in)");  // no Web folder: the built-in page only
      Type(dialog, kPortEdit, "81");
      Toggle(dialog, kAccessLogCheck);
      dialog_script::Post(dialog, IDCANCEL);
    })});
    application.ShowConfigDialog();
  }
  EXPECT_EQ(Stored("Port"), "80");
  EXPECT_EQ(Stored("Logging"), "0");
  EXPECT_FALSE(FileExists(LogPath(0)));
  {
    Script script({OnDialog([](HWND dialog) {
      EXPECT_TRUE(IsChecked(dialog, kAdminPasswordRadio));
      Type(dialog, kPortEdit, "81");
      dialog_script::Post(dialog, IDOK);
    })});
    application.ShowConfigDialog();
  }
  EXPECT_EQ(Stored("Port"), "81");
  // An unchanged text shows that the password was not hashed again: a fresh salt is drawn each
  // time, so even the same password would give another text.
  EXPECT_EQ(Stored("Password"), hash);
  EXPECT_EQ(Stored("Homepage"), "(Built-in)");
}

TEST_F(ConfigDialogTest, TheWebSecurityDatabaseCanBeChosenOnlyWhileItIsOpen) {
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  std::vector<std::string> asked;
  application.isDatabaseOpen = [&asked](const std::string& name) {
    asked.push_back(name);
    return true;
  };
  {
    Script script({OnDialog([](HWND dialog) {
      EXPECT_TRUE(Enabled(dialog, kWebSecurityRadio));
      Toggle(dialog, kWebSecurityRadio);
      EXPECT_FALSE(IsChecked(dialog, kHostPrivilegesRadio));
      dialog_script::Post(dialog, IDOK);
    })});
    application.ShowConfigDialog();
  }
  EXPECT_EQ(asked, std::vector<std::string>{"Web Security.tq5"});
  EXPECT_EQ(Stored("QVProSecurity"), "0");
  EXPECT_FALSE(application.settings.hostPrivileges);
  // The switch shows the Web Security Disabled dialog once; its second
  // button goes back to the host's privileges for this run only.
  {
    // OnDialog looks for the configuration dialog's title, so this dialog needs a step of its own.
    Script script({[] {
      HWND dialog = dialog_script::FindDialog("Web Security Disabled", kUseHostPrivilegesButton);
      if (!dialog) return false;
      dialog_script::Post(dialog, kUseHostPrivilegesButton);
      return true;
    }});
    application.ShowSecurityDisabledDialog();
  }
  EXPECT_TRUE(application.settings.hostPrivileges);
  // The registry still asks for Web Security, so the next start would read that choice again.
  EXPECT_EQ(Stored("QVProSecurity"), "0");
  // No script is left to close a dialog, so a second showing would hold the test here.
  application.ShowSecurityDisabledDialog();  // shown once: returns at once
}

}  // namespace
}  // namespace tabulo::web::testing

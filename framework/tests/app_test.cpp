// The application object: registry root and data folder from the resource
// library's strings, the main frame from resource 1, run-time classes by
// name, status output, shared data and the system environment record.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"
#include "xresource.h"

namespace {

// Runs XApp, the run-time class lookup, the shared data and XSysEnv against the real registry,
// disk and window system. This constant is initialised before the tests start, so the desktop call
// comes ahead of the windows they make. AppTest installs the resource library and holds the XApp;
// the tests outside it need no application object. Several tests change state that outlives them,
// such as registry keys, the data folder or the message queue, and put it back themselves.
const bool gOwnDesktop = TabuloUseOwnDesktop();

// GoogleTest builds a new fixture for each test, so no test sees an app initialised by another. A
// failed assertion in SetUp skips the test body.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UseResourceLibrary()); }
  XApp app;
};

std::string AppDataPath() {
  char buffer[MAX_PATH];
  EXPECT_EQ(::SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buffer), S_OK);
  return buffer;
}

TEST_F(AppTest, InitApplicationRootsTheRegistryAtTheThreeStrings) {
  EXPECT_TRUE(app.InitApplication());
  // The root ends in a backslash, so section names can be appended directly.
  EXPECT_STREQ(app.GetRegistry().GetRoot(), "Software\\Tabulo\\Tabulo Pro\\5.0\\");
  EXPECT_EQ(XGetApp(), &app);
  EXPECT_EQ(XGetAppRegistry(), &app.GetRegistry());
}

TEST_F(AppTest, AppRegStringCallbackReadsBelowTheApplicationRoot) {
  ASSERT_TRUE(app.InitApplication());
  app.GetRegistry().Write("Tests", "Sound", "30,11025,2048,4");
  char buffer[32];
  // The result is the text length without its NUL: "30,11025,2048,4" has 15 characters.
  EXPECT_EQ(XRegistry::GetAppRegString("Tests", "Sound", "", buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "30,11025,2048,4");
  CWinRegKey root;
  ASSERT_EQ(root.Open(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0"), ERROR_SUCCESS);
  // The key was written to the user's real registry and would otherwise remain after the run.
  root.RecurseDeleteKey("Tests");
}

TEST_F(AppTest, DataFolderIsMadeOnceAndThenCached) {
  std::string base = AppDataPath();
  std::string expected = base + "\\Tabulo\\Tabulo Pro\\5.0\\";
  // The program run in the same prefix keeps its files there (the font
  // preview cache): they are set aside while the folder is made afresh.
  struct SetAside {
    // Members are initialised in declaration order, which the constructor relies on: aside is
    // built from folder, and moved needs both.
    std::string folder, aside;
    bool moved;
    // The trailing backslash is dropped so that the suffix extends the folder's own name instead
    // of naming something inside it.
    explicit SetAside(const std::string& path)
        : folder(path.substr(0, path.size() - 1)), aside(folder + " (set aside)"),
          moved(::MoveFileA(folder.c_str(), aside.c_str()) != 0) {}
    // Runs even when an assertion leaves the test early. The folder made by the test has to go
    // first, because the move back fails while its target name exists. RemoveDirectoryA removes
    // only an empty folder.
    ~SetAside() {
      if (!moved) return;
      ::RemoveDirectoryA(folder.c_str());
      ::MoveFileA(aside.c_str(), folder.c_str());
    }
  } setAside(expected);
  ::RemoveDirectoryA(expected.c_str());
  XCString folder = app.GetAppDataFolder();
  EXPECT_STREQ(folder, expected.c_str());
  DWORD attributes = ::GetFileAttributesA(expected.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // The second call does not look at the disk again.
  ASSERT_TRUE(::RemoveDirectoryA(expected.c_str()));
  EXPECT_STREQ(app.GetAppDataFolder(), expected.c_str());
  // The path came back although the folder is still gone, so the second call did not create it
  // again.
  EXPECT_EQ(::GetFileAttributesA(expected.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(AppTest, DataFolderCopiesAreCutToTheBuffer) {
  const XCString& folder = app.GetAppDataFolder();
  ASSERT_GT(folder.GetLength(), 10);
  char small[10];
  // The filler makes a missing terminator show up in the comparison below.
  std::memset(small, 'x', sizeof small);
  EXPECT_TRUE(XGetAppDataFolder(small, sizeof small));
  // Ten bytes hold 9 characters and the NUL.
  EXPECT_EQ(std::string(small), std::string(folder.Left(9)));
  unsigned char counted[10];
  EXPECT_TRUE(XGetAppDataFolder(counted, sizeof counted));
  // The unsigned char form begins with a length byte and also ends with a NUL, which leaves 10 - 2
  // = 8 characters for the path.
  EXPECT_EQ(counted[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(counted + 1), 8), std::string(folder.Left(8)));
  EXPECT_EQ(counted[9], '\0');
}

TEST_F(AppTest, AppFolderIsTheProgramsOwnFolder) {
  char moduleName[MAX_PATH];
  ::GetModuleFileNameA(nullptr, moduleName, sizeof moduleName);
  std::string expected(moduleName);
  // Erasing from one past the last backslash removes the file name and keeps the separator.
  expected.erase(expected.rfind('\\') + 1);
  XCString folder;
  EXPECT_TRUE(XGetAppFolder(folder, 0, 0));
  EXPECT_STREQ(folder, expected.c_str());
  EXPECT_FALSE(XGetAppFolder(folder, 1136, 0));  // no such sub-folder
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // failed call still left a path beginning with the program's folder.
  EXPECT_EQ(std::string(folder).rfind(expected, 0), 0u);
}

class StatusRecorder : public XStatusOutput {
 public:
  // The copy uses the given length and so does not depend on a terminating NUL.
  void DisplayMessage(const XString& text) override {
    shown.emplace_back(reinterpret_cast<const char*>(text.Text()), text.Length());
  }
  std::vector<std::string> shown;
};

TEST_F(AppTest, StatusMessagesGoToTheInstalledOutputOnly) {
  app.DisplayStatusMessage(XString("nobody listens"));
  StatusRecorder recorder;
  // SetStatusOutput returns the output it replaces, null at first. The recorder is a local that
  // dies before the fixture's app, so it is taken out again below.
  EXPECT_EQ(app.SetStatusOutput(&recorder), nullptr);
  app.DisplayStatusMessage(XString("Starting"));
  EXPECT_EQ(app.SetStatusOutput(nullptr), &recorder);
  app.DisplayStatusMessage(XString("after"));
  EXPECT_EQ(recorder.shown, std::vector<std::string>{"Starting"});
}

TEST_F(AppTest, MainFrameComesFromResourceOneAndQuitClosesIt) {
  ASSERT_TRUE(app.InitApplication());
  CWXMDIFrameWnd* frame = new CWXMDIFrameWnd;
  ASSERT_TRUE(app.LoadMainFrame(frame, 1));
  EXPECT_EQ(XGetMainWnd(), frame);
  EXPECT_EQ(app.GetMainFrameResourceID(), 1u);
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ(title, "Tabulo Pro");
  CMenu* bar = frame->GetMenu();
  ASSERT_NE(bar, nullptr);
  // The bar has the menus of menu resource 1 in the resource library.
  HMENU resourceBar = ::LoadMenuA(XLoadResourceLibrary(), MAKEINTRESOURCEA(1));
  ASSERT_NE(resourceBar, nullptr);
  EXPECT_GT(::GetMenuItemCount(resourceBar), 0);
  // The expected count is read from the resource itself, so editing the menu does not break the
  // test.
  EXPECT_EQ(static_cast<int>(bar->GetMenuItemCount()), ::GetMenuItemCount(resourceBar));
  ::DestroyMenu(resourceBar);
  EXPECT_NE(frame->m_hAccelTable, nullptr);
  EXPECT_NE(frame->m_hWndMDIClient, nullptr);
  CString prompt;
  frame->GetMessageString(ID_APP_EXIT, prompt);
  EXPECT_STREQ(prompt, "Exit");
  // The handle is saved because an MFC frame normally deletes itself along with its window; after
  // the command, frame must not be used.
  HWND hWnd = frame->m_hWnd;
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT);  // routed to XApp::OnAppQuit
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(XGetMainWnd(), nullptr);
  MSG msg;
  // Taking WM_QUIT off the queue also keeps it from ending a later message loop on this thread.
  EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // MFC frees temporary wrappers, such as the one from GetMenu, in idle processing, which does not
  // run here.
  AfxDeleteTemporaryObjects();
}

// Run-time classes by name.
class Shape : public CObject {
  DECLARE_SERIAL(Shape)
};
IMPLEMENT_SERIAL(Shape, CObject, 1)

CRuntimeClass gOtherShape = {"Shape", sizeof(CObject), 0xFFFF, nullptr, RUNTIME_CLASS(CObject), nullptr};
CRuntimeClass gMenuLike = {"XTestMenu", sizeof(CObject), 0xFFFF, nullptr, RUNTIME_CLASS(CObject), nullptr};
// gOtherShape shares its name with the MFC class Shape, which forces the lookup to choose between
// two records; gMenuLike has a name of its own.
XRTClassInfo gOtherShapeInfo = {&gOtherShape, nullptr};
XRTClassInfo gMenuLikeInfo = {&gMenuLike, nullptr};
// Both objects are constructed before the tests run, so the records are in place for the first
// lookup.
XRTClassInit gRegisterOtherShape(gOtherShapeInfo);
XRTClassInit gRegisterMenuLike(gMenuLikeInfo);

// Circle has no XRTClassInit object, so its lookup depends on the module's own MFC class list.
class Circle : public CObject {
  DECLARE_SERIAL(Circle)
};
IMPLEMENT_SERIAL(Circle, CObject, 1)

CRuntimeClass gLibraryClass = {"XLibraryOnly", sizeof(CObject), 0xFFFF, nullptr, RUNTIME_CLASS(CObject), nullptr};

TEST(RuntimeClassByName, ModuleAndExtensionLibraryListsAreSearched) {
  EXPECT_EQ(XFindRuntimeClass("Circle"), RUNTIME_CLASS(Circle));
  EXPECT_EQ(XFindRuntimeClass("XLibraryOnly"), nullptr);
  AFX_EXTENSION_MODULE module;
  ASSERT_TRUE(AfxInitExtensionModule(module, nullptr));
  // The class list is replaced after AfxInitExtensionModule, which fills in this field, and before
  // CDynLinkLibrary, whose constructor copies it.
  module.pFirstSharedClass = &gLibraryClass;
  CDynLinkLibrary* library = new CDynLinkLibrary(module);
  EXPECT_EQ(XFindRuntimeClass("XLibraryOnly"), &gLibraryClass);
  // Deleting the library object takes it off MFC's chain, so its classes can no longer be found.
  delete library;
  EXPECT_EQ(XFindRuntimeClass("XLibraryOnly"), nullptr);
}

TEST(RuntimeClassByName, RegisteredClassesComeBeforeTheModulesAndNamesAreExact) {
  // Addresses are compared, since both candidates have the same name and only the record's
  // identity tells them apart.
  EXPECT_EQ(XFindRuntimeClass("Shape"), &gOtherShape);
  EXPECT_EQ(XFindRuntimeClass("XTestMenu"), &gMenuLike);
  EXPECT_EQ(XFindRuntimeClass("xtestmenu"), nullptr);
  EXPECT_EQ(XFindRuntimeClass("Nothing"), nullptr);
}

// The count is kept outside the object so it can be read after deletion; the pointed-to int must
// outlive the object.
class CountedOwned : public XFrameworkOwned {
 public:
  explicit CountedOwned(int* deletions) : fDeletions(deletions) {}
  ~CountedOwned() override { ++*fDeletions; }
  int* fDeletions;
};

TEST_F(AppTest, SharedDataIsMadeOnFirstUseAndGoesAtExit) {
  // Discards anything left by earlier tests, so the null check starts from a known state.
  // XGetFrameworkGlobalsNA reports the data without creating it.
  XDestroyFrameworkGlobals();
  EXPECT_EQ(XGetFrameworkGlobalsNA(), nullptr);
  XFrameworkGlobals* globals = XGetFrameworkGlobals();
  ASSERT_NE(globals, nullptr);
  EXPECT_EQ(XGetFrameworkGlobals(), globals);
  int deletions = 0;
  globals->fMenuMap = new CountedOwned(&deletions);
  globals->fColorPalette = new CountedOwned(&deletions);
  app.ExitInstance();
  // Two owned objects and a count of 2: ExitInstance deletes them through the shared data.
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(XGetFrameworkGlobalsNA(), nullptr);
}

TEST(SysEnv, FlagsFollowTheSystemFacts) {
  struct Case {
    const char* name;
    XSysEnv::Facts facts;
    uint32_t setBits;
    uint16_t version;
  };
  // These bits are expected in all three cases, whatever the facts.
  const uint32_t always = XSysEnv::kHelpMgr | XSysEnv::kSoundIOMgr | XSysEnv::kAlwaysSet;
  const Case cases[] = {
      {"NT 5.1", {0x0A280105, 5, 1, false, 4, 0, true, true, false, false},
       always | XSysEnv::kNT | XSysEnv::kWin4 | XSysEnv::kWin5 | XSysEnv::kSoundInputDevice |
           XSysEnv::kSoundOutputDevice | XSysEnv::kColorQD, 0x0501},
      {"9x 4.10", {0xC0000A04, 4, 10, true, 4, 0, false, false, true, true},
       always | XSysEnv::kWin95 | XSysEnv::kWin4 | XSysEnv::kWin98 | XSysEnv::kDragMgr, 0x040A},
      {"9x 4.0", {0xC0000004, 4, 0, true, 7, 2, false, true, false, false},
       always | XSysEnv::kWin95 | XSysEnv::kWin4 | XSysEnv::kSoundOutputDevice | XSysEnv::kColorQD, 0x0400},
  };
  for (const Case& c : cases) {
    XSysEnv env;
    // Set beforehand to show that Fill clears it.
    env.SetJapan(true);
    env.Fill(c.facts);
    // Only the low 20 bits are compared.
    EXPECT_EQ(env.GetFlags() & 0xFFFFF, c.setBits) << c.name;
    // The major version is the high byte and the minor the low one: 4.10 gives 0x040A.
    EXPECT_EQ(env.GetWindowsVersion(), c.version) << c.name;
    EXPECT_EQ(env.GetPCkeyboardType(), (c.facts.keyboardType << 16) | c.facts.keyboardSubtype) << c.name;
    EXPECT_FALSE(env.IsJapan()) << c.name;
    EXPECT_EQ(env.GetAppResFile(), 0);
  }
}

TEST(SysEnv, HighBitsAreLeftAlone) {
  XSysEnv env;
  env.SetQuickTime(true);
  env.Fill(XSysEnv::CurrentFacts());
  // The flag set by hand does not survive Fill.
  EXPECT_FALSE(env.HasQuickTime());
  EXPECT_TRUE(env.HasHelpMgr());
  EXPECT_TRUE(env.HasNT());  // Wine reports an NT system
}

}  // namespace

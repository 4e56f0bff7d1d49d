// Files of the Web folder beside the test program: names that cannot leave
// the folder, names Windows would read as something else refused, shortcuts
// made with the shell's link objects followed only inside the folder (the Web
// folder's own shortcut excepted), and a file's write time.
#include "shell_shortcut.h"
#include "web_files.h"
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

// Builds a small tree of files beside the test program, each holding its own relative path as its
// text, so a test can tell from the content alone which file a name led to. outside.htm lies next
// to the Web folder as the file that must stay out of reach.
class WebFilesTest : public WebPluginTest {
 protected:
  void SetUp() override {
    WebPluginTest::SetUp();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Set before anything else touches the tree: every helper appends a relative name to it, and
    // TearDown clears the tree even when the start below fails.
    folder_ = MacAppln::ProgramFolder();
    // An interrupted run may have left files or shortcuts that would change what a name opens.
    RemoveTree();
    ASSERT_EQ(Start(), 13);
    // Parents come before their children, since CreateDirectoryA makes one level at a time.
    for (const char* dir : {"Web", "Web\\a", "Web\\a\\b", "Web\\a\\x", "Site"})
      ::CreateDirectoryA((folder_ + dir).c_str(), nullptr);
    for (const char* file : {"Web\\x.htm", "Web\\a\\x\\x.htm", "Web\\a\\b\\y.htm", "Web\\real.htm", "Site\\s.htm",
                             "outside.htm"})
      Write(file, file);
  }
  void TearDown() override {
    RemoveTree();
    ::CoUninitialize();
    WebPluginTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test opens it.
    std::ofstream(folder_ + name, std::ios::binary) << text;
  }
  void RemoveTree() {
    // A file a new test adds must be listed here too, or its folder stays behind: RemoveDirectoryA
    // takes only empty folders, hence also the deepest first below.
    for (const char* file : {"Web\\x.htm", "Web\\a\\x\\x.htm", "Web\\a\\b\\y.htm", "Web\\real.htm", "Web\\y.htm.lnk",
                             "Web\\out.htm.lnk", "Site\\s.htm", "outside.htm", "Web.lnk"})
      ::DeleteFileA((folder_ + file).c_str());
    for (const char* dir : {"Web\\a\\x", "Web\\a\\b", "Web\\a", "Web", "Site"})
      ::RemoveDirectoryA((folder_ + dir).c_str());
  }
  // Both names are relative to the program's folder; COM must be running, which SetUp sees to.
  bool MakeShortcut(const std::string& name, const std::string& target) {
    return MakeShellShortcut(folder_ + name, folder_ + target);
  }
  // What OpenWebFile opens: the file's text, or "-1".
  std::string Opened(const std::string& name, const std::string& base) {
    HANDLE file = INVALID_HANDLE_VALUE;
    // A refusal must also leave the caller's handle invalid, so there is nothing to close.
    if (OpenWebFile(name, &file, base) != 0) {
      EXPECT_EQ(file, INVALID_HANDLE_VALUE);
      return "-1";
    }
    char text[256];
    DWORD read = 0;
    ::ReadFile(file, text, sizeof text, &read, nullptr);
    ::CloseHandle(file);
    return std::string(text, read);
  }

  std::string folder_;
};

TEST_F(WebFilesTest, NamesStayInsideTheWebFolder) {
  // A ".." in the name climbs from the base but stops at the Web folder: "../../x.htm" in "/a"
  // still gives Web\x.htm. A ".." in the base is dropped without climbing: "/a/../../x" counts as
  // a\x. Trailing dots and spaces, "::$DATA" and device names are refused although Windows itself
  // would accept them for a file or a device.
  const struct {
    const char* name;
    const char* base;
    const char* opened;
  } cases[] = {
      {"x.htm", "", "Web\\x.htm"},
      {"X.HTM", "", "Web\\x.htm"},
      {"../../x.htm", "/a/b", "Web\\x.htm"},
      {"../../x.htm", "/a", "Web\\x.htm"},
      {"x.htm", "/a/../../x", "Web\\a\\x\\x.htm"},
      {"..\\x.htm", "", "Web\\x.htm"},
      {"....//x.htm", "", "Web\\x.htm"},
      {"../outside.htm", "", "-1"},
      {"../../../outside.htm", "/a/b", "-1"},
      {"y.htm", "/a/b", "Web\\a\\b\\y.htm"},
      {"", "", "-1"},
      {"x.htm.", "", "-1"},
      {"x.htm ", "", "-1"},
      {"x.htm::$DATA", "", "-1"},
      {"Z:\\outside.htm", "", "-1"},
      {"\\\\server\\share\\x.htm", "", "-1"},
      {"CON", "", "-1"},
      {"nul.htm", "", "-1"},
      {"x\x01.htm", "", "-1"},
      {"x.htm", "/a:b", "-1"},
      {"missing.htm", "", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.base);
    EXPECT_EQ(Opened(c.name, c.base), c.opened);
  }
}

TEST_F(WebFilesTest, ShortcutsAreFollowedOnlyInsideTheWebFolder) {
  // No y.htm lies directly in Web, so only the shortcut can answer that name.
  ASSERT_TRUE(MakeShortcut("Web\\y.htm.lnk", "Web\\real.htm"));
  ASSERT_TRUE(MakeShortcut("Web\\out.htm.lnk", "outside.htm"));
  EXPECT_EQ(Opened("y.htm", ""), "Web\\real.htm");  // a missing file's shortcut
  EXPECT_EQ(Opened("out.htm", ""), "-1");          // a target outside the folder
  // The file opened is named as the shortcut's target, what its rights are judged by.
  for (const auto& [name, target] : {std::pair<const char*, const char*>{"y.htm", "real.htm"}, {"x.htm", "x.htm"}}) {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string opened = "untouched";
    ASSERT_EQ(OpenWebFile(name, &file, "", &opened), 0) << name;
    ::CloseHandle(file);
    const std::string last = opened.substr(opened.find_last_of("\\/") + 1);
    EXPECT_EQ(CompareTextNoCase(last.c_str(), target, -1, -1), 0) << opened;
  }
  // The Web folder itself as a shortcut beside the program.
  for (const char* file : {"Web\\x.htm", "Web\\a\\x\\x.htm", "Web\\a\\b\\y.htm", "Web\\real.htm", "Web\\y.htm.lnk",
                           "Web\\out.htm.lnk"})
    ::DeleteFileA((folder_ + file).c_str());
  // With the real folder gone, Web.lnk is the only way left to a Web folder.
  for (const char* dir : {"Web\\a\\x", "Web\\a\\b", "Web\\a", "Web"}) ::RemoveDirectoryA((folder_ + dir).c_str());
  ASSERT_TRUE(MakeShortcut("Web.lnk", "Site"));
  EXPECT_EQ(Opened("s.htm", ""), "Site\\s.htm");
  // The target is now the boundary: outside.htm lies beside Site just as it lay beside Web.
  EXPECT_EQ(Opened("../outside.htm", ""), "-1");
}

TEST_F(WebFilesTest, WriteTime) {
  HANDLE file = INVALID_HANDLE_VALUE;
  ASSERT_EQ(OpenWebFile("x.htm", &file, ""), 0);
  ::CloseHandle(file);
  // Share mode 0 fails while another handle is open, so the one above had to be closed first.
  HANDLE writable = ::CreateFileA((folder_ + "Web\\x.htm").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writable, INVALID_HANDLE_VALUE);
  // The third field is the day of the week, which SystemTimeToFileTime ignores; the day is the
  // fourth.
  SYSTEMTIME when = {2001, 2, 0, 3, 4, 5, 6, 0};  // 3 February 2001 04:05:06 UTC
  FILETIME stamp;
  ASSERT_TRUE(::SystemTimeToFileTime(&when, &stamp));
  ASSERT_TRUE(::SetFileTime(writable, nullptr, nullptr, &stamp));
  ::CloseHandle(writable);
  ASSERT_EQ(OpenWebFile("x.htm", &file, ""), 0);
  // 100-nanosecond steps since 1601: 2001-02-03 04:05:06 is 12,625,646,706 seconds on (Python datetime).
  EXPECT_EQ(GetFileWriteTime(file), 12625646706ull * 10000000ull);
  ::CloseHandle(file);
  EXPECT_EQ(GetFileWriteTime(INVALID_HANDLE_VALUE), 0u);
}

TEST(WebFileHelpers, CompareTextNoCaseAndOffsetXNRect) {
  const struct {
    const char *a, *b;
    int lengthA, lengthB, order;
  } cases[] = {{"Sales.tq5", "SALES.TQ5", -1, -1, 0}, {"apple", "Banana", -1, -1, -1}, {"b", "A", -1, -1, 1},
               {"abcX", "ABCy", 3, 3, 0},             {"ab", "abc", -1, -1, -1},     {"", "", 0, 0, 0}};
  // A length of -1 takes the whole text, while 3 and 3 stop before the differing X and y. The
  // result is exactly -1, 0 or 1, and a prefix sorts first.
  for (const auto& c : cases)
    EXPECT_EQ(CompareTextNoCase(c.a, c.b, c.lengthA, c.lengthB), c.order) << c.a << " " << c.b;
  XNRect rect = {10, 20, 30, 40};
  // The first offset moves top and bottom, the second left and right: top 10 + 5 = 15, left 20 -
  // 25 = -5.
  OffsetXNRect(rect, 5, -25);
  EXPECT_EQ(rect.top, 15);
  EXPECT_EQ(rect.bottom, 35);
  EXPECT_EQ(rect.left, -5);
  EXPECT_EQ(rect.right, 15);
}

}  // namespace
}  // namespace tabulo::web::testing

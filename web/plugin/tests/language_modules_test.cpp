// Language modules under Wine: the module list built from the plug-in and the
// "LANGUAGE MODULES" folder beside it (TEST.WLX and TWIN.WLX, built with the
// tests), the selection by the configured letter, the localised option lists
// and their fall-back to the plug-in's own, and a failed load tried again
// only after the selection is reset; the error pages of the configured
// letter: TEST.WLX's own page, the missing-resources page for one it lacks,
// the plug-in's own under 'Z'.
#include <memory>
#include <string>
#include <vector>

#include "fake_web_host.h"
#include "language_modules.h"
#include "tether.h"
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

class LanguageModulesTest : public WebPluginTest {
 protected:
  void SetUp() override {
    WebPluginTest::SetUp();
    RemoveModules();
  }
  void TearDown() override {
    WebPluginTest::TearDown();
    RemoveModules();
  }
  static std::string Folder() { return MacAppln::ProgramFolder() + "LANGUAGE MODULES"; }
  static void RemoveModules() {
    for (const char* name : {"TEST.WLX", "TWIN.WLX", "BROKEN.WLX", "TEST.WLX.away"})
      ::DeleteFileA((Folder() + "\\" + name).c_str());
    ::RemoveDirectoryA(Folder().c_str());
  }
  static void AddModules(std::initializer_list<const char*> names) {
    ::CreateDirectoryA(Folder().c_str(), nullptr);
    for (const char* name : names)
      ASSERT_TRUE(::CopyFileA((std::string(TABULO_WLX_DIR) + "/" + name).c_str(), (Folder() + "\\" + name).c_str(),
                              FALSE))
          << name;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const LanguageModule& module : LanguageModules()->Modules())
      names.push_back(module.display_name + "/" + module.letter);
    return names;
  }
  static std::string ListEntry(int list, int n, char configured) {
    std::string out = "untouched";
    GetLanguageListString(out, list, n, configured);
    return out;
  }
};

TEST_F(LanguageModulesTest, WithoutTheFolderOnlyTheBuiltInLanguageIsListed) {
  ASSERT_EQ(Start(), 13);
  ASSERT_NE(LanguageModules(), nullptr);
  EXPECT_EQ(Names(), std::vector<std::string>{"English/Z"});
  char own[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  EXPECT_EQ(LanguageModules()->Modules()[0].path, own);
  // The built-in lists by the configured letter 'Z'.
  const struct {
    int list, n;
    const char* text;
  } cases[] = {{23006, 1, "contains"},  {23006, 9, "equals"},    {23006, 10, ""}, {23006, 0, ""},
               {23007, 3, "custom"},    {23008, 8, "duplicate"}, {23008, -1, ""}, {23005, 1, ""},
               {23009, 1, ""}};
  for (const auto& c : cases) EXPECT_EQ(ListEntry(c.list, c.n, 'Z'), c.text) << c.list << " " << c.n;
}

TEST_F(LanguageModulesTest, ModulesAreSortedByNameOneALetterOfThePluginsPlatform) {
  AddModules({"TEST.WLX", "TWIN.WLX"});
  std::ofstream(Folder() + "\\BROKEN.WLX") << "not a library";
  // Of the two modules of 'T', the one the folder gives first stays.
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((Folder() + "\\*.WLX").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::string firstOfT;
  do {
    const std::string name = found.cFileName;
    if (firstOfT.empty() && (name == "TEST.WLX" || name == "TWIN.WLX")) firstOfT = name;
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  ASSERT_EQ(Start(), 13);
  const std::string nameOfT = firstOfT == "TEST.WLX" ? "Test Language/T" : "Alternate Test/T";
  std::vector<std::string> expected = {"Deutsch Test/D", "English/Z", nameOfT};
  if (nameOfT[0] == 'A') expected = {nameOfT, "Deutsch Test/D", "English/Z"};
  EXPECT_EQ(Names(), expected);  // no 'Q': its group is of another platform
  EXPECT_EQ(LanguageModules()->Find('T')->path, Folder() + "\\" + firstOfT);
  EXPECT_EQ(LanguageModules()->Find('D')->path, Folder() + "\\TWIN.WLX");
  // A second build of the list does nothing while it exists.
  LoadLanguageModules();
  EXPECT_EQ(Names(), expected);
}

TEST_F(LanguageModulesTest, TheConfiguredLanguageSelectsItsModule) {
  AddModules({"TEST.WLX"});
  SetText("Language", "t");
  ASSERT_EQ(Start(), 13);
  EXPECT_EQ(ListEntry(23006, 1, 't'), "holds");
  EXPECT_EQ(SelectedLanguageLetter(), 'T');
  EXPECT_EQ(ListEntry(23006, 3, 't'), "finishes with");
  EXPECT_EQ(ListEntry(23006, 4, 't'), "");  // past the module's count
  EXPECT_EQ(ListEntry(23007, 2, 't'), "down");
  EXPECT_EQ(ListEntry(23008, 1, 't'), "look");
  size_t length = 0;
  EXPECT_NE(FindLanguageResource("TACTIONID", &length), nullptr);
  EXPECT_EQ(FindLanguageResource("ZACTIONID", &length), nullptr);
  EXPECT_NE(GetPluginResource("ZACTIONID", &length), nullptr);
  // Numbered lists come from the plug-in when the module has none.
  std::string text;
  EXPECT_TRUE(GetLanguageResString(text, 23005, 2, 't'));
  EXPECT_EQ(text, "Access.log");

  // With 'Z' configured, a page of another letter is looked up in 'Z'.
  EXPECT_EQ(SelectLanguage('T', 'Z'), 0u);
  EXPECT_EQ(SelectedLanguageLetter(), 'Z');
  EXPECT_EQ(FindLanguageResource("TACTIONID", &length), nullptr);
  EXPECT_NE(FindLanguageResource("ZACTIONID", &length), nullptr);
  EXPECT_EQ(ListEntry(23006, 1, 'Z'), "contains");

  // A letter without a module: nothing selected, the plug-in's own lists.
  EXPECT_EQ(SelectLanguage('?', 'F'), 0u);
  EXPECT_EQ(SelectedLanguageLetter(), '?');
  EXPECT_EQ(FindLanguageResource("ZACTIONID", &length), nullptr);
  EXPECT_EQ(ListEntry(23006, 2, 'F'), "begins with");
}

TEST_F(LanguageModulesTest, AFailedLoadIsTriedAgainOnlyAfterAReset) {
  AddModules({"TEST.WLX"});
  SetText("Language", "T");
  ASSERT_EQ(Start(), 13);
  const std::string path = Folder() + "\\TEST.WLX";
  ASSERT_TRUE(::MoveFileA(path.c_str(), (path + ".away").c_str()));
  EXPECT_NE(SelectLanguage('?', 'T') & 0xffff, 0u);  // the system's error
  EXPECT_EQ(SelectedLanguageLetter(), '?');
  ASSERT_TRUE(::MoveFileA((path + ".away").c_str(), path.c_str()));
  EXPECT_EQ(SelectLanguage('?', 'T'), 0u);  // not tried again
  EXPECT_EQ(SelectedLanguageLetter(), '?');
  // The settings read again reset the selection.
  WebApplication()->ReadSettings();
  EXPECT_EQ(ListEntry(23006, 2, 'T'), "starts with");
  EXPECT_EQ(SelectedLanguageLetter(), 'T');
}

// An error page of the letter 't' comes from TEST.WLX, which holds only its
// no-results page: its record-not-found page is neither there nor in the
// plug-in, so the short missing-resources page is written; with 'Z' the
// plug-in's own page.
TEST_F(LanguageModulesTest, ErrorPagesComeFromTheConfiguredLettersModule) {
  AddModules({"TEST.WLX"});
  SetText("Language", "t");
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  FakeWebHost fake;
  application.host = &fake;
  application.result = std::make_unique<WebResultSet>(fake);
  const auto page = [&application](int32_t status) {
    CharBuffer reply(0, 1024);
    application.pages.WriteErrorPage(ErrorPageKindOf(status), status, reply);
    const std::string text(reply.CStr(), size_t(reply.Length()));
    return text.substr(text.find("\r\n\r\n") + 4);
  };
  EXPECT_EQ(page(401), "<HTML><HEAD><TITLE>Keine Ergebnisse</TITLE></HEAD><BODY>Test language: no records (401).</BODY></HTML>");
  EXPECT_EQ(page(101), "<HTML><HEAD><TITLE>Error!</TITLE></HEAD><BODY BGCOLOR=#FFFFFF>"
                       "Tabulo Pro Web Adjunct internal resources missing.</BODY></HTML>");
  application.settings.languageLetter = 'Z';
  EXPECT_NE(page(101).find("<TITLE>Record not found</TITLE>"), std::string::npos) << page(101);
  EXPECT_EQ(page(401).find("Test language"), std::string::npos) << page(401);
  application.result.reset();
  application.host = nullptr;
}

}  // namespace
}  // namespace tabulo::web::testing

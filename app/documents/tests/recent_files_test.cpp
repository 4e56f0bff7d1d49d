// The recent-files list: order, registry values and menu texts.
#include <gtest/gtest.h>

#include <map>

#include "file_specs.h"
#include "recent_files.h"

namespace tabulo::documents {
namespace {

// Values are kept by name, and the sequence of writes is kept apart because a map sorts its names
// and would hide the real order. Reading an absent name returns an empty text and also adds an
// empty entry, so the map's size doesn't tell how many values were written.
class MapStore : public RecentFilesStore {
 public:
  std::string Read(const std::string& name) override { return values[name]; }
  void Write(const std::string& name, const std::string& text) override {
    values[name] = text;
    order.push_back(name);
  }
  std::map<std::string, std::string> values;
  std::vector<std::string> order;
};

// Titles as the system gives them: the name after the last separator.
class FakeSystem : public RecentFilesSystem {
 public:
  std::string CurrentFolder() override { return current; }
  std::string FileTitle(const std::string& path) override {
    if (noTitles) return "";
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // is returned as the title.
    return path.substr(path.find_last_of('\\') + 1);
  }
  std::string current = "C:\\Work";
  bool noTitles = false;
};

// Ten files go into nine places, so F1 drops off the end and the list runs from F10 down to F2.
TEST(RecentFiles, NewestFirstNineKeptCaseIgnored) {
  RecentFiles recent("File");
  for (int i = 1; i <= 10; ++i) recent.AddLocal("C:\\Data\\", "F" + std::to_string(i) + ".TQ5");
  EXPECT_EQ(recent.Entry(1), "C:\\Data\\F10.TQ5");
  EXPECT_EQ(recent.Entry(9), "C:\\Data\\F2.TQ5");
  // The additions above have raised the flag; it is cleared so that the next check can show that
  // adding the first entry again doesn't raise it.
  recent.menuOutOfDate = false;
  recent.AddLocal("c:\\data\\", "f10.tq5");  // already first: nothing changes
  EXPECT_EQ(recent.Entry(1), "C:\\Data\\F10.TQ5");
  EXPECT_FALSE(recent.menuOutOfDate);
  // F5 stood sixth. Moving it to the front shifts F10 to F6 down by one, while F4, F3 and F2 keep
  // places 7 to 9 and nothing drops out.
  recent.AddLocal("C:\\Data\\", "F5.TQ5");  // moves up; the others shift down
  EXPECT_EQ(recent.Entry(1), "C:\\Data\\F5.TQ5");
  EXPECT_EQ(recent.Entry(2), "C:\\Data\\F10.TQ5");
  EXPECT_EQ(recent.Entry(7), "C:\\Data\\F4.TQ5");
  EXPECT_EQ(recent.Entry(9), "C:\\Data\\F2.TQ5");
  EXPECT_TRUE(recent.menuOutOfDate);
  recent.AddRemote("Shared.TQ5", "Hall");
  EXPECT_EQ(recent.Entry(1), "Shared.TQ5::Hall");
  EXPECT_TRUE(RecentFiles::IsRemote(recent.Entry(1)));
  EXPECT_FALSE(RecentFiles::IsRemote(recent.Entry(2)));
  // A path that reaches 255 characters is not remembered.
  EXPECT_FALSE(recent.AddLocal("C:\\" + std::string(248, 'd') + "\\", "A.TQ5"));
  // The refused path has 3 + 248 + 1 + 5 = 257 characters, and the refusal leaves the first entry
  // in place.
  EXPECT_EQ(recent.Entry(1), "Shared.TQ5::Hall");
}

TEST(RecentFiles, AllNineValuesAreWrittenAndReadBack) {
  RecentFiles recent("File");
  recent.AddLocal("C:\\Data\\", "One.TQ5");
  MapStore store;
  recent.Save(store);
  // Empty places are written too; otherwise a value left from an earlier, longer list would come
  // back at the next load.
  ASSERT_EQ(store.order.size(), 9u);
  EXPECT_EQ(store.order.front(), "File1");
  EXPECT_EQ(store.order.back(), "File9");
  EXPECT_EQ(store.values["File1"], "C:\\Data\\One.TQ5");
  EXPECT_EQ(store.values["File2"], "");
  // Loading cuts an overlong value to 255 characters. It also keeps the value in third place
  // although the second is empty, so gaps aren't closed up.
  store.values["File3"] = std::string(300, 'x');
  RecentFiles loaded("File");
  loaded.Load(store);
  EXPECT_EQ(loaded.Entry(1), "C:\\Data\\One.TQ5");
  EXPECT_EQ(loaded.Entry(3).size(), 255u);
}

// Folders are dropped from the middle until the text fits: the second path has 35 characters, and
// with "..." for Year and Month it has 28. The server path would still have 37 with only Year
// replaced, and 31 with Month gone as well, so just the title is left.
TEST(RecentFiles, ShortenPathTable) {
  struct Case {
    const char* path;
    const char* title;
    const char* expected;
  } cases[] = {
      {"C:\\Data\\Accounts.tq5", "Accounts.tq5", "C:\\Data\\Accounts.tq5"},
      {"C:\\Data\\Year\\Month\\Day\\Accounts.tq5", "Accounts.tq5", "C:\\Data\\...\\Day\\Accounts.tq5"},
      {"C:\\Data\\Year\\Month\\Week\\Day\\Accounts.tq5", "Accounts.tq5", "C:\\Data\\...\\Day\\Accounts.tq5"},
      {"\\\\server\\share\\Year\\Month\\Accounts.tq5", "Accounts.tq5", "Accounts.tq5"},
      {"\\\\srv\\sh\\Year2026\\Month\\Accts.tq5", "Accts.tq5", "\\\\srv\\sh\\...\\Month\\Accts.tq5"},
      {"C:\\Data\\A-title-longer-than-thirty-chars.tq5", "A-title-longer-than-thirty-chars.tq5",
       "A-title-longer-than-thirty-chars.tq5"},
      {"C:\\AVeryLongFirstFolderName\\Sub\\Name.tq5", "Name.tq5", "Name.tq5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string got = ShortenPath(c.path, c.title, kRecentMenuWidth);
    EXPECT_EQ(got, c.expected);
    // The title is never cut, so a title longer than 30 characters sets the limit itself.
    EXPECT_LE(got.size(), std::max<size_t>(30, std::string(c.title).size()));
  }
}

// An ampersand in a Windows menu text marks the access key, so the one before the number is single
// and the one in the file name is doubled to show as a character. Remote entries appear without
// their "::Hall" part.
TEST(RecentFiles, MenuTexts) {
  RecentFiles recent("File");
  recent.AddRemote("Shared.TQ5", "Hall");
  recent.AddLocal("C:\\Data\\Year\\Month\\Day\\", "Accounts.tq5");
  recent.AddLocal("C:\\Work\\", "Profit & Loss.TQ5");
  FakeSystem system;
  std::vector<std::string> texts = recent.MenuTexts(system, 9);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "&1 Profit && Loss.TQ5");  // in the current folder: the title alone
  EXPECT_EQ(texts[1], "&2 C:\\Data\\...\\Day\\Accounts.tq5");
  EXPECT_EQ(texts[2], "&3 Shared.TQ5");
  EXPECT_EQ(recent.MenuTexts(system, 2).size(), 2u);
  // Without system titles, the part after the last separator.
  system.noTitles = true;
  // The current folder must match with or without its trailing separator, since drive roots have
  // one and other folders usually don't.
  system.current = "C:\\Work\\";
  EXPECT_EQ(recent.MenuTexts(system, 1)[0], "&1 Profit && Loss.TQ5");
}

// The folder keeps its trailing separator, so folder and name joined give back the exact path,
// including a bare name with no folder and the empty path.
TEST(FileSpecs, PathsTable) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\Data\\Sales.TQ5", "C:\\Data\\", "Sales.TQ5"},
      {"Sales.TQ5", "", "Sales.TQ5"},
      {"C:\\Sales.TQ5", "C:\\", "Sales.TQ5"},
      {"\\\\server\\share\\A B.TQ5", "\\\\server\\share\\", "A B.TQ5"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QVFS spec;
    ASSERT_TRUE(FileSpecFromPath(c.path, &spec));
    EXPECT_EQ(FileSpecFolder(spec), c.folder);
    EXPECT_EQ(FileSpecName(spec), c.name);
    EXPECT_EQ(GetFileSpecPath(spec), c.path);
  }
  QVFS spec;
  // The name alone has 256 characters here, and the call returns false, whereas the recent list's
  // Load shortens a long value.
  EXPECT_FALSE(FileSpecFromPath("C:\\" + std::string(256, 'n'), &spec));
}

}  // namespace
}  // namespace tabulo::documents

// The stand-in OLE library's Change Icon dialog (ordinal 34) and display
// aspect (ordinal 30): the scripted choice, the aspect an insert and a load
// give, the icon's presentation and the call log.
#include "qvole_objects.h"
#include "qvole_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Drives the library through script files named by environment variables, so no dialog waits for a
// user. Inserted writes the insert script, then runs dialog, create, fill and free in that order
// to get an object whose aspect comes from the script's flags. The tests then change the aspect by
// the icon dialog or by a load, and read it back by the aspect query and by the presentation's
// extents. Script, log and variables are shared by name, so the order of writing, calling and
// reading matters.
class QvOleIconsTest : public qvole_test::QvOleFixture {
 protected:
  QvOleIconsTest() : QvOleFixture("class Test.Class\ndata some data\nflags 0\n") {}
  void TearDown() override {
    _putenv("TABULO_OLE_ICON=");
    QvOleFixture::TearDown();
  }
  // A new object inserted with the insert record's flags.
  void* Inserted(uint32_t flags) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the dialog reads it.
    std::ofstream("ole_insert.txt") << "class Test.Class\ndata some data\nflags " << flags << "\n";
    QvOleInsertRecord insert{};
    insert.size = sizeof insert;
    if (!QvOleInsertDialog(0, &insert)) return nullptr;
    void* object = QvOleCreateObject(container_, record_, site_, 0);
    const bool filled = object != nullptr && QvOleFillFromInsert(object, &insert);
    QvOleFreeInsert(&insert);
    return filled ? object : nullptr;
  }
  // Only the extents and mapping mode of the result are usable: the metafile is deleted before the
  // return, so hMF is a dead handle. All fields are zero when there is no presentation.
  static METAFILEPICT Presentation(void* object) {
    HGLOBAL picture = nullptr;
    METAFILEPICT shown{};
    if (!QvOleGetPresentation(object, 3, 0, &picture)) return shown;
    shown = *static_cast<METAFILEPICT*>(GlobalLock(picture));
    GlobalUnlock(picture);
    GlobalFree(picture);
    DeleteMetaFile(shown.hMF);
    return shown;
  }
  static std::string Calls() {
    std::ifstream log("ole_calls.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
};

TEST_F(QvOleIconsTest, DialogSetsTheAspectItsScriptChooses) {
  // Flag 0x10 starts the object as an icon. "cancelled icon" thus begins at aspect 4, the dialog
  // returns false, and the aspect query still logs "30 4".
  const struct {
    const char* name;
    uint32_t insertFlags;
    const char* script;  // none: no script
    bool chosen;
    uint32_t aspect;
    const char* logged;
  } cases[] = {
      {"content to icon", 0, "icon\n", true, 4, "34 icon\n30 4\n"},
      {"icon to content", 0x10, "content\r\n", true, 1, "34 content\n30 1\n"},
      {"icon kept", 0x10, "icon\n", true, 4, "34 icon\n30 4\n"},
      {"cancelled", 0, "cancel\n", false, 1, "34 cancelled\n30 1\n"},
      {"cancelled icon", 0x10, "cancel\n", false, 4, "34 cancelled\n30 4\n"},
      {"unknown choice", 0, "large\n", false, 1, "34 cancelled\n30 1\n"},
      {"no script", 0, nullptr, false, 1, "34 cancelled\n30 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.script != nullptr) {
      // Binary mode keeps the line ends as the table gives them, so one case really ends in CR LF
      // and the others in LF alone.
      std::ofstream("ole_icon.txt", std::ios::binary) << c.script;
      _putenv("TABULO_OLE_ICON=ole_icon.txt");
    } else {
      _putenv("TABULO_OLE_ICON=");
    }
    void* object = Inserted(c.insertFlags);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(QvOleObjectAspect(object), (c.insertFlags & 0x10) != 0 ? 4u : 1u);
    // Cleared after the insert and the first aspect query, which write log lines too; what is left
    // is the dialog's line and one query's.
    std::remove("ole_calls.txt");
    QvOleIconRecord record{};
    record.size = sizeof record;
    EXPECT_EQ(QvOleChangeIconDialog(object, &record, 0) != FALSE, c.chosen);
    EXPECT_EQ(QvOleObjectAspect(object), c.aspect);
    EXPECT_EQ(Calls(), c.logged);
    // An icon presents a 32-pixel square, content its own picture.
    const METAFILEPICT shown = Presentation(object);
    // At 96 pixels to the inch, 32 pixels are 32 * 2540 / 96 = 846.67, rounded to 847 hundredths
    // of a millimetre.
    EXPECT_EQ(shown.xExt, c.aspect == 4 ? 847 : 2000);
    EXPECT_EQ(shown.yExt, c.aspect == 4 ? 847 : 1000);
    QvOleReleaseObject(object);
  }
}

TEST_F(QvOleIconsTest, RecordOfAnotherSizeIsRefused) {
  std::ofstream("ole_icon.txt") << "icon\n";
  _putenv("TABULO_OLE_ICON=ole_icon.txt");
  void* object = Inserted(0);
  ASSERT_NE(object, nullptr);
  QvOleIconRecord record{};
  record.size = 32;
  EXPECT_FALSE(QvOleChangeIconDialog(object, &record, 0));
  EXPECT_FALSE(QvOleChangeIconDialog(object, nullptr, 0));
  // The script asks for an icon, so an aspect still at 1 shows that neither refused call applied
  // it.
  EXPECT_EQ(QvOleObjectAspect(object), 1u);
  QvOleReleaseObject(object);
  EXPECT_EQ(QvOleObjectAspect(nullptr), 0u);
}

TEST_F(QvOleIconsTest, LoadedObjectTakesTheStoredAspect) {
  void* object = Inserted(0);
  ASSERT_NE(object, nullptr);
  HGLOBAL data = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(QvOleSaveToMemory(object, &data, &size));
  HGLOBAL persist = QvOleGetPersistData(object);
  // The object was saved as content, so the 4 can only come from the load's argument. Both passes
  // read the same two blocks, which are freed after the loop.
  for (int aspect : {4, 1}) {
    void* loaded = QvOleCreateObject(container_, record_, site_, 0);
    ASSERT_EQ(QvOleLoadFromMemory(loaded, data, persist, aspect), 0);
    EXPECT_EQ(QvOleObjectAspect(loaded), uint32_t(aspect));
    EXPECT_EQ(Presentation(loaded).xExt, aspect == 4 ? 847 : 2000);
    QvOleReleaseObject(loaded);
  }
  QvOleReleaseObject(object);
  GlobalFree(data);
  GlobalFree(persist);
}

}  // namespace

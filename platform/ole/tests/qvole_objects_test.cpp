// The stand-in OLE library's objects: the scripted Insert Object choice, the
// data an object saves and loads again, the refusal of stored data that is
// cut short, the verbs of each class, and the call log.
#include "qvole_objects.h"
#include "qvole_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using qvole_test::BlockOf;
using qvole_test::BytesOf;

// Takes objects through their life: chosen by a scripted dialog or built from hand-made bytes,
// saved, loaded into a second object, asked for verbs and drawn. Stored data is a tag, the class
// name and the data, both ended by a NUL, and goes with a separate 16-byte persistence block; a
// load needs both. Objects are made on the fixture's container, record and site handles, so they
// are released before TearDown frees those. Blocks and metafiles the library hands out are freed
// by the tests.
class QvOleObjectsTest : public qvole_test::QvOleFixture {
 protected:
  QvOleObjectsTest() : QvOleFixture("class Test.Class\ndata some data\nflags 0x02\n") {}
};

TEST_F(QvOleObjectsTest, InsertedObjectSavesAndLoadsAgain) {
  char fileName[256] = {};
  QvOleInsertRecord insert{};
  insert.size = sizeof insert;
  insert.fileName = fileName;
  insert.fileNameSize = sizeof fileName;
  ASSERT_TRUE(QvOleInsertDialog(0, &insert));
  EXPECT_EQ(insert.flags, 0x02u);
  void* object = QvOleCreateObject(container_, record_, site_, 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(QvOleObjectRecord(object), record_);
  EXPECT_EQ(QvOleSiteRecord(object), site_);
  ASSERT_TRUE(QvOleFillFromInsert(object, &insert));
  QvOleFreeInsert(&insert);
  HGLOBAL data = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(QvOleSaveToMemory(object, &data, &size));
  // The length is given because the literal holds NULs: 4 for the tag, 10 + 1 for the class, 9 + 1
  // for the data, 25 in all. The block is cut to the reported size since GlobalSize may be larger
  // than what was asked for.
  EXPECT_EQ(BytesOf(data).substr(0, size), std::string("QVOBTest.Class\0some data\0", 25));
  HGLOBAL persist = QvOleGetPersistData(object);
  ASSERT_NE(persist, nullptr);
  HGLOBAL picture = nullptr;
  ASSERT_TRUE(QvOleGetPresentation(object, 3, 0, &picture));
  // Copied out while the block is locked; the metafile handle inside stays valid until
  // DeleteMetaFile, whatever happens to the block.
  const METAFILEPICT presentation = *static_cast<METAFILEPICT*>(GlobalLock(picture));
  GlobalUnlock(picture);
  EXPECT_EQ(presentation.mm, MM_ANISOTROPIC);
  EXPECT_EQ(presentation.xExt, 2000);
  EXPECT_EQ(presentation.yExt, 1000);
  // With no buffer the call returns the size needed, so a result above zero shows that the handle
  // is a real metafile.
  EXPECT_GT(GetMetaFileBitsEx(presentation.hMF, 0, nullptr), 0u);
  DeleteMetaFile(presentation.hMF);
  GlobalFree(picture);
  // A second object made from the stored data saves the same.
  void* again = QvOleCreateObject(container_, record_, site_, 0);
  ASSERT_EQ(QvOleLoadFromMemory(again, data, persist, 1), 0);
  HGLOBAL second = nullptr;
  ASSERT_TRUE(QvOleSaveToMemory(again, &second, &size));
  EXPECT_EQ(BytesOf(second), BytesOf(data));
  QvOleReleaseObject(again);
  QvOleReleaseObject(object);
  GlobalFree(second);
  GlobalFree(data);
  GlobalFree(persist);
  std::ifstream log("ole_calls.txt");
  const std::string calls((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // The leading numbers are the entries' ordinals, in the order called above: insert dialog,
  // create, object record, site record, fill, free, save. Adding or moving a call between the
  // dialog and the first save breaks this match; calls before or after it do not.
  EXPECT_NE(calls.find("8 Test.Class flags 0x02\n23 flag 0\n12\n64\n13 Test.Class\n37\n27\n"), std::string::npos) << calls;
}

TEST_F(QvOleObjectsTest, StoredDataCutShortIsRefused) {
  // The smallest persistence block the load accepts here: a 4-byte tag and 12 zero bytes. The
  // fifth case below drops just its last byte.
  const std::string persist = std::string("QVOP") + std::string(12, '\0');
  const struct {
    std::string data, persist;
  } cases[] = {{std::string("QVOBName\0data", 13), persist},  // the data's NUL missing
               {std::string("QVOBName", 8), persist},
               {std::string("QVO", 3), persist},
               {std::string("XXXXName\0data\0", 14), persist},
               {std::string("QVOBName\0data\0", 14), persist.substr(0, 15)},
               {std::string("QVOBName\0data\0", 14), "QVOX" + persist.substr(4)}};
  for (const auto& c : cases) {
    void* object = QvOleCreateObject(container_, record_, site_, 0);
    HGLOBAL data = BlockOf(c.data), extra = BlockOf(c.persist);
    EXPECT_NE(QvOleLoadFromMemory(object, data, extra, 1), 0) << c.data;
    QvOleReleaseObject(object);
    GlobalFree(data);
    GlobalFree(extra);
  }
  void* object = QvOleCreateObject(container_, record_, site_, 0);
  HGLOBAL data = BlockOf(std::string("QVOBName\0data\0", 14)), extra = BlockOf(persist);
  // The control: the same bytes, whole and with the right tags, load. The refusals above therefore
  // come from the damage and not from the way the blocks are built.
  EXPECT_EQ(QvOleLoadFromMemory(object, data, extra, 1), 0);
  QvOleReleaseObject(object);
  GlobalFree(data);
  GlobalFree(extra);
}

TEST_F(QvOleObjectsTest, WithoutAScriptTheDialogIsCancelled) {
  // Setting a variable to nothing removes it, so this is the case of no script at all; the next
  // one names a file that does not exist. Both count as a cancel.
  _putenv("TABULO_OLE_INSERT=");
  QvOleInsertRecord insert{};
  insert.size = sizeof insert;
  EXPECT_FALSE(QvOleInsertDialog(0, &insert));
  _putenv("TABULO_OLE_INSERT=missing_script.txt");
  EXPECT_FALSE(QvOleInsertDialog(0, &insert));
  EXPECT_EQ(QvOleCreateObject(nullptr, record_, site_, 0), nullptr);
}

// An object of the class loaded from stored data.
void* ObjectOfClass(void* container, HGLOBAL record, HGLOBAL site, const std::string& className) {
  void* object = QvOleCreateObject(container, record, site, 0);
  // The NULs are added as one-character strings because a NUL inside a plain literal would end the
  // text there.
  HGLOBAL data = BlockOf("QVOB" + className + std::string(1, '\0') + "data" + std::string(1, '\0'));
  HGLOBAL extra = BlockOf(std::string("QVOP") + std::string(12, '\0'));
  const int loaded = QvOleLoadFromMemory(object, data, extra, 1);
  GlobalFree(data);
  GlobalFree(extra);
  // A load returns 0 for success. An object that failed to load is released here, so the caller
  // gets either a loaded object to release or null.
  if (loaded == 0) return object;
  QvOleReleaseObject(object);
  return nullptr;
}

std::string Verb(uint32_t flag, const std::string& name) {
  // One entry of the verb block: the flag's four bytes in native order, the name, a NUL. Verb(1,
  // "&Edit") is 01 00 00 00, five characters and a NUL, 10 bytes; an entry with flag 0 and an
  // empty name ends the list.
  return std::string(reinterpret_cast<const char*>(&flag), 4) + name + std::string(1, '\0');
}

TEST_F(QvOleObjectsTest, VerbsComeFromTheObjectsClass) {
  const struct {
    std::string className, typeName, block;
    // Indexed by verb + 2, so runs[0] is verb -2 and runs[4] is verb 2. "&Replay" is listed with
    // flag 0, and verb 2 is refused for that class as for the others. A class without a type name
    // of its own shows the part after its dot, or the whole name when it has none.
    bool runs[5];  // verbs -2 to 2
  } cases[] = {{"Tabulo.Sketch", "Sk&etch && Note", Verb(1, "&Edit") + Verb(1, "&Open") + Verb(0, "&Replay") + Verb(0, ""),
                {true, true, true, true, false}},
               {"Other.Thing", "Thing", Verb(1, "&Edit") + Verb(1, "&Open") + Verb(0, ""), {true, true, true, true, false}},
               {"Plain", "Plain", Verb(1, "&Edit") + Verb(1, "&Open") + Verb(0, ""), {true, true, true, true, false}}};
  for (const auto& c : cases) {
    void* object = ObjectOfClass(container_, record_, site_, c.className);
    ASSERT_NE(object, nullptr) << c.className;
    char typeName[64] = {};
    HGLOBAL verbs = nullptr;
    ASSERT_TRUE(QvOleObjectVerbs(object, typeName, sizeof typeName, &verbs)) << c.className;
    EXPECT_EQ(std::string(typeName), c.typeName);
    EXPECT_EQ(BytesOf(verbs), c.block) << c.className;
    GlobalFree(verbs);
    for (int verb = -2; verb <= 2; ++verb) {
      EXPECT_EQ(QvOleHasVerb(object, verb) != FALSE, c.runs[verb + 2]) << c.className << " " << verb;
      EXPECT_EQ(QvOleDoVerb(object, verb, nullptr, nullptr, 1, 1) != FALSE, c.runs[verb + 2]) << c.className << " " << verb;
    }
    // A buffer too small for the type name gets as much as fits.
    char shortName[4] = {};
    // Four bytes hold three characters and the NUL, so "Sk&etch && Note" comes back as "Sk&". The
    // call still succeeds and hands out a new verb block, which has to be freed again.
    ASSERT_TRUE(QvOleObjectVerbs(object, shortName, sizeof shortName, &verbs));
    EXPECT_EQ(std::string(shortName), c.typeName.substr(0, 3));
    GlobalFree(verbs);
    QvOleReleaseObject(object);
  }
  char typeName[8] = {};
  HGLOBAL verbs = nullptr;
  EXPECT_FALSE(QvOleObjectVerbs(nullptr, typeName, sizeof typeName, &verbs));
}

}  // namespace

namespace {

// The colour the object's presentation draws at (h, v) of a 200 x 100
// pixel picture.
COLORREF PresentationPixel(void* object, int h, int v) {
  // Plays the metafile into a 200 x 100 memory bitmap and reads one pixel back. CLR_INVALID means
  // there was no presentation.
  HGLOBAL block = nullptr;
  if (!QvOleGetPresentation(object, 3, 0, &block)) return CLR_INVALID;
  const METAFILEPICT picture = *static_cast<METAFILEPICT*>(GlobalLock(block));
  GlobalUnlock(block);
  GlobalFree(block);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and the colours would be lost.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The viewport extent only takes effect in this mode; it scales the picture to fill the bitmap.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, 200, 100, nullptr);
  PlayMetaFile(dc, picture.hMF);
  // GetPixel takes logical coordinates, so the mapping goes back to one unit per pixel before h
  // and v are used.
  SetMapMode(dc, MM_TEXT);
  const COLORREF colour = GetPixel(dc, h, v);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteMetaFile(picture.hMF);
  return colour;
}

}  // namespace

// Each change its server makes (an open object closed) shows as one more
// white square below the diagonal; a second object loaded from the stored
// data and persistence data shows the same.
TEST_F(QvOleObjectsTest, ServerChangesShowInThePresentation) {
  void* object = QvOleCreateObject(container_, record_, site_, 0);
  HGLOBAL stored = BlockOf(std::string("QVOBTest.Class\0data\0", 20));
  HGLOBAL unchanged = BlockOf(std::string("QVOP\x4C\0\0\0\x26\0\0\0\0\0\0\0", 16));
  ASSERT_EQ(QvOleLoadFromMemory(object, stored, unchanged, 1), 0);
  GlobalFree(stored);
  GlobalFree(unchanged);
  const COLORREF fill = RGB(0x30, 0xA0, 0xD0), white = RGB(0xFF, 0xFF, 0xFF);
  // Sample points inside the first and second squares, and right of the third.
  const struct {
    int h, v;
  } first{22, 75}, second{52, 75}, beyond{140, 75};
  EXPECT_EQ(PresentationPixel(object, first.h, first.v), fill);
  // After change 1 only the first square is white; after change 2 the second is too. The point at
  // 140 keeps the fill both times, so no more squares appear than changes were made.
  for (int change = 1; change <= 2; ++change) {
    ASSERT_TRUE(QvOleDoVerb(object, qvole::kVerbOpen, nullptr, nullptr, 1, 1));
    QvOleCloseObject(object);
    EXPECT_EQ(PresentationPixel(object, first.h, first.v), white) << change;
    EXPECT_EQ(PresentationPixel(object, second.h, second.v), change >= 2 ? white : fill) << change;
    EXPECT_EQ(PresentationPixel(object, beyond.h, beyond.v), fill) << change;
  }
  HGLOBAL data = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(QvOleSaveToMemory(object, &data, &size));
  // Taken after both changes. The white second square in the reloaded object shows that the
  // changes travel in the saved blocks and not in the live object.
  HGLOBAL persist = QvOleGetPersistData(object);
  void* again = QvOleCreateObject(container_, record_, site_, 0);
  ASSERT_EQ(QvOleLoadFromMemory(again, data, persist, 1), 0);
  EXPECT_EQ(PresentationPixel(again, second.h, second.v), white);
  QvOleReleaseObject(again);
  QvOleReleaseObject(object);
  GlobalFree(data);
  GlobalFree(persist);
}

// The stand-in OLE library's objects on the clipboard and in data objects:
// an object put on the clipboard (31) comes back (70) with the same stored
// data and the aspect its record gave (69), through the clipboard and
// through a drag's data object (45), a link's own data with it; a file
// name or link source makes a link that saves and loads as one; data that
// is not an object's is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "qvole_objects.h"
#include "qvole_test_support.h"
#include "qvole_transfer.h"

namespace {

using qvole_test::BlockOf;
using qvole_test::BytesOf;

UINT Format(const char* name) { return RegisterClipboardFormatA(name); }

std::string ClipboardBytes(UINT format) {
  if (!OpenClipboard(nullptr)) return "(not opened)";
  HANDLE data = GetClipboardData(format);
  std::string bytes = data != nullptr ? BytesOf(static_cast<HGLOBAL>(data)) : std::string();
  CloseClipboard();
  return bytes;
}

// The clipboard emptied, then holding the format's bytes when given.
void SetClipboard(UINT format, const std::string& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (format != 0) {
    ASSERT_NE(SetClipboardData(format, BlockOf(bytes)), nullptr);
  }
  CloseClipboard();
}

std::string Saved(void* object) {
  HGLOBAL data = nullptr;
  DWORD size = 0;
  if (!QvOleSaveToMemory(object, &data, &size)) return "(not saved)";
  std::string bytes = BytesOf(data).substr(0, size);
  GlobalFree(data);
  return bytes;
}

// The file links name: its full path, and the bytes a link to it stores
// after the object's own ("QVLK", automatic, its size, three head bytes,
// the path).
const std::string kSourceBytes("\x10\x20\x30\x40\x50", 5);
std::string SourcePath() {
  char full[MAX_PATH] = {};
  GetFullPathNameA("transfer_source.TQ5", sizeof full, full, nullptr);
  return full;
}
std::string SourceLinkData() {
  return std::string("QVLK\1\5\0\0\0\3\x10\x20\x30", 13) + SourcePath() + std::string(1, '\0');
}

class QvOleTransferTest : public qvole_test::QvOleFixture {
 protected:
  QvOleTransferTest() : QvOleFixture("") {}
  void SetUp() override {
    std::ofstream("transfer_source.TQ5", std::ios::binary) << kSourceBytes;
    QvOleFixture::SetUp();
    OleInitialize(nullptr);
  }
  void TearDown() override {
    OleUninitialize();
    QvOleFixture::TearDown();
  }
  // A new 'OLER' record of the aspect, as the program keeps it.
  static HGLOBAL Record(uint32_t aspect) {
    const QvOleRecordView view{8, aspect, 0, 0};
    return BlockOf(std::string(reinterpret_cast<const char*>(&view), sizeof view));
  }
  // An object loaded from stored data, with its own record.
  void* Loaded(const std::string& stored, uint32_t aspect) {
    HGLOBAL data = BlockOf(stored), persist = BlockOf(std::string("QVOP") + std::string(12, '\0'));
    void* object = QvOleCreateObject(container_, Record(aspect), GlobalAlloc(GMEM_MOVEABLE, 27), 0);
    const int loaded = QvOleLoadFromMemory(object, data, persist, int(aspect));
    GlobalFree(data);
    GlobalFree(persist);
    EXPECT_EQ(loaded, 0);
    return object;
  }
  static void Release(void* object) {
    HANDLE record = QvOleObjectRecord(object), site = QvOleSiteRecord(object);
    QvOleReleaseObject(object);
    if (record != nullptr) GlobalFree(record);
    if (site != nullptr) GlobalFree(site);
  }
  static std::string Calls() {
    std::ifstream log("ole_calls.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
};

const std::string kSketch("QVOBTabulo.Sketch\0three strokes\0", 32);

TEST_F(QvOleTransferTest, ObjectPutOnTheClipboardComesBackWithItsDataAndAspect) {
  for (uint32_t aspect : {1u, 4u}) {
    void* object = Loaded(kSketch, aspect);
    SetClipboard(0, {});
    ASSERT_TRUE(QvOleCopyToClipboard(object, 0, 0));
    EXPECT_EQ(ClipboardBytes(Format("Embedded Object")), kSketch);
    // The descriptor is the system's: its size, the aspect, the type name.
    const std::string descriptor = ClipboardBytes(Format("Object Descriptor"));
    ASSERT_GE(descriptor.size(), 52u);
    uint32_t size = 0, recorded = 0, typeAt = 0;
    std::memcpy(&size, descriptor.data(), 4);
    std::memcpy(&recorded, descriptor.data() + 20, 4);
    std::memcpy(&typeAt, descriptor.data() + 44, 4);
    EXPECT_EQ(size, descriptor.size());
    EXPECT_EQ(recorded, aspect);
    ASSERT_LT(typeAt, descriptor.size());
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(descriptor.data() + typeAt)), L"Sk&etch && Note");
    EXPECT_EQ(QvOleDataAspect(nullptr), int(aspect));
    // The paste is shown as the record the caller made from the descriptor.
    HGLOBAL record = Record(aspect);
    void* pasted = QvOleCreateFromData(container_, nullptr, Format("Embedded Object"), 0, record);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(QvOleObjectRecord(pasted), record);
    EXPECT_EQ(QvOleObjectAspect(pasted), aspect);
    EXPECT_EQ(Saved(pasted), kSketch);
    EXPECT_FALSE(QvOleIsLink(pasted));
    // "Embed Source" is read the same way.
    SetClipboard(Format("Embed Source"), kSketch);
    void* source = QvOleCreateFromData(container_, nullptr, Format("Embed Source"), 0, Record(1));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Saved(source), kSketch);
    Release(source);
    Release(pasted);
    Release(object);
  }
  EXPECT_NE(Calls().find("31 Tabulo.Sketch aspect 4\n"), std::string::npos) << Calls();
  EXPECT_NE(Calls().find("69 clipboard 4\n70 Tabulo.Sketch\n"), std::string::npos) << Calls();
}

TEST_F(QvOleTransferTest, FileNameAndLinkSourceMakeLinksThatSaveAsLinks) {
  const std::string path = SourcePath();
  const struct {
    const char* format;
    int linked;
    bool link;
  } cases[] = {{"Link Source", 0, true}, {"Link Source", 1, true}, {"FileName", 1, true}, {"FileName", 0, false}};
  for (const auto& c : cases) {
    SetClipboard(Format(c.format), path + std::string(1, '\0'));
    void* object = QvOleCreateFromData(container_, nullptr, Format(c.format), c.linked, Record(1));
    ASSERT_NE(object, nullptr) << c.format;
    EXPECT_EQ(bool(QvOleIsLink(object)), c.link) << c.format << " " << c.linked;
    const std::string saved = Saved(object);
    const std::string expected =
        std::string("QVOBTabulo.File\0transfer_source.TQ5\0", 36) + (c.link ? SourceLinkData() : std::string());
    EXPECT_EQ(saved, expected) << c.format;
    // Loaded again it is still a link to the same file, and on the clipboard
    // it names the file as a link source and carries its link's data; pasted,
    // the link is the same.
    void* again = Loaded(saved, 1);
    EXPECT_EQ(bool(QvOleIsLink(again)), c.link);
    SetClipboard(0, {});
    ASSERT_TRUE(QvOleCopyToClipboard(again, 0, 0));
    EXPECT_EQ(ClipboardBytes(Format("Link Source")), c.link ? path + std::string(1, '\0') : std::string());
    EXPECT_EQ(ClipboardBytes(Format("Embedded Object")), expected);
    void* pasted = QvOleCreateFromData(container_, nullptr, Format("Embedded Object"), 0, Record(1));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(bool(QvOleIsLink(pasted)), c.link);
    EXPECT_EQ(Saved(pasted), expected);
    Release(pasted);
    Release(again);
    Release(object);
  }
  EXPECT_NE(Calls().find("70 Tabulo.File link " + path + "\n"), std::string::npos) << Calls();
}

TEST_F(QvOleTransferTest, DataThatIsNotAnObjectsIsRefused) {
  const struct {
    const char* format;
    std::string bytes;
  } cases[] = {{"Embedded Object", std::string("QVOBName\0data", 13)},
               {"Embedded Object", "XXXXName"},
               {"Embedded Object", std::string("QVOBName\0data\0QVLK\1\0\0\0\0\0\0\0\0\0", 28)},  // a link naming no file
               {"Embedded Object", std::string("QVOBName\0data\0QVLX", 18)},  // not a link's data
               {"Link Source", std::string(1, '\0')},
               {"Link Source", std::string("missing_source.TQ5\0", 19)},  // a link to no file
               {"Object Descriptor", std::string(60, '\0')}};
  for (const auto& c : cases) {
    SetClipboard(Format(c.format), c.bytes);
    HGLOBAL record = Record(1);
    EXPECT_EQ(QvOleCreateFromData(container_, nullptr, Format(c.format), 1, record), nullptr) << c.format;
    GlobalFree(record);
  }
  SetClipboard(0, {});
  HGLOBAL record = Record(1);
  EXPECT_EQ(QvOleCreateFromData(container_, nullptr, Format("Embedded Object"), 0, record), nullptr);
  // No descriptor, or one recording no aspect: the content.
  EXPECT_EQ(QvOleDataAspect(nullptr), 1);
  SetClipboard(Format("Object Descriptor"), std::string(60, '\x07'));
  EXPECT_EQ(QvOleDataAspect(nullptr), 1);
  GlobalFree(record);
}

TEST_F(QvOleTransferTest, DragDataObjectCarriesTheObject) {
  IDataObject* data = QvOleNewDataObject(nullptr, nullptr);
  ASSERT_NE(data, nullptr);
  // What a caller hands over is closed by NULs beyond the stored data.
  const std::string handed = kSketch + std::string(qvole::kStoredDataClosing, '\0');
  ASSERT_TRUE(QvOleOfferObject(data, handed.data()));
  EXPECT_TRUE(QvOleHasFormat(data, Format("Embedded Object")));
  EXPECT_TRUE(QvOleHasFormat(data, Format("Object Descriptor")));
  EXPECT_FALSE(QvOleHasFormat(data, Format("FileName")));
  EXPECT_EQ(QvOleDataAspect(data), 1);
  void* dropped = QvOleCreateFromData(container_, data, Format("Embedded Object"), 0, Record(1));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(Saved(dropped), kSketch);
  Release(dropped);
  // A path is offered as the file name, as before.
  IDataObject* file = QvOleNewDataObject(nullptr, nullptr);
  ASSERT_TRUE(QvOleOfferObject(file, SourcePath().c_str()));
  EXPECT_TRUE(QvOleHasFormat(file, Format("FileName")));
  EXPECT_FALSE(QvOleHasFormat(file, Format("Embedded Object")));
  void* linked = QvOleCreateFromData(container_, file, Format("FileName"), 1, Record(1));
  ASSERT_NE(linked, nullptr);
  EXPECT_TRUE(QvOleIsLink(linked));
  // A link's stored data travels whole, NULs of its size and all.
  const std::string link = Saved(linked);
  ASSERT_EQ(link, std::string("QVOBTabulo.File\0transfer_source.TQ5\0", 36) + SourceLinkData());
  IDataObject* linkData = QvOleNewDataObject(nullptr, nullptr);
  const std::string linkHanded = link + std::string(qvole::kStoredDataClosing, '\0');
  ASSERT_TRUE(QvOleOfferObject(linkData, linkHanded.data()));
  void* droppedLink = QvOleCreateFromData(container_, linkData, Format("Embedded Object"), 0, Record(1));
  ASSERT_NE(droppedLink, nullptr);
  EXPECT_TRUE(QvOleIsLink(droppedLink));
  EXPECT_EQ(Saved(droppedLink), link);
  Release(droppedLink);
  // A link's tail cut short before its path is read only as far as the
  // closing NULs and makes no object.
  IDataObject* cutData = QvOleNewDataObject(nullptr, nullptr);
  const std::string cut = std::string("QVOBTabulo.File\0x\0QVLK", 24) + std::string(qvole::kStoredDataClosing, '\0');
  HGLOBAL cutRecord = Record(1);
  if (QvOleOfferObject(cutData, cut.data()))
    EXPECT_EQ(QvOleCreateFromData(container_, cutData, Format("Embedded Object"), 0, cutRecord), nullptr);
  GlobalFree(cutRecord);
  QvOleDisposeDataObject(cutData);
  Release(linked);
  QvOleDisposeDataObject(linkData);
  QvOleDisposeDataObject(file);
  QvOleDisposeDataObject(data);
}

TEST_F(QvOleTransferTest, IconAspectGoesIntoTheRecordAndTheObject) {
  void* object = Loaded(kSketch, 1);
  HANDLE record = QvOleObjectRecord(object);
  ASSERT_TRUE(QvOleShowAsIcon(record, object, 4, LoadIcon(nullptr, IDI_APPLICATION), 1));
  EXPECT_EQ(static_cast<QvOleRecordView*>(GlobalLock(record))->aspect, 4u);
  GlobalUnlock(record);
  EXPECT_EQ(QvOleObjectAspect(object), 4u);
  EXPECT_FALSE(QvOleShowAsIcon(record, object, 3, nullptr, 1));
  EXPECT_FALSE(QvOleShowAsIcon(nullptr, object, 4, nullptr, 1));
  // The clipboard's descriptor then records the icon.
  SetClipboard(0, {});
  ASSERT_TRUE(QvOleCopyToClipboard(object, 0, 0));
  EXPECT_EQ(QvOleDataAspect(nullptr), 4);
  Release(object);
}

}  // namespace

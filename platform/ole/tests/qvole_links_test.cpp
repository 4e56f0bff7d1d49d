// The stand-in OLE library's links: a link made by the scripted Insert
// Object, its stored form read back, whether it is up to date with its
// source file, its update (the presentation's fill follows the source's
// first bytes), and the scripted Links dialog against a window that gives
// its links and records what the dialog sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qvole_objects.h"
#include "qvole_test_support.h"

namespace {

using qvole_test::BytesOf;

void WriteSource(const std::string& bytes) { std::ofstream("link_source.bin", std::ios::binary) << bytes; }

// The fill of the object's presentation: its brush record's colour.
COLORREF PresentationFill(void* object) {
  HGLOBAL picture = nullptr;
  if (!QvOleGetPresentation(object, 3, 0, &picture)) return CLR_INVALID;
  const METAFILEPICT presentation = *static_cast<METAFILEPICT*>(GlobalLock(picture));
  GlobalUnlock(picture);
  std::vector<uint8_t> bits(GetMetaFileBitsEx(presentation.hMF, 0, nullptr));
  GetMetaFileBitsEx(presentation.hMF, UINT(bits.size()), bits.data());
  DeleteMetaFile(presentation.hMF);
  GlobalFree(picture);
  // META_CREATEBRUSHINDIRECT: size (32-bit words), 0x02FC, style, colour.
  for (size_t at = 18; at + 6 <= bits.size();) {
    const uint32_t words = uint32_t(bits[at]) | uint32_t(bits[at + 1]) << 8 | uint32_t(bits[at + 2]) << 16 |
                           uint32_t(bits[at + 3]) << 24;
    if (bits[at + 4] == 0xFC && bits[at + 5] == 0x02 && at + 12 <= bits.size())
      return RGB(bits[at + 8], bits[at + 9], bits[at + 10]);
    if (words < 3) break;
    at += size_t(words) * 2;
  }
  return CLR_INVALID;
}

class QvOleLinksTest : public qvole_test::QvOleFixture {
 protected:
  QvOleLinksTest() : QvOleFixture("class Test.Linked\ndata linked\nflags 0x08\nfile link_source.bin\n") {}
  void SetUp() override {
    WriteSource("\x10\x20\x30 first");
    QvOleFixture::SetUp();
  }
  void TearDown() override {
    QvOleFixture::TearDown();
    _putenv("TABULO_OLE_LINKS=");
  }
  void* Insert(void* container) {
    char fileName[256] = {};
    QvOleInsertRecord insert{};
    insert.size = sizeof insert;
    insert.fileName = fileName;
    insert.fileNameSize = sizeof fileName;
    if (!QvOleInsertDialog(0, &insert)) return nullptr;
    void* object = QvOleCreateObject(container, record_, site_, 0);
    const bool filled = QvOleFillFromInsert(object, &insert);
    QvOleFreeInsert(&insert);
    if (filled) return object;
    QvOleReleaseObject(object);
    return nullptr;
  }
};

TEST_F(QvOleLinksTest, LinkFollowsItsSourceFile) {
  void* object = Insert(container_);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(QvOleIsLink(object));
  EXPECT_EQ(QvOleLinkUpdateMode(nullptr, object), 1);
  EXPECT_EQ(QvOleLinkIsUpToDate(object), 1);
  EXPECT_EQ(PresentationFill(object), RGB(0x10, 0x20, 0x30));
  HGLOBAL data = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(QvOleSaveToMemory(object, &data, &size));
  // The object's data, then the link's: mode 1, 9 bytes read, 3 of them, the path.
  EXPECT_EQ(BytesOf(data), std::string("QVOBTest.Linked\0linked\0QVLK\1\x09\0\0\0\3\x10\x20\x30link_source.bin\0", 52));
  HGLOBAL persist = QvOleGetPersistData(object);
  // The same length, other bytes: no longer up to date until updated.
  WriteSource("\x40\x50\x60 other");
  EXPECT_EQ(QvOleLinkIsUpToDate(object), 0);
  EXPECT_EQ(PresentationFill(object), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(QvOleUpdateLink(object), 0);
  EXPECT_EQ(QvOleLinkIsUpToDate(object), 1);
  EXPECT_EQ(PresentationFill(object), RGB(0x40, 0x50, 0x60));
  // Loaded from the data saved before, the link reads as it did then.
  void* again = QvOleCreateObject(container_, record_, site_, 0);
  ASSERT_EQ(QvOleLoadFromMemory(again, data, persist, 1), 0);
  EXPECT_TRUE(QvOleIsLink(again));
  EXPECT_EQ(QvOleLinkIsUpToDate(again), 0);
  EXPECT_EQ(PresentationFill(again), RGB(0x10, 0x20, 0x30));
  // A source gone away has nothing newer; the update is refused.
  std::remove("link_source.bin");
  EXPECT_EQ(QvOleLinkIsUpToDate(again), 1);
  EXPECT_NE(QvOleUpdateLink(again), 0);
  QvOleReleaseObject(again);
  QvOleReleaseObject(object);
  GlobalFree(data);
  GlobalFree(persist);
}

TEST_F(QvOleLinksTest, EmbeddedObjectsAndBadLinkDataAreNoLinks) {
  std::ofstream("ole_insert.txt") << "class Test.Embedded\ndata plain\nflags 0\nfile link_source.bin\n";
  void* object = Insert(container_);
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(QvOleIsLink(object));
  EXPECT_EQ(QvOleLinkUpdateMode(nullptr, object), 0);
  EXPECT_EQ(PresentationFill(object), RGB(0x30, 0xA0, 0xD0));
  QvOleReleaseObject(object);
  // A link to a file that cannot be read is not made.
  std::ofstream("ole_insert.txt") << "class Test.Linked\ndata x\nflags 0x08\nfile missing_source.bin\n";
  EXPECT_EQ(Insert(container_), nullptr);
  // Link data cut short, or with more head bytes than it holds, is refused.
  const std::string persist = std::string("QVOP") + std::string(12, '\0');
  for (const std::string& tail : {std::string("QVLK\1\0\0\0\0\0", 10), std::string("QVLK\1\0\0\0\0\4abcpath\0", 18),
                                  std::string("QVLK\1\0\0\0\0\0\0\0\0path", 17), std::string("QVLX\1\0\0\0\0\0\0\0\0p\0", 15)}) {
    void* loaded = QvOleCreateObject(container_, record_, site_, 0);
    const std::string bytes = std::string("QVOBName\0data\0", 14) + tail;
    HGLOBAL data = qvole_test::BlockOf(bytes), extra = qvole_test::BlockOf(persist);
    EXPECT_NE(QvOleLoadFromMemory(loaded, data, extra, 1), 0) << testing::PrintToString(tail);
    EXPECT_FALSE(QvOleIsLink(loaded));
    QvOleReleaseObject(loaded);
    GlobalFree(data);
    GlobalFree(extra);
  }
}

// A window that gives the dialog its links one after the other and records
// the messages it is sent.
struct LinksWindow {
  std::vector<void*> links;
  size_t given = 0;
  std::vector<std::string> heard;
};
LinksWindow* g_window = nullptr;

LRESULT CALLBACK LinksWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_window == nullptr || message < 1692 || message > 1718) return DefWindowProcA(window, message, wParam, lParam);
  if (message == 1692) {
    void* next = g_window->given < g_window->links.size() ? g_window->links[g_window->given++] : nullptr;
    *reinterpret_cast<void**>(lParam) = next;
    return next != nullptr;
  }
  size_t link = 0;
  for (size_t i = 0; i < g_window->links.size(); ++i)
    if (g_window->links[i] == reinterpret_cast<void*>(lParam)) link = i + 1;
  g_window->heard.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(link));
  return 0;
}

TEST_F(QvOleLinksTest, LinksDialogFollowsItsScript) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = LinksWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "QvOleLinksTestWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("QvOleLinksTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  void* container = QvOleRegisterDocWindow(window, "Links.TQ5");
  void* first = Insert(container);
  void* second = Insert(container);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  WriteSource("\x70\x71\x72 changed");
  const struct {
    std::string script;
    bool result;
    std::vector<std::string> heard;  // message, wparam, link number
  } cases[] = {
      {"", true, {}},
      {"update all\n", true, {"1693 0 1", "1693 0 2"}},
      {"manual 2\nupdate 1\n", true, {"1717 0 2", "1718 0 2", "1693 0 1"}},
      {"automatic 1\ncancel\nupdate all\n", false, {"1717 1 1", "1718 0 1"}},
      {"manual 0\nmanual 3\nnonsense 1\n", true, {}},
  };
  for (const auto& c : cases) {
    std::ofstream("ole_links.txt") << c.script;
    _putenv(c.script.empty() ? "TABULO_OLE_LINKS=" : "TABULO_OLE_LINKS=ole_links.txt");
    LinksWindow heard{{first, second}};
    g_window = &heard;
    EXPECT_EQ(QvOleLinksDialog(container) != FALSE, c.result) << c.script;
    g_window = nullptr;
    EXPECT_EQ(heard.given, 2u) << c.script;
    EXPECT_EQ(heard.heard, c.heard) << c.script;
  }
  EXPECT_EQ(QvOleLinkUpdateMode(nullptr, first), 1);
  EXPECT_EQ(QvOleLinkUpdateMode(nullptr, second), 0);
  EXPECT_EQ(QvOleLinkIsUpToDate(first), 1);
  EXPECT_EQ(PresentationFill(second), RGB(0x70, 0x71, 0x72));
  // The dialog of a container without a window is refused.
  EXPECT_FALSE(QvOleLinksDialog(container_));
  QvOleReleaseObject(first);
  QvOleReleaseObject(second);
  QvOleCloseContainer(container);
  DestroyWindow(window);
  std::ifstream log("ole_calls.txt");
  const std::string calls((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(calls.find("7\n7 link 1 link_source.bin\n7 link 2 link_source.bin\n_QvOleUpdateLink@4 done\n"), std::string::npos)
      << calls;
}

}  // namespace

// Catalog lists made in a dialog's item over a real database file: the list
// window with its scroll bar in the item, rows counted from the catalog or
// given, the source of the kind, the password list kept without a source
// for a document that may not read passwords, and field lists of the file's
// own fields, after "::" or of a relationship that cannot be followed. The
// rows are drawn into the item: ink in the rows the fields fill, none below.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "access_keys.h"
#include "catalog_source.h"
#include "index_fixture.h"
#include "password_list.h"
#include "shown_rows.h"

// The window side after the core's headers (the system's macros clash with their names).
#include <windows.h>

#include "dialog_field_list.h"
#include "key_schema.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "node_cursor.h"
#include "xapp.h"
#undef pascal

namespace {

using namespace tabulo::core;
using namespace tabulo::core::testing;

constexpr int kItem = 100;

class DialogFieldListTest : public IndexTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    IndexTest::SetUp();
    owner_ = ::CreateWindowExA(0, "STATIC", "Fields", WS_POPUP | WS_VISIBLE, 40, 40, 260, 220, nullptr, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
    item_ = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, owner_, HMENU(kItem),
                              ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(item_, nullptr);
  }
  void TearDown() override {
    if (owner_) ::DestroyWindow(owner_);
    IndexTest::TearDown();
  }
  std::vector<std::string> Rows(LMList list) { return tabulo::sources_testing::ShownRows(list); }
  // Pixels that are not the window colour in the row between the content's
  // x positions from and to.
  int InkBetween(LMList list, int32_t row, int from, int to) {
    const LMListRecord& r = **list;
    const COLORREF paper = ::GetSysColor(COLOR_WINDOW);
    HDC dc = ::GetDC(item_);
    int ink = 0;
    const int top = r.contentRect.top + row * r.rowHeight;
    for (int y = top + 1; y < top + r.rowHeight - 1; ++y)
      for (int x = r.contentRect.left + from; x < r.contentRect.left + to; ++x)
        ink += ::GetPixel(dc, x, y) != paper ? 1 : 0;
    ::ReleaseDC(item_, dc);
    return ink;
  }
  // Whether every pixel at the content's x position in the row, vertically
  // centred, equals the resource library's picture: its pixel count, or
  // fewer.
  int PictureMatches(LMList list, int32_t row, int x, int16_t bitmapId) {
    const LMListRecord& r = **list;
    HBITMAP bitmap = ::LoadBitmapA(XLoadResourceLibrary(), MAKEINTRESOURCEA(uint16_t(bitmapId)));
    if (!bitmap) return -1;
    HDC screen = ::GetDC(item_);
    HDC picture = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(picture, bitmap);
    BITMAP size{};
    ::GetObjectA(bitmap, sizeof size, &size);
    const int top = r.contentRect.top + row * r.rowHeight + r.rowHeight / 2 - size.bmHeight / 2;
    int matches = 0;
    for (int y = 0; y < size.bmHeight; ++y)
      for (int dx = 0; dx < size.bmWidth; ++dx)
        matches += ::GetPixel(screen, r.contentRect.left + x + dx, top + y) == ::GetPixel(picture, dx, y) ? 1 : 0;
    ::SelectObject(picture, old);
    ::DeleteDC(picture);
    ::DeleteObject(bitmap);
    ::ReleaseDC(item_, screen);
    return matches;
  }
  // Pixels of the row's text area (past the leading columns) that are not
  // the window colour.
  int InkInRow(LMList list, int32_t row) {
    const LMListRecord& r = **list;
    const COLORREF paper = ::GetSysColor(COLOR_WINDOW);
    HDC dc = ::GetDC(item_);
    int ink = 0;
    const int top = r.contentRect.top + row * r.rowHeight;
    const int right = r.contentRect.right - ::GetSystemMetrics(SM_CXVSCROLL);
    for (int y = top + 1; y < top + r.rowHeight - 1; ++y)
      for (int x = r.contentRect.left + 2; x < right - 2; ++x) ink += ::GetPixel(dc, x, y) != paper ? 1 : 0;
    ::ReleaseDC(item_, dc);
    return ink;
  }
  HWND owner_ = nullptr;
  HWND item_ = nullptr;
};

TEST_F(DialogFieldListTest, ACountedCatalogListIsMadeInTheItemAndDrawsItsRows) {
  const std::vector<std::string> names{"City", "Amount", "Due"};
  for (const std::string& name : names) MakeField(name, kStandardField, kTextType);
  StoreKey path;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(5));
  NodeCursor catalog(doc_.localSlot, path);
  ASSERT_TRUE(catalog.open());
  EXPECT_EQ(LMCountCatalogKeys(catalog.slot()), 3);

  LMList list = nullptr;
  ASSERT_TRUE(CreateDialogFieldList(owner_, &doc_, catalog.slot(), kLMKindNames, kItem, kLMCatalogSource, true, -1,
                                    &list));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LMGetListWindow(list), item_);
  EXPECT_EQ((*list)->flags, uint32_t(kLMCatalogSource));
  EXPECT_EQ((*list)->scrollBarFlags, 0x4);
  EXPECT_EQ((*list)->rowCount, 3);  // counted below the cursor
  ASSERT_GT((*list)->rowHeight, 0);
  EXPECT_EQ((*list)->visibleRows, (150 - 4) / (*list)->rowHeight);  // the item less its frame
  ASSERT_NE(LMSourceOf(list), nullptr);
  EXPECT_EQ(LMSourceOf(list)->kind, kLMKindNames);
  EXPECT_EQ(Rows(list), names);
  // The vertical bar stands inside the item at its right edge.
  HWND bar = ::GetWindow(item_, GW_CHILD);
  ASSERT_NE(bar, nullptr);
  RECT barRect, itemRect;
  ::GetWindowRect(bar, &barRect);
  ::GetWindowRect(item_, &itemRect);
  EXPECT_LE(barRect.right, itemRect.right);
  EXPECT_GT(barRect.left, itemRect.left + 100);

  // Drawn: each field's row has ink, the rows below have none.
  ::UpdateWindow(owner_);
  LMUpdate(list);
  ::GdiFlush();
  for (int32_t row = 0; row < 3; ++row) EXPECT_GT(InkInRow(list, row), 10) << row;
  EXPECT_EQ(InkInRow(list, 3), 0);
  EXPECT_EQ(InkInRow(list, 4), 0);
  LMDisposeList(&list, false);

  // A row count given is taken as it is.
  ASSERT_TRUE(CreateDialogFieldList(owner_, &doc_, catalog.slot(), kLMKindNames, kItem, kLMCatalogSource, false, 2,
                                    &list));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"City", "Amount"}));
  LMDisposeList(&list, false);
  // No such item: nothing made.
  EXPECT_FALSE(CreateDialogFieldList(owner_, &doc_, catalog.slot(), kLMKindNames, 999, kLMCatalogSource, true, -1,
                                     &list));
  EXPECT_EQ(list, nullptr);
}

TEST_F(DialogFieldListTest, APasswordListIsKeptWithoutASourceWhenPasswordsMayNotBeRead) {
  using namespace tabulo::passwords;
  PasswordDocument passwords;
  passwords.fileSlot = doc_.localSlot;
  for (const char* password : {"Admin", "clerk"}) {
    OwnedKey key;
    ASSERT_EQ(CreatePassword(&passwords, password, kFullAccessWord, key.get()), 0) << password;
  }
  NodeCursor catalog(doc_.localSlot, kPasswordListKey);
  ASSERT_TRUE(catalog.open());
  struct Case {
    uint8_t privileges;
    bool attached;
    std::vector<std::string> rows;
  };
  for (const Case& c : std::vector<Case>{{0x62, false, {"", ""}}, {0x72, true, {"Password 1", "Password 2"}}}) {
    doc_.privileges = c.privileges;
    LMList list = nullptr;
    EXPECT_EQ(CreateDialogFieldList(owner_, &doc_, catalog.slot(), kLMKindPasswords, kItem, kLMCatalogSource, true,
                                    -1, &list),
              c.attached)
        << int(c.privileges);
    ASSERT_NE(list, nullptr) << int(c.privileges);  // kept either way
    EXPECT_EQ(LMSourceOf(list) != nullptr, c.attached);
    EXPECT_EQ((*list)->rowCount, 2);
    if (c.attached) {
      EXPECT_EQ(Rows(list), c.rows);
    }
    LMDisposeList(&list, false);
  }
}

TEST_F(DialogFieldListTest, FieldListsInTheItemShowTheChosenFileWithTheFieldSelected) {
  MakeField("City", kStandardField, kTextType);
  const Bytes amount = MakeField("Amount", kStandardField, kNumberType);
  struct Case {
    const char* relationship;
    std::vector<std::string> rows;
    int32_t selected;
  };
  for (const Case& c : std::vector<Case>{{"", {"City", "Amount"}, 1},
                                         {nullptr, {"::City", "::Amount"}, 1},
                                         {"Nowhere", {}, -1}}) {
    const std::string what = c.relationship ? c.relationship : "(null)";
    LMList list = nullptr;
    ASSERT_TRUE(CreateFieldList(&doc_, owner_, kItem, c.relationship, amount.data(), &list)) << what;
    EXPECT_EQ(LMGetListWindow(list), item_) << what;
    EXPECT_EQ((*list)->flags, kFieldListFlags) << what;
    EXPECT_EQ(Rows(list), c.rows) << what;
    int32_t selected = -1;
    LMGetSelection(list, &selected);
    EXPECT_EQ(selected, c.selected) << what;
    LMDisposeList(&list, false);
  }
}

TEST_F(DialogFieldListTest, MultiColumnRowsDrawEachPieceInItsColumn) {
  LMList list = LMNewList(owner_, nullptr, kItem, 0, 0, 0, 0x4, false);
  ASSERT_NE(list, nullptr);
  (*list)->flags = kLMStoredRows | kLMMultiColumn;
  // A name column, a right-aligned count column ending at 155 and a picture
  // column at 160 whose own picture is the first state picture.
  unsigned char format[256] = {0};
  LMAppendTextColumn(format, false, 3, 80, format);
  LMAppendTextColumn(format, true, 85, 70, format);
  LMAppendIconColumn(format, kOrderStateBitmaps, 0, 160, format);
  LMSetColumnFormat(list, format);
  ASSERT_TRUE(LMAddRows(list, 0, 2));
  const struct {
    const char *name, *count;
    bool icon;
  } rows[] = {{"Alpha", "12", true}, {"Beta", "7", false}};
  for (int32_t row = 0; row < 2; ++row) {
    unsigned char cell[256] = {0}, piece[256];
    piece[0] = uint8_t(std::strlen(rows[row].name));
    std::memcpy(piece + 1, rows[row].name, piece[0]);
    LMAppendCellText(cell, piece);
    piece[0] = uint8_t(std::strlen(rows[row].count));
    std::memcpy(piece + 1, rows[row].count, piece[0]);
    LMAppendCellText(cell, piece);
    if (rows[row].icon) LMAppendCellIcon(cell, int16_t(kOrderStateBitmaps + 2), 0);
    ASSERT_TRUE(LMSetCell(list, row, cell));
  }
  ::UpdateWindow(owner_);
  LMUpdate(list);
  ::GdiFlush();
  for (int32_t row = 0; row < 2; ++row) {
    EXPECT_GT(InkBetween(list, row, 3, 78), 10) << row;    // the name
    EXPECT_EQ(InkBetween(list, row, 85, 118), 0) << row;   // the short count stands at the right
    EXPECT_GT(InkBetween(list, row, 125, 156), 5) << row;
  }
  // The picture: the cell's own in row 0, the column's in row 1; the two differ.
  constexpr int kPicturePixels = 16 * 12;
  EXPECT_EQ(PictureMatches(list, 0, 160, kOrderStateBitmaps + 2), kPicturePixels);
  EXPECT_EQ(PictureMatches(list, 1, 160, kOrderStateBitmaps), kPicturePixels);
  EXPECT_LT(PictureMatches(list, 1, 160, kOrderStateBitmaps + 2), kPicturePixels);
  // Type-ahead and row access still see the search column's piece.
  (*list)->searchColumn = 1;
  unsigned char text[256];
  ASSERT_TRUE(LMGetShownRowText(list, 1, text));
  EXPECT_EQ(tabulo::sources_testing::Text(text), "Beta");
  LMDisposeList(&list, false);
}

}  // namespace

// The library's drop-down list: length-prefixed items appended as they are
// (not sorted, no character mapping), selection and count read back from the
// system's combo box; an object made by the default constructor deletes
// itself with its window.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "test_desktop.h"
#include "xdroplist.h"

namespace {

const bool gOwnDesktop = TabuloUseOwnDesktop();

std::string ItemText(HWND list, int index) {
  LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return "<none>";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

TEST(DropList, ItemsSelectionAndCount) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  XDropListCtl list(false);
  RECT rect{0, 0, 150, 120};
  ASSERT_TRUE(list.Create(CBS_DROPDOWNLIST | WS_CHILD, rect, CWnd::FromHandle(parent), 10));
  struct Item {
    const char* counted;
    std::string shown;
  };
  const Item items[] = {
      {"\x05Sales", "Sales"},
      {"\x08" "Accounts", "Accounts"},  // after Sales: the list keeps the order of adding
      {"\x00", ""},
      {"\x04\x8E" "t\xE9s", "\x8E" "t\xE9s"},  // bytes as they are, not mapped
      {"\x03" "abcdef", "abc"},                // the length byte counts, not the terminator
  };
  for (const Item& item : items) list.AddItem(reinterpret_cast<const unsigned char*>(item.counted));
  ASSERT_EQ(list.GetNumItems(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemText(list.m_hWnd, i), items[i].shown) << i;
  EXPECT_EQ(list.GetSelection(), CB_ERR);
  list.SetSelection(3);
  EXPECT_EQ(list.GetSelection(), 3);
  EXPECT_EQ(::SendMessageA(list.m_hWnd, CB_GETCURSEL, 0, 0), 3);
  list.SetSelection(-1);
  EXPECT_EQ(list.GetSelection(), CB_ERR);
  list.DestroyWindow();
  ::DestroyWindow(parent);
}

bool gListDeleted = false;

class WatchedDropList : public XDropListCtl {
 public:
  ~WatchedDropList() override { gListDeleted = true; }
};

TEST(DropList, MadeByTheDefaultConstructorDeletesItselfWithItsWindow) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  auto* list = new WatchedDropList;
  RECT rect{0, 0, 150, 120};
  ASSERT_TRUE(list->Create(CBS_DROPDOWNLIST | WS_CHILD, rect, CWnd::FromHandle(parent), 11));
  gListDeleted = false;
  ::DestroyWindow(parent);  // takes the list's window with it
  EXPECT_TRUE(gListDeleted);
}

}  // namespace

// The value list dialogs on the display, driven by a script inside the
// test's own modal runs, over a database file opened through the core: a
// custom list and a field-values list (second field shown) created through
// Edit Value List and Specify Fields, a name already taken refused with
// 3152, a rename, a row dragged, a duplicate and a confirmed delete; what
// is stored is read back byte by byte. Then the values editor changes the
// values of a custom list and keeps its definition.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "dialog_script.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "catalog/catalog.h"
#include "editing_fixture.h"
#include "stored_items.h"
#include "test_support.h"
#include "value_list_texts.h"
#include "value_lists_dlg.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::valuelists {
namespace {

using namespace dialog_script;
using namespace tabulo::core;

void PostClick(HWND dialog, int item) { ::PostMessageA(::GetDlgItem(dialog, item), BM_CLICK, 0, 0); }
// The names of the rows (their first column).
std::vector<std::string> RowNames(HWND dialog, int item) {
  std::vector<std::string> rows = Rows(dialog, item);
  for (std::string& row : rows) row = row.substr(0, row.find('\t'));
  return rows;
}
HWND DefineDialog() { return FindDialog("Define Value Lists", kListsList); }
HWND EditDialog() { return FindDialog("Edit Value List", kCustomRadio); }
HWND FieldsDialog() { return FindDialog("Specify Fields", kSecondFieldBox); }
// A row dragged in the list as the drag list reports it.
void Drag(HWND dialog, int from, int to) {
  HWND list = ::GetDlgItem(dialog, kListsList);
  auto centre = [&](int row) {
    RECT rect{};
    ::SendMessageA(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect));
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(list, &point);
    return point;
  };
  const UINT message = ::RegisterWindowMessageA("commctrl_DragListMsg");
  DRAGLISTINFO info{DL_BEGINDRAG, list, centre(from)};
  ::SendMessageA(dialog, message, WPARAM(kListsList), LPARAM(&info));
  info = DRAGLISTINFO{DL_DROPPED, list, centre(to)};
  ::SendMessageA(dialog, message, WPARAM(kListsList), LPARAM(&info));
}

class ValueListDialogs : public testing::EditingTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    EditingTest::SetUp();
    DialogModalHostSeams() = DialogModalHost{};
    city_ = MakeField("City", kStandardField, kTextType);
    zip_ = MakeField("Zip", kStandardField, kTextType);
  }
  AlertByCode Recorder() {
    return [this](int16_t code) {
      alerts_.push_back(code);
      return IDOK;
    };
  }
  std::string Item(const uint8_t* key, const char* type) { return StoredItem(&doc_, key, type); }
  std::vector<int16_t> alerts_;
  testing::Bytes city_, zip_;
};

TEST_F(ValueListDialogs, CreateRenameDragDuplicateAndDelete) {
  std::string countText, fieldText, firstName;
  std::vector<std::string> afterDrag;
  {
    Script script{
        [&] {
          HWND dialog = DefineDialog();
          if (!dialog) return false;
          countText = ItemText(dialog, kCountText);
          Post(dialog, kNewButton);
          return true;
        },
        [&] {  // a custom list
          HWND dialog = EditDialog();
          if (!dialog) return false;
          firstName = ItemText(dialog, kNameEdit);
          ::SetDlgItemTextA(dialog, kNameEdit, "Sizes");
          ::SetDlgItemTextA(dialog, kValuesEdit, "S\r\nM\r\nL");
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND dialog = DefineDialog();
          if (!dialog || EditDialog() || RowNames(dialog, kListsList).size() != 1) return false;
          Post(dialog, kNewButton);
          return true;
        },
        [&] {  // values of City with Zip shown
          HWND dialog = EditDialog();
          if (!dialog) return false;
          ::SetDlgItemTextA(dialog, kNameEdit, "Places");
          PostClick(dialog, kFieldRadio);
          return true;
        },
        [&] {
          HWND dialog = FieldsDialog();
          if (!dialog) return false;
          Choose(dialog, kFirstFieldList, 0);
          ::SendMessageA(::GetDlgItem(dialog, kSecondFieldBox), BM_CLICK, 0, 0);
          Choose(dialog, kSecondFieldList, 1);
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND dialog = EditDialog();
          if (!dialog || FieldsDialog()) return false;
          fieldText = ItemText(dialog, kFieldText);
          Post(dialog, IDOK);
          return true;
        },
        [&] {  // a third list may not take a name already given
          HWND dialog = DefineDialog();
          if (!dialog || EditDialog() || RowNames(dialog, kListsList).size() != 2) return false;
          Post(dialog, kNewButton);
          return true;
        },
        [&] {
          HWND dialog = EditDialog();
          if (!dialog) return false;
          ::SetDlgItemTextA(dialog, kNameEdit, "PLACES");
          ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
          if (!EditDialog()) return false;  // refused: still open
          Post(dialog, IDCANCEL);
          return true;
        },
        [&] {  // rename the first
          HWND dialog = DefineDialog();
          if (!dialog || EditDialog()) return false;
          Choose(dialog, kListsList, 0);
          Post(dialog, kEditButton);
          return true;
        },
        [&] {
          HWND dialog = EditDialog();
          if (!dialog) return false;
          ::SetDlgItemTextA(dialog, kNameEdit, "Shirt sizes  ");
          Post(dialog, IDOK);
          return true;
        },
        [&] {
          HWND dialog = DefineDialog();
          if (!dialog || EditDialog()) return false;
          Drag(dialog, 1, 0);
          afterDrag = RowNames(dialog, kListsList);
          Choose(dialog, kListsList, 0);
          Post(dialog, kDuplicateButton);
          return true;
        },
        [&] {
          HWND dialog = DefineDialog();
          if (RowNames(dialog, kListsList).size() != 3) return false;
          Choose(dialog, kListsList, 1);
          Post(dialog, kDeleteButton);
          return true;
        },
        [&] {
          HWND dialog = DefineDialog();
          if (RowNames(dialog, kListsList).size() != 2) return false;
          Post(dialog, IDCANCEL);
          return true;
        },
    };
    EXPECT_TRUE(RunDefineValueLists(&doc_, "records.TQ5", Recorder()));
  }
  EXPECT_EQ(countText, ReplaceMarker(ListText(1950, 14), 0, "0"));
  EXPECT_EQ(firstName, ListText(1950, 17));
  EXPECT_EQ(fieldText, "Values of \"City\" with \"Zip\"");
  EXPECT_EQ(afterDrag, (std::vector<std::string>{"Places", "Shirt sizes"}));
  EXPECT_EQ(alerts_, (std::vector<int16_t>{kNameTakenAlert, kDeleteConfirmAlert}));

  // Stored: Places, then its copy; Shirt sizes deleted.
  ValueListCatalog catalog(&doc_);
  int16_t alert = 0;
  ASSERT_TRUE(catalog.Load(&alert));
  ASSERT_EQ(catalog.RowCount(), 2);
  EXPECT_EQ(catalog.NameAt(0), "Places");
  EXPECT_EQ(catalog.NameAt(1), "Places 2");
  EXPECT_EQ(catalog.view(), kCustomOrder);
  for (int row = 0; row < 2; ++row) {
    const std::string vdef = Item(catalog.KeyAt(row), "VDEF");
    ASSERT_EQ(vdef.size(), 40u);
    EXPECT_EQ(vdef.substr(0, 2), std::string("\x00\x13", 2)) << "field values, second field, by the first";
    EXPECT_EQ(vdef.substr(2, city_.size()), std::string(city_.begin(), city_.end()));
    EXPECT_EQ(vdef.substr(18, zip_.size()), std::string(zip_.begin(), zip_.end()));
  }
  EXPECT_EQ(catalog.Close(), 0);
}

TEST_F(ValueListDialogs, TheValuesEditorStoresNewValuesAndKeepsTheDefinition) {
  uint8_t key[6] = {};
  {
    ValueListCatalog catalog(&doc_);
    int16_t alert = 0;
    ASSERT_TRUE(catalog.Load(&alert));
    ValueListDefinition definition;
    definition.flags = kSortByFirstField;
    ASSERT_EQ(catalog.Add("Sizes", definition, "S\rM"), 0);
    std::memcpy(key, catalog.KeyAt(0), sizeof key);
    EXPECT_EQ(catalog.Close(), 0);
  }
  std::string shown, title;
  {
    Script script{
        [&] {
          HWND dialog = FindDialog("Edit Value List", kValuesEditorEdit);
          if (!dialog) return false;
          title = Text(dialog);
          shown = ItemText(dialog, kValuesEditorEdit);
          // Typed at the end (a multi-line edit reports no change for a new window text).
          ::SendDlgItemMessageA(dialog, kValuesEditorEdit, EM_SETSEL, 0, -1);
          ::SendDlgItemMessageA(dialog, kValuesEditorEdit, EM_REPLACESEL, TRUE, LPARAM("S\r\nM\r\nXL"));
          Post(dialog, IDOK);
          return true;
        },
    };
    EXPECT_TRUE(EditValueListValues(&doc_, key, Recorder()));
  }
  EXPECT_EQ(title, "Edit Value List \"Sizes\"");
  EXPECT_EQ(shown, "S\r\nM");
  EXPECT_EQ(Item(key, "LIST"), "S\rM\rXL");
  EXPECT_EQ(Item(key, "VDEF"), std::string("\x00\x10", 2) + std::string(38, '\0'));
  EXPECT_TRUE(alerts_.empty());
}

}  // namespace
}  // namespace tabulo::valuelists

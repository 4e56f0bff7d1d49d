// The view setup sheet (view_setup_sheet.h): five pages over one copy of the
// document's view setup record, which the pages change as the user chooses
// and which is stored when the sheet closes. The rules are the hosts
// library's view_setup_sheet_model.h.
#include "view_setup_sheet.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "content_area.h"
#include "layout_popup.h"
#include "doc_record.h"
#include "resource_texts.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "plugin_layout_services.h"
#include "plugin_menu.h"
#include "plugin_view_setup_storage.h"
#include "plugin_wiring.h"
#include "qv_pages.h"
#include "shell_state.h"
#include "sort_order_store.h"
#include "sort_records_dlg.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"
#include "view_setup_sheet_model.h"

namespace tabulo::app {
namespace {

namespace plugins = ::tabulo::hosts;
using plugins::SetupView;

// Runs a modal property sheet that edits how a plug-in presents a document. RunViewSetupSheet
// fills a SheetModel from storage and hands its address to the sheet; the pages reach it through
// GetModel, show it in OnInitDialog and write into it from OnCommand. The record goes back to
// storage after DoModal returns, so the model has to outlive the sheet. The sort order takes
// another path: it is no part of the record, and the sort page reads and edits it directly in the
// document's storage. RunPlugInMenuItem is the way in from the plug-in menu.
constexpr UINT kStylePage = 1756, kTablePage = 1751, kFormPage = 1752, kSearchPage = 1753, kSortPage = 1754;
constexpr int16_t kSheetTexts = 1751, kStyleTexts = 1752, kStyleMenu = 8406;
constexpr int kNoLayoutText = 1, kSheetCaptionText = 2, kDoneText = 3, kConfigureText = 4;
// Item numbers hold within one page's dialog, so the same number serves twice: 106 is the style
// text here and the sort list below, 107 the field list here and the sort button below.
constexpr int kPopupItem = 105, kFieldListItem = 107, kStyleTextItem = 106;
// The first of three radio buttons in a row, 102 to 104; the offset from it is the sort mode
// stored in the record.
constexpr int kNoSortButton = 102, kSortListItem = 106, kSortButton = 107;
constexpr int kConfigureButton = 101;
// The Sort Records dialog for the views' order: no summaries or languages,
// the small template; every entry ascending while the views sort by the
// listed fields without marks.
constexpr uint8_t kViewSortFlags = sort_dialog::kNoSummaryBox | sort_dialog::kSmallTemplate | sort_dialog::kNoLanguage;
constexpr char kSeparator[] = "----------------";

// What the pages and the sheet share while it is open. RunViewSetupSheet must set the document
// before the sheet runs, because the pages use the pointer unchecked.
struct SheetModel : XModel {
  shell::DocRecord* document = nullptr;
  size_t plugIn = 0;
  uint8_t record[plugins::kViewSetupSize] = {};
  std::vector<shell::DocPreferenceChoice> layouts;
  // Runs parallel to layouts: entry n is the key of layouts[n], so the two must be filled in the
  // same order.
  std::vector<plugins::LayoutKey> layoutKeys;
};

// Gives the pages typed access to the shared model and short forms for messages to their controls.
class CViewSetupPage : public CQVPropertyPage {
 public:
  explicit CViewSetupPage(UINT page) : CQVPropertyPage(page) {}

 protected:
  // The cast is unchecked, so these pages belong in a sheet whose model is a SheetModel.
  SheetModel& Sheet() const { return *static_cast<SheetModel*>(GetModel()); }
  LRESULT SendItem(int item, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, item, message, wParam, lParam);
  }
  void Enable(int item, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, item), on); }
};

// The style page: the menu of styles and the chosen one's description.
class CStylePage : public CViewSetupPage {
 public:
  CStylePage() : CViewSetupPage(kStylePage) {}

 protected:
  BOOL OnInitDialog() override {
    BOOL answer = CViewSetupPage::OnInitDialog();
    // The rows must exist before one can be selected, so the menu is filled ahead of CB_SETCURSEL.
    FillMenu();
    const int item = plugins::MenuItemOfStyleCode(Sheet().record[plugins::kViewSetupStyleByte]);
    SendItem(kPopupItem, CB_SETCURSEL, WPARAM(item - 1));  // -1 (none) for a code the menu lacks
    ShowDescription();
    return answer;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kPopupItem && HIWORD(wParam) == CBN_SELCHANGE) {
      const LRESULT chosen = SendItem(kPopupItem, CB_GETCURSEL);
      // The popup counts rows from 0 and the style menu counts items from 1: row 2 is menu item 3.
      // Without a selection CB_GETCURSEL gives -1, and the record keeps its style.
      if (chosen >= 0) Sheet().record[plugins::kViewSetupStyleByte] = uint8_t(plugins::StyleCodeOfMenuItem(int(chosen) + 1));
      ShowDescription();
      LogEvent("view-setup style %d", int(Sheet().record[plugins::kViewSetupStyleByte]));
      return TRUE;
    }
    return CViewSetupPage::OnCommand(wParam, lParam);
  }

 private:
  // Copies the style names out of a menu resource, in menu order, which keeps popup rows in step
  // with the item numbers that the style codes are mapped from. If the menu can't be loaded the
  // popup stays empty.
  void FillMenu() {
    const ShellState* state = Shell();
    HMENU menu = state != nullptr ? ::LoadMenuA(state->resourceLibrary, MAKEINTRESOURCEA(kStyleMenu)) : nullptr;
    if (menu == nullptr) return;
    // The names may sit in the menu's first submenu or directly in the menu itself.
    HMENU styles = ::GetSubMenu(menu, 0) != nullptr ? ::GetSubMenu(menu, 0) : menu;
    for (int position = 0; position < ::GetMenuItemCount(styles); ++position) {
      char text[128] = {};
      ::GetMenuStringA(styles, UINT(position), text, sizeof text, MF_BYPOSITION);
      // A row is added even where the text is empty, as for a separator; leaving it out would
      // shift the numbers of the items after it.
      SendItem(kPopupItem, CB_ADDSTRING, 0, LPARAM(text));
    }
    ::DestroyMenu(menu);
  }
  void ShowDescription() {
    const int entry = plugins::StyleDescriptionEntry(Sheet().record[plugins::kViewSetupStyleByte]);
    ::SetDlgItemTextA(m_hWnd, kStyleTextItem, ListItem(kStyleTexts, entry + 1).c_str());
  }
};

// The table and search view pages: a layout (or none) and its fields.
class CTableFormSearchViewPages : public CViewSetupPage {
 public:
  CTableFormSearchViewPages(UINT page, SetupView view) : CViewSetupPage(page), m_view(view) {}

 protected:
  // Adds the rows in the order the item numbers rely on: no layout is row 0, the separator row 1,
  // and layouts[0] row 2. Items count from 1, so that first layout is item 3 and is selected with
  // m_item - 1 = 2.
  BOOL OnInitDialog() override {
    BOOL answer = CViewSetupPage::OnInitDialog();
    SendItem(kPopupItem, CB_ADDSTRING, 0, LPARAM(ListItem(kSheetTexts, kNoLayoutText).c_str()));
    SendItem(kPopupItem, CB_ADDSTRING, 0, LPARAM(kSeparator));
    for (const shell::DocPreferenceChoice& layout : Sheet().layouts)
      SendItem(kPopupItem, CB_ADDSTRING, 0, LPARAM(layout.name.c_str()));
    m_item = plugins::LayoutItemOfKey(plugins::ViewLayoutKey(Sheet().record, m_view), Sheet().layoutKeys);
    SendItem(kPopupItem, CB_SETCURSEL, WPARAM(m_item - 1));
    ListFields();
    return answer;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kPopupItem && HIWORD(wParam) == CBN_SELCHANGE) {
      const int item = int(SendItem(kPopupItem, CB_GETCURSEL)) + 1;
      // The popup has already moved to the refused row by now, so the selection is put back to
      // m_item; the record and the field list stay as they were.
      if (!plugins::LayoutItemChoosable(m_view, item, Sheet().layoutKeys.size())) {
        SendItem(kPopupItem, CB_SETCURSEL, WPARAM(m_item - 1));
        return TRUE;
      }
      if (item != m_item) {
        // Must be set before ListFields, which takes the layout from m_item and not from the
        // popup.
        m_item = item;
        plugins::SetViewLayoutKey(Sheet().record, m_view, plugins::KeyOfLayoutItem(item, Sheet().layoutKeys));
        ListFields();
        LogEvent("view-setup view %d item %d", int(m_view), item);
      }
      return TRUE;
    }
    return CViewSetupPage::OnCommand(wParam, lParam);
  }

 private:
  // The fields reached through the chosen layout; none without one.
  void ListFields() {
    // Emptied ahead of the early returns, so that choosing no layout clears the fields of the
    // previous one.
    SendItem(kFieldListItem, LB_RESETCONTENT);
    const plugins::LayoutKey key = plugins::KeyOfLayoutItem(m_item, Sheet().layoutKeys);
    // The first byte is the key's length; zero means that no layout is chosen.
    if (key[0] == 0) return;
    core::DocRecord* document = &Sheet().document->core;
    plugins::LayoutFieldCursor* cursor = nullptr;
    if (!plugins::OpenLayoutFieldListSigned(document, key.data(), -2, &cursor)) return;
    // A related field's key carries its relationship (up to 20 bytes).
    uint8_t fieldKey[20] = {}, record[256] = {};
    int16_t repetitions = 0;
    while (plugins::NextLayoutField(cursor, fieldKey, record, &repetitions)) {
      uint8_t name[256] = {};
      // A field whose name can't be found is passed over, and the walk goes on so that the cursor
      // still gets closed below.
      if (!plugins::GetFieldDisplayName(document, fieldKey, name)) continue;
      // Names come with their length in the first byte and no promised end mark; the string
      // supplies the terminator that the list box needs.
      const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
      SendItem(kFieldListItem, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    plugins::CloseLayoutFieldList(&cursor);
  }

  SetupView m_view;
  // The item in effect, counted from 1. It is kept beside the popup's own selection so that a
  // refused choice can be undone.
  int m_item = plugins::kNoLayoutItem;
};

// The form view always names a layout.
class CFormPage : public CTableFormSearchViewPages {
 public:
  CFormPage() : CTableFormSearchViewPages(kFormPage, SetupView::kForm) {}
};

// The sort page: whether and how the views may sort, and the fields they
// sort by.
class CSortPage : public CViewSetupPage {
 public:
  CSortPage() : CViewSetupPage(kSortPage) {}

 protected:
  BOOL OnInitDialog() override {
    BOOL answer = CViewSetupPage::OnInitDialog();
    // A stored mode above 2 is shown as mode 1, button 103, while the record keeps its byte until
    // the user clicks a button.
    const int mode = Sheet().record[plugins::kViewSetupSortModeByte];
    ::CheckRadioButton(m_hWnd, kNoSortButton, kNoSortButton + 2, kNoSortButton + (mode <= 2 ? mode : 1));
    ShowMode();
    return answer;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && item >= kNoSortButton && item <= kNoSortButton + 2) {
      // The mode takes effect as soon as it changes.
      Sheet().record[plugins::kViewSetupSortModeByte] = uint8_t(item - kNoSortButton);
      // Reads the mode back from the record, so it has to follow the store above.
      ShowMode();
      LogEvent("view-setup sort-mode %d", item - kNoSortButton);
      return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && item == kSortButton) {
      EditSortOrder();
      return TRUE;
    }
    return CViewSetupPage::OnCommand(wParam, lParam);
  }

 private:
  // Rebuilds the page from the record's mode and the stored sort order. It runs at the start,
  // after a change of mode and after the sort dialog, and empties the list even when sorting is
  // off.
  void ShowMode() {
    const bool sorting = Sheet().record[plugins::kViewSetupSortModeByte] != 0;
    for (int item : {kPopupItem, kSortListItem, kSortButton}) Enable(item, sorting);
    SendItem(kSortListItem, LB_RESETCONTENT);
    if (!sorting) return;
    core::DocRecord* document = &Sheet().document->core;
    // Opened without creating anything: a document that has no view setup node yet just shows an
    // empty list.
    core::NodeCursor path(document->localSlot, core::kViewSetupPathKey);
    if (!path.open()) return;
    const std::vector<sort_dialog::SortRow> order = sort_dialog::ReadSortRows(path.slot(), core::kDocumentSortOrderKey);
    std::vector<uint8_t> options;
    // Stays parallel to order, because ViewSortRows sees the options alone and answers with entry
    // numbers that are used to index order below.
    for (const sort_dialog::SortRow& row : order) options.push_back(row.spec.options);
    // With marks the list gets a column of them: a check before a marked
    // entry, room for one before the others.
    const bool markColumn = Sheet().record[plugins::kViewSetupSortModeByte] == 2;
    for (const plugins::ViewSortRow& row : plugins::ViewSortRows(options)) {
      uint8_t name[256] = {};
      if (!plugins::GetFieldDisplayName(document, order[row.entry].spec.fieldKey, name)) continue;
      std::string text = markColumn ? (row.marked ? "\x95 " : "   ") : "";
      text.append(reinterpret_cast<const char*>(name + 1), name[0]);
      SendItem(kSortListItem, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
  }

  // The Sort Records dialog on the views' own sort order, which it saves
  // there when done.
  void EditSortOrder() {
    core::DocRecord* document = &Sheet().document->core;
    // Unlike ShowMode, this creates the node if it is missing, since the dialog needs a place to
    // save into. The cursor stays in scope while the dialog runs, because the dialog works on its
    // slot.
    core::NodeCursor path(document->localSlot, core::kViewSetupPathKey, core::NodeCursor::Missing::kCreate);
    if (!path.open()) return;
    // Mode 1 adds kNoDirection, as its entries carry no marks; mode 2 leaves the direction choice
    // in the dialog.
    const uint8_t flags = uint8_t(kViewSortFlags | (Sheet().record[plugins::kViewSetupSortModeByte] == 1 ? sort_dialog::kNoDirection : 0));
    uint8_t result = sort_dialog::kResultNothing;
    sort_dialog::CSortRecordsDlg dialog(document, path.slot(), core::kDocumentSortOrderKey, flags, &result,
                                        [](int16_t code) { ShowErrorAlert(code); }, nullptr, this);
    const INT_PTR answer = dialog.DoModal();
    LogEvent("view-setup sort-order %d", int(answer));
    // The order is read again whatever the dialog answered, so the list shows what is stored.
    ShowMode();
  }
};

// The sheet: one button that closes it (the pages' changes always count)
// and the plug-in's own configuration.
class CViewSetupSheet : public CQVPropertySheet {
 public:
  // Cancel is the one standard button asked for. OnInitDialog gives it the text for Done, and its
  // press discards nothing, because the record is saved after the sheet has closed.
  CViewSetupSheet(const unsigned char* title, SheetModel* model) : CQVPropertySheet(title, model, nullptr) {
    SetStdButtons(kCancel);
  }
  BOOL OnInitDialog() override {
    BOOL answer = CQVPropertySheet::OnInitDialog();
    HWND done = ::GetDlgItem(m_hWnd, IDCANCEL);
    ::SetWindowTextA(done, ListItem(kSheetTexts, kDoneText).c_str());
    // Makes Enter press the closing button too.
    SetDefID(IDCANCEL);
    // The closing button takes the rightmost place the sheet lays out
    // without help (that of Apply), the configuration button stands left of
    // it.
    RECT frame{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kCWXApplyButtonID), &frame);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::SetWindowPos(done, nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Both buttons take Apply's width, with a gap of 8 between them: with Apply at 300 and 75
    // wide, the configuration button starts at 300 - 75 - 8 = 217.
    const int width = frame.right - frame.left;
    // Made at run time as a child of the sheet, which destroys it along with itself. A new button
    // starts with the system font, so it is given the closing button's font below.
    HWND configure = ::CreateWindowExA(0, "BUTTON", ListItem(kSheetTexts, kConfigureText).c_str(),
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, frame.left - width - 8,
                                       frame.top, width, frame.bottom - frame.top, m_hWnd,
                                       reinterpret_cast<HMENU>(kConfigureButton), nullptr, nullptr);
    ::SendMessageA(configure, WM_SETFONT, ::SendMessageA(done, WM_GETFONT, 0, 0), TRUE);
    return answer;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kConfigureButton && HIWORD(wParam) == BN_CLICKED) {
      SheetModel& model = *static_cast<SheetModel*>(GetModel());
      hosts::PlugInHost& host = ProgramPlugInHost();
      // The index was handed in when the sheet opened, so it is checked against the host's list
      // before use.
      if (model.plugIn < host.records().size()) {
        host.ConfigurePlugIn(&host.records()[model.plugIn], true, intptr_t(&model.document->core));
        LogEvent("view-setup configure %s", host.records()[model.plugIn].Id().c_str());
      }
      return TRUE;
    }
    return CQVPropertySheet::OnCommand(wParam, lParam);
  }
};

// The record's bytes for the event log.
std::string RecordText(const uint8_t (&record)[plugins::kViewSetupSize]) {
  // Two hex digits for each byte and one terminator. Each step writes its own terminator, which
  // the next one overwrites: byte 1 with value 0x0A puts "0A" at positions 2 and 3.
  char text[2 * plugins::kViewSetupSize + 1] = {};
  for (int i = 0; i < plugins::kViewSetupSize; ++i) std::snprintf(text + 2 * i, 3, "%02X", record[i]);
  return text;
}

}  // namespace

// Loads the record, runs the sheet and saves through the same storage object. The document must
// stay valid until the sheet has closed, since the model keeps its address.
void RunViewSetupSheet(shell::DocRecord& document, size_t plugInIndex) {
  SheetModel model;
  model.document = &document;
  model.plugIn = plugInIndex;
  plugins::CoreViewSetupStorage storage(&document.core, &ProgramPlugInApplication());
  plugins::GetViewSetup(storage, model.record);
  model.layouts = browse::LayoutChoicesOf(&document);
  for (const shell::DocPreferenceChoice& layout : model.layouts) model.layoutKeys.push_back(layout.reference);

  // The title carries its length in one byte, so a longer caption is cut to 255 bytes.
  const std::string caption = ListItem(kSheetTexts, kSheetCaptionText).substr(0, 255);
  unsigned char title[256] = {uint8_t(caption.size())};
  std::memcpy(title + 1, caption.data(), caption.size());
  CViewSetupSheet sheet(title, &model);
  CStylePage style;
  CTableFormSearchViewPages table(kTablePage, SetupView::kTable), search(kSearchPage, SetupView::kSearch);
  CFormPage form;
  CSortPage sort;
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&style, &table, &form, &search, &sort})
    sheet.AddPage(page);
  LogEvent("view-setup opened %s", RecordText(model.record).c_str());
  sheet.DoModal();

  // However it closed: the pages have written their choices into the copy.
  if (int16_t error = plugins::SaveViewSetup(storage, model.record)) {
    LogEvent("view-setup not stored (%d)", int(error));
    app::ShowErrorAlert(shell::OSErrorToMessage(error));
  } else {
    LogEvent("view-setup saved %s", RecordText(model.record).c_str());
  }
  // Done after a failed save as well as a good one.
  browse::InvalDocRect(&document);
}

// Looks the item up once for the log and leaves the action to PerformPlugInMenuItem, which gets a
// callback that opens the sheet for a plug-in index. Without a document nothing runs and the
// answer is false.
bool RunPlugInMenuItem(shell::DocRecord* document, int item) {
  if (document == nullptr) return false;
  plugins::PlugInHost& host = ProgramPlugInHost();
  const plugins::PlugInMenuChoice choice = plugins::PlugInOfMenuItem(host.records(), item);
  if (choice.found)
    LogEvent("plug-in-menu %d %s %s", item, host.records()[choice.plugIn].Id().c_str(),
             choice.configure ? "configure" : "view-setup");
  return plugins::PerformPlugInMenuItem(host, item, intptr_t(&document->core),
                                        [document](size_t plugIn) { RunViewSetupSheet(*document, plugIn); });
}

}  // namespace tabulo::app

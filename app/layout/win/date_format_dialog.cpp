// The date format dialog over the dialog base: its controls load from and
// save into the date format by the date format model, which also says what
// is enabled. The standard forms' pop-up and the element pop-ups show the
// sample date formatted each way, so they are rebuilt from the controls
// after every change, as is the sample.
#include "date_format_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_field_store.h"
#include "data_format_dialog.h"
#include "date_format_model.h"
#include "event_log.h"
#include "format_dialog_launch.h"
#include "format_record_bytes.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "value_formats.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

constexpr UINT kDateFormatTemplate = 5005;
constexpr int kFormsPopup = 103, kSeparatorEdit = 105, kFirstText = 106, kFirstElement = 111;
constexpr int kDayForm = 117, kMonthForm = 119, kTextFormatButton = 120, kSampleItem = 121;
constexpr int16_t kFormsMenu = 12000, kElementsMenu = 12002, kCommonTexts = 1402, kNumberForms = 1404;
constexpr int16_t kElementMap = 1001, kSampleDates = 1505;
constexpr UINT kFirstFormCommand = 53900, kFirstElementCommand = 53910;
constexpr uint8_t kMapSeparator = 127;
constexpr int16_t kSampleInsetAcross = 5, kSampleInsetDown = 7;
// A custom text chosen from its drop-down is put in once the combo box has
// finished its own update of the text.
constexpr UINT kPutChosenText = WM_APP + 105;

// Reads entry n of a string list, counted from 1, by way of a length-prefixed buffer: one length
// byte and up to 255 characters.
std::string ListText(int16_t list, int16_t n) {
  unsigned char text[256] = {};
  XGetIndString(text, list, n);
  return PascalText(text);
}

class CDateFormatDlg : public CDataFormatDlg {
 public:
  CDateFormatDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats)
      : CDataFormatDlg(kDateFormatTemplate, doc, formats, "date-format-dialog", kSampleItem) {
    // Loaded from the dialog's own copy, which the base constructor has already filled. Nothing
    // assigns m_controls after this, so it keeps the settings the dialog opened with, and Read
    // falls back on them.
    m_controls = fm::LoadDateFormat(m_formats.dateFormat, false);
    unsigned char map[256] = {};
    XGetMapResource(map, kElementMap);
    // The first byte of the resource is its length. With map[0] equal to 20, bytes 1 to 20 are
    // copied and byte 1 becomes m_map[0].
    m_map.assign(map + 1, map + 1 + map[0]);
    m_sampleDate = ListText(kSampleDates, 1);
  }
  ~CDateFormatDlg() override {
    // The pop-ups only show these menus; the dialog owns them. Each is null if the window never
    // opened or the menu could not be made.
    for (XMenu* menu : {m_standard, m_elements, m_numberForms})
      if (menu != nullptr) menu->Destroy();
  }

  BOOL OnInitDialog() override {
    const BOOL answer = CDataFormatDlg::OnInitDialog();
    AttachSample();
    Limit(kSeparatorEdit, 1);
    const fm::DateControls& c = m_controls;
    for (int n = 0; n < 5; ++n) {
      ::SendDlgItemMessageA(m_hWnd, kFirstText + n, CB_LIMITTEXT, fm::kDateTextLimit, 0);
      // Each of the five text boxes gets its own copy of the common texts. The string list counts
      // from 1 and the combo box from 0, an offset that comes back when a text is chosen.
      for (int16_t item = 1; item <= XCountIndString(kCommonTexts); ++item)
        ::SendDlgItemMessageA(m_hWnd, kFirstText + n, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(ListText(kCommonTexts, item).c_str()));
      SetText(kFirstText + n, c.texts[n]);
    }
    ::CheckRadioButton(m_hWnd, fm::kDateAsEntered, fm::kDateCustom, c.radio);
    SetText(kSeparatorEdit, c.separator);
    m_numberForms = NumberFormsMenu();
    Popup(kDayForm, c.formItem117, m_numberForms);
    Popup(kMonthForm, c.formItem119, m_numberForms);
    // This first filling uses the loaded settings, not Read(), because the form and element
    // pop-ups have no menus to read an item from until it is done.
    FillFormatMenus(c);
    // Set only when every control holds its value. Filling the separator edit sends EN_CHANGE, and
    // OnWndMsg would otherwise take it for a change by the user and read controls that are still
    // half filled.
    m_loaded = true;
    Enable();
    ::SetFocus(::GetDlgItem(m_hWnd, c.radio == fm::kDateStandard ? kFormsPopup : c.radio));
    LogEvent("date-format-dialog open radio %d form item %d record %s", c.radio, c.formItem,
             HexBytes(m_formats.dateFormat, fm::kDateFormatSize).c_str());
    (void)answer;
    return FALSE;  // the focus is set
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kPutChosenText) {
      PutChosenText(int(wParam), int(lParam));
      return TRUE;
    }
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item == kTextFormatButton && code == BN_CLICKED) {
        // The controls are first written into the dialog's own copy of the date format; the
        // document's formats are not touched here.
        fm::SaveDateFormat(Read(), m_formats.dateFormat);
        RunTextFormat();
        return TRUE;
      }
      // Items 106 to 110 are the custom text boxes. The element pop-ups from 111 on also send
      // CBN_SELCHANGE, and this test keeps the two apart.
      const bool customText = item >= kFirstText && item < kFirstText + 5;
      // The base class handles the message first, so that the controls have settled before the
      // branches below read them.
      const BOOL handled = CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
      if (code == BN_CLICKED && item >= fm::kDateAsEntered && item <= fm::kDateCustom) {
        ::CheckRadioButton(m_hWnd, fm::kDateAsEntered, fm::kDateCustom, item);
        Enable();
        if (item == fm::kDateStandard) ::SetFocus(::GetDlgItem(m_hWnd, kFormsPopup));
        if (item == fm::kDateCustom) ::SetFocus(::GetDlgItem(m_hWnd, kFirstText));
        Changed("radio");
      } else if (customText && code == CBN_SELCHANGE) {
        const LRESULT at = ::SendDlgItemMessageA(m_hWnd, item, CB_GETCURSEL, 0, 0);
        // The list index counts from 0 and the choice from 1, so the first entry is posted as 1.
        // With no selection nothing is posted.
        if (at != CB_ERR) ::PostMessageA(m_hWnd, kPutChosenText, WPARAM(item), LPARAM(at + 1));
      } else if (customText && code == CBN_EDITCHANGE) {
        Changed("text");
      } else if (!customText && code == CBN_SELCHANGE) {
        // A pop-up's choice can alter which controls apply, so the enabling is worked out again
        // before the menus and the sample.
        Enable();
        Changed("popup");
      } else if (item == kSeparatorEdit && code == EN_CHANGE) {
        Changed("separator");
      }
      return handled;
    }
    return CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    // When the dialog's data exchange fails, the dialog stays open and its copy of the format is
    // not written.
    if (!UpdateData(TRUE)) return;
    // The record must be stored before the base class closes the dialog, since Read needs the live
    // controls.
    fm::SaveDateFormat(Read(), m_formats.dateFormat);
    LogEvent("date-format-dialog ok text %d record %s", m_textChanged ? 1 : 0,
             HexBytes(m_formats.dateFormat, fm::kDateFormatSize).c_str());
    CDataFormatDlg::OnOK();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    std::string shown;
    bool ownColour = false;
    DrawShownValue(bounds, kSampleInsetAcross, kSampleInsetDown, &shown, &ownColour);
    LogEvent("date-format-dialog sample [%s]", shown.c_str());
  }

  // Leaves both arguments alone, so DrawShownValue, which clears ownColour beforehand, draws the
  // date in the colour of the character style.
  std::string ShownValue(bool*, uint32_t*) override {
    uint8_t record[fm::kDateFormatSize];
    // Starting from the stored record keeps any byte that SaveDateFormat does not set. Working on
    // a copy lets the sample be drawn at any time without changing m_formats.
    std::memcpy(record, m_formats.dateFormat, sizeof record);
    fm::SaveDateFormat(Read(), record);
    return Formatted(record);
  }

 private:
  std::string Formatted(const uint8_t record[fm::kDateFormatSize]) const {
    return browse::FormatDateValue(m_sampleDate, record, browse::DisplayFormatsOf(m_doc->core));
  }

  // The standard forms' and the elements' menus from the dialog's settings
  // `c`: each item the sample date formatted with only the kind (or the one
  // element of a custom date) replaced.
  void FillFormatMenus(const fm::DateControls& c) {
    uint8_t record[fm::kDateFormatSize];
    std::memcpy(record, m_formats.dateFormat, sizeof record);
    fm::SaveDateFormat(c, record);
    XMenu* standard = XMenu::Create(kFormsMenu, XString("Forms"), nullptr);
    for (int item = 1; item <= 6 && standard != nullptr; ++item) {
      uint8_t form[fm::kDateFormatSize];
      std::memcpy(form, record, sizeof form);
      // Byte 0 of the record is the date kind. The rest stays as the controls have it, so the six
      // items show the same separator and custom settings under different kinds. Item 3 gets
      // command 53903.
      form[0] = uint8_t(fm::DateKindOfItem(item));
      standard->AddItem(kFirstFormCommand + UINT(item), XString(Formatted(form).c_str()), 0);
    }
    XMenu* elements = XMenu::Create(kElementsMenu, XString("Elements"), nullptr);
    if (elements != nullptr) {
      // This item and the separator after it stand for the map's entries 0 and 1, which is why the
      // loop starts at 2. Entry n is then item n + 1 of the menu, separators counted, and an entry
      // of 127 must add a separator to keep that so. Entry 5 gets command 53915.
      elements->AddItem(kFirstElementCommand, XString(ListText(kNumberForms, 1).c_str()), 0);
      elements->AddSeparator();
      for (size_t n = 2; n < m_map.size(); ++n) {
        if (m_map[n] == kMapSeparator) {
          elements->AddSeparator();
          continue;
        }
        // A record of zeros with kind 1 and a single element code in byte 6 formats just that
        // element. Bytes 2 and 3 are carried over so that the item follows the dialog's current
        // settings.
        uint8_t alone[fm::kDateFormatSize] = {};
        alone[0] = 1;
        alone[2] = record[2];
        alone[3] = record[3];
        alone[6] = m_map[n];
        elements->AddItem(kFirstElementCommand + UINT(n), XString(Formatted(alone).c_str()), 0);
      }
    }
    Popup(kFormsPopup, c.formItem, standard);
    // The four element pop-ups share one menu and differ only in the item shown, so that menu is
    // destroyed once, not once for each pop-up.
    for (int n = 0; n < 4; ++n) Popup(kFirstElement + n, fm::ElementItemOfCode(m_map, c.elements[n]), elements);
    // The old menus go only after the pop-ups have been given the new ones; destroying them
    // earlier would leave the pop-ups holding menus that no longer exist. On the first call both
    // members are still null.
    for (XMenu* menu : {m_standard, m_elements})
      if (menu != nullptr) menu->Destroy();
    m_standard = standard;
    m_elements = elements;
  }

  void PutChosenText(int item, int chosen) {
    char text[256] = {};
    // The length does not count the closing zero, so 255 characters just fit in the 256 bytes. A
    // longer entry is not fetched and text stays empty.
    if (::SendDlgItemMessageA(m_hWnd, item, CB_GETLBTEXTLEN, WPARAM(chosen - 1), 0) < LRESULT(sizeof text))
      ::SendDlgItemMessageA(m_hWnd, item, CB_GETLBTEXT, WPARAM(chosen - 1), reinterpret_cast<LPARAM>(text));
    // Clearing the selection also clears the box's edit field, so it has to come before the text
    // is set.
    if (chosen == 1) ::SendDlgItemMessageA(m_hWnd, item, CB_SETCURSEL, WPARAM(-1), 0);
    SetText(item, fm::CustomTextOfChoice(chosen, text));
    FocusEdit(item);
    ::SendDlgItemMessageA(m_hWnd, item, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    // The text was put in by the program and not typed, so the menus and the sample are refreshed
    // from here.
    Changed("text");
  }

  // Any change re-formats the pop-ups' items and redraws the sample.
  void Changed(const char* what) {
    // The menus are rebuilt from a reading taken while the pop-ups still hold the old ones, and
    // each pop-up is then set back to the item read.
    FillFormatMenus(Read());
    SampleChanged(what);
  }

  fm::DateControls Read() const {
    // Starts from the settings the dialog opened with, so a pop-up that shows no item, and so
    // answers less than 1, keeps its opening value and does not store a bad one.
    fm::DateControls c = m_controls;
    // With neither the standard nor the custom button checked, the date counts as shown as
    // entered.
    c.radio = IsChecked(fm::kDateStandard) ? fm::kDateStandard
              : IsChecked(fm::kDateCustom) ? fm::kDateCustom
                                           : fm::kDateAsEntered;
    const int form = PopupItem(kFormsPopup);
    if (form >= 1) c.formItem = form;
    c.separator = Text(kSeparatorEdit);
    for (int n = 0; n < 5; ++n) c.texts[n] = Text(kFirstText + n);
    for (int n = 0; n < 4; ++n) {
      const int element = PopupItem(kFirstElement + n);
      // The pop-up gives a menu position, while the record stores an element code; the map turns
      // one into the other, the reverse of ElementItemOfCode in FillFormatMenus.
      if (element >= 1) c.elements[n] = fm::ElementCodeOfItem(m_map, element);
    }
    const int day = PopupItem(kDayForm), month = PopupItem(kMonthForm);
    if (day >= 1) c.formItem117 = day;
    if (month >= 1) c.formItem119 = month;
    return c;
  }

  void Enable() {
    // The enabling follows what the controls hold now, so this must run after the pop-ups have
    // their menus.
    const fm::DateEnabling e = fm::DateFormatEnabled(Read());
    EnableItem(kFormsPopup, e.formPopup);
    for (int item : {104, 105}) EnableItem(item, e.separator);
    // Covers the five text boxes, 106 to 110, and the four element pop-ups, 111 to 114.
    for (int item = 106; item <= 114; ++item) EnableItem(item, e.custom);
    // The day and month form pop-ups are 117 and 119; the other numbers of this range are switched
    // along with them.
    for (int item = 115; item <= 119; ++item) EnableItem(item, e.numberForms);
  }

  fm::DateControls m_controls;
  // The element codes in menu order; the value 127 marks a separator.
  std::vector<uint8_t> m_map;
  std::string m_sampleDate;
  // This menu and the elements menu are replaced at every change, because their items show the
  // sample date in the current settings.
  XMenu* m_standard = nullptr;
  XMenu* m_elements = nullptr;
  // Shared by the day and month pop-ups. It is built once, as its texts do not depend on the
  // settings.
  XMenu* m_numberForms = nullptr;
};

}  // namespace

int32_t DateFormatCommand(shell::DocRecord* doc) {
  return RunDataFormatCommand<CDateFormatDlg>(doc, fm::FormatDialog::kDateFormat, "date-format-dialog");
}

}  // namespace tabulo::app

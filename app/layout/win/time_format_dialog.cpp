// The time format dialog over the dialog base: its controls load from and
// save into the time format by the time format model (which keeps shown
// parts without an item of their own unless another item is chosen), and
// the model says what is enabled; the sample shows the sample time
// formatted as the controls stand.
#include "time_format_dialog.h"

#include <afxwin.h>

#include <cstring>
#include <string>

#include "core_field_store.h"
#include "event_log.h"
#include "data_format_dialog.h"
#include "format_dialog_launch.h"
#include "format_record_bytes.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "fields/field_area.h"
#include "sample_text.h"
#include "time_format_model.h"
#include "value_formats.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

// Keeps the state of an edited time format in the dialog's items. The constructor decodes the
// record in m_formats into m_controls, OnInitDialog fills the items from that, and afterwards Read
// gathers the items into a fresh TimeControls whenever the enabling, the sample or a save needs
// one. OnWndMsg turns notifications into radio, enabling and sample updates, and OnOK encodes
// Read's answer back into m_formats before the base closes the dialog. The items must all be
// filled before Enable or a sample runs, which m_loaded guards.
constexpr UINT kTimeFormatTemplate = 5006;
constexpr int kPartsPopup = 102, kSeparatorEdit = 104, kTwentyFourText = 107, kTwentyFourPlacement = 108;
constexpr int kMorningText = 110, kAfternoonText = 112, kNoonPlacement = 113, kHoursForm = 117, kOthersForm = 118;
constexpr int kTextFormatButton = 119, kSampleItem = 120;
constexpr int16_t kPartsMenu = 44, kPlacementMenu = 37;
constexpr int16_t kSampleInsetAcross = 5, kSampleInsetDown = 7;

class CTimeFormatDlg : public CDataFormatDlg {
 public:
  CTimeFormatDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats)
      : CDataFormatDlg(kTimeFormatTemplate, doc, formats, "time-format-dialog", kSampleItem) {
    m_controls = fm::LoadTimeFormat(m_formats.timeFormat);
  }
  ~CTimeFormatDlg() override {
    // Two popups share m_placements and two share m_forms, so the menus are destroyed once each
    // here and not per popup. They are null when OnInitDialog never ran.
    for (XMenu* menu : {m_parts, m_placements, m_forms})
      if (menu != nullptr) menu->Destroy();
  }

  BOOL OnInitDialog() override {
    const BOOL answer = CDataFormatDlg::OnInitDialog();
    AttachSample();
    Limit(kSeparatorEdit, 1);
    Limit(kTwentyFourText, fm::kTwentyFourTextLimit);
    Limit(kMorningText, fm::kNoonTextLimit);
    Limit(kAfternoonText, fm::kNoonTextLimit);
    const fm::TimeControls& c = m_controls;
    m_parts = EnabledMenu(kPartsMenu);
    Popup(kPartsPopup, c.partsItem, m_parts);
    m_placements = EnabledMenu(kPlacementMenu);
    Popup(kTwentyFourPlacement, c.twentyFourPlacement, m_placements);
    Popup(kNoonPlacement, c.noonPlacement, m_placements);
    m_forms = NumberFormsMenu();
    Popup(kHoursForm, c.formItem117, m_forms);
    Popup(kOthersForm, c.formItem118, m_forms);
    ::CheckRadioButton(m_hWnd, fm::kTimeAsEnteredRadio, fm::kTimeFormatted, c.radio);
    ::CheckRadioButton(m_hWnd, fm::kClock24, fm::kClock12, c.clock);
    SetText(kSeparatorEdit, c.separator);
    SetText(kTwentyFourText, c.twentyFourText);
    SetText(kMorningText, c.morning);
    SetText(kAfternoonText, c.afternoon);
    // Filling the items can raise change notifications of its own; until this is set OnWndMsg
    // hands them to the base alone, so no sample is made from half-filled items.
    m_loaded = true;
    // Enable works from Read, that is from the items, so it has to follow the filling above.
    Enable();
    ::SetFocus(::GetDlgItem(m_hWnd, c.radio));
    LogEvent("time-format-dialog open parts item %d record %s", c.partsItem, HexBytes(m_formats.timeFormat, 34).c_str());
    (void)answer;
    return FALSE;  // the focus is set
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item == kTextFormatButton && code == BN_CLICKED) {
        // RunTextFormat starts with m_formats matching what the items show at this moment; without
        // the save it would meet the time format as last stored.
        fm::SaveTimeFormat(Read(), m_formats.timeFormat);
        RunTextFormat();
        return TRUE;
      }
      // The base handles the command first, and its answer is returned below whatever the branches
      // here do in addition.
      const BOOL handled = CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
      if (code == BN_CLICKED && (item == fm::kTimeAsEnteredRadio || item == fm::kTimeFormatted)) {
        ::CheckRadioButton(m_hWnd, fm::kTimeAsEnteredRadio, fm::kTimeFormatted, item);
        Enable();
        if (item == fm::kTimeFormatted) ::SetFocus(::GetDlgItem(m_hWnd, kPartsPopup));
        SampleChanged("radio");
      } else if (code == BN_CLICKED && (item == fm::kClock24 || item == fm::kClock12)) {
        ::CheckRadioButton(m_hWnd, fm::kClock24, fm::kClock12, item);
        Enable();
        FocusEdit(item == fm::kClock24 ? kTwentyFourText : kMorningText);
        SampleChanged("clock");
      } else if (code == CBN_SELCHANGE) {
        // This is the one place where m_controls changes after construction. Read does not ask the
        // parts popup, so a choice that skipped ChooseParts would reach neither the sample nor the
        // saved record.
        if (item == kPartsPopup) fm::ChooseParts(&m_controls, PopupItem(kPartsPopup));
        SampleChanged("popup");
      } else if (code == EN_CHANGE) {
        SampleChanged("text");
      }
      return handled;
    }
    return CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    // When UpdateData fails, the dialog stays open and the record is left as it was.
    if (!UpdateData(TRUE)) return;
    fm::SaveTimeFormat(Read(), m_formats.timeFormat);
    LogEvent("time-format-dialog ok text %d record %s", m_textChanged ? 1 : 0, HexBytes(m_formats.timeFormat, 34).c_str());
    CDataFormatDlg::OnOK();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    std::string shown;
    bool ownColour = false;
    DrawShownValue(bounds, kSampleInsetAcross, kSampleInsetDown, &shown, &ownColour);
    LogEvent("time-format-dialog sample [%s]", shown.c_str());
  }

  // The items are encoded into a copy, so drawing the sample never alters m_formats; its time
  // format is written only by OK and by the text format button.
  std::string ShownValue(bool*, uint32_t*) override {
    uint8_t record[fm::kTimeFormatSize];
    // The copy starts from the current bytes, so anything SaveTimeFormat might leave alone has its
    // present value and not stack contents.
    std::memcpy(record, m_formats.timeFormat, sizeof record);
    fm::SaveTimeFormat(Read(), record);
    const std::string sample = browse::SampleItemText(&m_doc->core, core::kTimeType, {browse::kSampleTimeList, 1});
    return browse::FormatTimeValue(sample, record, browse::DisplayFormatsOf(m_doc->core));
  }

 private:
  // Starts from m_controls because the items cannot supply everything: the parts choice comes from
  // there, and so does the value of any popup without a chosen item.
  fm::TimeControls Read() const {
    fm::TimeControls c = m_controls;
    // With neither button of a pair checked, the second one counts: formatted here, the 12 hour
    // clock below.
    c.radio = IsChecked(fm::kTimeAsEnteredRadio) ? fm::kTimeAsEnteredRadio : fm::kTimeFormatted;
    c.clock = IsChecked(fm::kClock24) ? fm::kClock24 : fm::kClock12;
    c.separator = Text(kSeparatorEdit);
    c.twentyFourText = Text(kTwentyFourText);
    c.morning = Text(kMorningText);
    c.afternoon = Text(kAfternoonText);
    const int placement24 = PopupItem(kTwentyFourPlacement), placementNoon = PopupItem(kNoonPlacement);
    // Popup items count from 1. An answer below 1 means no item is chosen, and the loaded
    // placement stays; the three tests below work alike.
    if (placement24 >= 1) c.twentyFourPlacement = placement24;
    if (placementNoon >= 1) c.noonPlacement = placementNoon;
    const int hours = PopupItem(kHoursForm), others = PopupItem(kOthersForm);
    if (hours >= 1) c.formItem117 = hours;
    if (others >= 1) c.formItem118 = others;
    return c;
  }

  // Each item number stands in just one of the three lists, so no call undoes another and their
  // order is free. An item added to two lists would take the state of the later one.
  void Enable() {
    const fm::TimeEnabling e = fm::TimeFormatEnabled(Read());
    for (int item : {102, 104, 105, 106, 114, 115, 116, 117, 118}) EnableItem(item, e.formatted);
    for (int item : {109, 110, 111, 112, 113}) EnableItem(item, e.noonTexts);
    for (int item : {107, 108}) EnableItem(item, e.twentyFour);
  }

  // The controls as loaded, later changed by ChooseParts alone; texts and radio choices made since
  // are only in the items, so use Read for the present state.
  fm::TimeControls m_controls;
  XMenu* m_parts = nullptr;
  XMenu* m_placements = nullptr;
  XMenu* m_forms = nullptr;
};

}  // namespace

int32_t TimeFormatCommand(shell::DocRecord* doc) {
  return RunDataFormatCommand<CTimeFormatDlg>(doc, fm::FormatDialog::kTimeFormat, "time-format-dialog");
}

}  // namespace tabulo::app

// The number format dialog over the dialog base: its controls load from and
// save into the number format by the number format model, which also says
// what is enabled; the colour of negatives has a palette picker on its
// button and sample; the sample shows the sample number formatted as the
// controls stand, in the character style of the values.
#include "number_format_dialog.h"

#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core_field_store.h"
#include "event_log.h"
#include "data_format_dialog.h"
#include "format_dialog_launch.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "number_edit_ctls.h"
#include "number_format_model.h"
#include "value_formats.h"
#include "xmenu.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

constexpr UINT kNumberFormatTemplate = 5025;
// The four radio ids are consecutive: CheckRadioButton clears the whole range in one call, and
// Read walks it from first to last to find the checked one.
constexpr int kFirstRadio = 100, kLastRadio = 103;
constexpr int kTrueText = 105, kFalseText = 107, kFixedBox = 108, kDecimalsEdit = 109, kNotationBox = 110;
constexpr int kNotationPopup = 111, kCurrencyLabel = 112, kCurrencyEdit = 113, kZeroBox = 114;
constexpr int kDecimalEdit = 117, kThousandsBox = 118, kThousandsEdit = 119, kNegativePopup = 122;
constexpr int kColourBox = 123, kColourButton = 124, kColourSample = 125, kTextFormatButton = 126;
constexpr int kSampleItem = 127;
constexpr int16_t kNotationMenu = 35, kNegativeMenu = 13000, kNegativeNumber = 1401, kSampleNumbers = 1501;
// A negative style's command is this number plus the style, so styles 0 to 4 take 53791 to 53795.
constexpr UINT kFirstNegativeCommand = 53791;
constexpr int16_t kSampleInsetAcross = 5, kSampleInsetDown = 7;

class CNumberFormatDlg : public CDataFormatDlg {
 public:
  // Everything here happens before the window exists: the record is parsed into m_controls, from
  // which OnInitDialog later fills the controls. The watch is attached only in OnInitDialog, so
  // setting the starting colour does not ask for a sample redraw.
  CNumberFormatDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats)
      : CDataFormatDlg(kNumberFormatTemplate, doc, formats, "number-format-dialog", kSampleItem),
        m_picker(kColourButton, -1, -1, kColourSample, &m_colours),
        m_watch([this] { SampleChanged("colour"); }) {
    m_controls = fm::LoadNumberFormat(m_formats.numberFormat);
    // A failure of the base is kept: Initialize is not even called when m_built is already false.
    m_built = m_built && m_picker.Initialize(this);
    XPaletteStyle colour{m_controls.colour & 0xFFFFFFu, 1, 0};
    m_colours.SetPaletteStyle(colour, -1);
  }
  // The watch is taken off before the members are destroyed, as it calls back into this dialog.
  // The menus are still null when OnInitDialog did not run.
  ~CNumberFormatDlg() override {
    m_colours.RemoveObserver(&m_watch);
    for (XMenu* menu : {m_notations, m_negatives})
      if (menu != nullptr) menu->Destroy();
  }

  // Filling the edits raises EN_CHANGE, and OnWndMsg passes commands straight to the base until
  // m_loaded is set. So m_loaded must become true only after the last control has its value, and
  // Enable follows it because it reads all of them back.
  BOOL OnInitDialog() override {
    const BOOL answer = CDataFormatDlg::OnInitDialog();
    m_picker.OnInitDialog();
    AttachSample();
    m_decimals = new CQVWholeEditCtl;  // deletes itself with its window
    m_decimals->SubclassDlgItem(kDecimalsEdit, this);
    // The range is set before SetValue fills the edit, and Read clamps to the same two limits.
    m_decimals->SetRange(fm::kLeastDecimals, fm::kMostDecimals);
    Limit(kTrueText, fm::kBooleanTextLimit);
    Limit(kFalseText, fm::kBooleanTextLimit);
    Limit(kCurrencyEdit, fm::kCurrencyTextLimit);
    Limit(kDecimalEdit, 1);
    Limit(kThousandsEdit, 1);

    m_notations = EnabledMenu(kNotationMenu);
    Popup(kNotationPopup, m_controls.notationItem, m_notations);
    FillNegativeStyles();

    const fm::NumberControls& c = m_controls;
    ::CheckRadioButton(m_hWnd, kFirstRadio, kLastRadio, c.radio);
    SetText(kTrueText, c.trueText);
    SetText(kFalseText, c.falseText);
    SetText(kCurrencyEdit, c.currency);
    SetText(kDecimalEdit, c.decimalSeparator);
    SetText(kThousandsEdit, c.thousandsSeparator);
    m_decimals->SetValue(c.decimals);
    Check(kFixedBox, c.fixed);
    Check(kNotationBox, c.notation);
    Check(kZeroBox, c.zeroBlank);
    Check(kThousandsBox, c.thousands);
    Check(kColourBox, c.negativeColour);
    m_colours.AddObserver(&m_watch);
    m_loaded = true;
    Enable();
    ::SetFocus(::GetDlgItem(m_hWnd, c.radio));
    LogEvent("number-format-dialog open radio %d record %s", c.radio, HexBytes(m_formats.numberFormat, 36).c_str());
    (void)answer;
    return FALSE;  // the focus is set
  }

  // The base sees each command first and its answer is returned. This class then brings the
  // enabling up to date and has the sample redrawn. The text format button is the exception and
  // does not reach the base.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item == kTextFormatButton && code == BN_CLICKED) {
        // The controls are written into m_formats first, so the record matches what the dialog
        // shows while the text format dialog runs.
        fm::SaveNumberFormat(Read(), m_formats.numberFormat);
        RunTextFormat();
        return TRUE;
      }
      const BOOL handled = CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
      // The checks must be moved before Enable, which calls Read and takes the radio from them.
      if (code == BN_CLICKED && item >= kFirstRadio && item <= kLastRadio) {
        ::CheckRadioButton(m_hWnd, kFirstRadio, kLastRadio, item);
        Enable();
        if (item == fm::kNumberDecimalRadio) FocusEdit(fm::NumberFocusAfterDecimal(Read()));
        if (item == fm::kNumberBooleanRadio) FocusEdit(kTrueText);
        SampleChanged("radio");
      } else if (code == BN_CLICKED &&
                 (item == kFixedBox || item == kNotationBox || item == kZeroBox || item == kThousandsBox ||
                  item == kColourBox)) {
        Enable();
        // Focus moves only when the box was switched on, and only after Enable, since a disabled
        // control cannot take the focus.
        if (IsChecked(item) && item == kFixedBox) FocusEdit(kDecimalsEdit);
        if (IsChecked(item) && item == kNotationBox) ::SetFocus(::GetDlgItem(m_hWnd, kNotationPopup));
        if (IsChecked(item) && item == kThousandsBox) FocusEdit(kThousandsEdit);
        SampleChanged("box");
      } else if (code == CBN_SELCHANGE && (item == kNotationPopup || item == kNegativePopup)) {
        Enable();
        SampleChanged("popup");
      } else if (code == EN_CHANGE) {
        SampleChanged("text");
      }
      return handled;
    }
    return CDataFormatDlg::OnWndMsg(message, wParam, lParam, pResult);
  }

  // A failed UpdateData returns early and leaves the dialog open with the record unchanged.
  // Otherwise the record is written before the base closes the dialog.
  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    fm::SaveNumberFormat(Read(), m_formats.numberFormat);
    LogEvent("number-format-dialog ok text %d record %s", m_textChanged ? 1 : 0,
             HexBytes(m_formats.numberFormat, 36).c_str());
    CDataFormatDlg::OnOK();
  }

  void OnCancel() override {
    LogEvent("number-format-dialog cancel");
    CDataFormatDlg::OnCancel();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    std::string shown;
    bool negativeColour = false;
    DrawShownValue(bounds, kSampleInsetAcross, kSampleInsetDown, &shown, &negativeColour);
    LogEvent("number-format-dialog sample [%s] colour %d", shown.c_str(), negativeColour ? 1 : 0);
  }

  // The controls are saved into a copy of the record, so the sample follows each edit while
  // m_formats stays as it was. In this class only OnOK and the text format button write to
  // m_formats.
  std::string ShownValue(bool* negativeColour, uint32_t* colour) override {
    uint8_t record[fm::kNumberFormatSize];
    std::memcpy(record, m_formats.numberFormat, sizeof record);
    fm::SaveNumberFormat(Read(), record);
    unsigned char sample[256] = {};
    XGetIndString(sample, kSampleNumbers, 1);
    std::string text = PascalText(sample);
    const browse::DocFormats docFormats = browse::DisplayFormatsOf(m_doc->core);
    // The stored number is written with a point, while the formatter is given the document's
    // separators. With a decimal comma, 1234.5 becomes 1234,5 before it is formatted.
    std::replace(text.begin(), text.end(), '.', docFormats.decimal);
    const std::string shown = browse::FormatNumberValue(text, record, docFormats, negativeColour);
    *colour = fm::LoadNumberFormat(record).colour;
    return shown;
  }

 private:
  // One item per negative style 0 to 4: the sample number in that style.
  void FillNegativeStyles() {
    m_negatives = XMenu::Create(kNegativeMenu, XString("Negative"), nullptr);
    unsigned char number[256] = {};
    XGetIndString(number, kNegativeNumber, 1);
    const browse::DocFormats docFormats = browse::DisplayFormatsOf(m_doc->core);
    // The loop also tests the menu, so a failed Create adds nothing and Popup is handed the null
    // pointer.
    for (int style = 0; style <= 4 && m_negatives != nullptr; ++style) {
      uint8_t record[fm::kNumberFormatSize] = {};
      // Byte 3 holds the negative style. The rest of the record stays zero, so the items differ by
      // their style alone.
      record[3] = static_cast<uint8_t>(style);
      bool colour = false;
      std::string text = browse::FormatNumberValue(PascalText(number), record, docFormats, &colour);
      // A leading minus would make the item a separator.
      if (!text.empty() && text[0] == '-') text = " " + text;
      m_negatives->AddItem(kFirstNegativeCommand + UINT(style), XString(text.c_str()), 0);
    }
    Popup(kNegativePopup, m_controls.negativeItem, m_negatives);
  }

  // Starts from the loaded values and overlays what the controls say, so whatever no control
  // answers for, such as a pop-up without a selection, keeps its loaded value.
  fm::NumberControls Read() const {
    fm::NumberControls c = m_controls;
    for (int radio = kFirstRadio; radio <= kLastRadio; ++radio)
      if (IsChecked(radio)) c.radio = radio;
    c.trueText = Text(kTrueText);
    c.falseText = Text(kFalseText);
    c.currency = Text(kCurrencyEdit);
    c.decimalSeparator = Text(kDecimalEdit);
    c.thousandsSeparator = Text(kThousandsEdit);
    c.fixed = IsChecked(kFixedBox);
    c.notation = IsChecked(kNotationBox);
    c.zeroBlank = IsChecked(kZeroBox);
    c.thousands = IsChecked(kThousandsBox);
    c.negativeColour = IsChecked(kColourBox);
    // Before OnInitDialog there is no decimals edit; 0 stands in and is clamped into the range
    // like any typed number.
    c.decimals = std::clamp<int32_t>(m_decimals != nullptr ? m_decimals->GetValue() : 0, fm::kLeastDecimals,
                                     fm::kMostDecimals);
    const int notation = PopupItem(kNotationPopup);
    // Pop-up items count from 1, so an answer below 1 means no item is selected and the loaded
    // item is kept.
    if (notation >= 1) c.notationItem = notation;
    const int negative = PopupItem(kNegativePopup);
    if (negative >= 1) c.negativeItem = negative;
    // GetColor is not a const method, hence the cast; the mask keeps the 24 colour bits, as in the
    // constructor.
    c.colour = const_cast<XPaletteCtlModel&>(m_colours).GetColor(-1) & 0xFFFFFFu;
    return c;
  }

  // Every control is set again from one reading of the whole dialog, so callers need not know
  // which controls depend on the one that changed.
  void Enable() {
    const fm::NumberEnabling e = fm::NumberFormatEnabled(Read());
    for (int item : {104, 105, 106, 107}) EnableItem(item, e.booleanTexts);
    for (int item : {108, 110, 114, 116, 117, 118, 121, 122, 123}) EnableItem(item, e.decimalControls);
    EnableItem(kDecimalsEdit, e.decimals);
    EnableItem(kNotationPopup, e.notationPopup);
    EnableItem(kCurrencyLabel, e.currency);
    EnableItem(kCurrencyEdit, e.currency);
    EnableItem(kThousandsEdit, e.thousandsSeparator);
    EnableItem(kColourButton, e.colourPicker);
    EnableItem(kColourSample, e.colourPicker);
  }

  // The values as loaded; they are not updated while the user edits, so call Read for the current
  // state.
  fm::NumberControls m_controls;
  // Declared before m_picker, whose constructor is given its address, and therefore also destroyed
  // after it.
  XPaletteCtlModel m_colours;
  XPalettePicker m_picker;
  PaletteChangeWatch m_watch;
  // Null until OnInitDialog makes it; Read allows for that.
  CQVWholeEditCtl* m_decimals = nullptr;
  XMenu* m_notations = nullptr;
  XMenu* m_negatives = nullptr;
};

}  // namespace

int32_t NumberFormatCommand(shell::DocRecord* doc) {
  return RunDataFormatCommand<CNumberFormatDlg>(doc, fm::FormatDialog::kNumberFormat, "number-format-dialog");
}

}  // namespace tabulo::app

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

#include "apply_formats.h"
#include "core_field_store.h"
#include "event_log.h"
#include "format_dialog_caption.h"
#include "format_launch.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "number_edit_ctls.h"
#include "number_format_model.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "text_format_dialog.h"
#include "value_formats.h"
#include "xmenu.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"
#include "xqdwnd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;

constexpr UINT kNumberFormatTemplate = 5025;
constexpr int kFirstRadio = 100, kLastRadio = 103;
constexpr int kTrueText = 105, kFalseText = 107, kFixedBox = 108, kDecimalsEdit = 109, kNotationBox = 110;
constexpr int kNotationPopup = 111, kCurrencyLabel = 112, kCurrencyEdit = 113, kZeroBox = 114;
constexpr int kDecimalEdit = 117, kThousandsBox = 118, kThousandsEdit = 119, kNegativePopup = 122;
constexpr int kColourBox = 123, kColourButton = 124, kColourSample = 125, kTextFormatButton = 126;
constexpr int kSampleItem = 127;
constexpr int16_t kNotationMenu = 35, kNegativeMenu = 13000, kNegativeNumber = 1401, kSampleNumbers = 1501;
constexpr UINT kFirstNegativeCommand = 53791;
constexpr int16_t kSeparatorsShown = 0;
constexpr int16_t kSampleInsetAcross = 5, kSampleInsetDown = 7;

std::string PascalText(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string Hex(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t n = 0; n < size; ++n) {
    text += kDigits[bytes[n] >> 4];
    text += kDigits[bytes[n] & 15];
  }
  return text;
}

shell::TextFormat TextFormatOf(const layout::TextCharStyle& style) {
  shell::TextFormat format;
  format.font = style.font;
  format.size = style.size;
  format.style = style.face;
  format.flags = style.paragraphFlags;
  std::memcpy(&format.colour, style.colour, sizeof format.colour);
  format.ascent = style.ascent;
  format.lineHeight = style.lineHeight;
  return format;
}

void StoreTextFormat(const shell::TextFormat& format, layout::TextCharStyle* style) {
  style->font = format.font;
  style->size = format.size;
  style->face = format.style;
  style->paragraphFlags = format.flags;
  std::memcpy(style->colour, &format.colour, sizeof style->colour);
}

class CNumberFormatDlg : public CQVDialog {
 public:
  CNumberFormatDlg(shell::DocRecord* doc, const layout::DefaultFormats& formats)
      : CQVDialog(kNumberFormatTemplate, nullptr, nullptr, 1),
        m_doc(doc),
        m_formats(formats),
        m_picker(kColourButton, -1, -1, kColourSample, &m_colours),
        m_watch([this] { ColourChanged(); }) {
    m_controls = fm::LoadNumberFormat(m_formats.numberFormat);
    m_built = m_picker.Initialize(this) && AddCtlDynamic(kSampleItem, RUNTIME_CLASS(CQVDlogSampleCtl));
    XPaletteStyle colour{m_controls.colour & 0xFFFFFFu, 1, 0};
    m_colours.SetPaletteStyle(colour, -1);
    FillFormatDialogCaption(this, doc);
  }
  ~CNumberFormatDlg() override {
    m_colours.RemoveObserver(&m_watch);
    for (XMenu* menu : {m_notations, m_negatives})
      if (menu != nullptr) menu->Destroy();
  }

  bool Built() const { return m_built; }
  const layout::DefaultFormats& Formats() const { return m_formats; }
  bool TextChanged() const { return m_textChanged; }

  BOOL OnInitDialog() override {
    const BOOL answer = CQVDialog::OnInitDialog();
    m_picker.OnInitDialog();
    AttachSampleControl(this, kSampleItem);
    m_decimals = new CQVWholeEditCtl;  // deletes itself with its window
    m_decimals->SubclassDlgItem(kDecimalsEdit, this);
    m_decimals->SetRange(fm::kLeastDecimals, fm::kMostDecimals);
    Limit(kTrueText, fm::kBooleanTextLimit);
    Limit(kFalseText, fm::kBooleanTextLimit);
    Limit(kCurrencyEdit, fm::kCurrencyTextLimit);
    Limit(kDecimalEdit, 1);
    Limit(kThousandsEdit, 1);

    m_notations = XMenu::Create(kNotationMenu);
    DialogHostRef(this).SetPopupMenu(kNotationPopup, kSeparatorsShown, int16_t(m_controls.notationItem), m_notations,
                                     1, 1, 0);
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
    LogEvent("number-format-dialog open radio %d record %s", c.radio, Hex(m_formats.numberFormat, 36).c_str());
    (void)answer;
    return FALSE;  // the focus is set
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && m_loaded) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item == kTextFormatButton && code == BN_CLICKED) {
        RunTextFormat();
        return TRUE;
      }
      const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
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
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    fm::SaveNumberFormat(Read(), m_formats.numberFormat);
    LogEvent("number-format-dialog ok text %d record %s", m_textChanged ? 1 : 0,
             Hex(m_formats.numberFormat, 36).c_str());
    CQVDialog::OnOK();
  }

  void OnCancel() override {
    LogEvent("number-format-dialog cancel");
    CQVDialog::OnCancel();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    uint8_t record[fm::kNumberFormatSize];
    std::memcpy(record, m_formats.numberFormat, sizeof record);
    fm::SaveNumberFormat(Read(), record);
    unsigned char sample[256] = {};
    XGetIndString(sample, kSampleNumbers, 1);
    std::string text = PascalText(sample);
    const browse::DocFormats docFormats = browse::DisplayFormatsOf(m_doc->core);
    std::replace(text.begin(), text.end(), '.', docFormats.decimal);
    bool negativeColour = false;
    const std::string shown = browse::FormatNumberValue(text, record, docFormats, &negativeColour);

    const uint32_t colour = negativeColour ? fm::LoadNumberFormat(record).colour : layout::ColourOf(m_formats.text.colour);
    DrawSampleLine(m_doc, TextFormatOf(m_formats.text), shown, colour, bounds, kSampleInsetAcross, kSampleInsetDown, true);
    LogEvent("number-format-dialog sample [%s] colour %d", shown.c_str(), negativeColour ? 1 : 0);
  }

  void ColourChanged() { SampleChanged("colour"); }

 private:
  void Limit(int item, size_t characters) { ::SendDlgItemMessageA(m_hWnd, item, EM_LIMITTEXT, characters, 0); }
  void SetText(int item, const std::string& text) { ::SetDlgItemTextA(m_hWnd, item, text.c_str()); }
  std::string Text(int item) const {
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, item, text, sizeof text);
    return text;
  }
  void Check(int item, bool on) { ::CheckDlgButton(m_hWnd, item, on ? BST_CHECKED : BST_UNCHECKED); }
  bool IsChecked(int item) const { return ::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED; }
  void EnableItem(int item, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, item), on ? TRUE : FALSE); }
  void FocusEdit(int item) {
    HWND edit = ::GetDlgItem(m_hWnd, item);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
  }

  // One item per negative style 0 to 4: the sample number in that style.
  void FillNegativeStyles() {
    m_negatives = XMenu::Create(kNegativeMenu, XString("Negative"), nullptr);
    unsigned char number[256] = {};
    XGetIndString(number, kNegativeNumber, 1);
    const browse::DocFormats docFormats = browse::DisplayFormatsOf(m_doc->core);
    for (int style = 0; style <= 4 && m_negatives != nullptr; ++style) {
      uint8_t record[fm::kNumberFormatSize] = {};
      record[3] = static_cast<uint8_t>(style);
      bool colour = false;
      std::string text = browse::FormatNumberValue(PascalText(number), record, docFormats, &colour);
      // A leading minus would make the item a separator.
      if (!text.empty() && text[0] == '-') text = " " + text;
      m_negatives->AddItem(kFirstNegativeCommand + UINT(style), XString(text.c_str()), 0);
    }
    DialogHostRef(this).SetPopupMenu(kNegativePopup, kSeparatorsShown, int16_t(m_controls.negativeItem), m_negatives,
                                     1, 1, 0);
  }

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
    c.decimals = std::clamp<int32_t>(m_decimals != nullptr ? m_decimals->GetValue() : 0, fm::kLeastDecimals,
                                     fm::kMostDecimals);
    CQVDialog* self = const_cast<CNumberFormatDlg*>(this);
    const int notation = DialogHostRef(self).GetPopupItem(kNotationPopup);
    if (notation >= 1) c.notationItem = notation;
    const int negative = DialogHostRef(self).GetPopupItem(kNegativePopup);
    if (negative >= 1) c.negativeItem = negative;
    c.colour = const_cast<XPaletteCtlModel&>(m_colours).GetColor(-1) & 0xFFFFFFu;
    return c;
  }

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

  // The text format dialog on the values' character style.
  void RunTextFormat() {
    fm::SaveNumberFormat(Read(), m_formats.numberFormat);
    shell::TextFormat format = TextFormatOf(m_formats.text);
    if (!RunTextFormatDialog(m_doc, &format, nullptr)) return;
    StoreTextFormat(format, &m_formats.text);
    m_textChanged = true;
    SampleChanged("text format");
  }

  void SampleChanged(const char* what) {
    InvalidateSampleControl(this, kSampleItem);
    LogEvent("number-format-dialog %s changed", what);
  }

  shell::DocRecord* m_doc;
  layout::DefaultFormats m_formats;
  fm::NumberControls m_controls;
  XPaletteCtlModel m_colours;
  XPalettePicker m_picker;
  PaletteChangeWatch m_watch;
  CQVWholeEditCtl* m_decimals = nullptr;
  XMenu* m_notations = nullptr;
  XMenu* m_negatives = nullptr;
  bool m_built = false;
  bool m_loaded = false;
  bool m_textChanged = false;
};

// The topmost selected field's formats shown in place of the defaults'.
void TakeSelectedFieldFormats(shell::DocRecord* doc, layout::DefaultFormats* formats) {
  const std::vector<layout::LayoutObjectRecord> fields = SelectedFieldObjects(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (fields.empty() || layout == nullptr) return;
  uint8_t style[layout::kStyleBufferSize];
  if (!layout::LoadObjectTextStyle(layout->id, fields[0], style)) return;
  const auto* field = reinterpret_cast<const layout::FieldTextStyle*>(style);
  std::memcpy(formats->numberFormat, field->numberFormat, sizeof formats->numberFormat);
  formats->text = field->text;
}

}  // namespace

bool RunNumberFormatDialog(shell::DocRecord* doc, layout::DefaultFormats* formats, bool* textChanged) {
  *textChanged = false;
  // The colour and format samples are drawn controls of their own class.
  WNDCLASSA known{};
  if (!::GetClassInfoA(::GetModuleHandleA(nullptr), "QDControl", &known)) CWinQDControl::RegisterControlClass();
  CNumberFormatDlg dialog(doc, *formats);
  if (!dialog.Built()) {
    LogEvent("number-format-dialog not made");
    return false;
  }
  const INT_PTR result = dialog.DoModal();
  LogEvent("number-format-dialog result %d", int(result));
  if (result != IDOK) return false;
  *formats = dialog.Formats();
  *textChanged = dialog.TextChanged();
  return true;
}

int32_t NumberFormatCommand(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode || !MayEditWindowLayout(doc, true)) return 0;
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  TakeSelectedFieldFormats(doc, &formats);
  bool textChanged = false;
  const bool accepted = RunNumberFormatDialog(doc, &formats, &textChanged);
  int32_t applied = 0;
  for (const fm::FormatApplication& application : fm::CodesAfterDialog(
           fm::FormatDialog::kNumberFormat, accepted ? fm::kDialogOk : fm::kDialogCancel, textChanged)) {
    LogEvent("layout apply format %d undo %d", application.code, application.undo ? 1 : 0);
    applied |= layout_mode::ApplyFormats(doc, application.code, formats);
  }
  return applied;
}

}  // namespace tabulo::app

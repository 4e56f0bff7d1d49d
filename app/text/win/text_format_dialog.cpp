// The text format dialog over the dialog base: the font pop-up lists the
// menu font list, the size pop-up shows the Size menu (its last item the
// custom size), the colour button and its sample share a palette model, and
// the style boxes follow the text format dialog's rules. The sample is drawn
// in the format the controls show at each redraw.
#include "text_format_dialog.h"

#include <afxwin.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "event_log.h"
#include "field_text.h"
#include "font_size_dlg.h"
#include "format_sample.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "text_format_dialog_rules.h"
#include "xfont.h"
#include "xfontmenu.h"
#include "xmenu.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"
#include "xqd.h"
#include "xqdwnd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

void (*gFillCaption)(CQVDialog* dialog, shell::DocRecord* doc) = nullptr;

constexpr UINT kTextFormatTemplate = 5010;
constexpr int kFontPopup = 101, kSizePopup = 103, kColourButton = 104, kColourSample = 105;
constexpr int kCasePopup = 120, kParagraphButton = 121, kSampleItem = 122;
constexpr int16_t kFontMenuID = 8900, kSizeMenuID = 20, kCaseMenuID = 10005;
// The range holds 256 numbers. FillFonts gives faces beyond it the last number again, so a font is
// identified by its item's text and not by its command.
constexpr UINT kFirstFontCommand = 43008, kLastFontCommand = 43263;
constexpr UINT kCustomSizeCommand = 49196;
constexpr int16_t kSampleTexts = 1500;
constexpr int16_t kMenuTexts = 5002;
constexpr int32_t kSizeSuffixFromOne = 10;
constexpr int16_t kSeparatorsShown = 0;
// The sample's margins inside its frame, in points.
constexpr int16_t kSampleInsetAcross = 6, kSampleInsetDown = 8;

std::string Plain(const XString& text) {
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// The first byte is the length, so the text holds at most 255 characters and needs no closing
// zero.
std::string PascalText(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The sample text as the case bits show it.
std::string InCase(std::string text, uint16_t style) {
  // kStyleTitleCase doubles as the mask for the case bits, so the upper and lower case values have
  // to lie within it to be recognised. With no case bit set the text is returned unchanged.
  const uint16_t caseBits = style & shell::kStyleTitleCase;
  bool wordStart = true;
  for (char& c : text) {
    // The character functions need an unsigned value; a negative char from the upper half of the
    // character set would be undefined behaviour.
    const unsigned char u = static_cast<unsigned char>(c);
    if (caseBits == shell::kStyleUpperCase) c = char(std::toupper(u));
    else if (caseBits == shell::kStyleLowerCase) c = char(std::tolower(u));
    else if (caseBits == shell::kStyleTitleCase) c = char(wordStart ? std::toupper(u) : std::tolower(u));
    // Only white space starts a new word: in title case "new york" becomes "New York", but
    // "e-mail" becomes "E-mail".
    wordStart = std::isspace(u) != 0;
  }
  return text;
}

// The controls hold the state while the dialog is open. Gather reads them into a format whenever
// one is needed: into a copy for drawing the sample, and into the caller's format on OK or
// Paragraph. Changes to the controls just invalidate the sample, which reads them again when it is
// drawn.
class CTextFormatDlg : public CQVDialog {
 public:
  CTextFormatDlg(shell::DocRecord* doc, shell::TextFormat* format, bool paragraphOn, FormattedSample formatted)
      : CQVDialog(kTextFormatTemplate, nullptr, nullptr, 1),
        m_doc(doc),
        m_paragraphOn(paragraphOn),
        m_formatted(std::move(formatted)),
        m_format(format),
        m_saved(*format),
        m_picker(kColourButton, -1, -1, kColourSample, &m_colours),
        m_watch([this] { ColourChanged(); }) {
    // A constructor cannot return failure, so the outcome is kept for Built, which must be asked
    // before DoModal. The sample control is not added when the picker could not be initialised.
    m_built = m_picker.Initialize(this) && AddCtlDynamic(kSampleItem, RUNTIME_CLASS(CQVDlogSampleCtl));
    XPaletteStyle colour{format->colour & 0xFFFFFFu, 1, 0};
    // The colour is set before m_watch is attached in OnInitDialog, so this first value does not
    // count as a change by the user.
    m_colours.SetPaletteStyle(colour, -1);
    // The title says what is formatted: the defaults, a field, objects or the text edited.
    if (doc != nullptr && gFillCaption != nullptr) gFillCaption(this, doc);
  }
  ~CTextFormatDlg() override {
    // The watch is detached here, while both it and the model still exist; members are destroyed
    // only after this body. The menus belong to the dialog and are null if OnInitDialog never made
    // them.
    m_colours.RemoveObserver(&m_watch);
    for (XMenu* menu : {m_fonts, m_sizes, m_cases})
      if (menu != nullptr) menu->Destroy();
  }

  bool Built() const { return m_built; }

  BOOL OnInitDialog() override {
    // The base goes first, since the steps below work on the dialog's window and its controls.
    const BOOL answer = CQVDialog::OnInitDialog();
    m_picker.OnInitDialog();
    AttachSampleControl(this, kSampleItem);
    FillFonts();
    FillSizes();
    // One style word feeds both the check boxes and the current item of the case pop-up, so the
    // two start in agreement.
    const fieldtext::StyleBoxes boxes = fieldtext::BoxesOfStyle(m_format->style);
    WriteBoxes(boxes);
    m_cases = XMenu::Create(kCaseMenuID);
    DialogHostRef(this).SetPopupMenu(kCasePopup, kSeparatorsShown, int16_t(boxes.caseItem), m_cases, 1, 1, 0);
    // Attached once the pop-ups and boxes are filled, so a colour change finds controls that can
    // be read for the sample.
    m_colours.AddObserver(&m_watch);
    ::EnableWindow(::GetDlgItem(m_hWnd, kParagraphButton), m_paragraphOn ? TRUE : FALSE);
    LogEvent("text-format-dialog paragraph button %d", m_paragraphOn ? 1 : 0);
    LogEvent("text-format-dialog open font %d [%s] item %d of %d size %d item %d style 0x%04X colour 0x%06X",
             int(m_format->font), m_fontName.c_str(), int(DialogHostRef(this).GetPopupItem(kFontPopup)),
             m_fonts != nullptr ? int(m_fonts->GetMenuItemCount()) : 0, int(m_format->size), m_sizeItem,
             unsigned(m_format->style), unsigned(m_format->colour & 0xFFFFFF));
    return answer;
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      // The test by range needs the style boxes to have consecutive control numbers from kPlainBox
      // to kCaseBox; ReadBoxes and WriteBoxes loop over the same range.
      if (item >= fieldtext::kPlainBox && item <= fieldtext::kCaseBox && code == BN_CLICKED) {
        // The base handles the click first, so ReadBoxes sees the boxes as the click left them.
        // ClickStyleBox then adjusts the set for the box clicked, and all boxes are written back.
        const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        fieldtext::StyleBoxes boxes = ReadBoxes();
        fieldtext::ClickStyleBox(&boxes, item);
        WriteBoxes(boxes);
        SampleChanged("style");
        return handled;
      }
      if ((item == kFontPopup || item == kSizePopup || item == kCasePopup) && code == CBN_SELCHANGE) {
        const BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        // The size is settled before SampleChanged, because choosing another size may open a
        // further dialog and move the pop-up to a different item.
        if (item == kSizePopup) SizeChosen();
        if (item == kCasePopup) {
          fieldtext::StyleBoxes boxes = ReadBoxes();
          // The case item and the case box depend on each other, so the choice goes through the
          // same set of boxes as a click does.
          fieldtext::ChooseCase(&boxes, DialogHostRef(this).GetPopupItem(kCasePopup));
          WriteBoxes(boxes);
        }
        SampleChanged(item == kFontPopup ? "font" : item == kSizePopup ? "size" : "case");
        return handled;
      }
      // The paragraph dialog follows once the format shown is kept.
      if (item == kParagraphButton && code == BN_CLICKED) {
        // When the data is not accepted the dialog stays open and the format is untouched.
        // Otherwise the button's own number becomes the dialog's result, which RunTextFormatDialog
        // tells apart from IDOK.
        if (UpdateData(TRUE)) {
          Gather(m_format);
          Say("paragraph");
          EndDialog(kParagraphButton);
        }
        return TRUE;
      }
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    // The caller's format is written only after UpdateData has accepted the controls.
    Gather(m_format);
    Say("ok");
    CQVDialog::OnOK();
  }

  // Writes back the format as it was when the dialog was made, so the caller finds it unchanged.
  void OnCancel() override {
    *m_format = m_saved;
    LogEvent("text-format-dialog cancel");
    CQVDialog::OnCancel();
  }

  void DrawSample(int32_t controlID, const XNRect& bounds) override {
    if (controlID != kSampleItem) return;
    // Works on a copy, so a redraw leaves the caller's format alone; whatever Gather does not set
    // keeps the caller's value.
    shell::TextFormat shown = *m_format;
    Gather(&shown);
    if (m_formatted) {
      bool ownColour = false;
      uint32_t colour = 0;
      // The formatted value may bring a colour of its own, which then replaces the one chosen in
      // the dialog for this line. The case bits apply to the value just as they do to the sample
      // text.
      const std::string value = InCase(m_formatted(&ownColour, &colour), shown.style);
      DrawSampleLine(m_doc, shown, value, ownColour ? colour : shown.colour, bounds, kSampleInsetAcross,
                     kSampleInsetDown, true);
      LogEvent("text-format-dialog sample value [%s] colour 0x%06X", value.c_str(),
               unsigned((ownColour ? colour : shown.colour) & 0xFFFFFF));
    } else {
      unsigned char sample[256] = {};
      XGetIndString(sample, kSampleTexts, 1);
      DrawSampleLine(m_doc, shown, InCase(PascalText(sample), shown.style), shown.colour, bounds, kSampleInsetAcross,
                     kSampleInsetDown, false);
    }
    LogEvent("text-format-dialog sample size %d style 0x%04X colour 0x%06X", int(shown.size), unsigned(shown.style),
             unsigned(shown.colour & 0xFFFFFF));
  }

  void ColourChanged() { SampleChanged("colour"); }

 private:
  // One item per face of the menu font list; the current item names the
  // format's font, none when that font is not on this system.
  void FillFonts() {
    m_fonts = XMenu::Create(kFontMenuID, XString("TempFonts"), nullptr);
    // Items count from 1 here, and 0 means that no item is current.
    int16_t current = 0;
    unsigned char name[256] = {};
    fieldtext::FieldTextHost* host = fieldtext::Host();
    const int16_t systemFont = host != nullptr ? host->SystemFont(m_doc, m_format->font) : -1;
    // Without a host or a system font the name stays empty. No face can then match, and the pop-up
    // opens with no current item.
    if (systemFont >= 0) XFont::GetFontName(systemFont, name);
    m_fontName = PascalText(name);
    const std::string& fontName = m_fontName;
    XMenuFontList* list = GetGlobalMenuFontList();
    const long count = list != nullptr ? list->GetListSize() : 0;
    for (long n = 0; n < count && m_fonts != nullptr; ++n) {
      const char* face = list->GetFontName(n);
      // Skipped faces get no item, so the position in the list and the position in the menu can
      // differ.
      if (face == nullptr) continue;
      m_fonts->AddItem(UINT(std::min<long>(kFirstFontCommand + n, kLastFontCommand)), XString(face), 0);
      // The count just after adding is the new item's position from 1. If the first face is
      // skipped and the second matches, the current item is 1 and not 2. Of several equal names
      // the first is taken.
      if (current == 0 && !fontName.empty() && fontName == face) current = int16_t(m_fonts->GetMenuItemCount());
    }
    DialogHostRef(this).SetPopupMenu(kFontPopup, kSeparatorsShown, current, m_fonts, 1, 1, 0);
  }

  // The Size menu with every item enabled; a size not among the standard
  // ones shows as the custom item with its number.
  void FillSizes() {
    m_sizes = XMenu::Create(kSizeMenuID);
    if (m_sizes == nullptr) return;
    for (int position = 0; position < int(m_sizes->GetMenuItemCount()); ++position)
      m_sizes->EnableItemByPosition(position, 1);
    m_sizeItem = fieldtext::SizeItemOf(shell::CurrentTextFormat(), m_format->size);
    // The custom item gets its text before the menu is handed to the pop-up. That text is also
    // where the custom size is kept, and Gather reads it back through CustomText.
    if (m_sizeItem == fieldtext::kCustomSizeItem)
      m_sizes->SetCmdString(kCustomSizeCommand, XString(fieldtext::CustomSizeText(m_format->size, SizeSuffix()).c_str()),
                            0);
    DialogHostRef(this).SetPopupMenu(kSizePopup, kSeparatorsShown, int16_t(m_sizeItem), m_sizes, 1, 1, 0);
  }

  static std::string SizeSuffix() {
    unsigned char suffix[256] = {};
    // This index counts from 1, unlike the size menu's positions in FillSizes, which count from 0.
    XGetIndString(suffix, kMenuTexts, kSizeSuffixFromOne);
    return PascalText(suffix);
  }

  std::string CustomText() const {
    XString text;
    // Without a menu or the custom item the text is empty, and StoreSizeItem is given that empty
    // text.
    if (m_sizes == nullptr || !m_sizes->GetCmdString(kCustomSizeCommand, text, 0, 0)) return {};
    return Plain(text);
  }

  // Another size asks the font size dialog; either way the pop-up goes back
  // to the item remembered, the custom item when a size was given.
  void SizeChosen() {
    const int item = DialogHostRef(this).GetPopupItem(kSizePopup);
    if (item == fieldtext::kOtherSizeItem && m_sizes != nullptr) {
      unsigned char text[64] = {};
      const std::string custom = CustomText();
      // The buffer holds a length byte and up to 63 characters, so longer text is cut. For "14 pt"
      // the first byte becomes 5 and the characters follow it.
      text[0] = static_cast<unsigned char>(std::min<size_t>(custom.size(), sizeof text - 1));
      std::memcpy(text + 1, custom.data(), text[0]);
      // While the font size dialog is open this one may be redrawn with the pop-up still on the
      // other size item. The flag makes Gather use the remembered size instead, so the sample
      // keeps a real size. It has to be cleared again after the pop-up is put back.
      m_useRememberedSize = true;
      // If the size dialog is cancelled, neither the custom text nor m_sizeItem changes, and the
      // pop-up returns to the size shown before.
      if (RunFontSizeDialog(text, sizeof text)) {
        m_sizes->SetCmdString(kCustomSizeCommand, XString(PascalText(text).c_str()), 0);
        m_sizeItem = fieldtext::kCustomSizeItem;
        DialogHostRef(this).SetPopupMenu(kSizePopup, kSeparatorsShown, int16_t(m_sizeItem), m_sizes, 1, 1, 0);
      }
      DialogHostRef(this).SetPopupItem(kSizePopup, int16_t(m_sizeItem));
      m_useRememberedSize = false;
      LogEvent("text-format-dialog other size item %d [%s]", m_sizeItem, CustomText().c_str());
    }
    // Remembers the item now shown, which is where the pop-up returns if another size is asked for
    // later and then cancelled.
    m_sizeItem = DialogHostRef(this).GetPopupItem(kSizePopup);
  }

  fieldtext::StyleBoxes ReadBoxes() const {
    fieldtext::StyleBoxes boxes;
    for (int box = fieldtext::kPlainBox; box <= fieldtext::kCaseBox; ++box)
      boxes[box] = ::IsDlgButtonChecked(m_hWnd, box) == BST_CHECKED;
    const int caseItem = DialogHostRef(const_cast<CTextFormatDlg*>(this)).GetPopupItem(kCasePopup);
    // A pop-up without a current item counts as its first item, so the case item is at least 1.
    boxes.caseItem = caseItem >= 1 ? caseItem : 1;
    return boxes;
  }

  void WriteBoxes(const fieldtext::StyleBoxes& boxes) {
    // Checking a button from code sends no click message, so this does not lead back into the
    // click handling in OnWndMsg.
    for (int box = fieldtext::kPlainBox; box <= fieldtext::kCaseBox; ++box)
      ::CheckDlgButton(m_hWnd, box, boxes[box] ? BST_CHECKED : BST_UNCHECKED);
  }

  // The controls into a format: font, size with the other-size flag, the
  // style word (the bits without a box, outline and shadow, kept from the
  // style the dialog was opened on) and the colour.
  void Gather(shell::TextFormat* format) {
    const int fontItem = DialogHostRef(this).GetPopupItem(kFontPopup);
    XString face;
    fieldtext::FieldTextHost* host = fieldtext::Host();
    // The pop-up counts items from 1 and the menu from 0, so item 3 is read at position 2. With no
    // current item, as when the format's font is not on this system, the saved font stays.
    if (fontItem > 0 && m_fonts != nullptr && host != nullptr && m_fonts->GetItemString(fontItem - 1, face, 0, 0)) {
      unsigned char name[256] = {};
      const std::string text = Plain(face);
      name[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
      std::memcpy(name + 1, text.data(), name[0]);
      // Preset to -1 so that a name without a font number falls back to the saved font. A number
      // that is found is a system font and has to be turned into the document's own font index.
      int16_t number = -1;
      XFont::GetFNum(name, &number);
      format->font = number >= 0 ? host->DocFontIndex(m_doc, number) : m_saved.font;
    } else {
      format->font = m_saved.font;
    }
    const int sizeItem = m_useRememberedSize ? m_sizeItem : DialogHostRef(this).GetPopupItem(kSizePopup);
    // The item is read against the same current text format that FillSizes used to pick it.
    fieldtext::StoreSizeItem(shell::CurrentTextFormat(), sizeItem, CustomText(), format);
    format->style = fieldtext::StyleOfBoxes(ReadBoxes(), m_saved.style);
    format->colour = m_colours.GetColor(-1) & 0xFFFFFFu;
  }

  void SampleChanged(const char* what) {
    // This only marks the sample for redrawing; the new values are read when DrawSample runs.
    InvalidateSampleControl(this, kSampleItem);
    LogEvent("text-format-dialog %s changed", what);
  }

  void Say(const char* how) {
    LogEvent("text-format-dialog %s font %d size %d style 0x%04X colour 0x%06X flags 0x%04X", how, int(m_format->font),
             int(m_format->size), unsigned(m_format->style), unsigned(m_format->colour & 0xFFFFFF),
             unsigned(m_format->flags));
  }

  shell::DocRecord* m_doc;
  bool m_paragraphOn;
  FormattedSample m_formatted;  // a data format dialog's values, else the sample text
  // Belongs to the caller and must outlive the dialog; m_saved is a copy made in the constructor.
  shell::TextFormat* m_format;
  shell::TextFormat m_saved;
  // The model is declared before the picker, which is given its address, and before the watch that
  // observes it. Members are destroyed in reverse order, so the model outlasts both.
  XPaletteCtlModel m_colours;
  XPalettePicker m_picker;
  PaletteChangeWatch m_watch;
  bool m_built = false;
  XMenu* m_fonts = nullptr;
  std::string m_fontName;  // of the format's font, empty when it is not on this system
  XMenu* m_sizes = nullptr;
  XMenu* m_cases = nullptr;
  int m_sizeItem = 0;
  bool m_useRememberedSize = false;
};

}  // namespace

bool RunTextFormatDialog(shell::DocRecord* doc, shell::TextFormat* format, bool* paragraphRequested,
                         bool paragraphEnabled, const FormattedSample& formatted) {
  // Cleared before the early returns, so the caller never reads a leftover request.
  if (paragraphRequested != nullptr) *paragraphRequested = false;
  if (format == nullptr) return false;
  // The colour and format samples are drawn controls of their own class.
  EnsureSampleControlClass();
  // The Paragraph button is enabled only when the caller allows it and has also given somewhere to
  // store the request.
  CTextFormatDlg dialog(doc, format, paragraphRequested != nullptr && paragraphEnabled, formatted);
  if (!dialog.Built()) {
    LogEvent("text-format-dialog not made");
    return false;
  }
  const INT_PTR result = dialog.DoModal();
  LogEvent("text-format-dialog result %d", int(result));
  if (result == kParagraphButton && paragraphRequested != nullptr) *paragraphRequested = true;
  // OK and Paragraph both count as accepted, since each has written the format. IDOK returns true
  // with no request, 121 returns true with the request set, and Cancel or a dialog that could not
  // run returns false.
  return result == IDOK || result == kParagraphButton;
}

void SetTextFormatCaption(void (*fill)(CQVDialog* dialog, shell::DocRecord* doc)) { gFillCaption = fill; }

}  // namespace tabulo::app

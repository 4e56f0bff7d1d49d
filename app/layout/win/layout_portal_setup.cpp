// Portal Setup (layout_portal_setup.h) over a copy of the current formats:
// the relationship pop-up (101) lists the file's relationships, the rows
// are a whole-number edit (106) kept from 1 to 1,000, and the boxes give
// the flags: 102 the scroll bar, 103 the alternate row fill, 108 deletion;
// the alternate fill's pattern (109) and colour (110) are chosen with the
// palette picker over its sample (111), enabled while 103 is checked.
// OK applies code 35 to the selected portal and stores the defaults.
#include "layout_portal_setup.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "event_log.h"
#include "format_dialog_launch.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "listed_fields.h"
#include "loaded_layouts.h"
#include "number_edit_ctls.h"
#include "portal_setup.h"
#include "qv_dialog.h"
#include "xpalette_model.h"
#include "xpalette_sample.h"

namespace tabulo::app {
namespace {

constexpr UINT kPortalSetupTemplate = 8100;
constexpr int kRelationPopup = 101, kScrollBarBox = 102, kAlternateBox = 103, kRowsEdit = 106, kDeletionBox = 108;
constexpr int kPatternButton = 109, kColourButton = 110, kPickerSample = 111, kNoLineButton = -1;
constexpr int kFillStyleType = 0;
// Enabled with the options: the boxes, the rows and their captions.
constexpr int kOptionItems[] = {102, 103, 104, 105, 106, 107, 108};

std::string RelationText(const uint8_t* key) {
  return key[0] == 0 || key[0] > 5 ? std::string("-") : HexBytes(key, size_t(key[0]) + 1);
}

class CPortalSetupDlg : public CQVDialog {
 public:
  CPortalSetupDlg(shell::DocRecord* doc, layout::DefaultFormats* formats)
      : CQVDialog(kPortalSetupTemplate, nullptr, nullptr, 1),
        m_doc(doc),
        m_formats(formats),
        m_picker(kColourButton, kPatternButton, kNoLineButton, kPickerSample, &m_palette) {
    m_built = m_picker.Initialize(this);
    const layout::GraphicFormat& row = m_formats->portalRow;
    m_palette.SetPaletteStyle(XPaletteStyle{layout::ColourOf(row.colour), int32_t(row.pattern) - 1, 0}, kFillStyleType);
    m_palette.SetCurStyleType(kFillStyleType);
  }

  bool Built() const { return m_built; }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_picker.OnInitDialog();
    m_relationships = field_lists::ListRelationships(&m_doc->core);
    int current = -1;
    for (size_t i = 0; i < m_relationships.size(); ++i) {
      ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_ADDSTRING, 0, LPARAM(m_relationships[i].name.c_str()));
      const uint8_t* key = m_relationships[i].key;
      if (m_formats->portalRelation[0] != 0 &&
          std::memcmp(key, m_formats->portalRelation, size_t(m_formats->portalRelation[0]) + 1) == 0)
        current = int(i);
    }
    ::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_SETCURSEL, WPARAM(current), 0);
    const uint16_t flags = m_formats->portalFlags;
    ::CheckDlgButton(m_hWnd, kScrollBarBox, (flags & layout::kPortalScrollBar) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kAlternateBox, (flags & layout::kPortalAlternateRows) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kDeletionBox, (flags & layout::kPortalDeletesRows) ? BST_CHECKED : BST_UNCHECKED);
    m_rows = new CQVWholeEditCtl;  // deletes itself with its window
    m_rows->SubclassDlgItem(kRowsEdit, this);
    m_rows->SetRange(layout::kPortalRowsMinimum, layout::kPortalRowsMaximum);
    m_rows->SetClampsOutOfRange(true);
    m_rows->SetValue(layout::ClampPortalRows(m_formats->portalRows));
    Show();
    LogEvent("portal-setup open relationships %d relation %s rows %d flags %04X", int(m_relationships.size()),
             RelationText(m_formats->portalRelation).c_str(), int(m_formats->portalRows), unsigned(flags));
    m_rows->SetFocus();
    m_rows->SetSel(0, -1);
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    const BOOL handled = CQVDialog::OnCommand(wParam, lParam);
    if ((item == kRelationPopup && code == CBN_SELCHANGE) || (item == kAlternateBox && code == BN_CLICKED)) {
      ReadRelation();
      Show();
    }
    return handled;
  }

  void OnOK() override {
    ReadRelation();
    if (!layout::PortalSetupEnabled(m_formats->portalRelation, Flags()).ok || !UpdateData(TRUE)) return;
    m_formats->portalRows = layout::ClampPortalRows(m_rows->GetValue());
    m_formats->portalFlags = Flags();
    XPaletteStyle chosen{};
    m_palette.GetPaletteStyle(chosen, kFillStyleType);
    layout::GraphicFormat& row = m_formats->portalRow;
    row.pattern = uint8_t(chosen.pattern + 1);
    layout::SetColour(row.colour, chosen.color);
    LogEvent("portal-setup ok relation %s rows %d flags %04X row %d %06X", RelationText(m_formats->portalRelation).c_str(),
             int(m_formats->portalRows), unsigned(m_formats->portalFlags), int(row.pattern), unsigned(chosen.color));
    CQVDialog::OnOK();
  }

 private:
  uint16_t Flags() const {
    uint16_t flags = 0;
    if (::IsDlgButtonChecked(m_hWnd, kScrollBarBox) == BST_CHECKED) flags |= layout::kPortalScrollBar;
    if (::IsDlgButtonChecked(m_hWnd, kAlternateBox) == BST_CHECKED) flags |= layout::kPortalAlternateRows;
    if (::IsDlgButtonChecked(m_hWnd, kDeletionBox) == BST_CHECKED) flags |= layout::kPortalDeletesRows;
    return flags;
  }

  void ReadRelation() {
    const int at = int(::SendDlgItemMessageA(m_hWnd, kRelationPopup, CB_GETCURSEL, 0, 0));
    if (at < 0 || size_t(at) >= m_relationships.size()) return;
    std::memset(m_formats->portalRelation, 0, sizeof m_formats->portalRelation);
    std::memcpy(m_formats->portalRelation, m_relationships[size_t(at)].key, sizeof m_formats->portalRelation);
  }

  void Show() {
    const layout::PortalSetupEnabling e = layout::PortalSetupEnabled(m_formats->portalRelation, Flags());
    for (int item : kOptionItems) EnableDialogItem(m_hWnd, item, e.options);
    m_picker.Enable(e.picker);
    EnableDialogItem(m_hWnd, IDOK, e.ok);
    SetDialogDefaultAndCancel(this, e.ok ? IDOK : IDCANCEL, IDCANCEL);
  }

  shell::DocRecord* m_doc;
  layout::DefaultFormats* m_formats;
  CQVWholeEditCtl* m_rows = nullptr;
  std::vector<field_lists::ListedRelationship> m_relationships;
  XPaletteCtlModel m_palette;
  XPalettePicker m_picker;
  bool m_built = false;
};

// The top-most selected portal, -1 for none.
int16_t SelectedPortal(const layout::ObjectArray& objects) {
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if (r.objectType == layout::kPortalObject && (r.stateFlags & layout::kStateSelected) &&
        !(r.stateFlags & layout::kStateRemoved))
      return i;
  }
  return -1;
}

// The dialog over the selected portal; its OK applied with or without its
// own Undo. False when there is no portal or the dialog is cancelled.
bool RunPortalSetup(shell::DocRecord* doc, layout::WindowLayout* layout, bool undo) {
  const int16_t portal = SelectedPortal(layout_mode::ObjectsOf(layout));
  if (portal < 0) return false;
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  const layout::LayoutObjectRecord record = layout_mode::ObjectsOf(layout).records[portal];
  uint8_t style[layout::kStyleBufferSize] = {};
  if (!layout::LoadObjectTextStyle(layout->id, record, style)) return false;
  if (record.tail.field.relationKey[0] != 0) {
    layout::TakePortalSetup(record, *reinterpret_cast<const layout::PortalStyle*>(style), &formats);
  } else if (formats.portalRows < layout::kPortalRowsMinimum) {
    // A new portal shows the rows it was drawn with unless the defaults name a count.
    formats.portalRows = record.kind.portal.rows;
  }
  // The picker's sample is a drawn control of its own class.
  EnsureSampleControlClass();
  CPortalSetupDlg dialog(doc, &formats);
  // Without its picker the dialog ends as cancelled.
  const int result = dialog.Built() ? int(dialog.DoModal()) : IDCANCEL;
  LogDialogResult("portal-setup", result);
  if (result != IDOK) return false;
  const int32_t applied = layout_mode::ApplyFormats(doc, layout::kPortalSetupCode, formats, undo);
  // The setup becomes the default for the next portal.
  const layout::FormatItemSet items = layout::DefaultItemsForCode(layout::kPortalSetupCode);
  const bool saved = layout::SaveDefaultFormatItems(doc->ownSlot, formats, items);
  const layout::LayoutObjectRecord now = layout_mode::ObjectsOf(layout).records[portal];
  LogEvent("layout portal %d rows %d flags %04X relation %s bounds %d %d %d %d defaults %d", int(portal),
           int(now.kind.portal.rows), unsigned(now.kind.portal.flags), RelationText(now.tail.field.relationKey).c_str(),
           now.bounds.top, now.bounds.left, now.bounds.bottom, now.bounds.right, saved ? 1 : 0);
  layout_mode::Redraw(doc);
  return applied != 0;
}

}  // namespace

namespace layout_mode {

void FinishNewPortal(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index) {
  if (RunPortalSetup(doc, layout, false)) return;
  DropNewObject(doc, layout, index, "portal");
}

}  // namespace layout_mode

int32_t PortalSetupCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return 0;
  return RunPortalSetup(doc, layout, true) ? 1 : 0;
}

}  // namespace tabulo::app

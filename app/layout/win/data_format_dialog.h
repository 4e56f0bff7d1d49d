// The base of the number, date and time format dialogs: the window and its
// own copy of the formats, the sample control it adds (the run is
// cancelled when that fails), the caption, the text format button's run on
// the values' character style, and small helpers of its controls.
#pragma once
#include <afxwin.h>

#include <cstdint>
#include <string>

#include "doc_record.h"
#include "new_objects.h"
#include "qv_dialog.h"

class XMenu;

namespace tabulo::app {

class CDataFormatDlg : public CQVDialog {
 public:
  // `name` starts the dialog's trace lines; `sampleItem` is its sample control.
  CDataFormatDlg(UINT templateID, shell::DocRecord* doc, const layout::DefaultFormats& formats, const char* name,
                 int sampleItem);

  bool Built() const { return m_built; }
  const layout::DefaultFormats& Formats() const { return m_formats; }
  bool TextChanged() const { return m_textChanged; }

 protected:
  // Attaches the sample control; call from OnInitDialog after the base's.
  void AttachSample();
  // The text format dialog on the values' character style; true when it
  // changed the style (the sample is redrawn).
  bool RunTextFormat();
  void SampleChanged(const char* what);
  // The values as the dialog's controls format them now, for its own sample
  // and the text format dialog's; `ownColour` (with `colour`) when drawn in
  // a colour of the format.
  virtual std::string ShownValue(bool* ownColour, uint32_t* colour) = 0;
  // The sample control's drawing of ShownValue in the values' character style.
  void DrawShownValue(const XNRect& bounds, int16_t insetAcross, int16_t insetDown, std::string* shown,
                      bool* ownColour);

  void Limit(int item, size_t characters) const;
  std::string Text(int item) const;
  void SetText(int item, const std::string& text) const;
  void Check(int item, bool on) const;
  bool IsChecked(int item) const;
  void EnableItem(int item, bool on) const;
  void FocusEdit(int item) const;
  void Popup(int item, int current, XMenu* menu);
  int PopupItem(int item) const;
  // The number forms' menu from string list 1404 (its "-" a separator); the
  // caller destroys it.
  static XMenu* NumberFormsMenu();

  shell::DocRecord* m_doc;
  layout::DefaultFormats m_formats;
  const char* m_name;
  int m_sampleItem;
  bool m_built = false;
  bool m_loaded = false;  // the controls hold the formats: their changes count
  bool m_textChanged = false;
};

}  // namespace tabulo::app

// The button definition dialog: the steps a button can perform (the list
// of the script editor in its button form, with a first row that does
// nothing), the option panel of the chosen step, and the button's shape.
// Choosing another step starts it with its own options (the previous
// step's options and parameters go); reopened on a button, its step is
// chosen with the options it keeps. OK writes the step back only when its
// parameters fit the button's key.
#include <afxwin.h>

#include <algorithm>

#include "button_dialog_model.h"
#include "catalog_list_dlg.h"
#include "script_dialogs.h"
#include "step_option_controls.h"

namespace tabulo::scripts_dialog {
namespace {

enum : int { kStepList = 101, kShapeLabel = 129, kSquareShape = 130, kRoundShape = 131 };

class CButtonDefinitionDlg : public CQVDialog {
 public:
  CButtonDefinitionDlg(core::DocRecord* document, const PanelContext& context, ButtonMarkerStep* marker, bool shapes,
                       bool* square, const std::function<void(const std::string&)>& trace)
      : CQVDialog(5017, nullptr, nullptr, 1),
        m_document(document),
        m_context(context),
        m_marker(marker),
        m_shapes(shapes),
        m_square(square),
        m_trace(trace),
        m_step(ButtonWorkingStep(marker->step, marker->options, marker->key)) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    const AvailableSteps steps = AvailableStepRows(PanelMode::kButton, m_step.code());
    HWND list = Item(kStepList);
    for (const AvailableStepRow& row : steps.rows) {
      std::string text = row.text;
      // A list box has no bold or greyed rows: headers in capitals, steps a button cannot take in brackets.
      if (row.style & kBoldRow)
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
      else
        text = std::string(size_t(row.indent / 2), ' ') + (row.enabled ? text : "(" + text + ")");
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(WindowsLine(text).c_str()));
      m_rows.push_back(row);
    }
    ::CheckRadioButton(m_hWnd, kSquareShape, kRoundShape, *m_square ? kSquareShape : kRoundShape);
    for (int control : {kShapeLabel, kSquareShape, kRoundShape}) {
      ::EnableWindow(Item(control), m_shapes);
      if (!m_shapes) ::ShowWindow(Item(control), SW_HIDE);
    }
    ::SendMessageA(list, LB_SETCURSEL, WPARAM(std::max(steps.chosen, 0)), 0);
    Selected();
    m_initialised = true;
    catalog_list::FocusItem(m_hWnd, kStepList);
    SetDialogDefaultAndCancel(this, IDOK, IDCANCEL);
    Trace("button dialog open step " + std::to_string(m_step.code()) + " row " + std::to_string(m_row) + " shapes " +
          std::to_string(m_shapes ? 1 : 0) + " square " + std::to_string(*m_square ? 1 : 0));
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    switch (item) {
      case kStepList:
        if (code == LBN_SELCHANGE) Selected();
        else if (code == LBN_DBLCLK) DoubleClicked();
        return TRUE;
      default: break;
    }
    if (OptionControlCommand(m_hWnd, item, code, [this](int control, int value) { OptionChanged(control, value); }))
      return TRUE;
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    ButtonMarkerStep fields;
    if (!ButtonMarkerFields(m_step, &fields)) {
      // What the step names does not fit a button's key: nothing is stored.
      Trace("button dialog refused step " + std::to_string(m_step.code()) + " parameters " +
            std::to_string(m_step.record[6]));
      ::MessageBeep(MB_OK);
      return;
    }
    *m_marker = fields;
    *m_square = m_shapes ? ::IsDlgButtonChecked(m_hWnd, kSquareShape) == BST_CHECKED : *m_square;
    std::string key;
    for (int n = 0; n <= fields.key[0]; ++n) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", fields.key[n]);
      key += hex;
    }
    Trace("button dialog ok step " + std::to_string(fields.step) + " options " + std::to_string(fields.options) +
          " key " + key + " square " + std::to_string(*m_square ? 1 : 0));
    EndDialog(IDOK);
  }

  void OnCancel() override {
    Trace("button dialog cancelled");
    EndDialog(IDCANCEL);
  }

 private:
  void Trace(const std::string& line) {
    if (m_trace) m_trace(line);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

  bool Choosable(int row) const {
    return row == 0 || (row > 0 && size_t(row) < m_rows.size() && m_rows[size_t(row)].code != 0 && m_rows[size_t(row)].enabled);
  }

  // A row chosen. A header or a step a button cannot take is passed over
  // in the direction the choice moved (the arrow keys go on to the next
  // step), else the previous row comes back. Another step starts with its
  // own options.
  void Selected() {
    HWND list = Item(kStepList);
    int row = int(::SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (row < 0 || size_t(row) >= m_rows.size()) return;
    if (!Choosable(row)) {
      const int direction = row > m_row ? 1 : -1;
      int next = row;
      while (next >= 0 && size_t(next) < m_rows.size() && !Choosable(next)) next += direction;
      row = next >= 0 && size_t(next) < m_rows.size() ? next : std::max(m_row, 0);
      ::SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    }
    if (row == m_row) return;
    m_row = row;
    if (m_initialised) {
      m_step = ResetButtonStep(m_rows[size_t(row)].code);
      Trace("button dialog chose row " + std::to_string(row) + " step " + std::to_string(m_step.code()) + " options " +
            std::to_string(m_step.flags()) + " key length " + std::to_string(m_step.record[6]));
    }
    ShowOptions();
  }

  void ShowOptions() {
    if (m_step.code() == 0) {
      HideStepOptionControls(m_hWnd);
      return;
    }
    ShowStepOptionControls(m_hWnd, ShowStepOptions(m_step, PanelMode::kButton, m_context));
  }

  void DoubleClicked() {
    if (m_row < 0 || !DoubleClickChoosesMainOption(m_step.code())) return;
    ::CheckDlgButton(m_hWnd, kChoiceCheck, BST_CHECKED);
    OptionChanged(kChoiceCheck, 1);
  }

  void OptionChanged(int control, int value) {
    if (m_row < 0 || m_step.code() == 0) return;
    const ScriptStep before = m_step;
    const PanelAction action = ApplyStepOptionControl(&m_step, control, value, PanelMode::kButton, m_context);
    if (action != PanelAction::kNone && !RunStepPanelAction(m_document, action, &m_step, this, StepDialogServices{m_trace, {}, {}}))
      m_step = before;
    Trace("button dialog option " + std::to_string(control) + " step " + std::to_string(m_step.code()) + " options " +
          std::to_string(m_step.flags()) + " key length " + std::to_string(m_step.record[6]));
    ShowOptions();
  }

  core::DocRecord* m_document;
  PanelContext m_context;
  ButtonMarkerStep* m_marker;
  bool m_shapes;
  bool* m_square;
  std::function<void(const std::string&)> m_trace;
  ScriptStep m_step;
  std::vector<AvailableStepRow> m_rows;
  int m_row = -1;
  bool m_initialised = false;
};

}  // namespace

int RunButtonDefinitionDialog(core::DocRecord* document, const PanelContext& context, ButtonMarkerStep* step,
                              bool shapes, bool* square, const std::function<void(const std::string&)>& trace) {
  CButtonDefinitionDlg dialog(document, context, step, shapes, square, trace);
  return dialog.DoModal() == IDOK ? 1 : 2;
}

}  // namespace tabulo::scripts_dialog

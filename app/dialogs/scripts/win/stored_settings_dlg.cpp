// The stored settings dialog: one pair of radio buttons per setting the
// script keeps and still uses (keep the script's copy, or replace it by
// the document's current setting); pairs of settings not asked about are
// disabled.
#include <afxwin.h>

#include "script_dialogs.h"

namespace tabulo::scripts_dialog {
namespace {

// The first (keep) button of each setting's pair, by KeptSetting; the
// second is the next id.
constexpr int kKeepButtons[kKeptSettingCount] = {102, 104, 106, 110, 108};

class CStoredSettingsDlg : public CQVDialog {
 public:
  explicit CStoredSettingsDlg(const KeptSettingsPlan& plan) : CQVDialog(1513, nullptr, nullptr, 1), m_plan(plan) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    for (int n = 0; n < kKeptSettingCount; ++n) {
      const bool asked = m_plan.actions[size_t(n)] == KeptSettingAction::kAsk;
      for (int button : {kKeepButtons[n], kKeepButtons[n] + 1}) ::EnableWindow(::GetDlgItem(m_hWnd, button), asked);
      if (asked) ::CheckRadioButton(m_hWnd, kKeepButtons[n], kKeepButtons[n] + 1, kKeepButtons[n]);
    }
    return TRUE;
  }

  void OnOK() override {
    for (int n = 0; n < kKeptSettingCount; ++n)
      replace[size_t(n)] = m_plan.actions[size_t(n)] == KeptSettingAction::kAsk &&
                           ::IsDlgButtonChecked(m_hWnd, kKeepButtons[n] + 1) == BST_CHECKED;
    EndDialog(IDOK);
  }

  std::array<bool, kKeptSettingCount> replace{};

 private:
  KeptSettingsPlan m_plan;
};

}  // namespace

int RunStoredSettingsDialog(core::DocRecord* document, const ScriptKey& id, bool newScript,
                            const KeptSettingSteps& steps, const std::function<void(int16_t)>& reportError,
                            const std::function<void(const std::string&)>& trace) {
  auto note = [&trace](const std::string& line) {
    if (trace) trace("stored settings " + line);
  };
  KeptSettingUse used{};
  used[size_t(KeptSetting::kPageSetup)] = steps.pageSetup;
  used[size_t(KeptSetting::kImport)] = steps.import;
  used[size_t(KeptSetting::kFind)] = steps.find;
  used[size_t(KeptSetting::kExport)] = steps.exportOrder;
  used[size_t(KeptSetting::kSort)] = steps.sort;
  const KeptSettingsPlan plan = PlanKeptSettings(document, id.data(), used);
  std::string actions;
  for (KeptSettingAction action : plan.actions) actions += " " + std::to_string(int(action));
  note("plan" + actions + (newScript ? " new" : ""));
  std::array<bool, kKeptSettingCount> replace{};
  // A new script takes the document's settings without a question.
  if (!newScript && plan.asks()) {
    CStoredSettingsDlg dialog(plan);
    note("asked");
    if (dialog.DoModal() != IDOK) {
      note("cancelled");
      return IDCANCEL;
    }
    replace = dialog.replace;
  }
  if (int16_t error = ApplyKeptSettings(document, id.data(), plan, replace)) {
    if (reportError) reportError(error);
    return IDCANCEL;
  }
  note("applied");
  return IDOK;
}

}  // namespace tabulo::scripts_dialog

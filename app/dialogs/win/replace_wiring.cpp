// The replace command and the number dialogs over the browse window.
#include "replace_wiring.h"

#include <algorithm>
#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "define_fields_wiring.h"
#include "event_log.h"
#include "status_area.h"
#include "replace_dialogs.h"
#include "subsystem_seams.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// The calculation given in the Specify Calculation dialog, with the
// program's alerts and trace for the editor's run and what became of it in
// the trace.
class TracedCalculation : public replace::SpecifiedCalculation {
 public:
  bool Specify(core::DocRecord* document, std::vector<uint8_t>* calculation, uint8_t resultType) override {
    // The editor host is shared by the field editors, so the one in force is kept here and put
    // back after the run; a caller that had set its own finds it again.
    const fields_dialog::FieldEditorHost saved = fields_dialog::FieldEditors();
    fields_dialog::SetFieldEditorHost(ProgramFieldEditorHost());
    // Qualified with the base class, since the plain name would call this override again without
    // end.
    const bool specified = SpecifiedCalculation::Specify(document, calculation, resultType);
    fields_dialog::SetFieldEditorHost(saved);
    LogEvent("replace formula %s [%s]", specified ? "compiled" : "not specified",
             DisplayText(document, *calculation).c_str());
    return specified;
  }
};

// The program's side of the command: a Replace step running it hands its
// stored options (the dialog opens on them) and its "perform without
// dialog".
class ProgramReplaceHost : public replace::ReplaceHost {
 public:
  explicit ProgramReplaceHost(shell::DocRecord* doc) : doc_(doc) {}
  bool LeaveActiveField() override { return browse::ExitBrowseField(doc_, true); }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  bool PerformsWithoutDialog() override {
    // The option bit counts only while a step of code 91 runs, so a replace chosen outside such a
    // step opens its dialog.
    return RunningReplaceStep() && (ScriptErrors().stepOptions & kWithoutDialog) != 0;
  }
  XHandle StepReplaceOptions() override {
    std::string item;
    // Null tells the command that there are no stored options: no such step runs, its item cannot
    // be read, or the item is empty. A failed allocation answers null as well.
    if (!RunningReplaceStep() || !RunningStepItem(&item) || item.empty()) return nullptr;
    XHandle handle = _XNewHandle(XSize(item.size()));
    if (handle != nullptr) std::memcpy(*handle, item.data(), item.size());
    LogEvent("replace step options %d bytes", int(item.size()));
    return handle;
  }
  int RunDialog(const replace::ReplaceDialogSetup& setup, XHandle* options) override {
    replace::CReplaceContentsDlg dialog(setup, options, calculation);
    const INT_PTR answer = dialog.DoModal();
    LogEvent("replace dialog %s", answer == IDOK ? "ok" : "cancel");
    // Any answer but OK, a dialog that could not be created included, counts as 2.
    return answer == IDOK ? 1 : 2;
  }
  std::string ListText(int16_t list, int item) override {
    unsigned char text[256] = {};
    // The string comes in Pascal form: with 3 in the first byte, the three bytes after it are the
    // text.
    XGetIndString(text, list, int16_t(item));
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
  // Public because one object serves both sides: the dialog fills it, and
  // ReplaceFieldContentsCommand hands the same one to the replace run.
  TracedCalculation calculation;

 private:
  static constexpr uint8_t kReplaceStep = 91;
  static constexpr uint32_t kWithoutDialog = 0x20;
  static bool RunningReplaceStep() { return app::ScriptRunning() && ScriptErrors().stepCode == kReplaceStep; }
  shell::DocRecord* doc_;
};

}  // namespace

// Answers 1 without an alert when no field is active in browse mode or its reference cannot be
// made; otherwise the outcome's code, a refused write already turned into its message number.
int16_t ReplaceFieldContentsCommand(shell::DocRecord* doc) {
  browse::RecordState* records = browse::BrowseRecords(doc);
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 1;
  if (records == nullptr || doc->mode != shell::kBrowseMode ||
      !browse::BrowseActiveField(doc, &object, &index, &repetition))
    return 1;
  core::FieldRef field;
  // An empty relation key is handed on as null, not as a key of length zero.
  const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
  if (!core::FieldRefMake(&doc->core, relation, object.tail.field.fieldKey, &field) ||
      !core::FieldRefSetRepetition(&field, int16_t(repetition)))
    return 1;
  // Taken before the run, like the field's index and repetition above, because the run may leave
  // the field and the record; they lead the user back afterwards.
  const int32_t position = records->Current();
  ProgramReplaceHost host(doc);
  replace::ReplaceOutcome outcome = replace::ReplaceFieldContents(records->set(), field, host, host.calculation);
  LogEvent("replace code %d unchanged %d", int(outcome.code), int(outcome.unchanged));
  // A silent outcome ends here: no refresh, no return to the field and no alert.
  if (outcome.silent) return 0;
  browse::BrowseRecordsChanged(doc);
  if (position >= 1 && browse::BrowseGoToRecord(doc, position)) browse::BrowseReenterField(doc, index, repetition);
  if (outcome.unchanged > 0) Alerts().SetPendingNumberedAlert(outcome.unchanged, replace::kUnchangedRecordsAlert);
  // A negative code is the engine's error of a write the disk refused.
  if (outcome.code < 0) outcome.code = shell::OSErrorToMessage(outcome.code);
  // Called with code 0 too when records stayed unchanged, so that the numbered alert set just
  // above is not left pending.
  if (outcome.code != 0 || outcome.unchanged > 0) ShowErrorAlert(outcome.code);
  return outcome.code;
}

}  // namespace tabulo::app

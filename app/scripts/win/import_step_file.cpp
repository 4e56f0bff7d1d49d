/*
 * Runs the open dialog for one script step and turns the picked file into an answer of path and
 * type. The request's kept type seeds the dialog, a type still open afterwards is found from the
 * file itself, and the path then becomes a file spec so that the options can be asked under the
 * step's key. The answer is written last, so a cancelled dialog leaves it untouched.
 */
#include "import_step_file.h"

#include <cstring>

#include "core_import_target.h"
#include "file_specs.h"
#include "import_file_choice.h"
#include "import_records_command.h"
#include "intl/xintl.h"

namespace tabulo::app {
namespace {

// The chooser's alerts (a stored file that is gone) go nowhere: the editor
// shows the dialog whatever the step held.
class QuietAlerts : public exchange::ExchangeAlerts {
 public:
  void Alert(int16_t, const std::string&) override {}
};

}  // namespace

bool ChooseImportStepFile(core::DocRecord* document, const scripts_dialog::ScriptKey& id,
                          const scripts_dialog::StepFileRequest& request, scripts_dialog::StepFileAnswer* answer,
                          exchange::ConnProfileHolder& holder, const std::function<void(const std::string&)>& trace) {
  exchange::ImportFileChoice choice;
  choice.type = request.keptType;
  if (choice.type == 0) choice.type = exchange::GetImportTypeSetting(document).code;
  QuietAlerts alerts;
  if (!exchange::ChooseImportFile(&choice, nullptr, alerts, trace)) return false;
  exchange::FileTypeCode type = choice.type;
  if (type == exchange::kAnyFileType) type = exchange::DetectImportFileType(choice.path);
  QVFS spec{};
  if (documents::FileSpecFromPath(choice.path, &spec)) {
    XMapText(spec.name, spec.nameLength, kXMapWinToMac, -1);
    // Byte 0 of the id is its length, so a length of 4 makes a key of 5 bytes.
    holder.SetStepKey(std::string(reinterpret_cast<const char*>(id.data()), size_t(id[0]) + 1));
    const bool asked = holder.SpecifyImportOptions(document, &spec, type);
    if (trace) trace("script editor import options " + std::string(asked ? "asked" : "none") + " type " +
                     exchange::FileTypeText(type));
  }
  answer->path = choice.path;
  answer->fileType = type;
  if (trace) trace("script editor import file " + choice.path + " type " + exchange::FileTypeText(type));
  return true;
}

}  // namespace tabulo::app

#include "import_step_file.h"

#include <cstring>

#include "core_import_target.h"
#include "file_specs.h"
#include "import_file_choice.h"
#include "import_records_command.h"
#include "intl/xintl.h"
#include "step_file_ref.h"

namespace tabulo::app {
namespace {

constexpr size_t kTypeBlock = 6;

// The chooser's alerts (a stored file that is gone) go nowhere: the editor
// shows the dialog whatever the step held.
class QuietAlerts : public exchange::ExchangeAlerts {
 public:
  void Alert(int16_t, const std::string&) override {}
};

exchange::FileTypeCode KeptType(const scripts_dialog::ScriptStep& step) {
  const uint8_t* block = step.record.data() + kTypeBlock;
  if (block[0] != 4) return 0;
  return uint32_t(block[1]) << 24 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 8 | block[4];
}

}  // namespace

bool ChooseImportStepFile(core::DocRecord* document, const scripts_dialog::ScriptKey& id,
                          scripts_dialog::ScriptStep* step, exchange::ConnProfileHolder& holder,
                          const std::function<void(const std::string&)>& trace) {
  exchange::ImportFileChoice choice;
  choice.type = KeptType(*step);
  if (choice.type == 0) choice.type = exchange::GetImportTypeSetting(document).code;
  QuietAlerts alerts;
  if (!exchange::ChooseImportFile(&choice, nullptr, alerts, trace)) return false;
  exchange::FileTypeCode type = choice.type;
  if (type == exchange::kAnyFileType) type = exchange::DetectImportFileType(choice.path);
  QVFS spec{};
  if (documents::FileSpecFromPath(choice.path, &spec)) {
    XMapText(spec.name, spec.nameLength, kXMapWinToMac, -1);
    holder.SetStepKey(std::string(reinterpret_cast<const char*>(id.data()), size_t(id[0]) + 1));
    const bool asked = holder.SpecifyImportOptions(document, &spec, type);
    if (trace) trace("script editor import options " + std::string(asked ? "asked" : "none") + " type " +
                     exchange::FileTypeText(type));
  }
  if (!scripts_dialog::StoreStepFile(document, step, choice.path)) return false;
  uint8_t* block = step->record.data() + kTypeBlock;
  block[0] = 4;
  for (int n = 0; n < 4; ++n) block[1 + n] = uint8_t(type >> (24 - 8 * n));
  scripts_dialog::SetStepRecordLength(step);
  if (trace) trace("script editor import file " + choice.path + " type " + exchange::FileTypeText(type));
  return true;
}

}  // namespace tabulo::app

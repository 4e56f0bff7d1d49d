// The settings a script keeps with it (its sort order, find requests and
// the like, below its entry) decided on when the script is stored: a kept
// setting no step uses any more is dropped, a setting a step uses but the
// script does not keep yet is copied in from the document, and one the
// script keeps and still uses is asked about (keep it, or replace it with
// the document's current one). The decision is only a plan until the
// script is stored: nothing is copied or dropped while the user may still
// cancel.
#pragma once
#include <array>
#include <cstdint>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

// In the order the stored settings dialog lists them.
enum class KeptSetting { kPageSetup, kImport, kFind, kExport, kSort };
constexpr int kKeptSettingCount = 5;

enum class KeptSettingAction { kNone, kDrop, kCopyIn, kAsk };
struct KeptSettingsPlan {
  std::array<KeptSettingAction, kKeptSettingCount> actions{};
  bool asks() const;
};

// Which settings a step of the script uses, by KeptSetting.
using KeptSettingUse = std::array<bool, kKeptSettingCount>;

// Whether the document and the script hold each setting (the document's
// when it holds an entry, the script's when it keeps the setting's key). The settings the
// document holds where this program keeps them: the find requests in its
// state [6], the sort order [10], the print options with the page setup
// [2][7] and the import order [11] (with the import setting [2][14]) in its
// local store; export settings are not copied.
bool DocumentHasSetting(core::DocRecord* document, KeptSetting setting);
bool ScriptKeepsSetting(core::DocRecord* document, const uint8_t* scriptId, KeptSetting setting);
// The setting kept empty by the script (its key alone, no entries below),
// unless the script keeps it already: 0 or the store's error.
[[nodiscard]] int16_t KeepEmptySetting(core::DocRecord* document, const uint8_t* scriptId, KeptSetting setting);

KeptSettingsPlan PlanKeptSettings(core::DocRecord* document, const uint8_t* scriptId, const KeptSettingUse& used);
// Carries the plan out; `replace` says for each asked setting whether the
// document's current one replaces the kept copy. The first error.
[[nodiscard]] int16_t ApplyKeptSettings(core::DocRecord* document, const uint8_t* scriptId,
                                        const KeptSettingsPlan& plan, const std::array<bool, kKeptSettingCount>& replace);

}  // namespace tabulo::scripts_dialog

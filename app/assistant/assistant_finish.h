// What the layout assistant's Finish does to the file: the field page's
// list read from the file's fields, the chosen fields written where the
// generation reads them, the new layout's view flags, the theme the style
// page chose, and the generation of the layout by the assistant's kind.
// The caller makes the layout (under the model's name) and loads it first;
// afterwards it shows the layout.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "fields/field_area.h"
#include "layout_assistant_model.h"
#include "layout_generation.h"
#include "layout_theme.h"
#include "report_script.h"

namespace tabulo::assistant {

class ThemesFileList;

// The file's fields in an order, with their names.
std::vector<SourceField> ListSourceFields(core::FieldDocument* fields, uint8_t order);

// The chosen fields, in their order, as the list the generation reads
// ([241][1] below the root: serial keys, field value keys); whatever the
// work area held before goes. False when the file refuses.
[[nodiscard]] bool CommitChosenFields(int16_t rootSlot, const std::vector<ChosenField>& chosen);

// The new layout's settings get the view flags of the model's kind; 0 or
// the file's error.
[[nodiscard]] int16_t ApplyAssistantSettings(int16_t slot, const uint8_t* layoutKey, const LayoutAssistantModel& model);

// The theme of the model's choice for its kind: none for the blank
// layout, labels and envelopes and for choice 0; the standard formats for
// 1; a theme of the themes files (when they can read it) for n + 2.
std::unique_ptr<LayoutTheme> MakeAssistantTheme(const LayoutAssistantModel& model, ThemeDocument* document,
                                                ThemesFileList* themes);

// Generates the window's current layout (the new one) by the model: the
// chosen fields committed for the kinds that place them, the generation of
// the model's kind, the layout written, the work area gone. False when the
// kind does not reach Finish or the file refused a write.
[[nodiscard]] bool GenerateAssistantLayout(const LayoutAssistantModel& model, GenerationWindow* window);

// After a report's Finish: the script its script page asked for (none
// asked: nothing, alert 0), the report layout named by the model.
ReportScriptOutcome MakeAssistantScript(const LayoutAssistantModel& model, core::DocRecord* document);

}  // namespace tabulo::assistant

// Leaving the label set-up page: the measures typed, or a sheet of the
// label definitions files, judged by the set-up rules for the window's
// paper; an accepted choice becomes the model's label set-up record and
// the new layout's label settings.
#pragma once
#include "label_definitions_model.h"
#include "label_setup.h"
#include "layout_assistant_model.h"

namespace tabulo::assistant {

// The default printer's letter sheet at 72 dots an inch with half-inch
// unprintable margins, for a window that says nothing else.
LabelSheet LetterLabelSheet();

LabelValidation ChooseMeasuredLabels(LayoutAssistantModel* model, const LabelSheet& sheet, LabelUnit unit,
                                     const MeasuredLabels& measured, bool margins);
// The sheet at a position of the definitions' menu (from 0).
LabelValidation ChooseLabelSheet(LayoutAssistantModel* model, const LabelSheet& sheet,
                                 LabelDefinitionsModel* definitions, int32_t position);

}  // namespace tabulo::assistant

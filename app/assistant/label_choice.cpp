// The label set-up page's choice (label_choice.h).
#include "label_choice.h"

namespace tabulo::assistant {
namespace {

// Judges a label choice on copies and hands it to the model only when the rules accept it, so a
// refused choice leaves the model as it was. Both ways of choosing set up the rules for the sheet,
// initialise fresh settings, validate into a copied record and end here, where record and settings
// are stored together.
LabelValidation Keep(LayoutAssistantModel* model, const LabelValidation& answer, const LabelSetupRecord& record,
                     const layout::LayoutSettings& settings) {
  if (!answer.accepted) return answer;
  model->labelSetup() = record;
  model->SetLabelSettings(settings);
  return answer;
}

}  // namespace

// The origin is the printable area's corner, so the paper starts at -36. It is 756 + 36 = 792 high
// and 576 + 36 = 612 wide; taking 36 off each side leaves 720 by 540.
LabelSheet LetterLabelSheet() {
  LabelSheet sheet;
  sheet.paperTop = -36;
  sheet.paperLeft = -36;
  sheet.paperBottom = 756;
  sheet.paperRight = 576;
  sheet.printableWidth = 540;
  sheet.printableHeight = 720;
  for (int16_t& margin : sheet.unprintable) margin = 36;
  return sheet;
}

LabelValidation ChooseMeasuredLabels(LayoutAssistantModel* model, const LabelSheet& sheet, LabelUnit unit,
                                     const MeasuredLabels& measured, bool margins) {
  LabelSetupRules rules(sheet, unit, '.');
  rules.setMargins(margins);
  layout::LayoutSettings settings{};
  MeasuredLabels first;
  rules.Initialise(&settings, &first);
  LabelSetupRecord record = model->labelSetup();
  // Validation fills record and settings while the arguments are evaluated. Keep takes both by
  // reference and so sees the validated values; passing them by value could copy them too early.
  return Keep(model, rules.ValidateMeasured(measured, &record, &settings), record, settings);
}

LabelValidation ChooseLabelSheet(LayoutAssistantModel* model, const LabelSheet& sheet,
                                 LabelDefinitionsModel* definitions, int32_t position) {
  LabelSetupRules rules(sheet, kLabelInches, '.');
  layout::LayoutSettings settings{};
  MeasuredLabels first;
  rules.Initialise(&settings, &first);
  LabelDefinition definition;
  const int32_t read = definitions->ReadLabel(position, &definition);
  LabelSetupRecord record = model->labelSetup();
  // The result of the read goes to the rules with the definition, so a sheet that could not be
  // read is also answered through ValidateDefinition.
  return Keep(model, rules.ValidateDefinition(read, definition, &record, &settings), record, settings);
}

}  // namespace tabulo::assistant

// The caption texts of layout mode's format dialogs: what the window's
// selection makes the dialog format, put into the dialog's ^0 to ^3 from
// string list 1021 in the Windows character set.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "doc_record.h"
#include "layout_records.h"

class CQVDialog;

namespace tabulo::app {

// A text of the file's character set in the Windows one.
std::string WindowsText(const std::string& mac);

// The selected field objects of the window's layout, from the top.
std::vector<layout::LayoutObjectRecord> SelectedFieldObjects(shell::DocRecord* doc);
// A field object's display name: its field's name, after its
// relationship's name and "::" for a related field ("?" when unknown).
std::string FieldDisplayName(shell::DocRecord* doc, const layout::LayoutObjectRecord& object);

// What the definition of a field object's field says (through its
// relationship): its repetitions (1 when it cannot be resolved), data type
// and storage kind, and the value list it validates by (empty for none).
struct FieldObjectFacts {
  int repetitions = 1;
  uint8_t dataType = 0, storageKind = 0;
  uint8_t valueList[6] = {};
};
FieldObjectFacts FieldObjectFactsOf(shell::DocRecord* doc, const layout::LayoutObjectRecord& object);
// The repetitions code 10 may show: the definition's, 1 for summaries.
int FieldObjectRepetitionLimit(shell::DocRecord* doc, const layout::LayoutObjectRecord& object);

// The texts of string list 1021 in the Windows character set.
std::array<std::string, 4> CaptionItemTexts();
// Puts the texts into the dialog's ^0 to ^3 and turns the substitution on.
void SetCaptionTexts(CQVDialog* dialog, const std::array<std::string, 4>& texts);

void FillFormatDialogCaption(CQVDialog* dialog, shell::DocRecord* doc);

}  // namespace tabulo::app

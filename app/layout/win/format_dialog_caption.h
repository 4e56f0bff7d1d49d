// The caption texts of layout mode's format dialogs: what the window's
// selection makes the dialog format, put into the dialog's ^0 to ^3 from
// string list 1021 in the Windows character set.
#pragma once
#include <string>
#include <vector>

#include "doc_record.h"
#include "layout_records.h"

class CQVDialog;

namespace tabulo::app {

// The selected field objects of the window's layout, from the top.
std::vector<layout::LayoutObjectRecord> SelectedFieldObjects(shell::DocRecord* doc);
// A field object's display name: its field's name, after its
// relationship's name and "::" for a related field ("?" when unknown).
std::string FieldDisplayName(shell::DocRecord* doc, const layout::LayoutObjectRecord& object);

void FillFormatDialogCaption(CQVDialog* dialog, shell::DocRecord* doc);

}  // namespace tabulo::app

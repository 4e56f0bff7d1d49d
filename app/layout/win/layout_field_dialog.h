// The field choice dialog (template 5013) of layout mode: the fields of the
// window's file, or of a related file chosen in the relationship pop-up,
// one of which a field object is to show, and whether the new field gets a
// label with its name.
#pragma once
#include <string>

#include "doc_record.h"
#include "new_objects.h"

namespace tabulo::app {

struct ChosenField {
  layout::FieldReference field{};
  std::string name;  // the field's name, "relationship::field" for a related one
};

// Runs the dialog with `chosen` selected first (when it names a field of
// the list). True on OK with a field chosen: `chosen` holds it and
// `createLabel` the check box; false on Cancel, nothing changed.
bool RunLayoutFieldDialog(shell::DocRecord* doc, ChosenField* chosen, bool* createLabel);

}  // namespace tabulo::app

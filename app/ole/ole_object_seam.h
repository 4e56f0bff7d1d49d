// The OLE object a document has selected, as the menus see it (the OLE
// views answer it: SelectedObjectVerbs in ole_objects.h): its short
// type name, its verbs with their own enabled flags, whether it reports its
// second state (open in its own window) and whether it may be edited (in
// layout mode a layout object that is not locked; elsewhere the container
// field being edited, changeable).
//
// The selected container's object (in layout mode the selected picture
// object's), loaded when it holds one, with what the OLE library lists for it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "doc_record.h"

namespace tabulo::app {

struct OleVerb {
  std::string name;
  bool enabled = false;
};
struct OleObjectVerbs {
  std::string typeName;
  std::vector<OleVerb> verbs;
  bool secondState = false;
  bool editable = false;
};

}  // namespace tabulo::app

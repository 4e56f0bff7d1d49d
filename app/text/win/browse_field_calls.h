// What the text commands and the Insert > From Index list ask of browse
// mode's window, whose active field they work on: a command run with the
// field's port current and the window drawn again after, whether a field is
// active and which, the last record's value inserted, Paste and Paste
// Special of a selected container, and a paste of the clipboard's text.
// Browse mode's views stand above the text's and include them, never the
// other way round; the program puts browse's answers here at start-up
// (browse_field_answers.h). Until then each call answers as a window with
// no active field and no container selected would.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "data_types.h"
#include "doc_record.h"
#include "layout_records.h"

namespace tabulo::app {

struct BrowseFieldCalls {
  // Runs `command` on the window's active field with the window's port
  // current, the window drawn again after; false without an active field or
  // when the command did nothing. `name` names it in the trace.
  std::function<bool(shell::DocRecord* doc, const char* name, const std::function<bool()>& command)> textCommand;
  std::function<bool(const shell::DocRecord* doc)> hasActiveField;
  // The active field's layout object, the object's index on the layout and
  // the repetition; false without one.
  std::function<bool(shell::DocRecord* doc, layout::LayoutObjectRecord* object, int16_t* index, int* repetition)>
      activeField;
  // Insert > From Last Record (with nextField, the next field entered after).
  std::function<bool(shell::DocRecord* doc, bool nextField)> insertFromLastRecord;
  // With a container selected, the types Paste Special offers for what the
  // clipboard holds; false when no container is selected.
  std::function<bool(shell::DocRecord* doc, fieldtext::TypeList* types)> containerPasteTypes;
  // The chosen one of those types pasted into the selected container.
  std::function<bool(shell::DocRecord* doc, const std::string& type)> pasteContainerType;
  // Edit > Paste into the active field: the styled text, or with plain the
  // text alone.
  std::function<bool(shell::DocRecord* doc, bool plain)> paste;
};
void SetBrowseFieldCalls(const BrowseFieldCalls& calls);

// The calls as the text's views make them.
bool RunOnBrowseField(shell::DocRecord* doc, const char* name, const std::function<bool()>& command);
bool BrowseFieldIsActive(const shell::DocRecord* doc);
bool BrowseFieldObject(shell::DocRecord* doc, layout::LayoutObjectRecord* object, int16_t* index, int* repetition);
bool InsertFromBrowseLastRecord(shell::DocRecord* doc, bool nextField);
bool BrowseContainerPasteTypes(shell::DocRecord* doc, fieldtext::TypeList* types);
bool PasteBrowseContainerType(shell::DocRecord* doc, const std::string& type);
bool PasteInBrowseField(shell::DocRecord* doc, bool plain);

}  // namespace tabulo::app

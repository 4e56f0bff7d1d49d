// The calls the text's views make of browse mode's window (browse_field_calls.h).
#include "browse_field_calls.h"

namespace tabulo::app {
namespace {

// The table is a static inside a function, built on first use, so a call made during another
// file's static initialisation still finds it constructed.
BrowseFieldCalls& Calls() {
  static BrowseFieldCalls calls;
  return calls;
}

}  // namespace

// Replaces the whole table: a member left empty in `calls` answers false again, even if an earlier
// table had filled it.
void SetBrowseFieldCalls(const BrowseFieldCalls& calls) { Calls() = calls; }

// The function is tested before it is run because an empty std::function throws when called. False
// therefore means either that no answer was set or that the answer was false.
bool RunOnBrowseField(shell::DocRecord* doc, const char* name, const std::function<bool()>& command) {
  return Calls().textCommand && Calls().textCommand(doc, name, command);
}
bool BrowseFieldIsActive(const shell::DocRecord* doc) {
  return Calls().hasActiveField && Calls().hasActiveField(doc);
}
bool BrowseFieldObject(shell::DocRecord* doc, layout::LayoutObjectRecord* object, int16_t* index, int* repetition) {
  return Calls().activeField && Calls().activeField(doc, object, index, repetition);
}
bool InsertFromBrowseLastRecord(shell::DocRecord* doc, bool nextField) {
  return Calls().insertFromLastRecord && Calls().insertFromLastRecord(doc, nextField);
}
bool BrowseContainerPasteTypes(shell::DocRecord* doc, fieldtext::TypeList* types) {
  return Calls().containerPasteTypes && Calls().containerPasteTypes(doc, types);
}
bool PasteBrowseContainerType(shell::DocRecord* doc, const std::string& type) {
  return Calls().pasteContainerType && Calls().pasteContainerType(doc, type);
}
bool PasteInBrowseField(shell::DocRecord* doc, bool plain) { return Calls().paste && Calls().paste(doc, plain); }

}  // namespace tabulo::app

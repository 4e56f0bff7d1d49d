// The insert commands of the Format and Insert menus: the current date or
// time in the file's formats, the user name of the preferences, the layout
// symbols and a merge field put into the text being edited at its
// selection, as one undoable step; and the inserts that open a dialog or
// fetch a value from another record, which belong to browse and layout mode
// and are reached through the host.
#pragma once
#include <cstdint>
#include <string>

#include "core/mac_clock.h"
#include "doc_record.h"
#include "file_format.h"

namespace tabulo::fieldtext {

// The undo kind of an inserted text.
constexpr uint8_t kUndoInsert = 20;

// What the inserts ask of the program.
class TextInsertHost {
 public:
  virtual ~TextInsertHost() = default;
  // The formats dates and times are written with: the file's own, or the
  // system's when the file uses the system formats.
  virtual TFileFormatRec Formats(shell::DocRecord* doc) = 0;
  // The local date and time now.
  virtual void Now(XNDateTimeRec* clock);
  // The user name of the application preferences; empty without them.
  virtual std::string UserName() { return {}; }
  // Item n (from 0) of the layout symbols list.
  virtual std::string LayoutSymbol(int item) { return {}; }
  // Layout mode: whether the layout may be changed now (alerts itself).
  virtual bool MayEditLayout(shell::DocRecord* doc) { return true; }
  // Layout mode without text being edited: starts a new text object at the
  // last click point; false when none could be started.
  virtual bool StartLayoutText(shell::DocRecord* doc) { return false; }
  // The name of a field the user chooses; false when none was chosen.
  virtual bool ChooseMergeField(shell::DocRecord* doc, std::string* name) { return false; }
  virtual void IndexDialog(shell::DocRecord* doc) {}
  // The active field's value from another record of the found set; with
  // nextField the next field is entered afterwards.
  virtual void InsertFromOtherRecord(shell::DocRecord* doc, bool nextField) {}
  // Ends other editing without committing; false when refused.
  virtual bool EndOtherEditing(shell::DocRecord* doc) { return true; }
  virtual void LayoutPartCommand(shell::DocRecord* doc) {}
  virtual void LayoutObjectFromFormat(shell::DocRecord* doc) {}
};

// Inserts the text at the selection of the window's active text as one
// undo step of the given kind. 0, or the error: 408 no text is active in
// the window, 201 the field may not be changed. Text past the engine's
// limit is cut.
int16_t InsertTextInActiveText(shell::DocRecord* doc, const std::string& text, uint8_t undoKind);
// The insert of a text command: in layout mode first a text object is
// started when none is being edited. 0 or the error.
int16_t InsertTextIntoField(shell::DocRecord* doc, const std::string& text, TextInsertHost& host);
// The texts of the date and time inserts.
std::string DateInsertText(const XNDateTimeRec& clock, const TFileFormatRec& formats);
std::string TimeInsertText(const XNDateTimeRec& clock, const TFileFormatRec& formats);
// Performs an insert command number; false for numbers it does not take.
bool TextInsertCommand(shell::DocRecord* doc, uint16_t number, TextInsertHost& host);

}  // namespace tabulo::fieldtext

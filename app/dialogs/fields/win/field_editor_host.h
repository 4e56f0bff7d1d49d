// What the options editors of fields need of the program: the alert of a
// core code (a confirmation answered OK clears the code), a trace line and
// the program's Define Relationships and Define Value Lists paths (chosen
// from a pop-up; none when the program offers none).
// The program sets it once; the Define Fields dialog sets its own host for
// the time of its run.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "function_views.h"
#include "records/record_set.h"
#include "value_list_popup.h"

namespace tabulo::fields_dialog {

struct FieldEditorHost {
  std::function<void(const std::string& field, int16_t* code, const std::string& other)> alert;
  std::function<void(const std::string& line)> trace;
  std::function<void(core::DocRecord* document)> defineRelationships;
  // The enabled plug-ins and the functions they offer.
  std::function<std::vector<PlugInFunctions>()> plugInFunctions;
  // Whether the user may define value lists, and the program's Define Value
  // Lists path (chosen from a value-list pop-up).
  std::function<bool(core::DocRecord* document)> mayDefineValueLists;
  std::function<void(core::DocRecord* document, uint8_t* closingKey)> defineValueLists;
};
void SetFieldEditorHost(const FieldEditorHost& host);
const FieldEditorHost& FieldEditors();
// What a value-list pop-up of an editor asks about defining value lists:
// the host's answers as they stand when it asks (a dialog's own host while
// that dialog runs).
valuelists::ValueListDefining FieldEditorValueListDefining();

// Shows the alert of the code for the field over the dialog, which comes
// back to the front afterwards; the code as the alert left it.
int16_t FieldEditorAlert(HWND dialog, const std::string& field, int16_t code, const std::string& other = "");
void FieldEditorTrace(const std::string& line);
// Brings a dialog back above the main window, which an alert or a nested
// editor owned by the main window activates when it ends.
void BackToFront(HWND dialog);

// The length-prefixed form of a text, at most 255 characters.
std::string Counted(const std::string& text);

// Sets parameter text `index` (0 to 3) of a dialog or page to the text,
// the others empty, with substitution on.
template <class Holder>
void SetOneParamText(Holder& holder, int index, const std::string& text) {
  std::string texts[4] = {Counted(""), Counted(""), Counted(""), Counted("")};
  texts[index & 3] = Counted(text);
  auto bytes = [&](int i) { return reinterpret_cast<const unsigned char*>(texts[i].data()); };
  holder.SetParamTexts(bytes(0), bytes(1), bytes(2), bytes(3));
  holder.SetSubstitution(1);
}

// Small helpers of the editors' windows.
std::string ItemText(HWND dialog, int item);
bool IsItemChecked(HWND dialog, int item);
void SetItemChecked(HWND dialog, int item, bool on);
void SetItemEnabled(HWND dialog, int item, bool on);
void SetItemShown(HWND dialog, int item, bool on);
// Item `index` (from 1) of a string list; empty when missing.
std::string ListText(int16_t list, int index);

}  // namespace tabulo::fields_dialog

// The symbols a text object's text may hold, replaced by their values when
// the object is drawn: "##" the page number, "@@" the record number, "//"
// the date, "::" the time, two vertical bars the user name, and a merge
// field "<<name>>" the value of a field.
#pragma once
#include <functional>
#include <string>

namespace tabulo::browse {

struct TextSymbolValues {
  std::string page, record, date, time, userName;
  // A merge field's value by the text between its brackets (its field's
  // name in layout mode); false leaves the merge field as it stands.
  std::function<bool(const std::string& name, std::string* value)> mergeField;
};

// Whether the text holds a symbol: a character of "#@/:|<" twice in a row.
bool HoldsTextSymbols(const std::string& text);

// The text with each symbol replaced by its value (at most 255 characters
// each); with namesOnly (layout mode) only the text between a merge field's
// brackets is replaced, by its field's name, and nothing else. A "//"
// after a ":" and before a character other than a space is part of a web
// address and stays; a merge field whose value is empty on a line of its
// own takes its line's end along.
std::string SubstituteTextSymbols(const std::string& text, const TextSymbolValues& values, bool namesOnly);

}  // namespace tabulo::browse

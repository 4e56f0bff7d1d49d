// The one-line text of a script step as the script editing dialog lists it:
// the step's name, then its options in square brackets separated by ", "
// ("Go to Layout [“Orders”]"); a comment shows as "#", its text and a
// blank. The text is composed when a row is added and again, from the row's
// current text, after every change of an option: the name and the "[" are
// kept and the bracket's contents built anew.
//
// Texts are in the Macintosh character set (the dialog maps them for the
// window); names are quoted with the application's quote characters and
// cut to a maximum with "..." in their last three places.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

constexpr unsigned char kOpenQuote = 0xD2, kCloseQuote = 0xD3;
constexpr size_t kStepLineLimit = 255;

// What the step's references are called in the document. A missing
// callback names nothing (as a reference that cannot be named).
struct StepLineNames {
  // A qualified field-value key: the field's name and its repetition; false
  // when the field cannot be named (`name` then holds what is shown instead).
  std::function<bool(const uint8_t* valueKey, std::string* name, int* repetition)> field;
  // A script of this file: its name as the Scripts menu list shows it;
  // false when the list does not hold it.
  std::function<bool(const uint8_t* scriptId, std::string* name)> script;
  // A layout by the name the step stores: the name of that layout in the
  // window's list; false when the file has no layout of that name.
  std::function<bool(const std::string& storedName, std::string* name)> layout;
  std::function<std::string(const uint8_t* key)> relationship;
  // A field key (length byte first) as a field dialog shows it.
  std::function<std::string(const uint8_t* fieldKey)> fieldDisplayName;
  // The formula text of a packed step calculation; false when its bytes
  // hold none.
  std::function<bool(const std::string& packed, std::string* text)> formula;
  // The line of a pause item, and the fourth part of a mail item.
  std::function<std::string(const std::string& item)> pauseText;
  std::function<std::string(const std::string& item)> mailText;
  // The file a step refers to: its name and, for a file on another host,
  // that host; false when the step holds none.
  std::function<bool(const ScriptStep& step, std::string* name, std::string* host)> file;
  // An inserted object: its link source, or its file's name upper-cased.
  std::function<std::string(const ScriptStep& step)> objectDescription;
};

// The line for the step; `line` is the row's current text (the step's name
// for a new row). `kindFlags` are the step code's kind flags.
std::string ComposeStepLine(const std::string& line, const ScriptStep& step, uint32_t kindFlags,
                            const StepLineNames& names);

// A name as a quoted item: cut to `maximum` characters ("..." ending a cut
// name) and put in the quote characters.
std::string QuotedItem(const std::string& text, size_t maximum);

}  // namespace tabulo::scripts_dialog

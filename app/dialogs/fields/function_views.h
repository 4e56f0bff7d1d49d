// The function list of the calculation editor by view: every function by
// name (view 0), by type with a bold header a category (view 1), one
// category (views 2 to 14), or the functions plug-ins offer (view 15).
//
// A category's rows come from map resource 2001 + category: a count byte,
// then one index of string list 1007 (the function templates) a row. The
// status category (13) lists the selectors of string list 2028 (indexes
// from map 2014), each inside the parentheses of the first function of map
// 2017; the external functions are the first function of map 2016 with the
// plug-in function's name in quotes as its first argument. Commas of the
// templates become the document's list separator.
#pragma once
#include <string>
#include <vector>

namespace tabulo::fields_dialog {

struct FunctionRow {
  std::string text;
  bool header = false;  // a category or plug-in name: drawn bold, not inserted
};

// An enabled plug-in and the names of the functions it registered.
struct PlugInFunctions {
  std::string name;
  std::vector<std::string> functions;
};

constexpr int kFunctionViewCount = 16;
constexpr int kStatusCategory = 13;

std::vector<FunctionRow> FunctionViewRows(int view, char separator, const std::vector<PlugInFunctions>& plugIns);
// Whether the view's rows below a header are indented (view 1, and view 15
// when it shows plug-ins).
bool FunctionViewIndents(int view, const std::vector<PlugInFunctions>& plugIns);
// The name of a view, for the view pop-up.
std::string FunctionViewName(int view);

}  // namespace tabulo::fields_dialog

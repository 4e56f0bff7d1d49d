// tqdb generate: the automatic layout generation run on a file.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

// generate FILE KIND [START] [--grid N] [--order N]: kinds 1 to 9 fill a
// new layout, the others the file's current one; kind 0 appends the fields
// made after the field named START (every field without it, in field order
// N: 0 creation, 1 name, 2 type, 3 custom); kind 4 lists every field in
// creation order, as an import does. Labels measure as on the font-free
// drawing surface, objects take the built-in formats.
int GenerateLayout(const std::string& path, const std::vector<std::string>& arguments);

// assist FILE STEP...: the layout assistant's model driven step by step
// as its pages do (row=N on the first page, name=, menu=0|1, next, back,
// moveall, move=I,J, clear=I,J, clearall, order=FROM:TO, theme=N (with
// themes=FOLDER the themes files of the folder),
// finishchoice=N, dblclick=N, finish, cancel; on an envelope's contents
// page text=T, line (a carriage return) and merge=ROW, the merge field of
// a field row), the page and its buttons
// printed after each step; finish (or a double click on the blank row)
// makes the layout and generates it as the program's Finish does.
int RunAssistant(const std::string& path, const std::vector<std::string>& steps);

}  // namespace tqdb

// tqdb generate: the automatic layout generation run on a file.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

// generate FILE KIND [START] [--grid N] [--order N] [--work FILE]: kinds 1 to 9 fill a
// new layout, the others the file's current one; kind 0 appends the fields
// made after the field named START (every field without it, in field order
// N: 0 creation, 1 name, 2 type, 3 custom); kind 4 lists every field in
// creation order, as an import does. Labels measure as on the font-free
// drawing surface, objects take the built-in formats. --work describes what
// the report pages leave in the assistant work area (tqdb_report_work.h)
// for the report kinds 7 and 8 and the assistant's columnar lists (4), and
// makes the report's script afterwards when the description names one.
int GenerateLayout(const std::string& path, const std::vector<std::string>& arguments);

// assist FILE STEP...: the layout assistant's model driven step by step
// as its pages do (row=N on the first page, name=, menu=0|1, next, back,
// moveall, move=I,J, clear=I,J, clearall, order=FROM:TO, theme=N (with
// themes=FOLDER the themes files of the folder),
// finishchoice=N, dblclick=N, finish, cancel; on an envelope's contents
// page text=T, line (a carriage return) and merge=ROW, the merge field of
// a field row; on the report pages kind=N (the report layout page's
// kind), group=I,J (field rows), ungroup=ROW, sort=ROW and sortdesc=ROW,
// unsort=ROW (a sort row), define=NAME:KIND:ROW (a summary field of the
// totals page), total=SUMMARY-ROW:GROUP-ROW:POSITION (dN a defined field,
// group -1 a grand total), item=SLOT:KIND:TEXT, picture=SLOT:embed|ref:PATH
// (the file the picture dialog chose for a place), script=NAME; on the label
// pages labels=COLUMNS:WIDTH:HEIGHT (inches), labelsheet=FOLDER:POSITION
// and labelline=N), the page and its buttons printed after each step, a
// page's refusal as "alert N"; finish (or a double click on the blank row)
// makes the layout and generates it as the program's Finish does, then the
// report's script when the script page asked for one.
int RunAssistant(const std::string& path, const std::vector<std::string>& steps);

}  // namespace tqdb

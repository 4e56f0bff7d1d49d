// tqdb's copytext command: browse mode's Copy with no field active, without
// windows.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

//   tqdb copytext FILE [--layout N] [--all] [--record N] [--request FIELD=TEXT]... [--times K]
// copies the current record (the first, or record N of the found set), or
// with --all every record of the found set, or in find mode a new find
// request holding the --request criteria, as text over layout N (the
// first by default), K times in one session (1 by default). Prints for each
// copy "walked N" (the layout objects walked to find its fields; 0 when the
// cached fields served), "records R" and "text HEX" (the text's bytes as
// stored, hexadecimal).
int CopyRecordsText(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

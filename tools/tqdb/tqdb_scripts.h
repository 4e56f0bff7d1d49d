// tqdb scripts and tqdb trace: a file's scripts as stored, and the steps a
// run of one of them reaches.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

// Every script of the catalog in script order: "script N NAME" with its id
// and in-menu mark, then each step "  NUMBER HEX" as stored (flags
// big-endian) and "item HEX" for its attached item.
int ListScripts(const std::string& path);
// Runs the script named through the script engine with the control steps
// performed and every other step only listed: a line per step run
// ("step SCRIPT NUMBER CODE RESULT"), a line per alert. Options:
//   --conditions BITS   the truth of each condition asked, in order
//                       ("1" true, "0" false; true once used up, so
//                       that every loop ends)
//   --alerts continue|cancel   the answer to the step error alerts (cancel)
//   --results CODE:RESULT,...   the results of the listed steps of a code,
//                       in order (0 once used up)
//   --limit N           stop after N steps (default 1,000,000)
int TraceScript(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

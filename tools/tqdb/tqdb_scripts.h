// tqdb scripts and tqdb trace: a file's scripts as stored, and the steps a
// run of one of them reaches.
#pragma once
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tqdb {

// Every script of the catalog in script order: "script N NAME" with its id
// and in-menu mark, then each step "  NUMBER HEX" as stored (flags
// big-endian) and "item HEX" for its attached item.
int ListScripts(const std::string& path);
// Every script in script order ("script N NAME"), then each step's line as
// the script editing dialog lists it ("  ROW LINE", the line's bytes in the
// file's character set), its names read from the file.
int ListScriptLines(const std::string& path);
// Every script in script order ("script N NAME"), then each paragraph of
// its printed steps ("  LEVEL TEXT"), an import step's file named through
// its type's connection profile (the one kept with the script, else the
// module's new one).
int ListScriptReport(const std::string& path);
// The scripts named, imported from the file at `sourcePath` into the file
// at `path`: "imported NAME id HEX" for each, then "resolved" or
// "unresolved"; "import-alert CODE" when the import was refused.
int ImportScriptsFrom(const std::string& path, const std::string& sourcePath, const std::vector<std::string>& names);
// The document's Scripts menu as the program builds it: "item N 0xCOMMAND
// "TEXT"" (a tab written \t) or "item N 0xCOMMAND separator", then "key
// Ctrl+1 0xCOMMAND" for each accelerator, then "N items".
int ListScriptsMenu(const std::string& path);
void PrintScriptsMenu(tabulo::core::DocRecord* document);
// Runs the script named through the script engine with the control steps,
// Perform Find and Export Records performed and every other step only
// listed: a line per step run ("step SCRIPT NUMBER CODE RESULT"), a line per
// alert. Perform Find runs the requests kept with the script (flag 0x40) or
// the document's, then prints "found N" (none found: 401). Export
// Records exports the document's found set with the step's file, type and
// kept settings (a step without its own file is cancelled, 1); its alerts go
// through the program's alert function with the script's error capture
// ("export-alert CODE", then "shown TEMPLATE ^0" when the alert is shown),
// then "export NAME" and its outcome as tqdb export prints it. Options:
//   --conditions BITS   the truth of each condition asked, in order
//                       ("1" true, "0" false; true once used up, so
//                       that every loop ends)
//   --alerts continue|cancel   the answer to the step error alerts (cancel)
//   --results CODE:RESULT,...   the results of the listed steps of a code,
//                       in order (0 once used up)
//   --limit N           stop after N steps (default 1,000,000)
//   --last-errors       each step line ends with "last N", the last error
//                       (the step before's) as Status(LastError) reads it
//   --records           Set Field stores its calculation's value into the
//                       first record (of all records), and the conditions
//                       are evaluated for that record (not --conditions)
//   --quiet             no step lines; at the end "steps N seconds S", the
//                       steps run and the time they took
// Dial Phone, Open URL, open or print a document and Send DDE Execute run
// with their platform as lines ("dial NUMBER", "url URL", "confirm URL",
// "shell VERB FILE|PARAMETERS|FOLDER normal|minimised", "dialog CODE",
// "missing NAME", "dde connect SERVICE|TOPIC", "dde execute TEXT", "dde
// disconnect" when the conversation closes, at the latest at the end,
// "confirm-dde SERVICE|TOPIC"; fields read from the first record with
// --records), answered by:
//   --call-result N     the telephony request's result (0)
//   --shell-result N    the shell's result (42: started)
//   --confirm yes|no    the answer when asked before an address or a DDE
//                       peer (yes)
//   --dde-peer takes|refuses|none   whether a DDE peer answers and takes
//                       the executes (takes)
// Send Mail prints "mail to|cc NAME", "mail subject TEXT", "mail attach
// NAME", "mail dialog" (fields collected over all records), answered by:
//   --mail-system mapi|other|none   the mail system chosen (mapi)
//   --mail-result sent|abort|failed|none   the mail system's answer (sent)
//   --smtp PORT         a sent message is relayed as MIME to the SMTP
//                       server on 127.0.0.1:PORT ("mail relayed", or "mail
//                       not-relayed WHY" and the step fails)
//   --dialogs ok|cancel the answer of the steps' option dialogs (ok)
//   --url-opens yes|no  whether the shell takes an address (yes)
//   --dialing START=REPLACEMENT,.../PREFIX   the dialling preferences
// SCRIPT may be "command=0x8700": the script that Scripts menu command
// performs ("command performs NAME" first), or "button=LAYOUT:OBJECT": a
// click on the button whose group starts at OBJECT (0-based) of layout
// LAYOUT (1-based), with no field being entered ("button CODE result R",
// then the steps of a script it performs).
int TraceScript(const std::string& path, const std::vector<std::string>& arguments);
// The same over an open document (a guest's of a shared file; its file at `path`).
int TraceDocumentScript(tabulo::core::DocRecord* document, const std::string& path,
                        const std::vector<std::string>& arguments);
// The id of the script named NAME (in script order, the first of that name).
bool ScriptIdNamed(tabulo::core::DocRecord* document, const std::string& name, tabulo::scripts_dialog::ScriptKey* id);

}  // namespace tqdb

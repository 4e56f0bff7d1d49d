// tqdb's conversion of a foreign file into a new database file, as File >
// Open of a file of another type makes one.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

//   tqdb newfrom SOURCE TYPE [NEWFILE] [--sheet NAME] [--names]
// TYPE a built-in text type (TABS, COMS, BASC, MRGE, SYLK, "DIF ", "WKS ")
// or "XLS ", read by the spreadsheet module (--sheet the worksheet by name,
// else the first; --names its first row names the fields).
// Without NEWFILE the new file's name is the one proposed to the user: the
// source's name up to its first "." with ".TQ5", made unique in the
// source's folder. Prints "database PATH", "field NAME" for each field
// made, every alert as "alert CODE PARAMETER", then "records N". An
// existing NEWFILE is refused. Status 0 when the file was made and filled.
int ConvertForeignFile(const std::string& source, const std::vector<std::string>& arguments);

}  // namespace tqdb

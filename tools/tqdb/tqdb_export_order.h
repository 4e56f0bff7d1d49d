// tqdb's exportorder command: the export order dialog and its summary
// dialog run without windows, by steps given on the command line.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

//   tqdb exportorder FILE FORMAT [--sort SPEC]... [--decline] STEP...
// opens the order dialog for FORMAT (four characters) on the stored order
// and setting (after sorting the found set by each SPEC, as tqdb sort), then
// runs each STEP: "move FIELD" (FIELD or RELATIONSHIP::FIELD), "moveall"
// (the document's fields) or "moveallof RELATIONSHIP", "clear N" (the Nth order row), "clearall",
// "charset N", "formatted 0|1", "by NAME,NAME" (the summary dialog with
// those sort fields checked, then OK; "by -" checks none) and "ok". Prints
// "question 3352 agreed|declined" when the group-by list no longer fits,
// "alert CODE" for each refusal, "rows R1|R2..." after every step (a
// summary-by row marked with a leading "*"), "names TEXT" after a summary
// OK, and "stored N" when OK stored N rows. --decline answers no to 3352.
int RunExportOrder(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

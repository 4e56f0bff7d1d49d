// tqdb scripts --pdf: the scripts report composed as the print run composes
// it, written as a PDF that outside readers can take apart.
#pragma once
#include <string>
#include <vector>

namespace tqdb {

// Every script in script order (or the one named with --script NAME), each
// on pages of its own numbered from --from N (1), the footer's date --date
// TEXT, on an A4 page with 18-point margins in Courier 9 (every character
// 5.4 points wide, ascent 8, descent 2). Writes OUT; prints "script NAME
// pages N" for each script and "pages N" in all.
int WriteScriptsReportPdf(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb

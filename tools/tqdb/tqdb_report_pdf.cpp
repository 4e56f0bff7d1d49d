/*
 * Prints a database's scripts into a PDF file. Each stored script's steps become report entries,
 * which ComposeReport lays out as pages using Courier's fixed character width; the pages of all
 * the chosen scripts are collected and then written in one go. The PDF is assembled by hand as a
 * single string, because its cross-reference table needs the byte offset of each object. The
 * output file is opened only after every script has been composed, so an unknown script name or an
 * unreadable database leaves it untouched.
 */
#include "tqdb_report_pdf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "definitions_report.h"
#include "script_list_models.h"
#include "script_steps_report.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_filter_modules.h"

namespace tqdb {
namespace {

using tabulo::browse::ReportPage;

// An A4 sheet in points. The margin is taken off on both sides, which leaves 559 by 806 for the
// report.
constexpr int kPageWidth = 595, kPageHeight = 842, kMargin = 18;
// 600 thousandths of 9 points is 5.4, so three characters take 16.2 and are counted as 17. The
// size is repeated in the "9 Tf" of PageContent, and the two must change together.
constexpr double kCharWidth = 5.4;  // Courier's 600 units at 9 points

// Whole points, never less than the glyphs take, so words never overlap.
int CourierWidth(const std::string& text, uint16_t) { return int(std::ceil(double(text.size()) * kCharWidth)); }

// Parentheses delimit a PDF string and the backslash escapes, so "a(b" becomes "(a\(b)". Other
// bytes pass unchanged and are read in the fonts' WinAnsi encoding.
std::string PdfString(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// Points from the printable area's corner, downwards, to the page's own
// coordinates, upwards from the paper's corner.
std::string PageContent(const ReportPage& page) {
  std::ostringstream out;
  // Each text has its own BT and ET, so its Td counts from the page's origin and not from the text
  // before. A baseline 8 points down lands at 842 - 18 - 8 = 816. Bit 0 of the face selects the
  // bold font.
  for (const tabulo::browse::ReportPlaced& text : page.texts)
    out << "BT /" << ((text.face & 1) ? "F2" : "F1") << " 9 Tf " << kMargin + text.x << ' '
        << kPageHeight - kMargin - text.baseline << " Td " << PdfString(text.text) << " Tj ET\n";
  for (const tabulo::browse::ReportRule& rule : page.rules) {
    const int v = kPageHeight - kMargin - rule.v;
    out << kMargin + rule.left << ' ' << v << " m " << kMargin + rule.right << ' ' << v << " l S\n";
  }
  return out.str();
}

// An object's number is its index in the vector plus one, and the references are written as fixed
// numbers: 1 catalog, 2 page tree, 3 and 4 the fonts. Page i then takes 5 + 2i and its content 6 +
// 2i, so the second page is 7 and 8. Adding or reordering objects means changing these numbers.
bool WritePdf(const std::string& out, const std::vector<ReportPage>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(5 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + " " +
                      std::to_string(kPageHeight) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
                      std::to_string(6 + 2 * i) + " 0 R >>");
    const std::string content = PageContent(pages[i]);
    // The length counts the content alone, without the stream keywords around it.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so that it points at the object's own "N 0 obj" line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The count is one more than the objects because entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, which is why a space stands before the
    // line feed.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  // Binary mode keeps line feeds from being expanded, which would shift every offset in the table.
  std::ofstream file(out, std::ios::binary);
  file << pdf;
  // A failed open or write leaves the stream in a failed state, so this one test after the flush
  // covers both.
  return bool(file.flush());
}

}  // namespace

int WriteScriptsReportPdf(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("usage: tqdb FILE scripts --pdf OUT [--from N] [--date TEXT] [--script NAME]");
  const std::string out = arguments[0];
  tabulo::browse::ReportSettings report;
  report.kind = tabulo::browse::ReportKind::kScripts;
  std::string only;
  // Kept apart from the name so that an empty name given with --script still counts as a choice.
  bool chosen = false;
  // Options come in pairs after OUT. The loop stops short of a last option without a value, and
  // the parity test below catches it: OUT and --from alone make two arguments, an even number.
  for (size_t i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--from") report.numberFrom = std::atoi(arguments[i + 1].c_str());
    else if (arguments[i] == "--date") report.date = arguments[i + 1];
    else if (arguments[i] == "--script") only = arguments[i + 1], chosen = true;
    else return Fail("unknown option " + arguments[i]);
  }
  if (arguments.size() % 2 == 0) return Fail("option " + arguments.back() + " has no value");
  DocumentSession session;
  tabulo::core::DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  const size_t slash = path.find_last_of("/\\");
  report.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  report.width = kPageWidth - 2 * kMargin;
  report.height = kPageHeight - 2 * kMargin;
  report.ascent = 8;
  report.descent = 2;
  const tabulo::exchange::FilterModuleLoader modules = [](tabulo::exchange::FileTypeCode type) {
    return LinkedFilterModule(type, tabulo::importers::WorkbookLocale{});
  };
  std::vector<ReportPage> pages;
  for (const tabulo::scripts_dialog::ScriptKey& id : tabulo::scripts_dialog::StoredScriptOrder(document)) {
    report.scriptName = tabulo::scripts_dialog::ScriptName(document, id.data());
    // The search goes on after a match, so scripts that share the name are all printed.
    if (chosen && report.scriptName != only) continue;
    const std::vector<tabulo::browse::ReportEntry> entries = tabulo::scripts::ScriptStepEntries(
        tabulo::scripts_dialog::ReadScriptSteps(document, id.data()),
        tabulo::scripts::DocumentStepNamer(document, id.data(), modules));
    std::vector<ReportPage> composed = tabulo::browse::ComposeReport(report, entries, CourierWidth);
    std::printf("script %s pages %zu\n", report.scriptName.c_str(), composed.size());
    pages.insert(pages.end(), composed.begin(), composed.end());
  }
  if (chosen && pages.empty()) return Fail("no script " + only);
  if (!WritePdf(out, pages)) return Fail("cannot write " + out);
  std::printf("pages %zu\n", pages.size());
  return 0;
}

}  // namespace tqdb

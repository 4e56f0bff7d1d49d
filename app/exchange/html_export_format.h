// The HTML table ("HTML") the export writes: one page with a bordered
// table, a header row of field names and a row per output row; a repeating
// field's cell holds a one-row table with a cell per repetition. Values are
// escaped for HTML and keep the stored Macintosh characters until the
// escaping writes every character above 127 as a reference to its Unicode
// code point, so the page is plain ASCII whatever a reader assumes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export_losses.h"
#include "export_output.h"

namespace tabulo::exchange {

struct ExportFieldFacts;

class HtmlExportFormat {
 public:
  HtmlExportFormat(ExportBuffer& buffer, const std::vector<ExportFieldFacts>& fields, ExportLosses& losses)
      : buffer_(buffer), fields_(fields), losses_(losses) {}

  // Field names and values: returns as "<BR>", the markup characters as
  // entities, characters above 127 as "&#N;" of their code point, a space
  // that HTML would fold into its neighbour (at either end, or after a
  // space) as "&nbsp;"; control characters other than tab are dropped
  // (and counted in `dropped` when given), since they make the page invalid.
  static std::string Escaped(const std::string& text, uint32_t* dropped = nullptr);

  void WriteHeader();
  void BeginField(int field);
  void WriteValue(const std::string& value);
  // Before the value of a later repetition: closes the cell (an empty one
  // holds "<BR>").
  void RepetitionSeparator();
  void EndField(int field);
  void WriteTrailer() { buffer_.WriteTextLine("</TABLE></BODY></HTML>"); }

 private:
  bool Repeats(int field) const;
  ExportBuffer& buffer_;
  const std::vector<ExportFieldFacts>& fields_;
  ExportLosses& losses_;
  int cell_ = 1;            // the repetition whose cell is open
  bool cellFilled_ = false;  // it holds a value
};

}  // namespace tabulo::exchange

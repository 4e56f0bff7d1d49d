// The page, cells and escaping of the HTML table export.
#include "html_export_format.h"

#include "character_code_points.h"
#include "export_formats.h"
#include "export_order.h"

namespace tabulo::exchange {

std::string HtmlExportFormat::Escaped(const std::string& text, uint32_t* dropped) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = uint8_t(text[i]);
    // Whether a space folds is judged on the input, not on what was written, and byte 202 before
    // it counts as a space too. "a  b" becomes "a &nbsp;b": the first space follows a letter and
    // stays plain, the second follows a space.
    const bool folds = i == 0 || i + 1 == text.size() || text[i - 1] == ' ' || uint8_t(text[i - 1]) == 202;
    switch (byte) {
      // A line break, whether a return, a line feed or both, is one break.
      case 13:
        out += "<BR>";
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case 10: out += "<BR>"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case ' ': out += folds ? "&nbsp;" : " "; break;
      case 202: out += "&nbsp;"; break;
      default:
        if (byte > 127) {
          out += "&#" + std::to_string(unsigned(StoredCodePoint(byte))) + ";";
        } else if ((byte < 32 && byte != '\t') || byte == 127) {
          if (dropped != nullptr) ++*dropped;
        } else {
          out += char(byte);
        }
    }
  }
  return out;
}

bool HtmlExportFormat::Repeats(int field) const { return fields_[size_t(field)].repetitions > 1; }

void HtmlExportFormat::WriteHeader() {
  buffer_.WriteTextLine("<HTML>");
  buffer_.WriteTextLine("<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html\"></HEAD>");
  buffer_.WriteTextLine("<BODY><TABLE BORDER=1>");
  buffer_.WriteTextLine("<TR>");
  for (const ExportFieldFacts& field : fields_) {
    if (field.ownName.empty()) continue;
    buffer_.WriteText("<TH>" + Escaped(field.ownName));
    buffer_.WriteTextLine("</TH>");
  }
  buffer_.WriteTextLine("</TR>");
}

// Opens the cell of the first repetition and resets the state that RepetitionSeparator and
// EndField read, so it must come before either of them for each field.
void HtmlExportFormat::BeginField(int field) {
  buffer_.WriteText(Repeats(field) ? "<TD><TABLE BORDER=1><TR><TD>" : "<TD>");
  cell_ = 1;
  cellFilled_ = false;
}

// An empty value writes its own "<BR>" and still counts as filling the cell; otherwise closing the
// cell would add a second one.
void HtmlExportFormat::WriteValue(const std::string& value) {
  uint32_t dropped = 0;
  buffer_.WriteText(value.empty() ? std::string("<BR>") : Escaped(value, &dropped));
  if (dropped > 0) losses_.CharactersReplaced(dropped);
  cellFilled_ = true;
}

void HtmlExportFormat::RepetitionSeparator() {
  if (!cellFilled_) buffer_.WriteText("<BR>");
  buffer_.WriteText("</TD><TD>");
  ++cell_;
  cellFilled_ = false;
}

void HtmlExportFormat::EndField(int field) {
  // Repetitions that got no value are padded here so the inner row has its full number of cells.
  // With 3 repetitions and one value written, the loop runs twice: the first pass closes the
  // filled cell, the second puts "<BR>" in cell 2, and the line after the loop does so for cell 3.
  if (Repeats(field)) {
    while (cell_ < fields_[size_t(field)].repetitions) RepetitionSeparator();
    if (!cellFilled_) buffer_.WriteText("<BR>");
    buffer_.WriteText("</TD></TR></TABLE>");
  } else if (!cellFilled_) {
    buffer_.WriteText("<BR>");
  }
  buffer_.WriteTextLine("</TD>");
}

}  // namespace tabulo::exchange

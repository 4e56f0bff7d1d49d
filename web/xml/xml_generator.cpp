// The declaration, style sheet, fragment and body of one XML reply.
#include "xml_generator.h"

#include <cctype>

namespace tabulo::web {

// Writes the common frame of an XML reply around a body supplied by the derived grammar. Text from
// the request is tested before it enters the frame: style-sheet values here, fragment names by
// turning them into a relative path or an empty string. A value that fails is left out and the
// rest of the reply is still written.
bool IsSafeStyleText(const std::string& text) {
  for (const char c : text)
    if (c == '"' || c == '<' || c == '&' || uint8_t(c) < 0x20) return false;
  return text.find("?>") == std::string::npos;
}

// "/parts/head.xml" becomes "parts\head.xml". Separators are unified first, so the later tests
// look for one kind alone.
std::string FragmentPath(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '/') c = '\\';
  while (!path.empty() && path[0] == '\\') path.erase(0, 1);
  if (path.empty()) return {};
  for (const char c : path)
    if (c == ':' || uint8_t(c) < 0x20) return {};
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    // Windows drops trailing dots and blanks: "..." and ".. " are "..".
    while (!segment.empty() && (segment.back() == '.' || segment.back() == ' ')) segment.pop_back();
    // A segment that had characters but lost them all was made of dots and blanks, so "a\..\b" is
    // refused, and "." as well. A doubled separator gives a segment empty from the start, which
    // passes.
    if (segment.empty() && end > start) return {};
    start = end + 1;
  }
  // A database file is never copied into a reply.
  std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  if (extension == ".tq5") return {};
  return path;
}

void XMLGenerator::WriteRootStart(const char* name, const char* xmlNamespace, CharBuffer& out) {
  XMLElement root(encoder_, name, false, XMLNames::kRaw);
  if (!dtdWritten_) root.AddAttribute("xmlns", xmlNamespace);
  root.WriteStartTag(out);
}

void XMLGenerator::Generate(CharBuffer& out, bool dtdWanted, const FragmentReader& readFragment) {
  out.Append("<?xml version=\"1.0\" encoding=\"");
  out.Append(encoder_.GetEncodingName());
  out.Append("\"?>");
  const std::optional<std::string>& href = source_->GetStyleHref();
  const std::optional<std::string>& type = source_->GetStyleType();
  // Both values must be present and acceptable, otherwise no instruction is written.
  if (href && type && IsSafeStyleText(*href) && IsSafeStyleText(*type)) {
    out.Append("<?xml-stylesheet type=\"");
    out.AppendBytes(type->data(), int(type->size()));
    out.Append("\" href=\"");
    out.AppendBytes(href->data(), int(href->size()));
    out.Append("\"?>");
  }
  const std::optional<std::string>& fragment = source_->GetXMLFragment();
  // The wrapper element opens before the fragment and body, and a document type declaration may
  // not follow the start of the root element, so a fragment rules out the DTD.
  if (dtdWanted && !fragment) WriteDTD(out);
  // The wrapper depends on the option being present, not on the file: a refused name or failed
  // read gives an empty wrapper start, and the body still follows.
  if (fragment) {
    out.Append("<QVPCUSTOMXML>");
    const std::string path = FragmentPath(*fragment);
    std::string text;
    if (!path.empty() && readFragment && readFragment(path, text)) {
      // The file's text up to a zero byte, with CR LF read as LF.
      std::string copied;
      // Drops a CR just when LF follows: "a", CR, LF, "b", CR, "c" keeps its second CR.
      for (size_t i = 0; i < text.size() && text[i] != 0; ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) copied += text[i];
      out.AppendBytes(copied.data(), int(copied.size()));
    }
  }
  WriteBody(out);
  if (fragment) out.Append("</QVPCUSTOMXML>");
}

}  // namespace tabulo::web

// The frame every XML reply shares: the XML declaration, the style-sheet
// processing instruction, the document type definition or a custom fragment
// file wrapped with the document in QVPCUSTOMXML, then the grammar's body.
// A generator owns its data source for one reply.
//
// Outside input reaches the frame in two places, both checked: a style-sheet
// type or reference holding a quote, '<', '&' or "?>" writes no instruction
// (it could end the instruction and add markup), and a fragment name with a
// ".." segment, a ':' or a control character is not opened.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "char_buffer.h"
#include "xml_data_source.h"
#include "xml_element.h"
#include "xml_encoder.h"

namespace tabulo::web {

// Reads a fragment file of the Web folder by its checked relative name
// ('\\' separated, no leading separator): false when it cannot be read.
using FragmentReader = std::function<bool(const std::string& relativePath, std::string& text)>;

class XMLGenerator {
 public:
  XMLGenerator(std::unique_ptr<XMLDataSource> source, XMLNames names) : source_(std::move(source)), names_(names) {}
  virtual ~XMLGenerator() = default;
  void Generate(CharBuffer& out, bool dtdWanted, const FragmentReader& readFragment);

 protected:
  virtual void WriteDTD(CharBuffer& out) = 0;
  virtual void WriteBody(CharBuffer& out) = 0;
  XMLElement NewElement() const { return XMLElement(encoder_, names_); }
  // The root's start tag, with its namespace unless a DTD was written.
  void WriteRootStart(const char* name, const char* xmlNamespace, CharBuffer& out);

  MacUTF8Encoder encoder_;
  std::unique_ptr<XMLDataSource> source_;
  XMLNames names_;
  bool dtdWritten_ = false;
};

// The relative path of a fragment name inside the Web folder ('/' made '\',
// a leading separator dropped); empty when the name is refused: a ".."
// segment (trailing dots and blanks dropped as Windows drops them), a ':',
// a control character, or a database file.
std::string FragmentPath(const std::string& name);

// Whether a style-sheet text can stand inside the processing instruction.
bool IsSafeStyleText(const std::string& text);

}  // namespace tabulo::web

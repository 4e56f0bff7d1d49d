// The two product grammars of the XML replies. QVPXMLRESULT answers any
// request asked for as "-qvp_xml": the database facts (its date and time
// patterns from the file's own formats), the field definitions and the
// records of the reply with every value; a failed request keeps its fields
// and found count but lists no rows. QVPXMLLAYOUT answers "-view": the
// fields of a layout with their display styles and the value lists they
// use, each list written once. With the DTD the root carries no namespace.
#pragma once
#include <memory>

#include "xml_generator.h"

struct TFileFormatRec;

namespace tabulo::web {

// The namespaces of the two roots when no DTD is written.
extern const char kResultNamespace[];
extern const char kLayoutNamespace[];

class QVPXMLGenerator : public XMLGenerator {
 public:
  explicit QVPXMLGenerator(std::unique_ptr<XMLDataSource> source) : XMLGenerator(std::move(source), XMLNames::kRaw) {}

 protected:
  void WriteErrorCode(CharBuffer& out);
  void WriteProduct(CharBuffer& out);
};

class QVPXMLResultGenerator : public QVPXMLGenerator {
 public:
  // `format` is the database's stored formats, or null when it is not open.
  QVPXMLResultGenerator(std::unique_ptr<XMLDataSource> source, const TFileFormatRec* format)
      : QVPXMLGenerator(std::move(source)), format_(format) {}

 protected:
  void WriteDTD(CharBuffer& out) override;
  void WriteBody(CharBuffer& out) override;

 private:
  void WriteDatabase(CharBuffer& out);
  void WriteMetadata(CharBuffer& out);
  void WriteResultSet(CharBuffer& out);
  const TFileFormatRec* format_;
};

class QVPXMLLayoutGenerator : public QVPXMLGenerator {
 public:
  using QVPXMLGenerator::QVPXMLGenerator;

 protected:
  void WriteDTD(CharBuffer& out) override;
  void WriteBody(CharBuffer& out) override;

 private:
  void WriteLayout(CharBuffer& out);
  void WriteValueLists(CharBuffer& out);
};

// The date and time patterns of a file's formats ("M/d/yyyy", "h:mm:ss a").
std::string DateFormatPattern(const TFileFormatRec& format);
std::string TimeFormatPattern(const TFileFormatRec& format);

}  // namespace tabulo::web

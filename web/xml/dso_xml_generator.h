// The data-source-object grammar QVPDSORESULT, the answer to "-dso_xml":
// one ROW element per record with one element per field, named after the
// field. Its DTD is built from the field names of the reply.
//
// Field names are the user's own text, so each is made a name XML accepts
// before it becomes an element: a blank and a single ':' become '_', the
// "::" of a related field becomes '.', any other character that cannot
// stand in a name becomes '_', and a name that cannot start with its first
// character (a digit, '.' or '-') gets a '_' in front. Two fields whose
// names come out alike, or a field named like one of the grammar's own
// elements, are told apart by a number after the name, so that the DTD
// declares every element once. The DTD and the tags write the names alike,
// in UTF-8. With no field a ROW is declared EMPTY.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "xml_generator.h"

namespace tabulo::web {

extern const char kDataSourceObjectNamespace[];

class DSOXMLGenerator : public XMLGenerator {
 public:
  explicit DSOXMLGenerator(std::unique_ptr<XMLDataSource> source) : XMLGenerator(std::move(source), XMLNames::kEncoded) {}

 protected:
  void WriteDTD(CharBuffer& out) override;
  void WriteBody(CharBuffer& out) override;

 private:
  struct FieldElement {
    std::string name;  // in the host's character set, a valid XML name
    bool list;         // a repeating or related field: one DATA per value
  };
  const std::vector<FieldElement>& Fields();
  void WriteRow(int row, CharBuffer& out);

  std::vector<FieldElement> fields_;
  bool fieldsRead_ = false;
};

// The element name of a field name, before it is made unique.
std::string MakeXMLElementName(const std::string& fieldName);

// The element names of a reply's fields in field order, each made unique
// among the others and the grammar's own element names.
std::vector<std::string> UniqueElementNames(const std::vector<std::string>& fieldNames);

}  // namespace tabulo::web

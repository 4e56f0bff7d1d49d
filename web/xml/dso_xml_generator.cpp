// QVPDSORESULT: the DTD built from the fields, then one ROW per record with
// an element per field (a list of DATA for repeating and related fields).
#include "dso_xml_generator.h"

#include <cctype>
#include <set>

namespace tabulo::web {

const char kDataSourceObjectNamespace[] = "urn:tabulo:web:qvpdsoresult";

namespace {

// Upper-half characters that are letters in XML names under every edition
// of XML 1.0 (parsers still differ on the modifier letters and signs).
bool IsNameLetter(uint16_t codePoint) {
  // ASCII is settled first, which also keeps the argument within the range std::isalpha accepts.
  if (codePoint < 0x80) return std::isalpha(codePoint) != 0;
  // The multiplication and division signs sit among the accented letters but are not letters.
  if (codePoint >= 0xC0 && codePoint <= 0xFF) return codePoint != 0xD7 && codePoint != 0xF7;
  switch (codePoint) {
    case 0x0152: case 0x0153: case 0x0160: case 0x0161: case 0x0178: case 0x0192: case 0x03C0: case 0x2126:
      return true;
    default:
      return false;
  }
}

bool IsNameStart(uint8_t code) { return code == '_' || IsNameLetter(MacCodePoint(code)); }

// Digits, ".", "-" and the middle dot may continue a name but not begin it.
bool IsNameCharacter(uint8_t code) {
  const uint16_t codePoint = MacCodePoint(code);
  return IsNameStart(code) || std::isdigit(code) || code == '.' || code == '-' || codePoint == 0x00B7;
}

// The grammar's own elements, which a field element must not repeat.
const char* const kGrammarElements[] = {"QVPDSORESULT", "ERRORCODE", "DATABASE", "LAYOUT", "ROW", "DATA"};

}  // namespace

// "Order::Item No" becomes "Order.Item_No" and "2nd" becomes "_2nd". Pairs of colons are taken
// from the left, so "a:::b" gives "a._b". An empty field name gives "_".
std::string MakeXMLElementName(const std::string& fieldName) {
  std::string name;
  for (size_t i = 0; i < fieldName.size(); ++i) {
    const char c = fieldName[i];
    if (c == ':' && i + 1 < fieldName.size() && fieldName[i + 1] == ':') {
      name += '.';
      ++i;
    } else {
      name += IsNameCharacter(uint8_t(c)) ? c : '_';
    }
  }
  if (name.empty() || !IsNameStart(uint8_t(name[0]))) name.insert(0, 1, '_');
  return name;
}

std::vector<std::string> UniqueElementNames(const std::vector<std::string>& fieldNames) {
  // Starting with the grammar's own names makes a field called "ROW" come out as "ROW2". Names
  // differ by case, as in XML, so "Row" is kept.
  std::set<std::string> used(std::begin(kGrammarElements), std::end(kGrammarElements));
  std::vector<std::string> names;
  for (const std::string& fieldName : fieldNames) {
    const std::string base = MakeXMLElementName(fieldName);
    std::string name = base;
    // Numbers are tried until one is free, because a numbered name may itself be taken: "a b",
    // "a_b" and "a_b2" give "a_b", "a_b2" and "a_b22".
    for (int suffix = 2; used.count(name) != 0; ++suffix) name = base + std::to_string(suffix);
    used.insert(name);
    names.push_back(name);
  }
  return names;
}

const std::vector<DSOXMLGenerator::FieldElement>& DSOXMLGenerator::Fields() {
  // The list is built once and shared by WriteDTD and WriteRow, so declarations and tags agree.
  // The flag, rather than an empty list, marks it as read, since a reply may have no fields.
  if (fieldsRead_) return fields_;
  fieldsRead_ = true;
  std::vector<std::string> fieldNames;
  for (int i = 0; i < source_->GetFieldCount(); ++i) fieldNames.push_back(source_->GetFieldName(i));
  const std::vector<std::string> names = UniqueElementNames(fieldNames);
  for (size_t i = 0; i < names.size(); ++i) {
    // The "::" is looked for in the original name, because the element name has "." in its place.
    const bool list = source_->GetMaxRepeat(int(i)) > 1 || fieldNames[i].find("::") != std::string::npos;
    fields_.push_back({names[i], list});
  }
  return fields_;
}

void DSOXMLGenerator::WriteDTD(CharBuffer& out) {
  dtdWritten_ = true;
  out.Append(
      "<!DOCTYPE QVPDSORESULT [<!ELEMENT QVPDSORESULT (ERRORCODE, DATABASE, LAYOUT, ROW*)>"
      "<!ELEMENT ERRORCODE (#PCDATA)><!ELEMENT DATABASE (#PCDATA)><!ELEMENT LAYOUT (#PCDATA)>");
  const std::vector<FieldElement>& fields = Fields();
  if (fields.empty()) {
    out.Append("<!ELEMENT ROW EMPTY>");
  } else {
    // The commas make the order binding: every ROW must hold all the field elements in this order,
    // which WriteRow keeps by walking the same list.
    out.Append("<!ELEMENT ROW (");
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out.AppendChar(',');
      encoder_.Encode(fields[i].name.data(), int(fields[i].name.size()), out);
    }
    out.Append(")>");
  }
  out.Append("<!ATTLIST ROW RECORDID CDATA #REQUIRED MODID CDATA #REQUIRED>");
  bool anyList = false;
  for (const FieldElement& field : fields) {
    out.Append("<!ELEMENT ");
    encoder_.Encode(field.name.data(), int(field.name.size()), out);
    out.Append(field.list ? " (DATA*)>" : " (#PCDATA)>");
    anyList = anyList || field.list;
  }
  // DATA is declared only when some field is a list and can contain it.
  if (anyList) out.Append("<!ELEMENT DATA (#PCDATA)>");
  out.Append("]>");
}

// Writes the children in the order the DTD demands. After an error the rows are left out, which
// the DTD's "ROW*" allows.
void DSOXMLGenerator::WriteBody(CharBuffer& out) {
  WriteRootStart("QVPDSORESULT", kDataSourceObjectNamespace, out);
  XMLElement element(encoder_, "ERRORCODE", std::to_string(source_->GetErrorCode()), XMLNames::kRaw);
  element.Write(out);
  element.SetName("DATABASE", false);
  element.SetValue(source_->GetDatabaseName());
  element.Write(out);
  element.SetName("LAYOUT", false);
  element.SetValue(source_->GetLayoutName());
  element.Write(out);
  if (source_->GetErrorCode() == 0)
    for (int r = 0; r < source_->GetRowCount(); ++r) WriteRow(r, out);
  out.Append("</QVPDSORESULT>");
}

void DSOXMLGenerator::WriteRow(int row, CharBuffer& out) {
  XMLElement rowElement(encoder_, "ROW", false, XMLNames::kRaw);
  rowElement.AddAttribute("MODID", source_->GetModId(row));
  rowElement.AddAttribute("RECORDID", source_->GetRecordId(row));
  rowElement.WriteStartTag(out);
  const std::vector<FieldElement>& fields = Fields();
  XMLElement field(encoder_, XMLNames::kEncoded);
  XMLElement data(encoder_, "DATA", false, XMLNames::kRaw);
  for (size_t i = 0; i < fields.size(); ++i) {
    StringList values;
    source_->GetFieldValues(row, int(i), values);
    field.SetName(fields[i].name, false);
    // A field without values still writes its element, because the DTD requires one per field. A
    // field that is no list writes its first value only.
    if (values.empty() || !fields[i].list) {
      if (!values.empty()) field.SetValue(std::move(values.front()));
      field.Write(out);
      continue;
    }
    field.WriteStartTag(out);
    for (std::string& value : values) {
      data.SetValue(std::move(value));
      data.Write(out);
    }
    field.WriteEndTag(out);
  }
  rowElement.WriteEndTag(out);
}

}  // namespace tabulo::web

// The result and layout grammars, with their document type definitions as
// one string each: pieces separated by TABs only, no line breaks.
#include "qvp_xml_generators.h"

#include <set>

#include "file_format.h"

namespace tabulo::web {

// Writes the record reply and the layout reply as XML, pulling each value from source_ and
// appending it to the output buffer as it goes. Each generator has a DTD step and a body step; the
// DTD step sets dtdWritten_, which affects the root, so it has to come before the body. The body
// writes the root's children in the order its DTD declares, with the error code and product parts
// shared by both grammars.
const char kResultNamespace[] = "urn:tabulo:web:qvpxmlresult";
const char kLayoutNamespace[] = "urn:tabulo:web:qvpxmllayout";

namespace {

// The root's content is a fixed sequence, so its order and that of the calls in WriteBody must
// change together. COL takes any number of DATA elements, which is how a repeating field carries
// several values.
const char kResultDTD[] =
    "<!DOCTYPE QVPXMLRESULT ["
    "\t<!ELEMENT QVPXMLRESULT (ERRORCODE,PRODUCT,DATABASE,METADATA,RESULTSET)>"
    "\t\t<!ELEMENT ERRORCODE (#PCDATA)>"
    "\t\t<!ELEMENT PRODUCT EMPTY>"
    "\t\t\t<!ATTLIST PRODUCT"
    "\t\t\t\tNAME CDATA #REQUIRED"
    "\t\t\t\tVERSION CDATA #REQUIRED"
    "\t\t\t\tBUILD CDATA #REQUIRED>"
    "\t\t<!ELEMENT DATABASE EMPTY>"
    "\t\t\t<!ATTLIST DATABASE"
    "\t\t\t\tNAME CDATA #REQUIRED"
    "\t\t\t\tRECORDS CDATA #REQUIRED"
    "\t\t\t\tDATEFORMAT CDATA #REQUIRED"
    "\t\t\t\tTIMEFORMAT CDATA #REQUIRED"
    "\t\t\t\tLAYOUT CDATA #REQUIRED>"
    "\t\t<!ELEMENT METADATA (FIELD)*>"
    "\t\t\t<!ELEMENT FIELD EMPTY>"
    "\t\t\t\t<!ATTLIST FIELD"
    "\t\t\t\t\tNAME CDATA #REQUIRED"
    "\t\t\t\t\tTYPE (TEXT|NUMBER|DATE|TIME|CONTAINER) #REQUIRED"
    "\t\t\t\t\tEMPTYOK (YES|NO) #REQUIRED"
    "\t\t\t\t\tMAXREPEAT CDATA #REQUIRED>"
    "\t\t<!ELEMENT RESULTSET (ROW)*>"
    "\t\t\t<!ATTLIST RESULTSET"
    "\t\t\t\tFOUND CDATA #REQUIRED>"
    "\t\t\t<!ELEMENT ROW (COL)*>"
    "\t\t\t\t<!ATTLIST ROW"
    "\t\t\t\t\tRECORDID CDATA #REQUIRED"
    "\t\t\t\t\tMODID CDATA #REQUIRED>"
    "\t\t\t\t<!ELEMENT COL (DATA)*>"
    "\t\t\t\t\t<!ELEMENT DATA (#PCDATA)>]>";

// Each FIELD must hold exactly one STYLE, while VALUELISTS may be empty, as it is for a layout
// whose fields use no lists.
const char kLayoutDTD[] =
    "<!DOCTYPE QVPXMLLAYOUT ["
    "\t<!ELEMENT QVPXMLLAYOUT (ERRORCODE,PRODUCT,LAYOUT,VALUELISTS)>"
    "\t\t<!ELEMENT ERRORCODE (#PCDATA)>"
    "\t\t<!ELEMENT PRODUCT EMPTY>"
    "\t\t\t<!ATTLIST PRODUCT"
    "\t\t\t\tNAME CDATA #REQUIRED"
    "\t\t\t\tVERSION CDATA #REQUIRED"
    "\t\t\t\tBUILD CDATA #REQUIRED>"
    "\t\t<!ELEMENT LAYOUT (FIELD*)>"
    "\t\t\t<!ATTLIST LAYOUT"
    "\t\t\t\tNAME CDATA #REQUIRED"
    "\t\t\t\tDATABASE CDATA #REQUIRED>"
    "\t\t\t<!ELEMENT FIELD (STYLE)>"
    "\t\t\t\t<!ATTLIST FIELD"
    "\t\t\t\t\tNAME CDATA #REQUIRED>"
    "\t\t\t\t<!ELEMENT STYLE EMPTY>"
    "\t\t\t\t\t<!ATTLIST STYLE"
    "\t\t\t\t\t\tTYPE (POPUPLIST|POPUPMENU|CHECKBOX|RADIOBUTTONS|SCROLLTEXT|SELECTIONLIST|EDITTEXT) #IMPLIED"
    "\t\t\t\t\t\tVALUELIST CDATA #IMPLIED>"
    "\t\t<!ELEMENT VALUELISTS (VALUELIST)*>"
    "\t\t\t<!ELEMENT VALUELIST (VALUE)*>"
    "\t\t\t\t<!ATTLIST VALUELIST"
    "\t\t\t\t\tNAME CDATA #REQUIRED>"
    "\t\t\t\t<!ELEMENT VALUE (#PCDATA)>]>";

// The five words are those of the TYPE enumeration in kResultDTD, so a new one has to be added in
// both places. Other codes give an empty string, never null.
const char* TypeWord(uint8_t type) {
  switch (type) {
    case 1: return "TEXT";
    case 2: return "NUMBER";
    case 3: return "DATE";
    case 4: return "TIME";
    case 5: return "CONTAINER";
    default: return "";
  }
}

// Unlisted codes count as plain edit boxes, so the result is one of the seven words kLayoutDTD
// allows for TYPE.
const char* StyleWord(uint8_t style) {
  switch (style) {
    case 1: return "POPUPLIST";
    case 2: return "POPUPMENU";
    case 3: return "CHECKBOX";
    case 4: return "RADIOBUTTONS";
    case 5: return "SCROLLTEXT";
    case 6: return "SELECTIONLIST";
    default: return "EDITTEXT";
  }
}

}  // namespace

// Any order other than month-day-year is written day first: with '/' as separator the results are
// "M/d/yyyy" and "d/M/yyyy". The separator is made a string first because adding a char to a
// literal would move the pointer instead of joining text.
std::string DateFormatPattern(const TFileFormatRec& format) {
  const std::string separator(1, char(format.dateSeparator));
  if (format.dateOrder == kDateOrderMonthDayYear) return "M" + separator + "d" + separator + "yyyy";
  return "d" + separator + "M" + separator + "yyyy";
}

// With ':' as separator, a twelve-hour file gives "h:mm:ss a" and any other "k:mm:ss".
std::string TimeFormatPattern(const TFileFormatRec& format) {
  const std::string separator(1, char(format.timeSeparator));
  if (format.twelveHourClock) return "h" + separator + "mm" + separator + "ss a";
  return "k" + separator + "mm" + separator + "ss";
}

// Written on success too, with 0, because both DTDs require the element.
void QVPXMLGenerator::WriteErrorCode(CharBuffer& out) {
  XMLElement element(encoder_, "ERRORCODE", std::to_string(source_->GetErrorCode()), XMLNames::kRaw);
  element.Write(out);
}

// Attributes are added alphabetically here and in the other writers, not in DTD order; XML gives
// attribute order no meaning, unlike element order.
void QVPXMLGenerator::WriteProduct(CharBuffer& out) {
  XMLElement element(encoder_, "PRODUCT", true, XMLNames::kRaw);
  element.AddAttribute("BUILD", "9/3/99");
  element.AddAttribute("NAME", "Tabulo Pro Web Adjunct");
  element.AddAttribute("VERSION", "5.0v1");
  element.Write(out);
}

void QVPXMLResultGenerator::WriteDTD(CharBuffer& out) {
  dtdWritten_ = true;
  out.Append(kResultDTD);
}

void QVPXMLResultGenerator::WriteBody(CharBuffer& out) {
  WriteRootStart("QVPXMLRESULT", kResultNamespace, out);
  WriteErrorCode(out);
  WriteProduct(out);
  WriteDatabase(out);
  WriteMetadata(out);
  WriteResultSet(out);
  out.Append("</QVPXMLRESULT>");
}

void QVPXMLResultGenerator::WriteDatabase(CharBuffer& out) {
  XMLElement element(encoder_, "DATABASE", true, XMLNames::kRaw);
  // Without stored formats the pattern is empty but the attribute is still added, since the DTD
  // requires it.
  element.AddAttribute("DATEFORMAT", format_ ? DateFormatPattern(*format_) : "");
  element.AddAttribute("LAYOUT", source_->GetLayoutName());
  element.AddAttribute("NAME", source_->GetDatabaseName());
  element.AddAttribute("RECORDS", std::to_string(source_->GetTotalRecordCount()));
  element.AddAttribute("TIMEFORMAT", format_ ? TimeFormatPattern(*format_) : "");
  element.Write(out);
}

// Does not look at the error code, so a failed request still describes its fields. The fields go
// out in index order, the same order WriteResultSet uses for columns, and that position is what
// ties a COL to its FIELD.
void QVPXMLResultGenerator::WriteMetadata(CharBuffer& out) {
  out.Append("<METADATA>");
  XMLElement field(encoder_, XMLNames::kRaw);
  for (int i = 0; i < source_->GetFieldCount(); ++i) {
    field.SetName("FIELD", true);
    field.AddAttribute("EMPTYOK", source_->IsEmptyOK(i) ? "YES" : "NO");
    field.AddAttribute("MAXREPEAT", std::to_string(source_->GetMaxRepeat(i)));
    field.AddAttribute("NAME", source_->GetFieldName(i));
    field.AddAttribute("TYPE", TypeWord(source_->GetFieldType(i)));
    field.Write(out);
  }
  out.Append("</METADATA>");
}

// The found count and the number of rows are asked for separately, so FOUND need not equal the
// rows listed. On an error the rows are skipped but both RESULTSET tags are still written.
void QVPXMLResultGenerator::WriteResultSet(CharBuffer& out) {
  XMLElement resultSet(encoder_, "RESULTSET", false, XMLNames::kRaw);
  resultSet.AddAttribute("FOUND", std::to_string(source_->GetFoundCount()));
  resultSet.WriteStartTag(out);
  if (source_->GetErrorCode() == 0) {
    XMLElement row(encoder_, "ROW", false, XMLNames::kRaw);
    // Has neither attributes nor a value, so one constant element serves every column of every
    // row.
    const XMLElement column(encoder_, "COL", false, XMLNames::kRaw);
    XMLElement data(encoder_, "DATA", false, XMLNames::kRaw);
    for (int r = 0; r < source_->GetRowCount(); ++r) {
      row.AddAttribute("MODID", source_->GetModId(r));
      row.AddAttribute("RECORDID", source_->GetRecordId(r));
      row.WriteStartTag(out);
      for (int i = 0; i < source_->GetFieldCount(); ++i) {
        // Opened before the values are known: a field without values still gets its empty COL,
        // which keeps later columns in step with the metadata.
        column.WriteStartTag(out);
        StringList values;
        source_->GetFieldValues(r, i, values);
        for (std::string& value : values) {
          // The list is rebuilt for each field and dropped afterwards, so its strings can be moved
          // out instead of copied.
          data.SetValue(std::move(value));
          data.Write(out);
        }
        column.WriteEndTag(out);
      }
      row.WriteEndTag(out);
    }
  }
  resultSet.WriteEndTag(out);
}

void QVPXMLLayoutGenerator::WriteDTD(CharBuffer& out) {
  dtdWritten_ = true;
  out.Append(kLayoutDTD);
}

void QVPXMLLayoutGenerator::WriteBody(CharBuffer& out) {
  WriteRootStart("QVPXMLLAYOUT", kLayoutNamespace, out);
  WriteErrorCode(out);
  WriteProduct(out);
  WriteLayout(out);
  WriteValueLists(out);
  out.Append("</QVPXMLLAYOUT>");
}

// Writes one FIELD with one STYLE per layout field. The style names its value list only; the items
// follow in WriteValueLists, where a reader finds them by that name.
void QVPXMLLayoutGenerator::WriteLayout(CharBuffer& out) {
  XMLElement layout(encoder_, "LAYOUT", false, XMLNames::kRaw);
  layout.AddAttribute("DATABASE", source_->GetDatabaseName());
  layout.AddAttribute("NAME", source_->GetLayoutName());
  layout.WriteStartTag(out);
  XMLElement field(encoder_, XMLNames::kRaw);
  XMLElement style(encoder_, "STYLE", true, XMLNames::kRaw);
  for (int i = 0; i < source_->GetLayoutFieldCount(); ++i) {
    field.SetName("FIELD", false);
    field.AddAttribute("NAME", source_->GetLayoutFieldName(i));
    field.WriteStartTag(out);
    style.AddAttribute("TYPE", StyleWord(source_->GetFieldStyle(i)));
    style.AddAttribute("VALUELIST", source_->GetValueListName(i));
    style.Write(out);
    field.WriteEndTag(out);
  }
  layout.WriteEndTag(out);
}

// Walks the layout's fields again and writes each named list at the first field that uses it and
// does not omit it, so lists appear in field order.
void QVPXMLLayoutGenerator::WriteValueLists(CharBuffer& out) {
  out.Append("<VALUELISTS>");
  std::set<std::string> written;
  XMLElement list(encoder_, XMLNames::kRaw);
  XMLElement value(encoder_, "VALUE", false, XMLNames::kRaw);
  for (int i = 0; i < source_->GetLayoutFieldCount(); ++i) {
    const std::string name = source_->GetValueListName(i);
    // The insert must stay last, so that an omitted field does not mark its list as written. If
    // fields 0, 1 and 2 all use "Notes" and field 0 omits it, field 0 is skipped unrecorded, field
    // 1 writes the list, and field 2 is skipped because the insert finds the name there.
    if (source_->OmitValueList(i) != 0 || name.empty() || !written.insert(name).second) continue;
    StringList items;
    // Asked for only after the checks, so a list shared by many fields is fetched once.
    source_->GetValueListItems(i, items);
    list.SetName("VALUELIST", false);
    list.AddAttribute("NAME", name);
    list.WriteStartTag(out);
    for (std::string& item : items) {
      value.SetValue(std::move(item));
      value.Write(out);
    }
    list.WriteEndTag(out);
  }
  out.Append("</VALUELISTS>");
}

}  // namespace tabulo::web

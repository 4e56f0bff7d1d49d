// The data-source-object grammar over a small source: element names made
// valid XML names from field names (blanks, colons, a leading digit,
// characters no name may hold, accented letters kept), told apart by a
// number when two come out alike or one repeats a grammar element; the DTD
// and the tags naming each field alike in UTF-8; ROW declared EMPTY without
// fields; repeating and related fields as DATA lists, other fields with
// their first value; no rows after a failed request.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dso_xml_generator.h"

namespace tabulo::web {
namespace {

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

TEST(DSOXMLNames, ElementNameOfFieldName) {
  const struct {
    std::string field, element;
  } cases[] = {
      {"Line Items::Unit Price", "Line_Items.Unit_Price"},
      {"a:b", "a_b"},
      {"1st", "_1st"},
      {".x", "_.x"},
      {"-x", "_-x"},
      {"", "_"},
      {"a<b>&\"c'", "a_b___c_"},
      {"x\xa5y\x01z", "x_y_z"},   // bullet and a control
      {"Caf\x8e", "Caf\x8e"},     // e acute is a letter
      {"\x8e" "t\xe9", "\x8et\xe9"},  // Mac E acute and the others
      {"ab\xe1" "cd", "ab\xe1" "cd"},  // middle dot inside a name
      {"\xe1" "x", "_\xe1" "x"},       // but not at its start
      {"\xbb" "\xbc", "__"},           // ordinal indicators are no letters
      {"\xd6", "_"},                   // division sign
      {"A-b.c_9", "A-b.c_9"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.element, MakeXMLElementName(c.field)) << c.field;
}

TEST(DSOXMLNames, UniqueNames) {
  const std::vector<std::string> fields = {"a b", "a_b", "a:b", "a_b2", "ROW", "DATA", "Row", "x"};
  const std::vector<std::string> expected = {"a_b", "a_b2", "a_b3", "a_b22", "ROW2", "DATA2", "Row", "x"};
  EXPECT_EQ(expected, UniqueElementNames(fields));
}

// A source with a few fields: name, repetitions, values per record.
struct Source : XMLDataSourceAdapter {
  struct Field {
    std::string name;
    int repeat;
    std::vector<StringList> values;  // by row
  };
  std::vector<Field> fields;
  int16_t status = 0;
  int rows = 2;
  int16_t GetErrorCode() override { return status; }
  std::string GetDatabaseName() override { return "db<1>"; }
  std::string GetLayoutName() override { return "form"; }
  int32_t GetFieldCount() override { return int32_t(fields.size()); }
  std::string GetFieldName(int i) override { return fields[size_t(i)].name; }
  int32_t GetMaxRepeat(int i) override { return fields[size_t(i)].repeat; }
  int32_t GetRowCount() override { return rows; }
  std::string GetRecordId(int r) override { return std::to_string(r + 10); }
  std::string GetModId(int r) override { return std::to_string(40000 + r); }
  void GetFieldValues(int r, int i, StringList& out) override {
    const auto& values = fields[size_t(i)].values;
    if (size_t(r) < values.size()) out = values[size_t(r)];
  }
};

std::string Generated(std::unique_ptr<Source> source, bool dtd) {
  DSOXMLGenerator generator(std::move(source));
  CharBuffer out(0, 256);
  generator.Generate(out, dtd, nullptr);
  return Text(out);
}

TEST(DSOXMLGenerator, NoFields) {
  auto source = std::make_unique<Source>();
  const std::string text = Generated(std::move(source), true);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE QVPDSORESULT [<!ELEMENT QVPDSORESULT (ERRORCODE, "
      "DATABASE, LAYOUT, ROW*)><!ELEMENT ERRORCODE (#PCDATA)><!ELEMENT DATABASE (#PCDATA)><!ELEMENT LAYOUT "
      "(#PCDATA)><!ELEMENT ROW EMPTY><!ATTLIST ROW RECORDID CDATA #REQUIRED MODID CDATA #REQUIRED>]>"
      "<QVPDSORESULT><ERRORCODE>0</ERRORCODE><DATABASE>db&lt;1&gt;</DATABASE><LAYOUT>form</LAYOUT>"
      "<ROW MODID=\"40000\" RECORDID=\"10\"></ROW><ROW MODID=\"40001\" RECORDID=\"11\"></ROW></QVPDSORESULT>",
      text);
}

TEST(DSOXMLGenerator, FieldsListsAndNames) {
  auto source = std::make_unique<Source>();
  source->rows = 1;
  source->fields = {
      {"Caf\x8e", 1, {{"one", "ignored"}}},
      {"Phone", 3, {{"111", "333"}}},
      {"Lines::Item", 1, {{"a&b"}}},
      {"1st", 1, {{}}},
      {"DATA", 1, {{"d"}}},
  };
  const std::string text = Generated(std::move(source), true);
  EXPECT_NE(std::string::npos,
            text.find("<!ELEMENT ROW (Caf\xc3\xa9,Phone,Lines.Item,_1st,DATA2)><!ATTLIST ROW RECORDID CDATA "
                      "#REQUIRED MODID CDATA #REQUIRED><!ELEMENT Caf\xc3\xa9 (#PCDATA)><!ELEMENT Phone (DATA*)>"
                      "<!ELEMENT Lines.Item (DATA*)><!ELEMENT _1st (#PCDATA)><!ELEMENT DATA2 (#PCDATA)>"
                      "<!ELEMENT DATA (#PCDATA)>]>"))
      << text;
  EXPECT_NE(std::string::npos,
            text.find("<ROW MODID=\"40000\" RECORDID=\"10\"><Caf\xc3\xa9>one</Caf\xc3\xa9><Phone><DATA>111</DATA>"
                      "<DATA>333</DATA></Phone><Lines.Item><DATA>a&amp;b</DATA></Lines.Item><_1st></_1st>"
                      "<DATA2>d</DATA2></ROW></QVPDSORESULT>"))
      << text;
}

TEST(DSOXMLGenerator, NamespaceWithoutDTDAndNoRowsAfterFailure) {
  auto source = std::make_unique<Source>();
  source->status = 401;
  source->fields = {{"Name", 1, {{"x"}, {"y"}}}};
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QVPDSORESULT xmlns=\"urn:tabulo:web:qvpdsoresult\">"
      "<ERRORCODE>401</ERRORCODE><DATABASE>db&lt;1&gt;</DATABASE><LAYOUT>form</LAYOUT></QVPDSORESULT>",
      Generated(std::move(source), false));
}

}  // namespace
}  // namespace tabulo::web

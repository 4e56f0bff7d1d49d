// The raw reply to the byte: the worked example of two fields and one
// record, the short forms (a failed action, a layout without fields), items
// cleaned of the separators, a field the client may not see, the neutral
// rewriting of numbers, dates and times from a database's own formats
// through the engine's conversions, the Windows character set, and the name
// lists of databases, layouts and scripts.
#include <gtest/gtest.h>

#include <string>

#include "fake_web_host.h"
#include "raw_reply.h"
#include "value_text.h"
#include "web_result_set.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;
using testing::HiddenFields;

const uint8_t kLayoutKey[] = {2, 1, 1};

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

// The example: Name (text, edit box, may be empty) and Phone (text, 2
// repetitions shown, pop-up menu over Home and Work, not empty); record 7
// found alone among 3.
void FillExample(FakeWebHost& host) {
  host.conversions = {&Intl_NumStrToNRec, &Intl_NRecToNumStr, &Intl_DateStrToDRec,
                      &Intl_DRecToDateStr, &Intl_TimeStrToTRec, &Intl_TRecToTimeStr};
  host.openDocumentNames = {"Sales.tq5"};
  FakeField name("Name");
  FakeField phone("Phone");
  phone.repetitions = 2;
  phone.repetitionsShown = 2;
  phone.controlStyle = 2;
  phone.valueList = "Kinds";
  phone.valueListItems = {"Home", "Work"};
  phone.validationFlags = kValidateNotEmpty;
  host.document.fields = {name, phone};
  for (uint8_t id : {7, 8, 9}) {
    FakeRecord record;
    record.segment = {id};
    record.values["Name"] = {"Ann"};
    record.values["Phone"] = {"123", ""};
    host.document.records.push_back(record);
  }
  host.document.foundSet = {0};
}

std::string RawReply(FakeWebHost& host, int16_t status, const RequestAccess& access, bool normalise = false) {
  WebResultSet result(host);
  WebRequestParms request;
  request.action = kActionFind;
  if (status == 0) {
    EXPECT_EQ(0, result.LoadLayout(host.Doc(), kLayoutKey, true));
    EXPECT_EQ(0, result.LoadRecords(request, host.Doc()));
  }
  CharBuffer reply(0, 256);
  WriteRawReply(host, result, status, CharBuffer("sales.tq5", 0), reply, normalise, access);
  return Text(reply);
}

TEST(RawReply, WorkedExampleToTheByte) {
  FakeWebHost host;
  FillExample(host);
  const std::string expected =
      "0\v2\vName\vPhone\vft2\vtf\vcc\vem\v0\v2\vHome\vWork\v1\v7\vAnn\v123\f\a\v1\v3\v";
  EXPECT_EQ(expected, RawReply(host, 0, HiddenFields()));
  EXPECT_EQ(0, host.openSets);
  EXPECT_EQ(0, host.openCursors);
}

TEST(RawReply, ShortForms) {
  FakeWebHost host;
  FillExample(host);
  EXPECT_EQ("401", RawReply(host, 401, HiddenFields()));
  EXPECT_EQ("-108", RawReply(host, -108, HiddenFields()));
  host.document.fields.clear();
  WebResultSet result(host);
  ASSERT_EQ(0, result.LoadLayout(host.Doc(), kLayoutKey, true));
  CharBuffer reply(0, 64);
  WriteRawReply(host, result, 0, CharBuffer("sales.tq5", 0), reply, true, HiddenFields());
  EXPECT_EQ(std::string("0\v0"), Text(reply));
}

TEST(RawReply, ValuesCleanedTranslatedAndHidden) {
  FakeWebHost host;
  FillExample(host);
  // A VT, FF and BEL inside a value become blanks; the carriage return stays;
  // the Macintosh e-acute (0x8E) goes out as the Windows one (0xE9).
  host.document.records[0].values["Name"] = {"caf\x8E\r1\v2\f3\a"};
  std::string reply = RawReply(host, 0, HiddenFields());
  EXPECT_NE(std::string::npos, reply.find("\vcaf\xE9\r1 2 3 \v")) << reply;
  HiddenFields access;
  access.hidden = "Phone";
  reply = RawReply(host, 0, access);
  // The hidden field keeps its name and letters; its value is BEL.
  EXPECT_NE(std::string::npos, reply.find("\vPhone\v")) << reply;
  EXPECT_NE(std::string::npos, reply.find("\v\a\v1\v3\v")) << reply;
  EXPECT_EQ(std::string::npos, reply.find("123"));
}

TEST(RawReply, NormalisedNumbersDatesAndTimes) {
  struct Case {
    uint8_t type;
    const char* stored;
    const char* normal;
  } cases[] = {
      {kTypeNumber, "12,5", "12.5"},
      {kTypeNumber, "-1.234,75", "-1234.75"},
      {kTypeDate, "25.12.2020", "12/25/2020"},
      {kTypeDate, "3.4.1999", "04/03/1999"},
      // A time typed without a suffix is a duration: its hours keep their own digits.
      {kTypeTime, "7.05", "7:05:00"},
      {kTypeTime, "23.59.58", "23:59:58"},
      {kTypeText, "12,5", "12,5"},
  };
  for (const Case& c : cases) {
    FakeWebHost host;
    FillExample(host);
    TFileFormatRec& format = host.document.format;
    format.decimalSeparator = ',';
    format.thousandsSeparator = '.';
    format.dateOrder = kDateOrderDayMonthYear;
    format.dateSeparator = '.';
    format.timeSeparator = '.';
    host.document.fields[0].dataType = c.type;
    host.document.records[0].values["Name"] = {c.stored};
    const std::string normal = RawReply(host, 0, HiddenFields(), true);
    EXPECT_NE(std::string::npos, normal.find(std::string("\v") + c.normal + "\v123")) << c.stored << ": " << normal;
    const std::string asStored = RawReply(host, 0, HiddenFields(), false);
    EXPECT_NE(std::string::npos, asStored.find(std::string("\v") + c.stored + "\v123")) << asStored;
  }
}

TEST(RawReply, NormaliseValueRefusesOtherTypesAndNoFormat) {
  FakeWebHost host;
  FillExample(host);
  unsigned char value[256] = {4, '1', ',', '5', '0'};
  EXPECT_FALSE(NormaliseValue(host, value, kTypeText, &host.document.format));
  EXPECT_FALSE(NormaliseValue(host, value, kTypeNumber, nullptr));
  EXPECT_EQ(std::string("1,50"), std::string(reinterpret_cast<char*>(value + 1), value[0]));
}

TEST(RawReply, NameLists) {
  TextList names = {CharBuffer("Sales.TQ5", 0), CharBuffer("Notes.tq5.bak", 0), CharBuffer("Caf\x8E.tq5", 0),
                    CharBuffer("tq5", 0)};
  CharBuffer databases(0, 64);
  WriteNameList(names, true, databases);
  EXPECT_EQ(std::string("0\vSales\vNotes.tq5.bak\vCaf\xE9\vtq5\v"), Text(databases));
  CharBuffer layouts(0, 64);
  WriteNameList({CharBuffer("Form.tq5", 0)}, false, layouts);
  EXPECT_EQ(std::string("0\vForm.tq5\v"), Text(layouts));
}

}  // namespace
}  // namespace tabulo::web

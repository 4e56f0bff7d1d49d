// Runs requests of the web request language through the dispatcher with the
// XML replies over a database of doubles, for web_xml_oracle.py. Reads one
// request a line from standard input ("password TAB query"), writes each
// reply to <folder>/<n>.http (from 0) and the database's data to
// <folder>/data.json: fields, records with their values as hexadecimal
// bytes, the file's date and time conventions. Fragment files are read from
// <folder>/web. With --start-links, writes the database index page's links
// of each style code instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fake_web_host.h"
#include "web_style_theme.h"
#include "request_guards.h"
#include "request_parser.h"
#include "xml_reply.h"

namespace tw = tabulo::web;
using tw::testing::FakeField;
using tw::testing::FakeRecord;

namespace {

// Each byte becomes exactly two lowercase digits, so a byte below 0x10 keeps its leading zero. The
// cast to uint8_t matters where char is signed: 0x8e would otherwise reach the format as a
// negative int, print as ffffff8e and be cut to "ff" by the three-byte buffer.
std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", uint8_t(c));
    out += two;
  }
  return out;
}

// A JSON string of the bytes, each byte the character of its number.
std::string Json(const std::string& bytes) {
  std::string out = "\"";
  char escape[8];
  for (const char c : bytes) {
    if (c == '"' || c == '\\' || uint8_t(c) < 0x20 || uint8_t(c) >= 0x7f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", uint8_t(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// WriteData reports what is set here, so the oracle needs no copy of these values. Record values
// are keyed by field name, and those keys must match the names given to the fields.
void Seed(tw::testing::FakeWebHost& host) {
  host.openDocumentNames = {"Sales.tq5"};
  host.document.passwords = {{"", 0x63}, {"browse", 0x1}};
  host.document.format.dateOrder = kDateOrderDayMonthYear;
  host.document.format.dateSeparator = '.';
  host.document.format.timeSeparator = ':';
  host.document.format.twelveHourClock = 0;
  FakeField name("Name");
  name.validationFlags = tw::kValidateNotEmpty;
  name.valueList = "Kinds";
  name.valueListItems = {"Home", "Work"};
  name.controlStyle = 1;
  FakeField notes("Notes");
  notes.controlStyle = 5;
  FakeField phone("Phone");
  phone.repetitions = 3;
  phone.repetitionsShown = 3;
  phone.flags = tw::kFieldRepeating;
  phone.valueList = "Kinds";
  phone.valueListItems = {"Home", "Work"};
  phone.controlStyle = 2;
  FakeField amount("Amount");
  amount.dataType = tw::kTypeNumber;
  FakeField photo("Photo & co");
  photo.dataType = tw::kTypeContainer;
  // The values are still stored and written to data.json, where the field is marked hidden, so a
  // reply that lets "hidden 0" through can be recognised.
  FakeField secret("Secret");
  secret.access = tw::kAccessNone;
  // Names that are no XML names as they stand, or that come out alike.
  FakeField related("Rel::x");
  related.relationship = "Rel";
  // Order matters for the names that collide: "a b" comes first and takes a_b, which leaves a_b2
  // for the field really called "a_b". "1st" becomes _1st and "DATA" becomes DATA2.
  host.document.fields = {name,        notes,           phone,          amount,          photo,
                          secret,      FakeField("1st"), FakeField("a b"), FakeField("a_b"), related,
                          FakeField("DATA"), FakeField("Caf\x8e")};
  // The counter is an int because a uint8_t would wrap before reaching 256. Zero is left out,
  // giving 255 bytes.
  std::string allBytes;
  for (int c = 1; c < 256; ++c) allBytes += char(c);
  // One text for each record: all the byte values and a CDATA end, then markup with control
  // characters, then Mac codes from the upper half such as the euro sign at 0xdb.
  const std::string notesValues[] = {allBytes + "]]>", "<img src=x onerror=alert(1)>\"&'\r\n\v\x01 end",
                                     "Caf\x8e \xdb \xbd \xa5"};
  for (int i = 0; i < 3; ++i) {
    FakeRecord record;
    record.segment = {uint8_t(i + 1)};
    // 40000 is above 32767, so a count narrowed to a signed 16-bit number would come out
    // different.
    record.modCount = i == 1 ? 40000 : i;
    record.values["Name"] = {"Name " + std::to_string(i + 1)};
    record.values["Notes"] = {notesValues[i]};
    // The empty middle repetition shows whether later values keep their position.
    record.values["Phone"] = {"11" + std::to_string(i), "", "33" + std::to_string(i)};
    record.values["Amount"] = {std::to_string(1000 * (i + 1)) + ".5"};
    record.values["Photo & co"] = {"7"};
    record.values["Secret"] = {"hidden " + std::to_string(i)};
    record.values["1st"] = {"first " + std::to_string(i)};
    record.values["a b"] = {"blank <" + std::to_string(i) + ">"};
    record.values["a_b"] = {"under & " + std::to_string(i)};
    // The third record has no entry at all for the related field, which differs from an entry
    // holding empty values.
    if (i != 2) record.values["Rel::x"] = {"rel " + std::to_string(i) + " a", "", "rel \xdb"};
    record.values["DATA"] = {i == 0 ? "" : "d" + std::to_string(i)};
    record.values["Caf\x8e"] = {"cr\xe8me " + std::to_string(i)};
    host.document.records.push_back(record);
  }
  // These are indexes into records, counted from 0, while the segments above count from 1.
  host.document.foundSet = {0, 1, 2};
}

// The name the host shows for a field's value list, empty for none.
std::string ValueListName(tw::testing::FakeWebHost& host, const FakeField& field) {
  // Names pass to the host as a length byte followed by the text, so a value list name may have at
  // most 255 bytes.
  unsigned char name[256] = {uint8_t(field.valueList.size())};
  std::memcpy(name + 1, field.valueList.data(), field.valueList.size());
  tw::HostCursor* cursor = nullptr;
  // Both early exits come before there is a cursor to close. Past this point it must be closed,
  // because main counts open cursors after each request.
  if (field.valueList.empty() || !host.OpenValueListItems(host.Doc(), name, &cursor)) return {};
  host.LookUpValueListName(cursor, name);
  host.CloseValueListItems(&cursor);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void WriteData(tw::testing::FakeWebHost& host, const std::string& path) {
  std::ofstream out(path);
  out << "{\"dateOrder\": " << int(host.document.format.dateOrder) << ", \"dateSeparator\": "
      << int(host.document.format.dateSeparator) << ", \"timeSeparator\": " << int(host.document.format.timeSeparator)
      << ", \"twelveHour\": " << int(host.document.format.twelveHourClock) << ", \"fields\": [";
  for (size_t f = 0; f < host.document.fields.size(); ++f) {
    const FakeField& field = host.document.fields[f];
    // The casts to int make small integer types print as numbers instead of characters. "emptyOk"
    // is the inverse of the not-empty validation flag.
    out << (f ? ", " : "") << "{\"name\": " << Json(field.name) << ", \"type\": " << int(field.dataType)
        << ", \"repetitions\": " << field.repetitions << ", \"emptyOk\": "
        << ((field.validationFlags & tw::kValidateNotEmpty) ? "false" : "true") << ", \"style\": "
        << int(field.controlStyle) << ", \"valueList\": " << Json(ValueListName(host, field)) << ", \"hidden\": "
        << (field.access == tw::kAccessNone ? "true" : "false") << ", \"related\": "
        << (field.relationship.empty() ? "false" : "true") << "}";
  }
  out << "], \"records\": [";
  for (size_t r = 0; r < host.document.records.size(); ++r) {
    const FakeRecord& record = host.document.records[r];
    out << (r ? ", " : "") << "{\"modCount\": " << record.modCount << ", \"values\": {";
    bool first = true;
    for (const auto& [name, values] : record.values) {
      out << (first ? "" : ", ") << Json(name) << ": [";
      // Values are in hexadecimal because they may hold any byte. The first record's Phone is
      // written as "313130", "", "333330".
      for (size_t v = 0; v < values.size(); ++v) out << (v ? ", " : "") << "\"" << Hex(values[v]) << "\"";
      out << "]";
      first = false;
    }
    out << "}}";
  }
  out << "]}\n";
}

// The layouts of the start links: key 1 the table view's, 2 the form
// view's, 3 the search page's.
struct StartLayouts : tw::LayoutNameSource {
  void GetLayoutName(const uint8_t key[tw::kLayoutKeyBytes], unsigned char name[256]) override {
    const char* const names[] = {"", "Table & List", "Caf\x8e Form", "Search=1#"};
    // The first key byte is its length and the second its number. The bound keeps the index inside
    // names, and any other key gives a name of length 0.
    const char* text = key[0] == 1 && key[1] <= 3 ? names[key[1]] : "";
    name[0] = uint8_t(std::strlen(text));
    std::memcpy(name + 1, text, name[0]);
  }
};

// The start link of each style code 0-9, then one of a setup that never
// chose a web style and one whose search layout is gone: "code TAB link".
void WriteStartLinks() {
  StartLayouts layouts;
  const std::vector<tw::WebSortField> sort = {{"Last Name", "Descend", ""}, {"Kind+", "Custom", "Kinds & more"}};
  for (int style = 0; style <= 11; ++style) {
    uint8_t setup[tw::kWebSetupBytes] = {22, 1, 1};
    // The three layout keys lie six bytes apart in the order table, form, search, each one byte
    // long, holding 1, 2 and 3.
    for (int view = 0; view < 3; ++view) {
      setup[tw::kWebSetupTableLayout + 6 * view] = 1;
      setup[tw::kWebSetupTableLayout + 6 * view + 1] = uint8_t(view + 1);
    }
    // Rows 10 and 11 are no style codes: both start from style 6, which opens with the search
    // page, and the next two lines each spoil one thing. Version 0 makes the theme lookup fall
    // back to style 8, and key length 0 means no layout is chosen.
    setup[tw::kWebSetupStyle] = uint8_t(style <= 9 ? style : 6);
    if (style == 10) setup[tw::kWebSetupVersion] = 0;
    if (style == 11) setup[tw::kWebSetupSearchLayout] = 0;
    std::cout << style << "\t" << tw::StartLink("My & Co.tq5", setup, layouts, 'Z', sort) << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--start-links") == 0) {
    WriteStartLinks();
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: web_xml_probe folder < requests | web_xml_probe --start-links\n";
    return 2;
  }
  const std::string folder = argv[1];
  tw::testing::FakeWebHost host;
  Seed(host);
  // Written before the first request, so it describes the untouched database. All requests share
  // this one host, and a change made by one is seen by those after it.
  WriteData(host, folder + "/data.json");
  tw::testing::InstalledSeams seams;
  tw::GuardSettings settings;
  tw::GuardNames names;
  tw::WebHost* hostPointer = &host;
  tw::XmlReplyPages pages(hostPointer, [&](const std::string& relative, std::string& text) {
    std::string path = folder + "/web/" + relative;
    // Fragment paths arrive with backslashes, so sub\part.xml is opened as web/sub/part.xml under
    // the folder.
    for (char& c : path)
      if (c == '\\') c = '/';
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream read;
    read << in.rdbuf();
    text = read.str();
    return true;
  });
  std::string line;
  for (int n = 0; std::getline(std::cin, line); ++n) {
    const size_t tab = line.find('\t');
    // Without a tab the whole line is the password and the query is empty. A blank line still
    // counts and gets its own reply file.
    const std::string password = line.substr(0, tab);
    const std::string query = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    // The reply is declared outside the block below, whose end destroys the result set and the
    // guard before the open counts are checked.
    tw::CharBuffer reply(0, 1024);
    {
      tw::HostPrivilegesGuard guard(host, settings, names);
      tw::WebRequestParms request;
      tw::WebResultSet result(host);
      tw::URLArgs args(int(query.size()), query.data(), 0);
      // Decoding must come first: %E9 is three ASCII characters until it becomes one byte that the
      // character conversion can map.
      args.Decode();
      args.AnsiToMac();
      if (!tw::ParseRequest(args, request, result, &host)) {
        reply = "unparsed";
      } else {
        request.clientPassword = password.c_str();
        tw::WebRequestDispatcher dispatcher(host, pages);
        dispatcher.Dispatch(request, result, &guard, names, reply, tw::DispatchOptions());
      }
    }
    // Binary mode and an explicit length keep the reply's line ends and any zero bytes as they
    // are.
    std::ofstream out(folder + "/" + std::to_string(n) + ".http", std::ios::binary);
    out.write(reply.CStr(), reply.Length());
    // Checked after writing, so the reply of the request that left something open can still be
    // read. The run stops there.
    if (host.openSets != 0 || host.openCursors != 0) {
      std::cerr << "request " << n << " left record sets or lists open\n";
      return 1;
    }
  }
  return 0;
}

// A command-line window on the tag templates for the Python checks in
// web_tags_oracle.py: each input line a command with hex arguments, each
// answer one line, so the checks compare our results with Python's
// email.utils, http.cookies, urllib.parse and datetime.
//   expiry FILETIME MINUTES   the cookie expiry date text
//   setcookie NAME VALUE MIN  the Set-Cookie lines (hex) of a tag whose name and value come from variables
//   date Y M D WD H MI S      the date, weekday and time tags, "|" between
//   page N QUERY FORMAT       the body (hex) of a format text (hex) over N people
//                             and a request parsed from a URL query (hex)
//   layout MODE               the body (hex) of a layout field listing of a form
//                             of every control style, its items in that mode
//   clock ORDER SEP COND      "yes" or "no" of a section with the condition (hex)
//                             over a file of that date order and separator, at
//                             the system's local time (moved by faketime)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "cookie_formatter.h"
#include "page_test_support.h"
#include "probe_hex.h"
#include "request_parser.h"
#include "value_text.h"

using namespace tabulo::web;

namespace {

using testing::FromHex;

std::string ToHex(const std::string& bytes) { return testing::ToHex(bytes.data(), int(bytes.size())); }

// A container field Picture on every person: its key is 1000 + n.
void AddPictures(testing::Page& page) {
  testing::FakeField picture("Picture");
  picture.dataType = kTypeContainer;
  page.host.document.fields.push_back(picture);
  for (size_t i = 0; i < page.host.document.records.size(); ++i)
    page.host.document.records[i].values["Picture"] = {std::to_string(1001 + i)};
}

// Page services whose clock is the system's local time.
struct SystemClockServices : testing::FakePageServices {
  LocalDateTime LocalTime() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
  }
};

// The branch a condition chooses over a file of that date order and
// separator, read with the engine's own conversions at the system's time.
std::string DecideAtSystemTime(int order, int separator, const std::string& condition) {
  testing::Page page(1);
  page.host.conversions = {&Intl_NumStrToNRec, &Intl_NRecToNumStr, &Intl_DateStrToDRec, &Intl_DRecToDateStr,
                           &Intl_TimeStrToTRec, &Intl_TRecToTimeStr, &Intl_DRecToDays, &Intl_TRecToSeconds};
  page.host.document.format.dateOrder = uint8_t(order);
  page.host.document.format.dateSeparator = uint8_t(separator);
  SystemClockServices services;
  services.formatHost = &page.host;
  RenderContext context{page.request, page.result, services};
  const std::string format = "[qvp-if: " + condition + "]yes[qvp-else]no[/qvp-if]";
  const CharBuffer text(int(format.size()), format.data(), 0);
  TetherFormatter root;
  int position = 0;
  root.Parse(text, position, page.result);
  CharBuffer body(64, 64);
  root.Render(text, body, context, RenderPosition{});
  return std::string(body.CStr(), size_t(body.Length()));
}

// The body of a format over `count` people for a request parsed from a URL query.
std::string RenderQuery(int count, const std::string& query, const std::string& format) {
  testing::Page page(count);
  AddPictures(page);
  URLArgs args(int(query.size()), query.data(), 0);
  args.Decode();
  args.AnsiToMac();
  if (!ParseRequest(args, page.request, page.result, &page.host)) return "?";
  return page.Body(format, page.request.skip, page.request.maximum);
}

// One field of the form: its object's bounds, control style and values.
struct FormField {
  const char* name;
  int16_t left, top, right, bottom, rotation;
  uint8_t style;
  std::vector<std::string> values;
  std::vector<std::string> valueList;
  uint8_t storage = kStorageStandard;
};

// A form of one record with every control style; Remark is read-only to the
// client, Secret hidden from it, Total a calculation and Phone repeats.
std::string RenderForm(const std::string& mode) {
  testing::Page page(0);
  const std::vector<FormField> form = {
      {"Name", 10, 10, 150, 30, 0, 0, {"Ann <b>&amp; \"Co\"</b>"}, {}},
      {"Note", 10, 40, 170, 84, 0, 5, {"two\rlines </textarea><script>"}, {}},
      {"Colour", 10, 90, 110, 110, 0, 2, {"Green"}, {"Red", "Green", "-", "Blue <i>"}},
      {"Sizes", 10, 120, 110, 140, 0, 1, {"M"}, {"S", "M", "L"}},
      {"Tags", 10, 150, 110, 170, 0, 3, {"b\rd"}, {"a", "b", "", "c<", "d"}},
      {"Grade", 10, 180, 110, 200, 0, 4, {"2"}, {"1", "2", "3"}},
      {"Turned", 10, 210, 54, 350, 900, 0, {"sideways"}, {}},
      {"Remark", 10, 360, 220, 380, 0, 0, {"fixed"}, {}},
      {"Total", 10, 390, 80, 410, 0, 0, {"42"}, {}, kStorageStoredCalculation},
      {"Secret", 10, 420, 80, 440, 0, 0, {"s3cret"}, {}},
      {"Phone", 10, 450, 150, 470, 0, 0, {"555-1", "", "555-3"}, {}},
  };
  testing::FakeRecord record;
  record.segment = {1};
  page.host.document.fields.clear();
  for (const FormField& entry : form) {
    testing::FakeField field(entry.name);
    field.left = entry.left;
    field.top = entry.top;
    field.right = entry.right;
    field.bottom = entry.bottom;
    field.rotation = entry.rotation;
    field.controlStyle = entry.style;
    field.storageKind = entry.storage;
    if (!entry.valueList.empty()) {
      field.valueList = std::string(entry.name) + "List";
      field.valueListItems = entry.valueList;
    }
    if (std::string(entry.name) == "Phone") {
      field.repetitions = 3;
      field.flags = kFieldRepeating;
      field.repetitionsShown = 3;
      field.sideBySide = false;
    }
    page.host.document.fields.push_back(field);
    record.values[entry.name] = entry.values;
  }
  page.host.document.records = {record};
  page.host.document.foundSet = {0};
  page.services.readOnlyFields = {"remark"};
  page.services.hiddenFields = {"secret"};
  return page.Body("<form>[qvp-layoutfields]<p>[qvp-fieldname]: [qvp-fieldinput: " + mode +
                   "]</p>\n[/qvp-layoutfields]</form>");
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "expiry") {
      long long time = 0, minutes = 0;
      in >> time >> minutes;
      const HttpDateParts parts = DatePartsOfFileTime(CookieExpiry(time, minutes));
      std::cout << FormatHTTPDate(&parts) << "\n";
    } else if (command == "setcookie") {
      std::string name, value, minutes;
      in >> name >> value >> minutes;
      testing::Page page(1);
      const std::string n = FromHex(name), v = FromHex(value);
      page.request.SetToken(0, CharBuffer(int(n.size()), n.data(), 0));
      page.request.SetToken(1, CharBuffer(int(v.size()), v.data(), 0));
      const std::string header = page.Header("[qvp-setcookie: {currenttoken}={currenttoken.1}, expires=" + minutes +
                                             ", path=/x{currenttoken.1}]");
      std::cout << ToHex(header) << "\n";
    } else if (command == "date") {
      testing::Page page(1);
      LocalDateTime& t = page.services.now;
      in >> t.year >> t.month >> t.day >> t.weekday >> t.hour >> t.minute >> t.second;
      std::cout << page.Body("[qvp-currentdate]|[qvp-currentdate: long]|[qvp-currentday]|[qvp-currentday: long]|"
                             "[qvp-currenttime]|[qvp-currenttime: long]")
                << "\n";
    } else if (command == "page") {
      int count = 0;
      std::string query, format;
      in >> count >> query >> format;
      std::cout << ToHex(RenderQuery(count, FromHex(query), FromHex(format))) << "\n";
    } else if (command == "clock") {
      int order = 0, separator = 0;
      std::string condition;
      in >> order >> separator >> condition;
      std::cout << DecideAtSystemTime(order, separator, FromHex(condition)) << "\n";
    } else if (command == "layout") {
      std::string mode;
      in >> mode;
      std::cout << ToHex(RenderForm(mode)) << "\n";
    } else {
      std::cout << "?\n";
    }
    std::cout.flush();
  }
  return 0;
}

// What the tag template tests share: page services with settable answers
// (fields the client may not view, privileges, a client that leaves after
// so many connection tests, a fixed clock and English day names), and a
// page over a database of doubles: records with names, numbers, repetitions
// and related rows, loaded as the dispatcher loads a found set.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "container_value.h"
#include "database_clock.h"
#include "document_formatters.h"
#include "fake_web_host.h"
#include "include_formatter.h"
#include "mail_request.h"
#include "nested_action.h"
#include "security_guard.h"
#include "web_errors.h"
#include "web_result_set.h"

namespace tabulo::web::testing {

// A guard that refuses the listed actions with 972 (a wrong password) and
// allows the rest; every nested request it was asked about is kept
// (database, action, user, password and database password).
struct FakeGuard : SecurityGuard {
  std::set<int> refusedActions;
  std::vector<std::string> checked;
  int32_t CheckRequest(WebRequestParms& request) override {
    checked.push_back(std::string(request.databaseName.CStr()) + " " + std::to_string(request.action) + " " +
                      request.clientUserName.CStr() + "/" + request.clientPassword.CStr() + "/" +
                      request.databasePassword.CStr());
    return refusedActions.count(request.action) ? kGuardWrongPassword : kGuardAllowed;
  }
  bool CheckDatabase(const CharBuffer&, const CharBuffer&, int action) override {
    return !refusedActions.count(action);
  }
  bool CheckField(const CharBuffer&, const CharBuffer&, int) override { return false; }
};

struct FakePageServices : PageServices {
  std::set<std::string> hiddenFields;    // lower-case names
  std::set<std::string> readOnlyFields;  // lower-case names
  std::set<int> privileges = {kAccessKindCreate};
  bool databaseOpen = true, sortAllowed = false, overHttp = false;
  int connectionTestsBeforeLeaving = -1;  // -1: the client stays
  int connectionTests = 0;
  LocalDateTime now{2026, 12, 18, 5, 9, 5, 30};  // Friday 18 December 2026, 9:05:30

  bool CanViewField(const CharBuffer&, const CharBuffer& field) override {
    std::string name(field.CStr());
    for (char& c : name) c = char(std::tolower(uint8_t(c)));
    return !hiddenFields.count(name);
  }
  bool CanEditField(const CharBuffer& database, const CharBuffer& field) override {
    std::string name(field.CStr());
    for (char& c : name) c = char(std::tolower(uint8_t(c)));
    return CanViewField(database, field) && !readOnlyFields.count(name);
  }
  bool HasPrivilege(const CharBuffer&, int kind) override { return privileges.count(kind) > 0; }
  bool IsDatabaseOpen(const CharBuffer&) override { return databaseOpen; }
  bool CanSort(const CharBuffer&) override { return databaseOpen && sortAllowed; }
  // The Web folder and the server's address and port its URLs name.
  std::string webFolder = "C:\\Tabulo\\Web";
  std::string serverAddress = "192.0.2.7";
  int port = 80;
  bool WebFolderURL(const std::string& path, std::string& url) override {
    return MakeWebFolderURL(path, webFolder, serverAddress, port, url);
  }
  bool RequestOverHttp() override { return overHttp; }
  bool ClientConnectionOpen() override {
    ++connectionTests;
    return connectionTestsBeforeLeaving < 0 || connectionTests <= connectionTestsBeforeLeaving;
  }
  LocalDateTime LocalTime() override { return now; }
  // Dates and times are read through the files of this host (none: no database reads them).
  WebHost* formatHost = nullptr;
  bool ReadClockDate(const CharBuffer& database, const std::string& text, ClockReading& reading) override {
    return formatHost && ReadDatabaseDate(*formatHost, database, LocalTime(), text, reading);
  }
  bool ReadClockTime(const CharBuffer& database, const std::string& text, ClockReading& reading) override {
    return formatHost && ReadDatabaseTime(*formatHost, database, LocalTime(), text, reading);
  }
  std::string DayName(int weekday) override {
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                         "Saturday"};
    return weekday >= 0 && weekday < 7 ? kNames[weekday] : "";
  }
  int AbbreviatedMondayLength() override { return 3; }
  // The system locale of an English (United States) Windows: "M/d/yyyy",
  // "dddd, MMMM d, yyyy", "h:mm tt" and "h:mm:ss tt".
  std::string DateText(const LocalDateTime& t, bool longDate) override {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    if (!longDate) return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + std::to_string(t.year);
    const std::string month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "";
    return DayName(t.weekday) + ", " + month + " " + std::to_string(t.day) + ", " + std::to_string(t.year);
  }
  std::string TimeText(const LocalDateTime& t, bool seconds) override {
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return std::to_string(hour) + ":" + two(t.minute) + (seconds ? ":" + two(t.second) : "") +
           (t.hour < 12 ? " AM" : " PM");
  }
  // The built-in English lists of operators (23006), sort orders (23007) and actions (23008).
  static const std::vector<std::string>& LanguageList(int list) {
    static const std::vector<std::string> kOperators = {"contains", "begins with", "ends with", "greater than",
                                                        "greater than or equals", "less than",
                                                        "less than or equals", "not equals", "equals"};
    static const std::vector<std::string> kOrders = {"ascending", "descending", "custom"};
    static const std::vector<std::string> kActions = {"find", "find any", "find all", "new",
                                                      "edit", "delete", "view", "duplicate"};
    static const std::vector<std::string> kNone;
    return list == 23006 ? kOperators : list == 23007 ? kOrders : list == 23008 ? kActions : kNone;
  }
  std::string LanguageListItem(int list, int n) override {
    const std::vector<std::string>& items = LanguageList(list);
    return n >= 1 && size_t(n) <= items.size() ? items[size_t(n - 1)] : "";
  }
  // 18 December 2026, 8:05:30 UTC.
  int64_t utcFileTime = 134420547300000000;
  int64_t UtcFileTime() override { return utcFileTime; }
  bool infoLogOn = true;
  std::vector<std::string> infoLines;
  bool InfoLogOn() override { return infoLogOn; }
  void LogInfo(const std::string& text) override { infoLines.push_back(text); }
  // Inline actions run on the web core's own runner over this host and guard.
  WebHost* nestedHost = nullptr;
  FakeGuard guard;
  SecurityGuard* nestedGuard = nullptr;  // a guard of its own for inline actions, else `guard`
  int16_t RunNestedAction(const WebRequestParms& outer, WebRequestParms& nested, WebResultSet& result,
                          HostRecordSet** kept) override {
    *kept = nullptr;
    if (!nestedHost) return kNestedNoAction;
    return web::RunNestedAction(*nestedHost, nestedGuard ? nestedGuard : &guard, GuardNames{}, outer, nested, result,
                                kept);
  }
  int16_t FinishNestedDelete(HostRecordSet** kept) override {
    if (!nestedHost) return kWebNoError;
    return web::FinishNestedDelete(*nestedHost, kept);
  }
  // Inline actions' mail: format files by name, the mail settings, and the
  // plans made (a test may hand the messages on with `sendMail`).
  std::map<std::string, std::string> mailFormats;
  MailSettings mailSettings;
  std::vector<MailPlan> mailPlans;
  std::function<void(const MailMessage&)> sendMail;
  bool ReadMailFormat(const CharBuffer& name, CharBuffer& text) override {
    const auto found = mailFormats.find(name.CStr());
    if (found == mailFormats.end()) return false;
    text = CharBuffer(int(found->second.size()), found->second.data(), 0);
    return true;
  }
  void SendNestedMail(const WebRequestParms& nested, WebResultSet& result, bool formatRead,
                      const std::string& body) override {
    mailPlans.push_back(PlanMail(nested, mailSettings, formatRead, body, MailFieldValuesOf(result)));
    if (mailPlans.back().kind == MailPlan::Kind::kSend && sendMail) sendMail(mailPlans.back().message);
  }
};

// Records 1..count: Name "Person n", Amount (number) n - 3, Phone with three
// repetitions, Lines::Item with n % 4 related rows, Note with the text given.
inline void FillPeople(FakeWebHost& host, int count, const std::string& note = "") {
  FakeField name("Name");
  FakeField amount("Amount");
  amount.dataType = kTypeNumber;
  FakeField phone("Phone");
  phone.repetitions = 3;
  FakeField item("Lines::Item");
  item.relationship = "Lines";
  FakeField noteField("Note");
  FakeField secret("Secret");
  host.document.fields = {name, amount, phone, item, noteField, secret};
  for (int i = 1; i <= count; ++i) {
    FakeRecord record;
    record.segment = {uint8_t(i)};
    record.values["Name"] = {"Person " + std::to_string(i)};
    record.values["Amount"] = {std::to_string(i - 3)};
    record.values["Phone"] = {"111-" + std::to_string(i), "", "333"};
    std::vector<std::string> rows;
    for (int row = 0; row < i % 4; ++row) rows.push_back("item " + std::to_string(i) + "." + std::to_string(row));
    record.values["Lines::Item"] = rows;
    record.values["Note"] = {note};
    record.values["Secret"] = {"s3cret"};
    host.document.records.push_back(record);
    host.document.foundSet.push_back(i - 1);
  }
  host.openDocumentNames = {"people.tq5"};
}

struct Page {
  FakeWebHost host;
  WebRequestParms request;
  WebResultSet result{host};
  FakePageServices services;
  RenderContext context{request, result, services};
  // Where the page's includes come from (none: every include fails).
  IncludeSources* includes = nullptr;
  // When not 0, the page is the one record at this place in the file, as a
  // find, edit or new by record ID gives it.
  int32_t singleRecordAt = 0;
  // The layout loaded as a format page's request loads it: the fields the
  // page names (all when it names none).
  bool notedFieldsOnly = false;

  explicit Page(int records = 3, const std::string& note = "") {
    FillPeople(host, records, note);
    services.nestedHost = &host;
    services.formatHost = &host;
    request.databaseName = "people.tq5";
  }
  // Parses the format, loads the page of records (skip, max) and renders.
  void Render(const std::string& format, std::string& header, std::string& body, int32_t skip = 0,
              int32_t maximum = 25) {
    const CharBuffer text(int(format.size()), format.data(), 0);
    TetherFormatter root;
    root.SetScope(ParseScope{0, 0, includes});
    result.Clear();
    int position = 0;
    root.Parse(text, position, result);
    static const uint8_t kLayoutKey[] = {2, 1, 1};
    if (result.LoadLayout(host.Doc(), kLayoutKey, !notedFieldsOnly) == 0) {
      request.skip = skip;
      request.maximum = maximum;
      HostRecordSet* set = nullptr;
      if (singleRecordAt == 0) {
        (void)result.LoadRecords(request, host.Doc());
      } else if (host.OpenRecordSetAtIndex(host.Doc(), singleRecordAt, kAllRecordsListKey, false, &set)) {
        result.AddRecord(host.Doc(), set, true);  // as a find by record ID leaves the result
        host.CloseRecordSet(&set);
      }
    }
    CharBuffer headerText(1024, 1024), bodyText(1024, 1024);
    root.RenderHeader(text, headerText, context, RenderPosition{});
    root.Render(text, bodyText, context, RenderPosition{});
    header.assign(headerText.CStr(), size_t(headerText.Length()));
    body.assign(bodyText.CStr(), size_t(bodyText.Length()));
    root.Clear();
  }
  std::string Body(const std::string& format, int32_t skip = 0, int32_t maximum = 25) {
    std::string header, body;
    Render(format, header, body, skip, maximum);
    return body;
  }
  std::string Header(const std::string& format) {
    std::string header, body;
    Render(format, header, body);
    return header;
  }
};

}  // namespace tabulo::web::testing

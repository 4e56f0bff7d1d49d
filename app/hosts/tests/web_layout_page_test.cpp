// The layout page composer over a database tqdb built from web_page_data.txt,
// through the call block: the page of layout "Page" for its first record is
// written to web_page.html, where web_page_oracle.py (html.parser and
// "tqdb layouts") checks each element's place; here, that the parts and
// objects came through the host's services and the record's values show.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "call_block_layout_host.h"
#include "call_block_web_host.h"
#include "database_actions.h"
#include "document_formatters.h"
#include "hosted_database_fixture.h"
#include "layout_object_formatter.h"
#include "page_test_support.h"
#include "styled_value.h"
#include "web_result_set.h"

namespace tabulo::hosts {
namespace {

// Every field and action allowed: the actions' own rules are what is shown.
struct AllowAll : web::RequestAccess {
  bool CanViewField(const web::CharBuffer&, const web::CharBuffer&) const override { return true; }
  bool CanSearchField(const web::CharBuffer&, const web::CharBuffer&) const override { return true; }
  bool CanEditField(const web::CharBuffer&, const web::CharBuffer&) const override { return true; }
  bool CanDoAction(const web::CharBuffer&, int) const override { return true; }
  bool MustSearchExactly(const web::CharBuffer&, const web::CharBuffer&) const override { return false; }
};

// The one open document under its name.
struct OneDocument : testing::HostApplicationDouble {
  core::DocRecord* document = nullptr;
  core::DocRecord* FindOpenDocumentByName(const uint8_t* name) override {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]) == "page.TQ5" ? document : nullptr;
  }
};

class WebLayoutPageTest : public testing::HostedDatabaseTest<OneDocument> {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenCopyOf(TABULO_WEB_PAGE_DATABASE, "page.TQ5");
    application_.document = &doc_;
  }
  // Layout "Page" of the file for a find of every record, its fields loaded.
  void LoadPageLayout(web::WebResultSet& result, web::HostDocument** file, const char* layout = "Page") {
    request.databaseName = "page.TQ5";
    request.layoutName = layout;
    request.action = web::kActionFindAll;
    uint8_t key[web::kHostKeyBytes] = {};
    ASSERT_EQ(layouts.GetRequestLayout(request, file, key), 0);
    ASSERT_EQ(result.LoadLayout(*file, key, true), 0);
  }

  // Record 3 (Linus, alone in team B) found by its ID, over the layout.
  void FindLinus(web::WebResultSet& result, web::DatabaseActions& actions, const char* layout) {
    web::HostDocument* file = nullptr;
    LoadPageLayout(result, &file, layout);
    if (HasFatalFailure()) return;
    result.Clear();
    request.action = web::kActionFind;
    request.recordId = "3";
    ASSERT_EQ(actions.ExecuteFind(request, result), 0);
  }

  // A format text rendered over every record of a layout, parsed before
  // the layout and records load, as the dispatcher does.
  std::string RenderFormat(web::WebResultSet& result, const std::string& format, const char* layout = "Page") {
    const web::CharBuffer text(int(format.size()), format.data(), 0);
    web::TetherFormatter root;
    result.Clear();
    int parsed = 0;
    root.Parse(text, parsed, result);
    web::HostDocument* file = nullptr;
    LoadPageLayout(result, &file, layout);
    if (result.LoadRecords(request, file) != 0) return "records not loaded";
    web::testing::FakePageServices services;
    web::RenderContext context{request, result, services};
    web::CharBuffer page(1024, 1024);
    root.Render(text, page, context, web::RenderPosition{});
    root.Clear();
    return std::string(page.CStr(), size_t(page.Length()));
  }

  // The layout page writer's page of the loaded layout and records.
  std::string ComposeLayoutPage(web::WebResultSet& result, web::RenderContext& context,
                                const char* tagText = "[qvp-layoutobjects]") {
    const web::CharBuffer tag(tagText, 0);
    web::layout::LayoutObjectFormatter composer(host, layouts);
    int position = 0;
    composer.Parse(tag, position, result);
    web::CharBuffer page(4096, 4096);
    composer.Render(tag, page, context, web::RenderPosition{});
    return std::string(page.CStr(), size_t(page.Length()));
  }

  web::CallBlockWebHost host{&block_};
  web::CallBlockLayoutHost layouts{host};
  web::WebRequestParms request;
};

TEST_F(WebLayoutPageTest, ThePageOfALayoutThroughTheCallBlock) {
  web::WebResultSet result(host);
  web::HostDocument* file = nullptr;
  LoadPageLayout(result, &file);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(result.LoadRecords(request, file), 0);
  web::testing::FakePageServices services;
  web::RenderContext context{request, result, services};
  const std::string html = ComposeLayoutPage(result, context);
  EXPECT_NE(html.find("background-color: #DDEEFF; height: 40px; left: 0px; top: 0px; width: 2000px;"),
            std::string::npos) << html;
  EXPECT_NE(html.find(">Staff list</SPAN>"), std::string::npos) << html;
  EXPECT_NE(html.find(">Ada</SPAN>"), std::string::npos) << html;
  EXPECT_NE(html.find(">12</SPAN>"), std::string::npos) << html;
  // The portal's rows: one for each of the 5 records of Ada's team, each
  // member 30 points (90 over 3 rows) lower than the one before.
  for (int row = 0; row < 5; ++row)
    EXPECT_NE(html.find("top: " + std::to_string(1 + 30 * row) + "px;visibility: visible;width: 188px;"),
              std::string::npos) << row;
  EXPECT_EQ(html.find("top: 151px;visibility: visible;width: 188px;"), std::string::npos);
  result.Clear();
  std::ofstream(TABULO_WEB_PAGE_HTML) << html;
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// The layout's field list names a field shown through a relationship with
// it, so the web core reads the related rows by that name (and a request
// may name it to make a related row): the portal's field is "Team::Name",
// whose values for Ada are the five names of team A in the file's order.
TEST_F(WebLayoutPageTest, TheFieldListNamesARelatedFieldWithItsRelationship) {
  web::WebResultSet result(host);
  web::HostDocument* file = nullptr;
  LoadPageLayout(result, &file);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> names;
  for (const web::CharBuffer& name : result.fieldNames) names.emplace_back(name.CStr());
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Amount", "Team::Name"}));
  ASSERT_EQ(result.LoadRecords(request, file), 0);
  web::TextList values;
  ASSERT_EQ(result.GetFieldValues(0, web::CharBuffer("Team::Name", 0), values), 0);
  std::vector<std::string> rows;
  for (const web::CharBuffer& value : values) rows.emplace_back(value.CStr());
  EXPECT_EQ(rows, (std::vector<std::string>{"Ada", "Grace", "Alan", "Barbara", "Edsger"}));
  values.clear();
  ASSERT_EQ(result.GetFieldValues(2, web::CharBuffer("Team::Name", 0), values), 0);  // Linus, alone in team B
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(std::string(values[0].CStr()), "Linus");
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// Through the call block the actions reach the relationship: a record found
// by its ID reads its related rows (Linus alone in team B); a new record
// naming the portal's field "Team::Name" asks for a related row through the
// relationship, which allows none here: 201.
TEST_F(WebLayoutPageTest, ActionsReachTheRelationship) {
  web::WebResultSet result(host);
  const AllowAll access;
  web::DatabaseActions actions(host, access);
  FindLinus(result, actions, "Page");
  ASSERT_FALSE(HasFatalFailure());
  web::TextList values;
  ASSERT_EQ(result.GetFieldValues(0, web::CharBuffer("Team::Name", 0), values), 0);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(std::string(values[0].CStr()), "Linus");
  result.Clear();
  request.action = web::kActionNew;
  request.recordId = "";
  request.findItems = {web::RequestItem("Name", "Zed"), web::RequestItem("Team::Name", "Kid")};
  EXPECT_EQ(actions.ExecuteNew(request, result), web::kActionNotModifiable);
  result.Clear();
}

// Through a relationship that allows related records to be made (Crew), an
// edit page's portal offers one row more than the record has, whose field is
// named for row 0; a value posted under that name makes a related record
// holding it and the record's match value: Linus, alone in team B, then has
// two related rows. A browse page offers no new row.
TEST_F(WebLayoutPageTest, AnEditablePortalOffersItsNewRelatedRow) {
  web::WebResultSet result(host);
  const AllowAll access;
  web::DatabaseActions actions(host, access);
  FindLinus(result, actions, "Crew");
  ASSERT_FALSE(HasFatalFailure());
  web::testing::FakePageServices services;
  services.privileges.insert(web::kAccessKindEdit);
  web::RenderContext context{request, result, services};
  const std::string edit = ComposeLayoutPage(result, context, "[qvp-layoutobjects: -edit]");
  EXPECT_NE(edit.find("name=\"Crew::Name.1\""), std::string::npos) << edit;
  EXPECT_NE(edit.find("name=\"Crew::Name.0\""), std::string::npos) << edit;
  const std::string view = ComposeLayoutPage(result, context);
  EXPECT_EQ(view.find("Crew::Name.0"), std::string::npos) << view;
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr) << "the pages closed their record sets";

  request.action = web::kActionEdit;
  request.findItems = {web::RequestItem("Crew::Name.0", "Kid")};
  ASSERT_EQ(actions.ExecuteEdit(request, result), 0);
  result.Clear();
  request.action = web::kActionFind;
  request.findItems.clear();
  ASSERT_EQ(actions.ExecuteFind(request, result), 0);
  web::TextList values;
  ASSERT_EQ(result.GetFieldValues(0, web::CharBuffer("Crew::Name", 0), values), 0);
  std::vector<std::string> rows;
  for (const web::CharBuffer& value : values) rows.emplace_back(value.CStr());
  EXPECT_EQ(rows, (std::vector<std::string>{"Linus", "Kid"}));
  result.Clear();
}

// Numbers on a layout page are written in their objects' display format as
// browse mode writes them: Amount and the calculation Gross (Amount * 1.2)
// share a format of thousands separators and two fixed decimals, so every
// record's two values read alike (printf's "%.2f" of the same numbers; none
// reaches a thousand).
TEST_F(WebLayoutPageTest, NumbersInTheirObjectsDisplayFormat) {
  const int amounts[] = {12, 7, 9, 3, 5, 8};  // the records' Amount, in the file's order
  for (int n = 0; n < 6; ++n) {
    web::WebResultSet result(host);
    web::HostDocument* file = nullptr;
    LoadPageLayout(result, &file, "Money");
    ASSERT_FALSE(HasFatalFailure());
    result.Clear();
    request.action = web::kActionFind;
    request.recordId = std::to_string(n + 1).c_str();
    ASSERT_EQ(web::DatabaseActions(host, AllowAll()).ExecuteFind(request, result), 0);
    web::testing::FakePageServices services;
    web::RenderContext context{request, result, services};
    const std::string html = ComposeLayoutPage(result, context);
    char amount[32], gross[32];
    std::snprintf(amount, sizeof amount, ">%.2f</SPAN>", double(amounts[n]));
    std::snprintf(gross, sizeof gross, ">%.2f</SPAN>", amounts[n] * 1.2);
    EXPECT_NE(html.find(amount), std::string::npos) << amount << " in " << html;
    EXPECT_NE(html.find(gross), std::string::npos) << gross << " in " << html;
    result.Clear();
  }
}

// A text value's own style runs, as `tqdb build` stored them with Edsger's
// name (record 6: "Eds" bold 18 points red, "ger" italic 10 points blue),
// reach both page writers through the call block: the field tag's "format"
// option writes each run in a FONT (the run's size code and colour) with
// its face as B or I, the other names as the object styles them; the layout
// page writer gives each run a SPAN of its own styles. The field tag's page
// goes to web_styled.html, where web_styled_oracle.py reads it with html5lib.
TEST_F(WebLayoutPageTest, AValueOwnStyleRunsReachBothPageWriters) {
  web::WebResultSet result(host);
  const std::string field = RenderFormat(result, "[qvp-record]<DIV>[qvp-field: Name, format]</DIV>[/qvp-record]");
  web::layout::StyleRunTable runs;
  ASSERT_TRUE(web::ReadValueStyleRuns(result, 5, web::CharBuffer("Name", 0), 0, runs));
  EXPECT_EQ(runs.textLength, 6);
  ASSERT_EQ(runs.runs.size(), 2u);
  EXPECT_EQ(runs.runs[1].start, 3);
  EXPECT_EQ(runs.runs[1].size, 10);
  EXPECT_EQ(runs.modeFlags, web::layout::kRunStyle | web::layout::kRunSize | web::layout::kRunColour);
  EXPECT_FALSE(web::ReadValueStyleRuns(result, 0, web::CharBuffer("Name", 0), 0, runs)) << "Ada has none";
  const std::string sixth = field.substr(field.rfind("<DIV>"));
  EXPECT_NE(sixth.find("SIZE=\"+2\" COLOR=#FF0000><B>Eds</B></FONT>"), std::string::npos) << field;
  EXPECT_NE(sixth.find("COLOR=#0000FF><I>ger</I></FONT>"), std::string::npos) << field;
  std::ofstream(TABULO_WEB_STYLED_HTML) << "<!DOCTYPE html><html><body>" << field << "</body></html>";

  web::testing::FakePageServices services;
  web::RenderContext context{request, result, services};
  const std::string html = ComposeLayoutPage(result, context);
  // The layout page shows the first record: Ada, whose name has no runs of
  // its own; Edsger's page shows his runs.
  EXPECT_NE(html.find(">Ada</SPAN>"), std::string::npos) << html;
  result.Clear();
  request.action = web::kActionFind;
  request.recordId = "6";
  ASSERT_EQ(web::DatabaseActions(host, AllowAll()).ExecuteFind(request, result), 0);
  const std::string edsger = ComposeLayoutPage(result, context);
  EXPECT_NE(edsger.find(">Eds</SPAN>"), std::string::npos) << edsger;
  EXPECT_NE(edsger.find(">ger</SPAN>"), std::string::npos) << edsger;
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// A layout text's own style runs reach the layout page writer through the
// call block: on layout "Texts" the text without runs is one SPAN in the
// object's 12 points, the one with runs a SPAN per run with the run's
// weight, style, size and colour (the object's own are left behind).
TEST_F(WebLayoutPageTest, ALayoutTextsOwnStyleRunsReachThePage) {
  web::WebResultSet result(host);
  web::HostDocument* file = nullptr;
  LoadPageLayout(result, &file, "Texts");
  ASSERT_FALSE(HasFatalFailure());
  web::testing::FakePageServices services;
  web::RenderContext context{request, result, services};
  const std::string html = ComposeLayoutPage(result, context);
  // Each SPAN's start tag before its text.
  auto spanOf = [&html](const char* text) {
    const size_t at = html.find(text);
    if (at == std::string::npos) return std::string();
    const size_t start = html.rfind("<SPAN", at);
    return html.substr(start, at - start);
  };
  const std::string plain = spanOf(">Edsger</SPAN>"), first = spanOf(">Eds</SPAN>"), second = spanOf(">ger</SPAN>");
  ASSERT_FALSE(plain.empty() || first.empty() || second.empty()) << html;
  EXPECT_NE(plain.find("font-size: 12px;"), std::string::npos) << plain;
  for (const char* declaration : {"color: #FF0000;", "font-size: 18px;", "font-weight: bold;"})
    EXPECT_NE(first.find(declaration), std::string::npos) << declaration << " in " << first;
  EXPECT_EQ(first.find("italic"), std::string::npos) << first;
  for (const char* declaration : {"color: #0000FF;", "font-size: 10px;", "font-style: italic;"})
    EXPECT_NE(second.find(declaration), std::string::npos) << declaration << " in " << second;
  EXPECT_EQ(second.find("bold"), std::string::npos) << second;
  EXPECT_EQ(plain.find("bold"), std::string::npos) << plain;
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// A portal section over the relationship the layout's portal shows lists a
// record's related rows in the file's order: Ada's team A holds five, Linus
// alone in team B (the rows TheFieldListNamesARelatedFieldWithItsRelationship
// reads); repeating Name (one repetition) writes it once.
TEST_F(WebLayoutPageTest, PortalSectionsListTheRelatedRows) {
  web::WebResultSet result(host);
  const std::string page = RenderFormat(
      result, "[qvp-record][qvp-portal: Team][qvp-currentportalrownumber]=[qvp-field: Team::Name];[/qvp-portal]"
              "[qvp-repeating: Name]/[qvp-repeatingitem][/qvp-repeating]|[/qvp-record]");
  const std::string team = "1=Ada;2=Grace;3=Alan;4=Barbara;5=Edsger;";
  EXPECT_EQ(page, team + "/Ada|" + team + "/Grace|1=Linus;/Linus|" + team + "/Alan|" + team + "/Barbara|" + team +
                      "/Edsger|");
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// Team's value list on layout "Lists" (A, B, C) through the call block:
// options with " selected" for each record's team, and the same list asked
// by name (the tag's lower-cased "teams") read from the host item by item,
// its checked mark on the record's team.
TEST_F(WebLayoutPageTest, ValueListsOfTheLayoutAndByName) {
  web::WebResultSet result(host);
  const std::string page = RenderFormat(result,
                                        "[qvp-record]<select>[qvp-option: Team]</select>[qvp-valuelist: Team, "
                                        "list=Teams][qvp-valuelistitem]:[qvp-valuelistchecked];[/qvp-valuelist]|"
                                        "[/qvp-record]",
                                        "Lists");
  const std::string a = "<select><option selected>A<option>B<option>C</select>A:checked;B:;C:;|";
  const std::string b = "<select><option>A<option selected>B<option>C</select>A:;B:checked;C:;|";
  EXPECT_EQ(page, a + a + b + a + a + a);
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

}  // namespace
}  // namespace tabulo::hosts

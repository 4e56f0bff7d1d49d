// The layout page composer over a database tqdb built from web_page_data.txt,
// through the call block: the page of layout "Page" for its first record is
// written to web_page.html, where web_page_oracle.py (html.parser and
// "tqdb layouts") checks each element's place; here, that the parts and
// objects came through the host's services and the record's values show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "call_block_layout_host.h"
#include "call_block_web_host.h"
#include "database_actions.h"
#include "hosted_database_fixture.h"
#include "layout_object_formatter.h"
#include "page_test_support.h"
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
  void LoadPageLayout(web::WebResultSet& result, web::HostDocument** file) {
    request.databaseName = "page.TQ5";
    request.layoutName = "Page";
    request.action = web::kActionFindAll;
    uint8_t key[web::kHostKeyBytes] = {};
    ASSERT_EQ(layouts.GetRequestLayout(request, file, key), 0);
    ASSERT_EQ(result.LoadLayout(*file, key, true), 0);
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
  const web::CharBuffer tag("[qvp-layoutobjects]", 0);
  web::layout::LayoutObjectFormatter composer(host, layouts);
  int position = 0;
  composer.Parse(tag, position, result);
  web::CharBuffer page(4096, 4096);
  composer.Render(tag, page, context, web::RenderPosition{});
  const std::string html(page.CStr(), size_t(page.Length()));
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
  web::HostDocument* file = nullptr;
  LoadPageLayout(result, &file);
  ASSERT_FALSE(HasFatalFailure());
  const AllowAll access;
  web::DatabaseActions actions(host, access);
  result.Clear();
  request.action = web::kActionFind;
  request.recordId = "3";
  ASSERT_EQ(actions.ExecuteFind(request, result), 0);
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

}  // namespace
}  // namespace tabulo::hosts

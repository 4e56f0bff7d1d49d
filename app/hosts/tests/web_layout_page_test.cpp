// The layout page composer over a database tqdb built from web_page_data.txt,
// through the call block: the page of layout "Page" for its first record is
// written to web_page.html, where web_page_oracle.py (html.parser and
// "tqdb layouts") checks each element's place; here, that the parts and
// objects came through the host's services and the record's values show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "call_block_layout_host.h"
#include "call_block_web_host.h"
#include "editing_fixture.h"
#include "host_application_double.h"
#include "indexes/index_work_records.h"
#include "layout_object_formatter.h"
#include "node_cursor.h"
#include "page_test_support.h"
#include "plugin_services.h"
#include "relations/relationships.h"
#include "web_result_set.h"

namespace tabulo::hosts {
namespace {

// The one open document under its name.
struct OneDocument : testing::HostApplicationDouble {
  core::DocRecord* document = nullptr;
  core::DocRecord* FindOpenDocumentByName(const uint8_t* name) override {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]) == "page.TQ5" ? document : nullptr;
  }
};

class WebLayoutPageTest : public core::testing::EditingTest {
 protected:
  // The relationships the file's own table defines.
  void ChooseServices(core::CoreServices* services) override {
    services->relationships = &core::TableRelationships();
  }
  void SetUp() override {
    EditingTest::SetUp();
    CloseDocument();
    std::filesystem::copy_file(TABULO_WEB_PAGE_DATABASE, folder_.PathOf("page.TQ5"));
    OpenDocument(OpenFile("page.TQ5", false), NewFile("scratch.TQ5"));
    // Opening a file counts its records, as the program does.
    core::NodeCursor list(doc_.mainSlot, core::kAllRecordsListKey);
    core::StoreKey id;
    for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++doc_.totalCount;
    // Related records are found through the match field's index, as the program sets up.
    ASSERT_TRUE(core::InitIndexWorkRecords());
    BuildPlugInServices(&application_, nullptr, block_.services);
    application_.facts[&doc_] = HostDocumentFacts{};
    application_.document = &doc_;
  }
  void TearDown() override {
    BuildPlugInServices(nullptr, nullptr, block_.services);
    core::UnloadRelationTable(&doc_);
    core::DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }

  PlugInCallBlock block_{};
  OneDocument application_;
};

TEST_F(WebLayoutPageTest, ThePageOfALayoutThroughTheCallBlock) {
  web::CallBlockWebHost host(&block_);
  web::CallBlockLayoutHost layouts(host);
  web::WebRequestParms request;
  request.databaseName = "page.TQ5";
  request.layoutName = "Page";
  request.action = web::kActionFindAll;
  web::WebResultSet result(host);
  web::HostDocument* file = nullptr;
  uint8_t key[web::kHostKeyBytes] = {};
  ASSERT_EQ(layouts.GetRequestLayout(request, &file, key), 0);
  ASSERT_EQ(result.LoadLayout(file, key, true), 0);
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

}  // namespace
}  // namespace tabulo::hosts

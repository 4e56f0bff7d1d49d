// The web core's result set through the call block over a database tqdb
// built from web_records_data.txt: the paging rules over its records, find
// all on the empty found set of a freshly opened file, and the values of a
// repeating field, a global field and a missing one, each checked against
// the description the file was built from, and the rows of a relationship
// checked against what tqdb lists through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc_formula_document.h"
#include "call_block_web_host.h"
#include "hosted_database_fixture.h"
#include "fields/field_area.h"
#include "host_application_double.h"
#include "indexes/index_work_records.h"
#include "node_cursor.h"
#include "plugin_services.h"
#include "relations/relationships.h"
#include "web_errors.h"
#include "web_result_set.h"

namespace tabulo::hosts {
namespace {

using testing::HostApplicationDouble;
using Texts = std::vector<std::string>;

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// The description: its fields in order and each record's values by field
// (a repeating field's repetitions apart).
struct Description {
  std::vector<std::string> fields;
  std::vector<std::vector<Texts>> records;

  Description() {
    std::ifstream in(std::string(TABULO_SOURCE_DIR) + "/app/hosts/tests/web_records_data.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "field") fields.push_back((words >> word, word));
      if (word != "record") continue;
      std::vector<Texts> values;
      for (const std::string& value : SplitText(line.substr(7), '|')) values.push_back(SplitText(value, ';'));
      records.push_back(values);
    }
  }
  int Field(const std::string& name) const {
    return int(std::find(fields.begin(), fields.end(), name) - fields.begin());
  }
  const Texts& Value(size_t record, const std::string& field) const { return records[record][size_t(Field(field))]; }
};

class WebHostRecordsTest : public testing::HostedDatabaseTest<> {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenCopyOf(TABULO_WEB_RECORDS_DATABASE, "people.TQ5");
  }
  web::HostDocument* Doc() { return reinterpret_cast<web::HostDocument*>(&doc_); }
  // Adds the field `name` of the file, read through `relationship` when one
  // is named, under the name clients use.
  void AddField(web::WebResultSet& result, const std::string& relationship, const std::string& name) {
    core::FieldDocument fields = core::FieldDocumentOf(&doc_);
    core::FieldAreaFormulaDocument resolver(&fields, TFileFormatRec{});
    uint8_t pascal[256], relationKey[256] = {0}, fieldKey[256], valueKey[256];
    pascal[0] = uint8_t(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    ASSERT_TRUE(resolver.ResolveFieldName(pascal, relationKey, fieldKey)) << name;
    if (!relationship.empty()) {
      ASSERT_TRUE(core::FindRelationByName(&doc_, relationship, relationKey)) << relationship;
    }
    ASSERT_TRUE(core::MakeFieldValueKey(relationKey, fieldKey, 1, valueKey));
    web::LayoutFieldRecord offLayout{};
    offLayout[0] = offLayout[1] = 0xFF;  // object number -1: not on a layout
    const std::string shown = relationship.empty() ? name : relationship + "::" + name;
    result.AddField(Doc(), web::CharBuffer(shown.c_str(), 0), valueKey, offLayout);
  }
  Texts Values(web::WebResultSet& result, int record, const std::string& name, int16_t expected = 0) {
    web::TextList values;
    EXPECT_EQ(result.GetFieldValues(record, web::CharBuffer(name.c_str(), 0), values), expected) << name;
    Texts texts;
    for (const web::CharBuffer& value : values) texts.push_back(value.CStr());
    return texts;
  }

  Description described_;
};

TEST_F(WebHostRecordsTest, PagingOverTheDescribedRecords) {
  const int count = int(described_.records.size());
  ASSERT_EQ(count, 60);
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  AddField(result, "", "Name");
  web::WebRequestParms request;
  request.action = web::kActionFind;  // a freshly opened file's found set is empty
  EXPECT_EQ(result.LoadRecords(request, Doc()), web::kWebNoRecordsFound);
  request.action = web::kActionFindAll;  // find all takes every record instead
  struct Case {
    int32_t skip, maximum;
  } cases[] = {{0, 25}, {50, 25}, {75, 25}, {0, 0}, {0, web::kAllRecords}, {10, web::kAllRecords}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.skip) + " " + std::to_string(c.maximum));
    // A skip past the end shows the last record; maximum 0 shows one.
    const int first = c.skip < count ? c.skip : count - 1;
    const int shown = c.maximum == 0 ? 1 : std::min<int64_t>(int64_t(c.maximum), count - first);
    result.Clear();
    AddField(result, "", "Name");
    request.skip = c.skip;
    request.maximum = c.maximum;
    ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
    EXPECT_EQ(result.foundCount, count);
    EXPECT_EQ(result.totalCount, count);
    ASSERT_EQ(result.RecordCount(), shown);
    for (int n = 0; n < shown; ++n)
      EXPECT_EQ(Values(result, n, "Name"), described_.Value(size_t(first + n), "Name")) << n;
  }
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);  // every record set closed
}

TEST_F(WebHostRecordsTest, RepeatingGlobalAndMissingFields) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  AddField(result, "", "Phones");
  AddField(result, "", "Motto");
  EXPECT_EQ(result.GetMaxRepetitions(0), int(described_.Value(0, "Phones").size()));
  EXPECT_EQ(result.GetStorageKind(1), web::kStorageGlobal);
  web::WebRequestParms request;
  request.action = web::kActionFindAll;
  request.maximum = web::kAllRecords;
  ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
  ASSERT_EQ(result.RecordCount(), int(described_.records.size()));
  for (int record = 0; record < result.RecordCount(); ++record) {
    SCOPED_TRACE(record);
    EXPECT_EQ(Values(result, record, "phones"), described_.Value(size_t(record), "Phones"));
  }
  EXPECT_EQ(Values(result, 5, "Motto"), described_.Value(0, "Motto"));  // the global's one value on every record
  EXPECT_EQ(Values(result, 0, "Missing", web::kWebFieldOutOfRange), Texts{});
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// The rows tqdb listed through a relationship when the file was built, one
// column a field: "id|Name|Team" a row.
std::vector<Texts> TqdbRelatedRows(const std::string& file) {
  std::ifstream in((std::filesystem::path(TABULO_WEB_RECORDS_DATABASE).parent_path() / file).string());
  std::vector<Texts> rows;
  for (std::string line; std::getline(in, line);)
    if (line.find('|') != std::string::npos) rows.push_back(SplitText(line, '|'));
  return rows;
}

TEST_F(WebHostRecordsTest, RelatedRowsAsTqdbListsThem) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  AddField(result, "Mates", "Name");
  AddField(result, "Mates", "Team");
  web::WebRequestParms request;
  request.action = web::kActionFindAll;
  request.maximum = web::kAllRecords;
  ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
  struct Case {
    int record;  // from 1, as tqdb counts
    const char* listed;
    size_t rows;  // the team's size in the description
  } cases[] = {{2, "web_records_related_2.txt", 4}, {7, "web_records_related_7.txt", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::vector<Texts> listed = TqdbRelatedRows(c.listed);
    ASSERT_EQ(listed.size(), c.rows);
    Texts names, teams;
    for (const Texts& row : listed) {
      ASSERT_EQ(row.size(), 3u);
      names.push_back(row[1]);
      teams.push_back(row[2]);
      EXPECT_EQ(row[2], described_.Value(size_t(c.record - 1), "Team")[0]);
    }
    EXPECT_EQ(Values(result, c.record - 1, "Mates::Name"), names);
    EXPECT_EQ(Values(result, c.record - 1, "mates::team"), teams);
    EXPECT_EQ(result.CountPortalRows(c.record - 1, web::CharBuffer("Mates", 0)), int(c.rows));
  }
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

}  // namespace
}  // namespace tabulo::hosts

// The calculation editor's function views over the resource library: every
// function by name, by type under a header a category with the status
// selectors inside the status function, one category, and the functions of
// plug-ins quoted into the external function; commas become the list
// separator.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "function_views.h"
#ifdef _WIN32
#include "xapp.h"
#include "xresource.h"
#endif

namespace tabulo::fields_dialog {
namespace {

class FunctionViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef _WIN32
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
#endif
  }
  static std::vector<std::string> Headers(const std::vector<FunctionRow>& rows) {
    std::vector<std::string> headers;
    for (const FunctionRow& row : rows)
      if (row.header) headers.push_back(row.text);
    return headers;
  }
};

TEST_F(FunctionViews, ByNameAndByType) {
  std::vector<FunctionRow> byName = FunctionViewRows(0, ',', {});
  ASSERT_EQ(byName.size(), 90u);
  EXPECT_EQ(byName.front().text, "Abs (number)");
  EXPECT_EQ(byName.back().text, "YearOf (date)");
  EXPECT_TRUE(Headers(byName).empty());
  EXPECT_FALSE(FunctionViewIndents(0, {}));
  EXPECT_EQ(FunctionViewRows(0, ';', {})[3].text, "Case (test1; result1 [; test2; result2][; default]...)");

  std::vector<FunctionRow> byType = FunctionViewRows(1, ',', {});
  EXPECT_EQ(Headers(byType),
            (std::vector<std::string>{"Text functions", "Number functions", "Date functions", "Time functions",
                                      "Aggregate functions", "Summary functions", "Repeating functions",
                                      "Financial functions", "Trigonometric functions", "Logical functions",
                                      "Status functions", "Design functions", "External functions"}));
  EXPECT_TRUE(FunctionViewIndents(1, {}));
  // Every function of the list by name is somewhere in the list by type
  // (the status function through its selectors).
  std::set<std::string> typed;
  for (const FunctionRow& row : byType)
    if (!row.header) typed.insert(row.text);
  for (const FunctionRow& row : byName) {
    if (row.text == "Status (selector)") continue;
    EXPECT_TRUE(typed.count(row.text)) << row.text;
  }
  EXPECT_TRUE(typed.count("Status ( ActiveFieldName )"));
}

TEST_F(FunctionViews, TheStatusCategoryAndOneCategory) {
  std::vector<FunctionRow> status = FunctionViewRows(kStatusCategory, ';', {});
  ASSERT_EQ(status.size(), 37u);
  EXPECT_EQ(status.front().text, "Status ( ActiveFieldName )");
  for (const FunctionRow& row : status) {
    EXPECT_EQ(row.text.rfind("Status ( ", 0), 0u) << row.text;
    EXPECT_EQ(row.text.substr(row.text.size() - 2), " )") << row.text;
  }
  struct Row {
    int view;
    size_t count;
    const char* first;
  } rows[] = {{2, 6, "DateAsText (date)"}, {6, 5, "HourOf (time)"}, {8, 1, "SummaryByBreak (summary field, break field)"},
              {11, 6, "ArcTan (number)"}, {14, 12, "FieldBounds (file name, layout name, field name)"}};
  for (const Row& row : rows) {
    std::vector<FunctionRow> category = FunctionViewRows(row.view, ',', {});
    ASSERT_EQ(category.size(), row.count) << row.view;
    EXPECT_EQ(category.front().text, row.first) << row.view;
    EXPECT_FALSE(FunctionViewIndents(row.view, {}));
  }
  EXPECT_EQ(FunctionViewName(0), "All functions by name");
  EXPECT_EQ(FunctionViewName(kStatusCategory), "Status functions");
  EXPECT_EQ(FunctionViewName(kFunctionViewCount - 1), "External functions");
  EXPECT_TRUE(FunctionViewRows(kFunctionViewCount, ',', {}).empty());
}

TEST_F(FunctionViews, PlugInRows) {
  // Without plug-ins: the external function alone (view 15), or under its
  // header at the end of the view by type.
  std::vector<FunctionRow> alone = FunctionViewRows(15, ',', {});
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].text, "External (function name, parameter)");
  EXPECT_FALSE(FunctionViewIndents(15, {}));
  std::vector<PlugInFunctions> plugIns = {{"Web Adjunct", {"Version", "Encode"}}, {"Silent", {}}, {"Mailer", {"Send"}}};
  std::vector<FunctionRow> offered = FunctionViewRows(15, ';', plugIns);
  ASSERT_EQ(offered.size(), 5u);
  struct Row {
    const char* text;
    bool header;
  } rows[] = {{"Web Adjunct", true},
              {"External (\"Version\"; parameter)", false},
              {"External (\"Encode\"; parameter)", false},
              {"Mailer", true},
              {"External (\"Send\"; parameter)", false}};
  for (size_t n = 0; n < offered.size(); ++n) {
    EXPECT_EQ(offered[n].text, rows[n].text) << n;
    EXPECT_EQ(offered[n].header, rows[n].header) << n;
  }
  EXPECT_TRUE(FunctionViewIndents(15, plugIns));
  std::vector<FunctionRow> byType = FunctionViewRows(1, ',', plugIns);
  EXPECT_EQ(byType.back().text, "External (\"Send\", parameter)");
  EXPECT_EQ(Headers(byType).back(), "Mailer");
}

}  // namespace
}  // namespace tabulo::fields_dialog

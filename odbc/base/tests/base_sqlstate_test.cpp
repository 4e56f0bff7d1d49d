// The SQLSTATE table and the rewriting of ODBC 3 states into ODBC 2 ones.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "base_error.h"
#include "base_strings.h"

TEST(SqlStateTable, IndexesNameTheirStatesAndStandardTexts) {
  struct Case { uint16_t index; const char* state; const char* text; };
  // A state and its standard text share an index; adding kStandardTextOffset turns it into the
  // number of the text. Different states may share a text, as 48 and 51 do.
  const Case cases[] = {
      {1, "00000", "Success"},
      {4, "01004", "String data, right truncated."},
      {14, "01S07", "Fractional truncation."},
      {32, "22001", "String data, right truncated."},
      {48, "37000", "Syntax error or access violation."},
      {51, "42000", "Syntax error or access violation."},
      {60, "HY000", "General error."},
      {61, "HY001", "Memory allocation error."},
      {102, "HYC00", "Optional feature not implemented."},
      {110, "IM007", "No data source or driver specified; dialog prohibited"},
      {117, "01001", "Cursor operation conflict."},
      {118, "FUDGE", "This is the fudge message."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(baseSqlStateText(c.index), c.state);
    EXPECT_STREQ(baseResourceText(c.index + kStandardTextOffset), c.text);
  }
  // Indexes start at 1, and one on either side of the table gives an empty state.
  EXPECT_EQ(baseSqlStateText(0), "");
  EXPECT_EQ(baseSqlStateText(119), "");
}

TEST(SqlStateTable, EveryIndexHasAFiveCharacterStateAndAText) {
  std::set<std::string> seen;
  for (uint16_t i = 1; i <= kLastSqlStateIndex; ++i) {
    std::string state = baseSqlStateText(i);
    ASSERT_EQ(state.size(), 5u) << i;
    // The casts matter because isdigit and isupper are undefined for a negative char.
    for (char c : state) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) << i;
    // insert reports false for a state it already holds, so this fails on any duplicate.
    EXPECT_TRUE(seen.insert(state).second) << state;
    EXPECT_GT(std::strlen(baseResourceText(i + kStandardTextOffset)), 0u) << i;
  }
}

TEST(SqlStateTable, MessagesAndMissingNumbers) {
  EXPECT_STREQ(baseResourceText(6074), "Default parameters values are not suppported by this database.");
  EXPECT_STREQ(baseResourceText(6081), "This operation may have failed due to column aliasing on the select statement.");
  // A number without a text gives an empty string and not a null pointer, so callers can use it
  // directly.
  EXPECT_STREQ(baseResourceText(6060), "");
  char buffer[kResourceTextSize];
  loadResourceText(buffer, 6066);
  EXPECT_STREQ(buffer, "Warning");
  // A missing number must overwrite the buffer, which still holds "Warning" from the call before.
  loadResourceText(buffer, 5999);
  EXPECT_STREQ(buffer, "");
}

TEST(Odbc2States, MappingTable) {
  struct Case { const char* odbc3; SQLSMALLINT function; const char* odbc2; };
  // State 07009 depends on the function: S1002 for the column calls, S1093 for the parameter
  // calls, and unchanged for SQLExecute. For the rest function 0 will do, and states such as 01004
  // and 22003 stay as they are.
  const Case cases[] = {
      {"01S07", 0, "01004"}, {"42000", 0, "37000"}, {"07002", 0, "S1002"}, {"07005", 0, "24000"},
      {"07008", 0, "S1000"},
      {"07009", SQL_API_SQLBINDCOL, "S1002"}, {"07009", SQL_API_SQLCOLATTRIBUTE, "S1002"},
      {"07009", SQL_API_SQLFETCH, "S1002"}, {"07009", SQL_API_SQLGETDATA, "S1002"},
      {"07009", SQL_API_SQLFETCHSCROLL, "S1002"}, {"07009", SQL_API_SQLDESCRIBEPARAM, "S1093"},
      {"07009", SQL_API_SQLBINDPARAMETER, "S1093"}, {"07009", SQL_API_SQLEXECUTE, "07009"},
      {"22007", 0, "22008"}, {"22018", 0, "22005"}, {"HY007", 0, "S1010"}, {"HY020", 0, "S1011"},
      {"HY018", 0, "70100"}, {"HY024", 0, "S1009"}, {"HY000", 0, "S1000"}, {"HY090", 0, "S1090"},
      {"HYC00", 0, "S1C00"}, {"42S02", 0, "S0002"}, {"42S22", 0, "S0022"}, {"01004", 0, "01004"},
      {"08S01", 0, "08S01"}, {"22003", 0, "22003"}, {"IM006", 0, "IM006"},
  };
  for (const Case& c : cases) {
    BaseErrorList list;
    // The translation looks at the function of the current call, so beginCall has to come before
    // it, with endCall to match at the end of the round.
    list.beginCall(c.function);
    char state[6];
    // Six bytes are the five characters and the ending zero. The copy is needed because the state
    // is rewritten in place.
    std::memcpy(state, c.odbc3, 6);
    list.translate3SQLStateTo2SQLState(state);
    EXPECT_STREQ(state, c.odbc2) << c.odbc3 << " in function " << c.function;
    list.endCall();
  }
  QeErrorKeeper::giveUpErrorList();
}

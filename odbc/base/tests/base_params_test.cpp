// Parameters: the checks of SQLBindParameter and of each binding before it
// is used, the value each parameter has in each parameter set (column-wise
// and row-wise arrays, indicators, SQL_NTS within the buffer), refused
// lengths, and the data-at-execution dialogue of SQLParamData and SQLPutData.
#include <cstring>

#include "statement_fixture.h"

namespace {

// An UPDATE over the list statement that records, per execution, each
// parameter's value as text ("NULL" for a null, "i<n>" for a 32-bit integer).
class ParamStatement : public ListStatement {
 public:
  using ListStatement::ListStatement;
  // Replaces the list statement's execution. It runs once per parameter set and reads each value
  // through parameterValue, which also makes the checks on the binding. A failure returns before
  // anything is recorded, so the executions vector holds completed sets alone.
  QeStatus executePreparedStmt() override {
    std::string seen;
    for (uint16_t number = 1; number <= markers; ++number) {
      BaseParamValue value;
      if (parameterValue(number, &value) != kQeSuccess) return kQeFailure;
      seen += (number == 1 ? "" : ",") + paramValueText(value);
    }
    executions.push_back(seen);
    return kQeSuccess;
  }
  // Tells the loop above how many parameters to read. Left at 0, an execution would record an
  // empty string and check no binding.
  uint16_t markers = 0;
  std::vector<std::string> executions;
};

class Params : public StatementFixture {
 protected:
  // Returns a prepared statement with no result rows of its own; the tests bind to it and then
  // execute it.
  std::unique_ptr<ParamStatement> update(const char* text) {
    auto made = std::make_unique<ParamStatement>(&connection, std::vector<std::string>{});
    EXPECT_EQ(made->initialize(), kQeSuccess);
    EXPECT_EQ(prepare(*made, text), SQL_SUCCESS);
    // Counts each question mark in the text, even one inside a quoted literal, so the statements
    // used here must keep it for parameters.
    for (const char* c = text; *c != '\0'; ++c) made->markers += *c == '?' ? 1 : 0;
    return made;
  }
};

TEST_F(Params, BindingsAreCheckedWhenBoundAndBeforeUse) {
  // atBind is the state expected from SQLBindParameter and atExecute the one from SQLExecute; an
  // empty string stands for success. The split matters because size, digits and type conversion
  // are checked when the binding is used, not when it is made.
  struct Case {
    SQLSMALLINT ioType, cType, sqlType;
    SQLULEN size;
    SQLSMALLINT digits;
    SQLLEN bufferLength;
    const char* atBind;
    const char* atExecute;
  };
  // For timestamps the size is the length of the text: 16 ends at the minutes, 18 would cut the
  // seconds in half, and three fraction digits need 20 + 3 = 23, so 22 is refused. Size 30 does
  // agree with 10 digits, so there it is the digit count that fails.
  const Case cases[] = {
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, 10, "", ""},
      {SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, 10, "HY105", ""},
      {SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, 10, "", ""},
      {99, SQL_C_CHAR, SQL_VARCHAR, 10, 0, 10, "HY105", ""},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, -3, "HY090", ""},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0, 10, "", "HY104"},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 0, 0, 10, "", "HY104"},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 5, -1, 10, "", "HY021"},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 16, 0, 10, "", ""},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 18, 0, 10, "", "HY104"},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 23, 3, 10, "", ""},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 22, 3, 10, "", "HY021"},
      {SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_TIMESTAMP, 30, 10, 10, "", "HY021"},
      {SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_INTEGER, 10, 0, 10, "", "07006"},
  };
  for (const Case& c : cases) {
    // A new statement for each case, so no binding or diagnostic carries over from the one before.
    auto s = update("UPDATE t SET a = ?");
    char buffer[16] = "2";
    SQLLEN length = SQL_NTS;
    SQLRETURN bound = s->SQLBindParameter(1, c.ioType, c.cType, c.sqlType, c.size, c.digits, buffer,
                                          c.bufferLength, &length);
    std::string where = std::to_string(c.sqlType) + " size " + std::to_string(c.size);
    EXPECT_EQ(bound == SQL_SUCCESS ? std::string() : firstState(*s), c.atBind) << where;
    // A refused binding leaves the parameter unbound, and executing would then report that instead
    // of the state under test.
    if (bound != SQL_SUCCESS) continue;
    SQLRETURN executed = s->SQLExecute();
    EXPECT_EQ(executed == SQL_SUCCESS ? std::string() : firstState(*s), c.atExecute) << where;
  }
  // An output buffer that is missing is HY009; parameter 0 is 07009.
  auto s = update("UPDATE t SET a = ?");
  EXPECT_EQ(s->SQLBindParameter(1, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, nullptr, 10, nullptr),
            SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY009");
  // Parameters count from 1; the missing buffer is not what fails here, since the direction is
  // plain input.
  EXPECT_EQ(s->SQLBindParameter(0, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, nullptr, 10, nullptr), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07009");
}

TEST_F(Params, LengthsFromTheApplicationAreChecked) {
  auto s = update("UPDATE t SET a = ?, b = ?");
  char text[4] = {'a', 'b', 'c', 'd'};  // no terminator: SQL_NTS ends at the buffer
  SQLINTEGER number = 7;
  SQLLEN textLength = SQL_NTS, numberLength = 0;
  ASSERT_EQ(s->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, text, sizeof text, &textLength),
            SQL_SUCCESS);
  // Each marker needs a binding before execution, even when the ones before it are complete.
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07001");  // parameter 2 is not bound
  ASSERT_EQ(s->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &numberLength),
            SQL_SUCCESS);
  EXPECT_EQ(s->SQLExecute(), SQL_SUCCESS);
  // Length variables are read at execution, not when bound, so changing them is enough to give
  // "ab" and a NULL without binding again.
  textLength = 2;
  numberLength = SQL_NULL_DATA;
  EXPECT_EQ(s->SQLExecute(), SQL_SUCCESS);
  // A negative length has to be one of the ODBC indicators, and -9 is none of them.
  textLength = -9;
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY090");
  // A known indicator, but asking for a parameter's default value is not supported, hence HYC00
  // and not HY090.
  textLength = SQL_DEFAULT_PARAM;
  EXPECT_EQ(s->SQLExecute(), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HYC00");
  // Five executions were tried and two recorded: the unbound parameter and the two refused lengths
  // stopped theirs before any value was stored.
  EXPECT_EQ(s->executions, (std::vector<std::string>{"abcd,i7", "ab,NULL"}));
  // The engine does not describe parameters here: an error without a record.
  SQLSMALLINT type = 0;
  EXPECT_EQ(s->SQLDescribeParam(1, &type, nullptr, nullptr, nullptr), SQL_ERROR);
  EXPECT_TRUE(states(*s).empty());
  // Checked against the two markers of the statement, so a number beyond them does leave a record,
  // unlike the call above.
  EXPECT_EQ(s->SQLDescribeParam(3, &type, nullptr, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "07009");
}

TEST_F(Params, ParameterArraysRunOncePerSet) {
  auto s = update("UPDATE t SET a = ?, b = ?");
  char texts[3][6] = {"one", "two", "three"};
  SQLLEN textLengths[3] = {SQL_NTS, 2, SQL_NTS};
  SQLINTEGER numbers[3] = {1, 2, 3};
  SQLLEN numberLengths[3] = {0, SQL_NULL_DATA, 0};
  // 9 is no ODBC parameter status, so a success found here later was written by the execution.
  SQLUSMALLINT statuses[3] = {9, 9, 9};
  SQLULEN processed = 0;
  ASSERT_EQ(setAttr(*s, SQL_ATTR_PARAMSET_SIZE, 3), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_PARAM_STATUS_PTR, statuses, 0), SQL_SUCCESS);
  ASSERT_EQ(s->SQLSetStmtAttrA(SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), SQL_SUCCESS);
  // Column-wise arrays: each set steps 6 bytes through the texts and one SQLLEN through the
  // lengths. "three" fills its 6 bytes with the terminator.
  s->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 6, 0, texts, 6, textLengths);
  // The buffer length is 0 because an integer's size follows from its C type, which also gives the
  // step to the next set.
  s->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, numbers, 0, numberLengths);
  EXPECT_EQ(s->SQLExecute(), SQL_SUCCESS);
  EXPECT_EQ(s->executions, (std::vector<std::string>{"one,i1", "tw,NULL", "three,i3"}));
  SQLLEN rows = 0;
  s->SQLRowCount(&rows);
  EXPECT_EQ(rows, 9);  // three rows per set
  EXPECT_EQ(processed, 3u);
  EXPECT_EQ(statuses[2], SQL_PARAM_SUCCESS);
  // Row-wise: one structure per set.
  struct Set {
    SQLINTEGER number;
    SQLLEN numberLength;
    char text[6];
    SQLLEN textLength;
  } sets[2] = {{4, 0, "four", SQL_NTS}, {5, 0, "fiver", 3}};
  s->executions.clear();
  // A bind type other than 0 switches to row-wise arrays: values and lengths alike now advance by
  // sizeof(Set), so the addresses bound below are those of the first set.
  ASSERT_EQ(setAttr(*s, SQL_ATTR_PARAM_BIND_TYPE, sizeof(Set)), SQL_SUCCESS);
  ASSERT_EQ(setAttr(*s, SQL_ATTR_PARAMSET_SIZE, 2), SQL_SUCCESS);
  s->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 6, 0, sets[0].text, 6, &sets[0].textLength);
  s->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &sets[0].number, 0, &sets[0].numberLength);
  EXPECT_EQ(s->SQLExecute(), SQL_SUCCESS);
  // The second text is "fiv" because its length of 3 counts, not its terminator.
  EXPECT_EQ(s->executions, (std::vector<std::string>{"four,i4", "fiv,i5"}));
}

TEST_F(Params, DataAtExecutionComesInPieces) {
  auto s = update("UPDATE t SET a = ?, b = ?, c = ?");
  char first[8] = "first", third[8] = "third";
  SQLINTEGER number = 11;
  // The two ways to announce data at execution: the plain indicator, and the macro that carries an
  // expected length, here -100 - 100 = -200.
  SQLLEN atExec = SQL_DATA_AT_EXEC, longAtExec = SQL_LEN_DATA_AT_EXEC(100), numberLength = 0;
  // For a data-at-execution parameter the bound address serves as a token that SQLParamData
  // returns; the "first" stored there never becomes the value.
  s->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 12, 0, first, 0, &atExec);
  s->SQLBindParameter(2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &number, 0, &numberLength);
  s->SQLBindParameter(3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, 0, 0, third, 0, &longAtExec);
  SQLPOINTER token = nullptr;
  // SQLPutData belongs between SQLParamData calls; before any execution it is out of sequence.
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("x"), 1), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY010");
  ASSERT_EQ(s->SQLExecute(), SQL_NEED_DATA);
  EXPECT_EQ(s->SQLParamData(&token), SQL_NEED_DATA);
  EXPECT_EQ(token, first);
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("hello "), SQL_NTS), SQL_SUCCESS);
  // 6 + 6 characters fill the declared size of 12 exactly, the largest value that passes.
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("world!"), 6), SQL_SUCCESS);
  // Moves on to parameter 3, skipping parameter 2, whose value is already in its buffer.
  EXPECT_EQ(s->SQLParamData(&token), SQL_NEED_DATA);
  EXPECT_EQ(token, third);
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("a"), 1), SQL_SUCCESS);
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("bc"), 2), SQL_SUCCESS);
  // Four characters in all, fewer than the 100 announced, and they are accepted.
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("d"), 1), SQL_SUCCESS);
  // Sending the pieces runs nothing; the statement is executed by the SQLParamData call that finds
  // no parameter left to ask for.
  EXPECT_TRUE(s->executions.empty());
  EXPECT_EQ(s->SQLParamData(&token), SQL_SUCCESS);
  EXPECT_EQ(s->executions, (std::vector<std::string>{"hello world!,i11,abcd"}));
  // More than the column size of 12: 22001, and the execution ends.
  ASSERT_EQ(s->SQLExecute(), SQL_NEED_DATA);
  s->SQLParamData(&token);
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("hello "), SQL_NTS), SQL_SUCCESS);
  // 6 + 7 = 13 characters, one above the column size. The piece that goes over is the one refused.
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("world!!"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "22001");
  // Back to prepared, not waiting for data: the application can execute again without preparing or
  // cancelling.
  EXPECT_EQ(s->state(), STMT_PREPARED);
  // A NULL then data: HY020. A fixed-size value comes in one piece: 22003.
  ASSERT_EQ(s->SQLExecute(), SQL_NEED_DATA);
  s->SQLParamData(&token);
  // A NULL is a whole value by itself, so nothing may follow it.
  EXPECT_EQ(s->SQLPutData(nullptr, SQL_NULL_DATA), SQL_SUCCESS);
  EXPECT_EQ(s->SQLPutData(const_cast<char*>("x"), 1), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "HY020");
  // Read at the next execution, this makes parameter 2 ask for its data as well, without a new
  // binding.
  numberLength = SQL_DATA_AT_EXEC;
  ASSERT_EQ(s->SQLExecute(), SQL_NEED_DATA);
  s->SQLParamData(&token);
  s->SQLPutData(const_cast<char*>("a"), 1);
  EXPECT_EQ(s->SQLParamData(&token), SQL_NEED_DATA);
  EXPECT_EQ(token, &number);
  SQLINTEGER piece = 5;
  // Length 0 is accepted because the C type fixes the size of an integer; the piece completes the
  // value, so a second one is an error.
  EXPECT_EQ(s->SQLPutData(&piece, 0), SQL_SUCCESS);
  EXPECT_EQ(s->SQLPutData(&piece, 0), SQL_ERROR);
  EXPECT_EQ(firstState(*s), "22003");
  // SQLCancel ends a dialogue.
  ASSERT_EQ(s->SQLExecute(), SQL_NEED_DATA);
  // Cancels before any data was sent, and the statement stays prepared for another execution.
  EXPECT_EQ(s->SQLCancel(), SQL_SUCCESS);
  EXPECT_EQ(s->state(), STMT_PREPARED);
}

}  // namespace

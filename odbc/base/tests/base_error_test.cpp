// Diagnostics as the application reads them: the prefix, the message-text
// buffer rules, native codes, record order and the diagnostic fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base_env.h"
#include "qe_convert.h"
#include "test_connection.h"

namespace {

class Diagnostics : public ::testing::Test {
 protected:
  Diagnostics() : env_(kTabuloDriverNumber), connection_(&env_) {
    // Opens a call so that this connection's list becomes the current one. The functions that add
    // errors take no list argument, so without this step their records would not arrive here.
    connection_.standardEntrance(SQL_API_SQLGETINFO);
  }
  ~Diagnostics() override { list().endCall(); }

  BaseErrorList& list() { return connection_.errorList(); }

  struct Record {
    SQLRETURN result;
    std::string state;
    SQLINTEGER native;
    std::string text;
    SQLSMALLINT length;
  };
  // Reads one record as an application would. The buffer length may be smaller than the real
  // buffer to provoke truncation, but must not exceed the 512 bytes of text.
  Record record(SQLSMALLINT n, SQLSMALLINT bufferLength = 512) {
    Record r{};
    SQLCHAR state[6] = {0};
    SQLCHAR text[512];
    // The filler makes a missing terminator or a write beyond the stated length visible in the
    // compared text.
    std::memset(text, '#', sizeof text);
    r.result = list().SQLGetDiagRecA(n, state, &r.native, text, bufferLength, &r.length);
    r.state = reinterpret_cast<char*>(state);
    // The text is read only if the call answered and had room for at least a terminator. Otherwise
    // the buffer still holds only filler without an end, and building a string from it would read
    // past the array.
    bool answered = r.result == SQL_SUCCESS || r.result == SQL_SUCCESS_WITH_INFO;
    if (answered && bufferLength > 0) r.text = reinterpret_cast<char*>(text);
    return r;
  }

  // Members are destroyed in reverse order, so the environment has to be declared before the
  // connection that points to it.
  BaseEnv env_;
  TestConnection connection_;
};

const std::string kPrefix = "[Tabulo][ODBC Tabulo Pro driver]";

}  // namespace

TEST_F(Diagnostics, StandardTextWithPrefix) {
  addOdbcError(kState22003);
  Record r = record(1);
  EXPECT_EQ(r.result, SQL_SUCCESS);
  EXPECT_EQ(r.state, "22003");
  EXPECT_EQ(r.native, 0);
  EXPECT_EQ(r.text, kPrefix + "Numeric value out of range.");
  EXPECT_EQ(r.length, static_cast<SQLSMALLINT>(r.text.size()));
  // A number past the last record means that there are no more, while record 0 is an error: the
  // header can be read only through SQLGetDiagFieldA.
  EXPECT_EQ(record(2).result, SQL_NO_DATA);
  EXPECT_EQ(record(0).result, SQL_ERROR);
}

TEST_F(Diagnostics, MessageNumbersAndPlaceholders) {
  // Each << fills the next placeholder of the message. The appended message joins the same record
  // after a space and takes its own values, so five calls leave four records.
  addOdbcError(kState22003, 6009) << 4;
  appendMessageToLastError(6072) << 4;
  addMessageError(6026) << 300 << 255;
  addNativeResourceError(3801) << 12;
  addOdbcError(kStateHY000, 1201) << "abc";
  EXPECT_EQ(record(1).text, kPrefix + "Numeric overflow, column 4. Error in column 4.");
  Record message = record(2);
  EXPECT_EQ(message.state, "HY000");
  EXPECT_EQ(message.native, 6026);  // no state, no native code: the message number
  EXPECT_EQ(message.text, kPrefix + "300 is greater that the number of columns allowed, 255.");
  Record resource = record(3);
  EXPECT_EQ(resource.native, 3801);
  EXPECT_EQ(resource.text, kPrefix + "Engine text 12.");  // driver message: no data-source part
  EXPECT_EQ(record(4).text, kPrefix + "Driver text abc.");
}

TEST_F(Diagnostics, NativeCodeAddsTheDbmsPart) {
  addNativeError(kStateHY000, 972, "Invalid password");
  EXPECT_EQ(record(1).text, kPrefix + "[Tabulo Pro]Invalid password");
  // The name is looked up when the record is read and not stored when it is added, so the same
  // record now shows the new name.
  connection_.setDbmsName("Tabulo Pro 5.0");
  Record r = record(1);
  EXPECT_EQ(r.text, kPrefix + "[Tabulo Pro 5.0]Invalid password");
  EXPECT_EQ(r.native, 972);
}

TEST_F(Diagnostics, IndexZeroAndNativeZeroReportHY000WithTheMessageNumber) {
  addOdbcError(kStateNone, 6033);
  Record r = record(1);
  EXPECT_EQ(r.state, "HY000");
  EXPECT_EQ(r.native, 6033);
}

TEST_F(Diagnostics, BufferRules) {
  addOdbcError(kState22003);
  const std::string full = kPrefix + "Numeric value out of range.";
  // One byte holds just the terminator. The text is empty, but the length still tells how much
  // there was to fetch.
  Record one = record(1, 1);
  EXPECT_EQ(one.result, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(one.text, "");
  EXPECT_EQ(one.length, static_cast<SQLSMALLINT>(full.size()));
  Record inPrefix = record(1, 11);
  EXPECT_EQ(inPrefix.text, full.substr(0, 10));
  EXPECT_EQ(inPrefix.result, SQL_SUCCESS_WITH_INFO);
  // The 32 characters of the prefix plus 5 bytes leave room for four characters of the message and
  // the terminator, so the text ends in "Nume".
  Record cut = record(1, static_cast<SQLSMALLINT>(kPrefix.size() + 5));
  EXPECT_EQ(cut.text, full.substr(0, kPrefix.size() + 4));
  // The full text fits only with one byte more than its length: 59 characters need 60 bytes.
  Record exact = record(1, static_cast<SQLSMALLINT>(full.size() + 1));
  EXPECT_EQ(exact.result, SQL_SUCCESS);
  EXPECT_EQ(exact.text, full);
  SQLSMALLINT length = 0;
  // Without a text buffer the call is a question about the length and nothing counts as truncated,
  // so it returns plain success.
  EXPECT_EQ(list().SQLGetDiagRecA(1, nullptr, nullptr, nullptr, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(length, static_cast<SQLSMALLINT>(full.size()));
}

TEST_F(Diagnostics, RawTextReportsWhatWasCopied) {
  addNativeError(kStateHY000, 5, "0123456789");
  // The flag removes the prefix and changes the length rule: the record reports the 4 characters
  // that were copied into 5 bytes, not the 10 it has, and does not report truncation.
  static_cast<BaseError*>(list().last())->addFlag(kBaseErrorRawText);
  Record r = record(1, 5);
  EXPECT_EQ(r.text, "0123");
  EXPECT_EQ(r.length, 4);
  EXPECT_EQ(r.result, SQL_SUCCESS);
}

TEST_F(Diagnostics, EmptyTextHasNoPrefix) {
  addNativeError(kStateHY000, 0, "");
  Record r = record(1);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.length, 0);
}

TEST_F(Diagnostics, OrderByRowThenRank) {
  // The records are added in the opposite of the expected order, with the warning first. After
  // standardExit they are read by rank, so errors come before the warning.
  addOdbcWarning(kState01004);
  addOdbcError(kState08S01);
  addOdbcError(kState42S02);
  EXPECT_EQ(connection_.standardExit(SQL_ERROR), SQL_ERROR);
  EXPECT_EQ(record(1).state, "08S01");
  EXPECT_EQ(record(2).state, "42S02");
  EXPECT_EQ(record(3).state, "01004");

  connection_.standardEntrance(SQL_API_SQLGETINFO);
  int32_t row = -1;
  int32_t column = 3;
  addOdbcError(kStateIM006);            // no row, rank 3
  // The list keeps pointers to both variables, so assigning row changes the position given to the
  // records added afterwards. Rows count from 0 here and are reported from 1, and -1 stands for no
  // row; the column is reported as it is.
  list().setRowColumnLinks(&row, &column);
  row = 1;
  addOdbcWarning(kState01S01);          // row 2, rank 1
  row = 0;
  addOdbcError(kState22003);            // row 1, rank 2
  addOdbcWarning(kState01S07);          // row 1, rank 4
  addOdbcError(kState08S01);            // row 1, rank 0
  // The links are removed to add a record without a row, and also because the list would otherwise
  // keep pointers to local variables that end with the test.
  list().setRowColumnLinks(nullptr, nullptr);
  addOdbcError(kStateHY000);            // no row, rank 2
  connection_.standardExit(SQL_ERROR);
  // Records without a row come first, then the rows in ascending order, each group sorted by rank.
  // Row 1 gives ranks 0, 2 and 4, which are 08S01, 22003 and 01S07, although 01S01 of row 2 was
  // added before them.
  const char* expected[] = {"HY000", "IM006", "08S01", "22003", "01S07", "01S01"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(record(static_cast<SQLSMALLINT>(i + 1)).state, expected[i]) << i;
  SQLLEN rowNumber = 0;
  SQLINTEGER columnNumber = 0;
  EXPECT_EQ(list().SQLGetDiagFieldA(6, SQL_DIAG_ROW_NUMBER, &rowNumber, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(list().SQLGetDiagFieldA(6, SQL_DIAG_COLUMN_NUMBER, &columnNumber, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(rowNumber, 2);
  EXPECT_EQ(columnNumber, 3);
  EXPECT_EQ(list().SQLGetDiagFieldA(1, SQL_DIAG_ROW_NUMBER, &rowNumber, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(rowNumber, -1);
}

TEST_F(Diagnostics, MemoryErrorRecordComesFirst) {
  addOdbcWarning(kState01004);
  // The flag is no record in the list but is presented as record 1, which moves the others up by
  // one and adds one to the reported number. The next entrance clears it with the rest.
  list().setMemoryErrorFlag();
  Record first = record(1);
  EXPECT_EQ(first.state, "HY001");
  EXPECT_EQ(first.text, kPrefix + "Memory allocation error.");
  EXPECT_EQ(record(2).state, "01004");
  SQLINTEGER number = 0;
  EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_NUMBER, &number, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(number, 2);
  connection_.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_EQ(record(1).result, SQL_NO_DATA);
}

TEST_F(Diagnostics, RecordFields) {
  addOdbcError(kStateIM006);
  addNativeError(kState42S02, -7, "gone");
  char text[64];
  SQLSMALLINT length = 0;
  // Fetches a string field and also leaves its reported length in the enclosing variable, which
  // later lines check.
  auto stringField = [&](SQLSMALLINT n, SQLSMALLINT field, SQLSMALLINT size = sizeof text) {
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(list().SQLGetDiagFieldA(n, field, text, size, &length), SQL_SUCCESS);
    return std::string(text);
  };
  EXPECT_EQ(stringField(1, SQL_DIAG_SQLSTATE), "IM006");
  EXPECT_EQ(stringField(1, SQL_DIAG_CLASS_ORIGIN), "ODBC 3.0");
  EXPECT_EQ(stringField(2, SQL_DIAG_CLASS_ORIGIN), "ISO 9075");
  EXPECT_EQ(stringField(1, SQL_DIAG_SUBCLASS_ORIGIN), "ISO 9075");
  EXPECT_EQ(stringField(1, SQL_DIAG_CONNECTION_NAME), "Tabulo ODBC Tabulo Pro driver");
  EXPECT_EQ(stringField(1, SQL_DIAG_SERVER_NAME), "default");
  connection_.setDataSourceName("Sales");
  EXPECT_EQ(stringField(1, SQL_DIAG_SERVER_NAME), "Sales");
  EXPECT_EQ(stringField(1, SQL_DIAG_CONNECTION_NAME, 7), "Tabulo");
  // The length is that of the whole name, although only six characters and the terminator fitted
  // into the 7 bytes.
  EXPECT_EQ(length, 29);
  EXPECT_EQ(stringField(2, SQL_DIAG_MESSAGE_TEXT), kPrefix + "[Tabulo Pro]gone");
  SQLINTEGER native = 0;
  EXPECT_EQ(list().SQLGetDiagFieldA(2, SQL_DIAG_NATIVE, &native, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(native, -7);
  EXPECT_EQ(length, 4);
  // A record number outside the list gives SQL_NO_DATA, but an unknown field, or a record field
  // asked of the header, gives SQL_ERROR.
  EXPECT_EQ(list().SQLGetDiagFieldA(3, SQL_DIAG_NATIVE, &native, 0, &length), SQL_NO_DATA);
  EXPECT_EQ(list().SQLGetDiagFieldA(-1, SQL_DIAG_NUMBER, &native, 0, &length), SQL_NO_DATA);
  EXPECT_EQ(list().SQLGetDiagFieldA(1, 9999, &native, 0, &length), SQL_ERROR);
  EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_SQLSTATE, &native, 0, &length), SQL_ERROR);

  // The origin is worked out from the environment's version at the time of reading, so an existing
  // record changes its answer.
  env_.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
  EXPECT_EQ(stringField(1, SQL_DIAG_CLASS_ORIGIN), "ODBC 2.0");
}

TEST_F(Diagnostics, HeaderCountsAndDynamicFunction) {
  list().setRowCount(7);
  list().setCursorRowCount(-1);
  SQLLEN rows = 0;
  SQLSMALLINT length = 0;
  EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_ROW_COUNT, &rows, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(length, static_cast<SQLSMALLINT>(sizeof(SQLLEN)));
  EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_CURSOR_ROW_COUNT, &rows, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(rows, -1);

  struct Case { int kind; int subKind; bool positioned; bool isCall; const char* text; SQLINTEGER code; };
  // The second number separates table, index and view for kinds 2 and 4, and the positioned flag
  // matters for kinds 3 and 9. A call wins over the kind: 8 alone is "SELECT CURSOR" with 85, but
  // with isCall set it is "CALL" with 7. Kinds 0 and 10 have no entry and give an empty text and
  // code 0.
  const Case cases[] = {
      {1, 0, false, false, "ALTER TABLE", 4},   {2, 0, false, false, "CREATE TABLE", 77},
      {2, 1, false, false, "CREATE INDEX", -1}, {2, 2, false, false, "CREATE VIEW", 84},
      {3, 0, false, false, "DELETE WHERE", 19}, {3, 0, true, false, "DYNAMIC DELETE CURSOR", 38},
      {4, 0, false, false, "DROP TABLE", 32},   {4, 1, false, false, "DROP INDEX", -2},
      {4, 2, false, false, "DROP VIEW", 36},    {5, 0, false, false, "GRANT", 48},
      {6, 0, false, false, "INSERT", 50},       {7, 0, false, false, "REVOKE", 59},
      {8, 0, false, false, "SELECT CURSOR", 85}, {9, 0, false, false, "UPDATE WHERE", 82},
      {9, 0, true, false, "DYNAMIC UPDATE CURSOR", 81}, {8, 0, false, true, "CALL", 7},
      {0, 0, false, false, "", 0},              {10, 0, false, false, "", 0},
  };
  for (const Case& c : cases) {
    list().setDynamicFunction(c.kind, c.subKind, c.positioned, c.isCall);
    // Both results start with values that no case expects, so an empty text and a zero code must
    // really have been written.
    char text[32] = "#";
    SQLINTEGER code = 99;
    EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_DYNAMIC_FUNCTION, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_EQ(list().SQLGetDiagFieldA(0, SQL_DIAG_DYNAMIC_FUNCTION_CODE, &code, 0, nullptr), SQL_SUCCESS);
    EXPECT_STREQ(text, c.text) << c.kind;
    EXPECT_EQ(code, c.code) << c.kind;
  }
  list().setDynamicFunction(6, 0, false, false);
  list().clearDynamicFunction();
  EXPECT_EQ(list().dynamicFunction(), "");
  EXPECT_EQ(list().dynamicFunctionCode(), 0);
}

TEST_F(Diagnostics, WarningBoxTextJoinsRecordsAndEmptiesTheList) {
  addOdbcError(kState08S01);
  addOdbcWarning(kState01004);
  EXPECT_EQ(list().errorWinText(),
            kPrefix + "Communication link failure.\n" + kPrefix + "String data, right truncated.");
  // Forty more records of 59 characters each go far beyond the limit, so the joined text is cut to
  // 1023 characters.
  for (int i = 0; i < 40; ++i) addOdbcError(kState22003);
  EXPECT_EQ(list().errorWinText().size(), 1023u);
  // The presenter is a lambda without captures, so it can reach this string only because it is
  // static. For the same reason the string is cleared before use.
  static std::string shownText;
  shownText.clear();
  BaseErrorList::setWarningBoxPresenter(
      [](void*, const std::string& text, const char*) { shownText = text; });
  list().displayErrorWin(nullptr);
  // The presenter belongs to the class and not to one list, so it is taken back here or it would
  // stay in place for later tests.
  BaseErrorList::setWarningBoxPresenter(nullptr);
  EXPECT_EQ(shownText.size(), 1023u);
  EXPECT_EQ(list().count(), 0u);
}

TEST_F(Diagnostics, ResetStateAndAppendAtPosition) {
  addOdbcError(kState22003, 6071);
  addOdbcError(kState22001);
  // Positions count from 0, so this text goes to the first record even though another was added
  // after it. The state reset on the next line affects only the last record.
  appendMessageToError(6073, 0) << 2;
  resetLastErrorSqlState(kState01004);
  EXPECT_EQ(record(1).text, kPrefix + "Numeric overflow. Error in parameter 2.");
  EXPECT_EQ(record(2).state, "01004");
}

TEST(DiagnosticsWithoutConnection, ComponentTextAndNoCurrentList) {
  BaseErrorList list;
  // Starting a call makes this list the current one without a connection. The list then has no
  // product name to put in the prefix, which leaves "[ODBC ]" until a component text is set.
  list.beginCall(SQL_API_SQLGETENVATTR);
  addOdbcError(kStateHY000, 3801);  // driver strings need a connection: empty
  addOdbcError(kStateHY092);
  SQLCHAR text[128];
  SQLSMALLINT length = 0;
  EXPECT_EQ(list.SQLGetDiagRecA(1, nullptr, nullptr, text, sizeof text, &length), SQL_SUCCESS);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(list.SQLGetDiagRecA(2, nullptr, nullptr, text, sizeof text, &length), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "[Tabulo][ODBC ]Invalid attribute/option identifier.");
  list.setComponentText("Tabulo Setup");
  EXPECT_EQ(list.SQLGetDiagRecA(2, nullptr, nullptr, text, sizeof text, &length), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "[Tabulo][ODBC Tabulo Setup]Invalid attribute/option identifier.");
  QeErrorKeeper::giveUpErrorList();
  // With no current list the call still returns an error object that can be filled and read, so
  // callers need no special case, but the list keeps its two records.
  QeError& scratch = addOdbcError(kState22003, 6009) << 1;
  EXPECT_EQ(scratch.text(), "Numeric overflow, column 1.");
  EXPECT_EQ(list.count(), 2u);
}

TEST_F(Diagnostics, UtilityErrorsBecomeBaseRecords) {
  // The conversion reports through the same current list, so its error is read here like any other
  // record, with the driver's prefix and HY000.
  int32_t value = 0;
  EXPECT_EQ(convert("ten", &value), kQeFailure);
  Record r = record(1);
  EXPECT_EQ(r.state, "HY000");
  EXPECT_EQ(r.text, kPrefix + "Invalid numeric value: ten");
}

TEST_F(Diagnostics, HugeTextsReportTheLargestShortLength) {
  // The length is returned in a signed 16-bit value. A text of 40000 characters would wrap to a
  // negative number, so the reported length stops at 32767.
  std::string huge(40000, 'x');
  addNativeError(kStateHY000, 1, huge.c_str());
  SQLSMALLINT length = 0;
  SQLCHAR text[8];
  EXPECT_EQ(list().SQLGetDiagRecA(1, nullptr, nullptr, text, sizeof text, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(length, 32767);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "[Tabulo");
}

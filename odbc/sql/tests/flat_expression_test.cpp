// Expressions end to end: compiled from text, evaluated over one row. The
// table testdata/expression_results.tsv holds sqlite3's answers to the same
// questions where both engines follow one rule (make_expression_results.py);
// the engine's own rules that differ from sqlite3's are asserted one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expression_fixture.h"
#include "table_file.h"

TEST_F(ExpressionTest, AgreesWithSqliteWhereTheRulesAgree) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/expression_results.tsv");
  ASSERT_GT(rows.size(), 300u);
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.line);
    ASSERT_EQ(row.fields.size(), 2u);
    EXPECT_EQ(run(row.fields[0]), row.fields[1]);
  }
}

struct Case {
  const char* expression;
  const char* expected;
};

// Where the engine's rule is not sqlite3's; sqlite3's answer in the comment.
TEST_F(ExpressionTest, KnownDifferencesFromSqlite) {
  const Case cases[] = {
      {"5 BETWEEN NULL AND 7", "0"},      // sqlite3: NULL
      {"NULL BETWEEN 1 AND 2", "0"},      // NULL
      {"5 BETWEEN 1 AND NULL", "0"},      // NULL
      {"n NOT BETWEEN 1 AND 2", "1"},     // NULL: NOT of the false BETWEEN
      {"c = 'ab'", "1"},                  // 0: CHAR compares without trailing blanks
      {"c = 'ab  '", "1"},                // 0
      {"s = 'abcdef '", "0"},             // 0 as well, but because both are VARCHAR text
      {"SUBSTR(s, 0)", ""},               // abcdef
      {"SUBSTR(s, -1)", ""},              // f
      {"SUBSTR(s, 3, -1)", "cdef"},       // b: a negative count takes the rest
      {"TRIM('  ab  ')", "  ab"},         // ab: TRIM cuts trailing blanks only
      {"ROUND(1234.5678, -2)", "1200"},   // 1235
      {"IIF(n > 6, 1, 2)", "NULL"},       // 2: a NULL condition gives NULL
      {"LEFT(s, -1)", "abcdef"},          // no LEFT; a negative count is the whole text
      {"RIGHT(s, 10)", "abcdef"},
      {"'AB' LIKE 'ab'", "0"},            // 1: LIKE minds letter case
      {"MOD(7.5, 2)", "1.5"},             // 1: sqlite3's % works on integers
      {"CHR(n)", "NULL"},                 // a zero byte
      {"STR(3.14159, 8, 2)", "    3.14"},
      {"STR(-3.14159, 8, 2)", "   -3.14"},
      {"STR(123456, 5)", "*****"},
      {"STR(-0.001, 6, 2)", "   .00"},   // rounds to zero: no minus sign
      {"STR(42)", "        42"},
      {"STR(0.5, 8, 2)", "     .50"},
      {"STR(1.5, 2, 1)", " 1"},           // no room for the point or the decimal
      {"STR(5, 4, 3)", "5.00"},           // the decimals are cut at the width
      {"STR(12345, 10, 8)", "12345.0000"},
      {"STR(-7, 5, 3)", "-7.00"},
      {"STRVAL(1 = 1)", "True"},
      {"STRVAL(1 = 0)", "False"},
      {"STRVAL(d)", "01/01/24"},
      {"STRVAL('x')", "x"},
      {"DTOS(nd)", "NULL"},
      {"TTOC({12/31/1999 10:30:15}, 1)", "19991231103015"},
      {"TTOC({12/31/1999 00:00:00})", "12/31/99 12:00:00 AM"},
      {"CTOD('2/30/99')", "NULL"},        // not a date: the blank date, NULL with exact comparison
      {"USERNAME()", "ann"},
      {"b = 5", "1"},                     // a logical compares with a number's truth value
      {"b > 0", "1"},
      {"(1 = 1) = 5", "1"},
      {"NOT 0", "1"},
      {"SPACE(0) IS NULL", "0"},
      {"blank IS NULL", "0"},
      {"LEN(c)", "8"},
      {"'ab  ' - 'cd'", "abcd  "},        // the left's trailing blanks move to the end
      {"c - s", "ababcdef      "},
      {"c + s", "ab      abcdef"},
      // The texts the connection writes for the IFNULL and CONCAT escapes.
      {"IIF((n)IS NOT NULL,n, 7)", "7"},
      {"IIF((i5)IS NOT NULL,i5, 7)", "5"},
      {"((s)+( 'x,y'))", "abcdefx,y"},
  };
  for (const Case& entry : cases) EXPECT_EQ(run(entry.expression), entry.expected) << entry.expression;
}

TEST_F(ExpressionTest, BlankIsNullAndOlderSemantics) {
  context_.flags = kFlatExactComparison | kFlatBlankIsNull;
  EXPECT_EQ(run("blank IS NULL"), "1");
  EXPECT_EQ(run("blank"), "NULL");
  EXPECT_EQ(run("SPACE(3)"), "NULL");
  EXPECT_EQ(run("t IS NULL"), "1");
  EXPECT_EQ(run("LEN(t)"), "20");  // a NULL VARCHAR is pushed as blanks of its size
  // Without exact comparison: a NULL date is the blank date, "=" with text
  // on the right is a prefix LIKE, and CTOD's failure stays the blank date.
  context_.flags = 0;
  EXPECT_EQ(run("YEAR(nd)"), "0");
  EXPECT_EQ(run("nd IS NULL"), "0");
  EXPECT_EQ(run("s = 'abc'"), "1");
  EXPECT_EQ(run("s <> 'abc'"), "0");
  EXPECT_EQ(run("s = 'abd'"), "0");
  EXPECT_EQ(run("YEAR(CTOD('2/30/99'))"), "0");
  EXPECT_EQ(run("UPPER('\xe9t\xe9')"), "\xe9T\xe9");  // the C library's mapping: ASCII only
  context_.flags = kFlatExactComparison;
  EXPECT_EQ(run("UPPER('\xe9t\xe9')"), "\xc9T\xc9");  // the Windows code page's
  EXPECT_EQ(run("LOWER('\x8a\x9f')"), "\x9a\xff");
}

TEST_F(ExpressionTest, RuntimeErrors) {
  EXPECT_EQ(run("CHR(0)"), "error 3952");
  EXPECT_EQ(run("CHR(256)"), "error 3952");
  EXPECT_EQ(run("CHR(255.9)"), "\xff");
  EXPECT_EQ(run("STR(1, 3, 3)"), "error 3949");
  EXPECT_EQ(run("STR(1, 100000)"), "error 3946");
  EXPECT_EQ(run("LEN(STR(1E300, 1000, 600))"), "1000");
  EXPECT_EQ(run("RIGHT(STR(2.5, 700, 650), 3)"), "000");
  EXPECT_EQ(run("SPACE(70000)"), "error 3946");
  EXPECT_EQ(run("LEN(SPACE(60000))"), "60000");
  EXPECT_EQ(run("SPACE(40000) + SPACE(40000)"), "error 3946");
}

TEST_F(ExpressionTest, StackOverflowIsAnErrorNotACrash) {
  // Concatenations that nest deeply: every level keeps its left operand on
  // the stack while the right one is computed.
  std::string text = "s";
  for (int i = 0; i < 40; ++i) text = "SPACE(2000) + (" + text + ")";
  EXPECT_EQ(run(text), "error 3946");
  std::string fits = "s";
  for (int i = 0; i < 20; ++i) fits = "SPACE(2000) + (" + fits + ")";
  EXPECT_EQ(run("LEN(" + fits + ")"), "40006");
}

TEST_F(ExpressionTest, ShortCircuitSkipsUnneededOperands) {
  RowExpression expression(&context_, &row_);
  ASSERT_EQ(flatCompileText(&expression, &table_, nullptr, "1 = 0 AND (i5 = 5 OR x = 1)"), kQeSuccess);
  FlatDataValue value;
  ASSERT_EQ(evaluateToValue(&expression, &value), kQeSuccess);
  EXPECT_EQ(expression.fetches, 0);
  RowExpression between(&context_, &row_);
  ASSERT_EQ(flatCompileText(&between, &table_, nullptr, "n BETWEEN i5 AND x"), kQeSuccess);
  ASSERT_EQ(evaluateToValue(&between, &value), kQeSuccess);
  EXPECT_EQ(between.fetches, 1);
  RowExpression iif(&context_, &row_);
  ASSERT_EQ(flatCompileText(&iif, &table_, nullptr, "IIF(1 = 1, i5, x)"), kQeSuccess);
  ASSERT_EQ(evaluateToValue(&iif, &value), kQeSuccess);
  EXPECT_EQ(iif.fetches, 1);
}

TEST_F(ExpressionTest, CompileErrors) {
  const Case cases[] = {
      {"FOO(1)", "error 3920"},          {"SUBSTR(s, 50)", "error 3921"},  {"(1 + 2", "error 3922"},
      {"1 + 'a'", "error 3924"},         {"1 ~ 2", "error 3925"},          {"UPPER(1)", "error 3926"},
      {"UPPER(s, 1)", "error 3927"},     {"MOD(1)", "error 3927"},         {".X.", "error 3930"},
      {"1 +", "error 3931"},             {"i5 BETWEEN 1", "error 3932"},   {"IIF(1 = 1, 1, 'a')", "error 3933"},
      {"i5 IN 1", "error 3934"},         {"nothere + 1", "error 3903"},    {"d + d", "error 3924"},
      {"{2/30/1999}", "error 3942"},     {"LEFT('abc', 5)", "error 3921"}, {"1 2", "error 3925"},
      {"x > ALL 1", "error 3934"},
  };
  for (const Case& entry : cases) EXPECT_EQ(run(entry.expression), entry.expected) << entry.expression;
}

TEST_F(ExpressionTest, KeywordsAndNamesIgnoreLetterCase) {
  EXPECT_EQ(run("upper(S) + Lower('X')"), "ABCDEFx");
  EXPECT_EQ(run("n is null and I5 between 1 AND 7"), "1");
  EXPECT_EQ(run("i5 not in (1, 2)"), "1");
  EXPECT_EQ(run(".t. or .f."), "1");
  EXPECT_EQ(run(".Y."), "1");
  EXPECT_EQ(run("`s` like 'abc%'"), "1");
}

TEST_F(ExpressionTest, ResultTypesAndLengths) {
  const struct {
    const char* expression;
    int16_t type;
    SQLULEN length;
  } cases[] = {
      {"'ab' + 'cd'", 12, 4},    {"LEFT(s, 3)", 12, 3},       {"SUBSTR(s, 2)", 12, 19}, {"STR(x, 5)", 12, 5},
      {"DTOC(d, 11)", 12, 10},   {"DTOC(d)", 12, 8},          {"TTOC(d, 1)", 12, 14},   {"TTOC(d)", 12, 20},
      {"IIF(1 = 1, 'x', 'yy')", 12, 2}, {"IIF(1 = 1, 1, 2)", 8, 8}, {"d + 1", 91, 8},   {"d - d", 8, 8},
      {"i5 = 1", -7, 1},         {"CHR(65)", 12, 1},          {"SPACE(7)", 12, 7},      {"STRVAL(1)", 12, 25},
      {"LEN(s)", 8, 8},          {"DATE()", 91, 8},           {"TIME()", 92, 8},        {"{12/31/1999 10:00:00}", 93, 19},
  };
  for (const auto& entry : cases) {
    run(entry.expression);
    EXPECT_EQ(lastType_, entry.type) << entry.expression;
    EXPECT_EQ(lastLength_, entry.length) << entry.expression;
  }
}

TEST_F(ExpressionTest, DeepInputEndsInAnErrorNotACrash) {
  std::string chain = "1";
  for (int i = 0; i < 900; ++i) chain += "+1";
  EXPECT_EQ(run(chain), "901");
  for (int i = 0; i < 2000; ++i) chain += "+1";
  EXPECT_EQ(run(chain), "error 3946");  // nested deeper than the evaluator goes
  std::string parentheses = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(run(parentheses), "error 3922");
  std::string fine = std::string(150, '(') + "1" + std::string(150, ')');
  EXPECT_EQ(run(fine), "1");
  std::string list = "1 IN (1";
  for (int i = 0; i < 600; ++i) list += ", 2";
  EXPECT_EQ(run(list + ")"), "error 3925");  // more than 511 elements
}

TEST_F(ExpressionTest, LongTextArrivesInPiecesUpToTheCompareWidth) {
  EXPECT_EQ(run("LEN(memo)"), "512");  // the context's long-data compare width
  EXPECT_EQ(run("RIGHT(memo, 4)"), "8901");
  context_.longCompareWidth = 5000;
  EXPECT_EQ(run("LEN(memo)"), "1000");
  EXPECT_EQ(run("SUBSTR(memo, 991)"), "0123456789");
  EXPECT_EQ(run("memo LIKE '%789'"), "1");
  context_.longCompareWidth = 100;
  EXPECT_EQ(run("LEN(memo)"), "100");
}

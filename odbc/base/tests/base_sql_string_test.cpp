// The scan of statement texts and the expansion of the ODBC escape clauses.
#include <gtest/gtest.h>

#include "base_sql_string.h"
#include "convert_fixture.h"
#include "test_connection.h"

namespace {

TEST(SqlString, VerbsAndObjectKinds) {
  struct Case {
    const char* text;
    QeSqlVerb verb;
    BaseObjectKind kind;
  };
  // Verbs match in either case and opening parentheses before them are skipped, but a leading
  // semicolon means no verb. The kind comes from the word after the verb: "a" gives kObjectOther,
  // while "*" or nothing at all gives kObjectNone.
  const Case cases[] = {
      {"select * from t", kVerbSelect, kObjectNone},  {"((SELECT a FROM t))", kVerbSelect, kObjectOther},
      {"Update t set a=1", kVerbUpdate, kObjectOther}, {"DELETE FROM t", kVerbDelete, kObjectOther},
      {"insert into t values (1)", kVerbInsert, kObjectOther},
      {"CREATE TABLE t (a int)", kVerbCreate, kObjectTable}, {"drop index i", kVerbDrop, kObjectIndex},
      {"create view v as select 1", kVerbCreate, kObjectView}, {"alter synonym s", kVerbAlter, kObjectSynonym},
      {"grant all", kVerbGrant, kObjectOther},          {"revoke", kVerbRevoke, kObjectNone},
      {"call p", kVerbOther, kObjectOther},             {"", kVerbNone, kObjectNone},
      {"; select", kVerbNone, kObjectNone},
  };
  for (const Case& c : cases) {
    BaseSqlString sql(c.text);
    EXPECT_EQ(sql.getVerb(), c.verb) << c.text;
    EXPECT_EQ(sql.objectKind(), c.kind) << c.text;
  }
}

TEST(SqlString, MarkersAndClausesOutsideQuotes) {
  // Five question marks, but those in single quotes, grave accents and double quotes are not
  // markers, which leaves two.
  BaseSqlString sql("SELECT a, '?', `b?` FROM t, u WHERE a = ? AND b = \"?\" GROUP BY a HAVING count(*) > ?");
  ASSERT_EQ(sql.scanSql(), kQeSuccess);
  ASSERT_EQ(sql.markerOffsets().size(), 2u);
  EXPECT_EQ(sql.text()[sql.markerOffsets()[0]], '?');
  // Offsets count from the start of the text and point at the question mark itself, two characters
  // after the equals sign.
  EXPECT_EQ(sql.markerOffsets()[0], sql.text().find("= ?") + 2);
  EXPECT_TRUE(sql.hasGroupBy());
  EXPECT_TRUE(sql.hasHaving());
  EXPECT_TRUE(sql.hasMultipleTables());
  EXPECT_FALSE(sql.hasUnion());

  // Commas inside a function call or an IN list do not make a second table; only those between the
  // names after FROM count, as in "t, u" above.
  BaseSqlString single("SELECT f(a, b) FROM t WHERE x IN (1, 2) UNION SELECT a FROM v INTERSECT SELECT 1 FROM w");
  ASSERT_EQ(single.scanSql(), kQeSuccess);
  EXPECT_FALSE(single.hasMultipleTables());
  EXPECT_TRUE(single.hasUnion());
  EXPECT_TRUE(single.hasIntersect());
}

TEST(SqlString, ForUpdateAndCurrentOf) {
  BaseSqlString sql("SELECT a FROM t FOR UPDATE");
  ASSERT_EQ(sql.scanSql(), kQeSuccess);
  // "SELECT a FROM t" takes 15 characters and the blank is at 15, so FOR starts at 16. Stripping
  // removes that blank too, and addForUpdate puts both back.
  EXPECT_EQ(sql.forUpdatePosition(), 16u);
  sql.stripForUpdate();
  EXPECT_EQ(sql.text(), "SELECT a FROM t");
  sql.addForUpdate();
  EXPECT_EQ(sql.text(), "SELECT a FROM t FOR UPDATE");
  // A clause written after FOR UPDATE OF stays.
  BaseSqlString ordered("SELECT a FROM t FOR UPDATE OF a, b ORDER BY a DESC");
  ASSERT_EQ(ordered.scanSql(), kQeSuccess);
  ordered.stripForUpdate();
  EXPECT_EQ(ordered.text(), "SELECT a FROM t ORDER BY a DESC");

  BaseSqlString positioned("UPDATE t SET a = 1 WHERE CURRENT OF SQL_CUR01");
  ASSERT_EQ(positioned.scanSql(), kQeSuccess);
  EXPECT_EQ(positioned.currentOfCursor(), "SQL_CUR01");
  EXPECT_EQ(positioned.currentOfPosition(), positioned.text().find("CURRENT"));
  BaseSqlString quoted("UPDATE t SET a = 'WHERE CURRENT OF c'");
  ASSERT_EQ(quoted.scanSql(), kQeSuccess);
  // Position 0 means there is no such clause; a real one cannot start there because the verb comes
  // first.
  EXPECT_EQ(quoted.currentOfPosition(), 0u);
}

using Escapes = ConvertTest;

TEST_F(Escapes, ExpandedIntoTheDialect) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  // Without a connection a date or time escape becomes its bare literal and a function escape its
  // body, with nested ones expanded too. Braces inside quotes and an unknown escape such as {x}
  // pass through unchanged.
  const Case cases[] = {
      {"SELECT {d '1999-01-31'}", "SELECT '1999-01-31'"},
      {"SELECT {t '10:20:30'}, {ts '1999-01-31 10:20:30'}", "SELECT '10:20:30', '1999-01-31 10:20:30'"},
      {"{ts '1999-01-31 10:20:30.5'}", "'1999-01-31 10:20:30.5'"},
      {"SELECT {fn ucase(x)} FROM t", "SELECT ucase(x) FROM t"},
      {"SELECT {fn ucase({fn lcase(x)})}", "SELECT ucase(lcase(x))"},
      {"SELECT * FROM {oj a LEFT OUTER JOIN b ON a.x = b.x}", "SELECT * FROM a LEFT OUTER JOIN b ON a.x = b.x"},
      {"SELECT a FROM t WHERE a LIKE 'x\\_%' {escape '\\'}", "SELECT a FROM t WHERE a LIKE 'x\\_%' ESCAPE '\\'"},
      {"{call p(1, 2)}", "CALL p(1, 2)"},
      {"SELECT '{d 1}' FROM {x}", "SELECT '{d 1}' FROM {x}"},
      {"no escapes", "no escapes"},
  };
  for (const Case& c : cases) {
    std::string out;
    BaseEscapeResult result;
    EXPECT_EQ(baseExpandEscapes(c.text, out, result), kQeSuccess) << c.text;
    EXPECT_EQ(out, c.expanded) << c.text;
  }
  std::string out;
  BaseEscapeResult result;
  // The return marker is dropped from the text, so two markers go in and one comes out. The flag
  // is how the caller learns that the procedure returns a value.
  EXPECT_EQ(baseExpandEscapes("{?=call f(?)}", out, result), kQeSuccess);
  EXPECT_EQ(out, "CALL f(?)");
  EXPECT_TRUE(result.procedureWithReturn);
}

TEST_F(Escapes, BadEscapesAreRefused) {
  // In turn: a month of one digit, a point with no fraction after it, a missing closing brace, and
  // a return marker without its equals sign.
  const char* bad[] = {"SELECT {d '1999-1-31'}", "SELECT {ts '1999-01-31 10:20:30.'}", "SELECT {fn ucase(x)",
                       "{?call p}"};
  for (const char* text : bad) {
    std::string out;
    BaseEscapeResult result;
    EXPECT_EQ(baseExpandEscapes(text, out, result), kQeFailure) << text;
    EXPECT_EQ(takeState(), "42000") << text;
  }
}

}  // namespace

namespace {

// A connection that writes each escape it is asked for as
// "<kind:function:body>", and refuses kind 5.
class RecordingConnection : public TestConnection {
 public:
  RecordingConnection() : TestConnection(nullptr) {}
  // Adds to the output, which already holds the text expanded so far. The body is taken by its
  // length, as it need not end in a zero byte. The refusal reports its own error, and the
  // expansion must hand that on without adding a second.
  QeStatus expandNativeEscape(int kind, int function, const char* body, size_t length,
                              std::string* output) override {
    if (kind == 5) {
      addOdbcError(kState42000, 6022);
      return kQeFailure;
    }
    *output += "<" + std::to_string(kind) + ":" + std::to_string(function) + ":" + std::string(body, length) + ">";
    return kQeSuccess;
  }
};

TEST_F(Escapes, TheConnectionWritesItsOwnForms) {
  RecordingConnection connection;
  struct Case {
    const char* text;
    const char* expanded;
  };
  // Kind 0 is a time, 1 a date, 2 a timestamp and 3 a function, whose number follows; the others
  // carry 0. Inner escapes are written first, so the form for lcase becomes part of the body for
  // UCASE. Literals arrive without their quotes, a function's body starts at its parenthesis, and
  // {oj} is expanded without asking the connection.
  const Case cases[] = {
      {"SELECT {d '1999-01-31'}", "SELECT <1:0:1999-01-31>"},
      {"{t '10:20:30'} {ts '1999-01-31 10:20:30.123'}", "<0:0:10:20:30> <2:0:1999-01-31 10:20:30.123>"},
      {"{d 1999-01-31}", "<1:0:1999-01-31>"},
      {"SELECT {fn UCASE({fn lcase(x)})} FROM t", "SELECT <3:18:(<3:6:(x)>)> FROM t"},
      {"{fn LOCATE('a', b)} {fn ltrim (c)} {fn JULIAN_DAY(d)}", "<3:10:('a', b)> <3:8:(c)> <3:66:(d)>"},
      {"SELECT * FROM {oj a LEFT OUTER JOIN b ON a.x = b.x}", "SELECT * FROM a LEFT OUTER JOIN b ON a.x = b.x"},
      {"SELECT '{fn ucase(x)}' FROM {x}", "SELECT '{fn ucase(x)}' FROM {x}"},
  };
  for (const Case& c : cases) {
    std::string out;
    BaseEscapeResult result;
    EXPECT_EQ(baseExpandEscapes(c.text, out, result, &connection), kQeSuccess) << c.text;
    EXPECT_EQ(out, c.expanded) << c.text;
  }
}

TEST_F(Escapes, EachFaultHasItsMessage) {
  RecordingConnection connection;
  struct Case {
    const char* text;
    uint16_t message;
    const char* named;
  };
  // Dates, times and timestamps each have a message of their own. Ten fraction digits are too
  // many, though three pass in the test above. Message 6022 comes from the connection, which
  // refuses kind 5, the LIKE escape.
  const Case cases[] = {
      {"{d '1999-1-31'}", 6029, ""},           {"{d '1999-01-3x'}", 6029, ""},
      {"{t '10:20'}", 6030, ""},               {"{t '1a:20:30'}", 6030, ""},
      {"{ts '1999-01-31 10:20:30.'}", 6031, ""}, {"{ts '1999-01-31'}", 6031, ""},
      {"{ts '1999-01-31 10:20:30.1234567890'}", 6031, ""},
      {"SELECT {fn}", 6049, ""},               {"SELECT {fn foo(x)}", 6027, "foo"},
      {"a LIKE 'b' {escape '!'}", 6022, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    BaseEscapeResult result;
    EXPECT_EQ(baseExpandEscapes(c.text, out, result, &connection), kQeFailure) << c.text;
    // Exactly one error may be reported for a fault. The list is cleared at the end of each round
    // so that the next count starts from zero.
    ASSERT_EQ(list_.count(), 1u) << c.text;
    QeError* error = list_.at(0);
    EXPECT_EQ(static_cast<BaseError*>(error)->sqlState(), "42000") << c.text;
    EXPECT_EQ(error->messageNumber(), c.message) << c.text;
    // An empty name is found in every text, so this check only bites for "foo", the function that
    // the message must name.
    EXPECT_NE(error->text().find(c.named), std::string::npos) << error->text();
    list_.clear();
  }
}

}  // namespace

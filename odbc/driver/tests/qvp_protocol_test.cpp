// The data access protocol on the driver's side without a network: request
// texts and their encoding, the DDE execute text, the answer split, the raw
// reply and name-list readers, and a table read page by page and through an
// emulated index over a transport that answers from memory and records
// every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "flat_op_stream.h"
#include "qvp_raw_reply.h"
#include "qvp_request.h"
#include "qvp_table_source.h"
#include "qvp_transport.h"
#include "qvp_value_text.h"

namespace {

// As a std::string it lets replies be joined with + from plain literals, and it keeps the byte
// apart from the text after it: a hex escape takes in every hex digit that follows, so "\x0b"
// written directly before "Customers" would swallow the C.
const std::string kVt(1, '\x0b');

// The expected texts pin lower-case hex digits and the exact set of kept signs: a hyphen stays
// while an underscore becomes %5f. In the last case the bytes e9 and a0 are encoded, but 9f, 7f
// and 01 pass through unchanged.
TEST(QvpRequestTest, PercentEncodingKeepsLettersDigitsAndPeriods) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"Ab9.-,()*+!'", "Ab9.-,()*+!'"},
      {"a&b=c#d?e/f_g", "a%26b%3dc%23d%3fe%2ff%5fg"},
      {" \"$%:;<>@[\\]^`{|}~", "%20%22%24%25%3a%3b%3c%3e%40%5b%5c%5d%5e%60%7b%7c%7d%7e"},
      {"\xe9\xa0\x9f\x7f\x01", "%e9%a0\x9f\x7f\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(qvpPercentEncode(c.text), c.encoded) << c.text;
}

// The lengths decide the padding: 1, 7 and 4 bytes leave one byte over after groups of three and
// end in two equals signs, while the 6 bytes of "abc:de" fill two groups and need none.
TEST(QvpRequestTest, Base64OfCredentials) {
  EXPECT_EQ(qvpBase64(":"), "Og==");
  EXPECT_EQ(qvpBase64("user:pw"), "dXNlcjpwdw==");
  EXPECT_EQ(qvpBase64("ab:c"), "YWI6Yw==");
  EXPECT_EQ(qvpBase64("abc:de"), "YWJjOmRl");
}

TEST(QvpRequestTest, QueryArgumentsInTheirOrder) {
  QvpRequestParms request;
  request.database = "Orders & more";
  request.action = kQvpFindAll;
  request.skip = 25;
  request.maximum = 25;
  EXPECT_EQ(qvpBuildQuery(request), "-db=Orders%20%26%20more&-skip=25&-max=25&-format=-raw&-findall");
  // The same request is used on. The text expected below still has the database, but the skip of
  // 25 is gone and the action is -find again, so a find can be rebuilt without naming the database
  // anew.
  request.resetFind();
  request.layout = "L";
  // A negative maximum is written as "all" rather than as a number.
  request.maximum = -1;
  // Two finds on one field stay separate arguments, each with its -op directly before it. The
  // third operator is the bare number 42, which comes out as bw.
  request.finds = {{"Price", "10", kQvpGreaterEqual}, {"Price", "20", kQvpLessEqual}, {"Name", "A", 42}};
  // The second value picks the direction, 0 for ascend and 1 for descend. The third is the sort
  // language, and 0 leaves -sortlang out, as for Name.
  request.sorts = {{"Price", 0, 102}, {"Name", 1, 0}};
  request.recordId = "17";
  request.normalized = false;
  EXPECT_EQ(qvpBuildQuery(request),
            "-db=Orders%20%26%20more&-lay=L&-max=all&-op=gte&Price=10&-op=lte&Price=20&-op=bw&Name=A"
            "&-sortfield=Price&-sortorder=ascend&-sortlang=102&-sortfield=Name&-sortorder=descend"
            "&-recid=17&-normal=false&-format=-raw&-find");
  // With the edit action the same list of finds carries the field values: the -op arguments
  // disappear and the skip is left out even though it is set to 5.
  request.action = kQvpEdit;
  request.skip = 5;
  EXPECT_EQ(qvpBuildQuery(request).find("-skip"), std::string::npos);
  EXPECT_NE(qvpBuildQuery(request).find("&Price=10&Price=20&Name=A"), std::string::npos);
}

// The number sign ends the credentials and the colon parts user from password, so both are encoded
// inside the password; otherwise a#b:c could not be told from the separators. Without a user the
// colon goes too, and without either the request stands alone.
TEST(QvpRequestTest, DdeExecuteTextCarriesEncodedCredentials) {
  EXPECT_EQ(qvpDdeExecuteText("-dbnames", "", ""), "-dbnames");
  EXPECT_EQ(qvpDdeExecuteText("-dbnames", "", "pw"), "pw#-dbnames");
  EXPECT_EQ(qvpDdeExecuteText("-dbnames", "me", "a#b:c"), "me:a%23b%3ac#-dbnames");
}

TEST(QvpAnswerTest, SplitsHeaderBodyLengthAndCharset) {
  QvpExchange plain = qvpSplitAnswer("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n0\x0b");
  EXPECT_EQ(plain.body, "0\x0b");
  // No charset was declared, so the default is reported.
  EXPECT_EQ(plain.charset, "iso-8859-1");
  QvpExchange sized =
      qvpSplitAnswer("HTTP/1.0 200 OK\r\nContent-type: text/html; charset=windows-1252\r\nContent-length: 3\r\n\r\nabcdef");
  // The declared length of 3 cuts the six bytes after the blank line down to "abc".
  EXPECT_EQ(sized.body, "abc");
  EXPECT_EQ(sized.charset, "windows-1252");
  // Without a blank line there is no header to take off, and the whole text counts as the body.
  EXPECT_EQ(qvpSplitAnswer("no header").body, "no header");
}

TEST(QvpRawReplyTest, NameLists) {
  std::vector<std::string> names;
  // The status needs its terminator: a bare "0" is an incomplete reply and gives -12, whereas the
  // same digit followed by the separator is a valid, empty list.
  EXPECT_EQ(qvpReadNameList("0", &names), -12);
  EXPECT_EQ(qvpReadNameList("0" + kVt, &names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(qvpReadNameList("0" + kVt + "Orders" + kVt + "Customers" + kVt, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Orders", "Customers"}));
  // The status may be written in hexadecimal: 0x3d4 is 3*256 + 13*16 + 4 = 980. A status that is
  // no number gives -10, even when names follow it.
  EXPECT_EQ(qvpReadNameList("0x3d4" + kVt, &names), 980);
  EXPECT_EQ(qvpReadNameList("x" + kVt + "a" + kVt, &names), -10);
}

// A reply of three fields (text with three repetitions, number, date) and
// two records, in the plug-ins' form.
std::string sampleReply() {
  // In order: status, field count, names, repetition flags (t3 marks a field of up to three
  // repetitions), one item for each field, null flags, type letters, another letter for each
  // field, value lists each led by its length, record count, all record ids, then the values
  // record by record, and last the found and total counts. Inside a value \x0c parts the
  // repetitions and \x07 stands for an empty one.
  std::string v = kVt;
  return "0" + v + "3" + v + "Tags" + v + "Amount" + v + "Day" + v + "t3ff" + v + "0" + v + "0" + v + "0" + v +
         "ttf" + v + "cnd" + v + "eee" + v + "2" + v + "a" + v + "b" + v + "0" + v + "0" + v + "2" + v + "7" + v +
         "9" + v + "x\x0c\x07\x0cz" + v + "12.5" + v + "12/31/1999" + v + "\x07" + v + "" + v + "25:00:00" + v +
         "4" + v + "10" + v;
}

TEST(QvpRawReplyTest, ReadsEveryPart) {
  QvpRawResult result;
  qvpReadRawReply(sampleReply(), &result);
  EXPECT_EQ(result.status, 0);
  // An ASSERT, because the lines below index the fields and would read past the vector if fewer
  // had been read.
  ASSERT_EQ(result.fieldCount, 3);
  EXPECT_EQ(result.fields[0].name, "Tags");
  EXPECT_TRUE(result.fields[0].repeating);
  EXPECT_EQ(result.fields[0].maxRepetitions, 3);
  EXPECT_FALSE(result.fields[1].repeating);
  EXPECT_TRUE(result.fields[1].nullable);
  EXPECT_FALSE(result.fields[2].nullable);
  // The empty string in front makes + append characters; without it the letters would be added as
  // integers. Field 7 does not exist and reads as type i.
  EXPECT_EQ(std::string() + result.typeOf(0) + result.typeOf(1) + result.typeOf(2) + result.typeOf(7), "cndi");
  EXPECT_EQ(result.fields[0].valueList, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(result.recordCount, 2);
  EXPECT_EQ(result.recordId(1), "9");
  // The middle repetition is kept as an empty text, so the positions of the others do not shift.
  EXPECT_EQ(result.repetitions(0, 0), (std::vector<std::string>{"x", "", "z"}));
  EXPECT_EQ(result.numbers(0, 1), std::vector<double>{12.5});
  ASSERT_EQ(result.dates(0, 2).size(), 1u);
  EXPECT_EQ(result.dates(0, 2)[0].year, 1999);
  EXPECT_EQ(result.dates(0, 2)[0].month, 12);
  EXPECT_EQ(result.dates(0, 2)[0].day, 31);
  // A lone \x07 is one empty repetition, not a value without repetitions.
  EXPECT_EQ(result.repetitions(1, 0), (std::vector<std::string>{""}));
  // Field 0 holds x, an empty text and z; none reads as a number, so the list is empty and no
  // zeros are filled in.
  EXPECT_TRUE(result.numbers(0, 0).empty());
  // Found and total come from the end of the reply and need not agree with the two records it
  // delivers.
  EXPECT_EQ(result.foundCount, 4);
  EXPECT_EQ(result.totalCount, 10);
  // Record 5 is past the last one; the reader answers with an empty list.
  EXPECT_TRUE(result.repetitions(5, 0).empty());
}

TEST(QvpRawReplyTest, TimesAboveTheDayAreSkipped) {
  QvpRawResult result;
  std::string v = kVt;
  // The value is split after \x0c because the digits 23 would otherwise become part of the hex
  // escape.
  qvpReadRawReply("0" + v + "1" + v + "At" + v + "f" + v + "t" + v + "t" + v + "e" + v + "0" + v + "1" + v + "1" +
                      v + "25:00:00\x0c" + "23:59:58" + v + "1" + v + "1" + v,
                  &result);
  ASSERT_EQ(result.times(0, 0).size(), 1u);
  EXPECT_EQ(result.times(0, 0)[0].hour, 23);
  EXPECT_EQ(result.times(0, 0)[0].second, 58);
}

// The texts a value of each type may arrive as: those the driver cannot
// hold read as false (the table source then gives NULL with a warning).
TEST(QvpValueTextTest, ReadsWhatCanBeHeldAndRefusesTheRest) {
  double number = 0;
  EXPECT_TRUE(qvpReadNumberText("12.5", &number));
  EXPECT_EQ(number, 12.5);
  EXPECT_TRUE(qvpReadNumberText("-1e300", &number));
  EXPECT_EQ(number, -1e300);
  // 1e400 lies beyond the largest double, about 1.8e308. The words inf and nan need a refusal of
  // their own, since the C library's strtod accepts them.
  for (const char* text : {"1e400", "-1e400", "inf", "nan", "", ".", "abc"})
    EXPECT_FALSE(qvpReadNumberText(text, &number)) << text;
  struct DateCase {
    const char* text;
    bool ok;
    int year, month, day;
  } dates[] = {{"2/28/2021", true, 2021, 2, 28}, {"2/29/2024", true, 2024, 2, 29}, {"12/31/9999", true, 9999, 12, 31},
               {"1/1/1", true, 1, 1, 1},         {"2/30/2021", false, 0, 0, 0},            {"2/29/2100", false, 0, 0, 0},
               {"13/1/2021", false, 0, 0, 0},             {"0/1/2021", false, 0, 0, 0},             {"1/0/2021", false, 0, 0, 0},
               {"1/32/2021", false, 0, 0, 0},             {"1/1/0", false, 0, 0, 0},                {"1/1/10000", false, 0, 0, 0},
               {"1/1", false, 0, 0, 0},                   {"1/1/2021x", false, 0, 0, 0},            {"a/b/c", false, 0, 0, 0}};
  // Texts are month/day/year, with years from 1 to 9999. 2024 is a leap year, but 2100 is
  // divisible by 100 and not by 400, so its February 29 is refused. The zeros in refused rows are
  // only fillers, hence the comparison only when ok is set.
  for (const DateCase& c : dates) {
    QvpDate date{};
    EXPECT_EQ(qvpReadDateText(c.text, &date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(date.year == c.year && date.month == c.month && date.day == c.day) << c.text;
    }
  }
  struct TimeCase {
    const char* text;
    bool ok;
    int hour, minute, second;
  } times[] = {{"0:00:00", true, 0, 0, 0},       {"23:59:59", true, 23, 59, 59},   {"12:00:00 AM", true, 0, 0, 0},
               {"12:00:00 PM", true, 12, 0, 0},  {"12:30:15 am", true, 0, 30, 15}, {"1:05:09 PM", true, 13, 5, 9},
               {"11:59:59 PM", true, 23, 59, 59}, {"24:00:00", false, 0, 0, 0},             {"13:00:00 PM", false, 0, 0, 0},
               {"0:00:00 AM", false, 0, 0, 0},            {"10:60:00", false, 0, 0, 0},              {"10:00:60", false, 0, 0, 0},
               {"10:00", false, 0, 0, 0},                 {"10:00:00 XM", false, 0, 0, 0}};
  // With AM or PM the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13,
  // while 0 AM and 13 PM are refused. Without a marker the hour runs from 0 to 23.
  for (const TimeCase& c : times) {
    QvpTime time{};
    EXPECT_EQ(qvpReadTimeText(c.text, &time), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(time.hour == c.hour && time.minute == c.minute && time.second == c.second) << c.text;
    }
  }
}

TEST(QvpRawReplyTest, ShortAndDamagedRepliesKeepWhatWasRead) {
  struct Case {
    std::string body;
    int32_t status, fields, records;
  } cases[] = {
      {"972" + kVt, 972, 0, 0},
      {"0" + kVt + "0" + kVt, 0, 0, 0},
      {"", 0, 0, 0},
      // Cut inside the record values: the fields stay, the counts not read stay 0.
      {sampleReply().substr(0, sampleReply().find("12.5")), 0, 3, 2},
      // A field count far beyond the answer is not believed.
      {"0" + kVt + "99999999" + kVt + "a" + kVt, 0, 0, 0},
      {"0" + kVt + "2" + kVt + "a" + kVt + "b" + kVt + "t", 0, 2, 0},
  };
  // None of these bodies reaches its found count, so that is 0 throughout. The reply cut before
  // 12.5 still reports two records, so a record count does not prove that the values arrived.
  for (const Case& c : cases) {
    QvpRawResult result;
    qvpReadRawReply(c.body, &result);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.fieldCount, c.fields);
    EXPECT_EQ(result.recordCount, c.records);
    EXPECT_EQ(result.foundCount, 0);
  }
}

// Answers finds over an in-memory table of numbers (field "N") and names
// (field "Name"), sorted and paged as asked; records every request.
class MemoryTransport : public QvpTransport {
 public:
  explicit MemoryTransport(int records) : records_(records) {}
  QvpExchange exchange(const std::string& request, const std::string&, const std::string& password,
                       bool) override {
    // Recorded before any branch, so requests for the layout count as well; tests that index this
    // list must allow for them.
    requests.push_back(request);
    passwords.push_back(password);
    QvpExchange answer;
    std::string v = kVt;
    std::string head = "0" + v + "2" + v + "N" + v + "Name" + v + "ff" + v + "0" + v + "0" + v + "tt" + v + "nc" +
                       v + "ee" + v + "0" + v + "0" + v;
    // A layout request gets the field descriptions and a record count of 0, with nothing after it.
    if (request.find("-view") != std::string::npos) {
      answer.body = head + "0" + v;
      return answer;
    }
    // The records, numbers counting down, filtered by "-op=eq&N=", then paged.
    std::vector<int> chosen;
    // Counting down makes the unsorted order differ from the ascending one that -sortfield=N
    // gives.
    for (int i = records_; i >= 1; --i) chosen.push_back(i);
    size_t eq = request.find("-op=eq&N=");
    if (eq != std::string::npos) {
      // The 9 is the length of "-op=eq&N=", and atoi stops at the next ampersand. Other operators
      // are not looked at: a gte or lt find gets the whole table back, which leaves the dropping
      // of rows to the table source.
      int wanted = std::atoi(request.c_str() + eq + 9);
      chosen.assign(1, wanted);
      // A find that matches more than asked: the neighbour comes back too.
      chosen.push_back(wanted + 1);
    }
    if (request.find("-sortfield=N") != std::string::npos) std::sort(chosen.begin(), chosen.end());
    size_t skipAt = request.find("-skip=");
    size_t skip = skipAt == std::string::npos ? 0 : std::strtoul(request.c_str() + skipAt + 6, nullptr, 10);
    // The request must carry a numeric -max=; the word "all" would read as 0 and yield no records.
    size_t maximum = std::strtoul(request.c_str() + request.find("-max=") + 5, nullptr, 10);
    std::string body;
    size_t count = 0;
    std::string ids, values;
    // Ids and values are gathered apart because the reply lists all ids before the first value.
    // With 60 records, skip 25 and maximum 25, this takes positions 25 to 49, the numbers 35 down
    // to 11.
    for (size_t i = skip; i < chosen.size() && count < maximum; ++i, ++count) {
      ids += std::to_string(chosen[i]) + v;
      values += std::to_string(chosen[i]) + v + "name " + std::to_string(chosen[i]) + v;
    }
    // The found count is the size before paging, so it is the same on each page of one find.
    answer.body = head + std::to_string(count) + v + ids + values + std::to_string(chosen.size()) + v +
                  std::to_string(records_) + v;
    return answer;
  }
  std::vector<std::string> requests;
  std::vector<std::string> passwords;

 private:
  int records_;
};

// makeTransport must hand over a transport its caller owns. This thin one can be destroyed freely
// while the log of requests lives on in the target.
class ForwardingTransport : public QvpTransport {
 public:
  explicit ForwardingTransport(MemoryTransport* target) : target_(target) {}
  QvpExchange exchange(const std::string& request, const std::string& user, const std::string& password,
                       bool withCredentials) override {
    return target_->exchange(request, user, password, withCredentials);
  }

 private:
  // Not owned; it must outlive this object.
  MemoryTransport* target_;
};

// A data access whose every thread uses the one memory transport.
class MemoryAccess : public QvpDataAccess {
 public:
  MemoryAccess(QvpSettings settings, int records) : QvpDataAccess(std::move(settings)), transport(records) {}
  // Public so that tests can read the log. Its lists have no lock, so exchanges must not overlap.
  MemoryTransport transport;

 protected:
  std::unique_ptr<QvpTransport> makeTransport() override {
    return std::make_unique<ForwardingTransport>(&transport);
  }
};

// Counts from the current position, so rewind or seek first. An error also ends the loop and shows
// only as a count that is too small.
size_t countRows(FlatTableSource* source) {
  size_t rows = 0;
  bool end = false;
  const FlatRow* row = nullptr;
  while (source->nextRowInPlace(&row, &end) == kQeSuccess && !end) ++rows;
  return rows;
}

TEST(QvpTableSourceTest, PagesAreAskedWhileTheLastPageWasFull) {
  struct Case {
    int records;
    size_t pages;
  } cases[] = {{60, 3}, {50, 2}, {0, 1}, {25, 1}};
  for (const Case& c : cases) {
    QvpSettings settings;
    settings.password = "secret";
    MemoryAccess access(settings, c.records);
    MemoryTransport* transport = &access.transport;
    std::unique_ptr<FlatTableSource> table = access.openTable("T");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rewind(), kQeSuccess);
    EXPECT_EQ(countRows(table.get()), static_cast<size_t>(c.records));
    // One more than the pages, because a request precedes the first page, which is therefore at
    // index 1.
    ASSERT_EQ(transport->requests.size(), c.pages + 1) << c.records;
    EXPECT_EQ(transport->requests[1], "-db=T&-max=25&-format=-raw&-findall");
    if (c.pages > 1) {
      EXPECT_EQ(transport->requests[2], "-db=T&-skip=25&-max=25&-format=-raw&-findall");
    }
    for (const std::string& password : transport->passwords) EXPECT_EQ(password, "secret");
  }
}

// Flag 2 alone gives one index, but none once allAsText is set, while 15 gives two either way.
TEST(QvpTableSourceTest, EmulatedIndexesFollowTheFlags) {
  struct Case {
    uint32_t flags;
    bool allAsText;
    size_t indexes;
  } cases[] = {{15, false, 2}, {1, false, 1}, {2, false, 1}, {0, false, 0}, {15, true, 2}, {2, true, 0}};
  for (const Case& c : cases) {
    QvpSettings settings;
    settings.indexEmulationFlags = c.flags;
    settings.allAsText = c.allAsText;
    MemoryAccess access(settings, 3);
    std::unique_ptr<FlatTableSource> table = access.openTable("T");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->indexCount(), c.indexes) << c.flags << " " << c.allAsText;
    // Only an index whose first key column is SQL_DOUBLE may serve ranges; the others are limited
    // to equality.
    for (size_t i = 0; i < table->indexCount(); ++i)
      EXPECT_EQ(table->indexInfo(i)->equalityOnly, table->columns()[table->indexInfo(i)->keyFields[0]].sqlType != SQL_DOUBLE);
  }
}

FlatRowValue number(double value) {
  FlatRowValue out;
  out.isNull = false;
  out.internalType = kInternalDouble;
  // The value is stored as the raw bytes of the double in the machine's own order, not as text.
  out.bytes.assign(reinterpret_cast<const char*>(&value), sizeof value);
  return out;
}

TEST(QvpTableSourceTest, RangesBecomeFindsAndRecordsOutsideAreDropped) {
  MemoryAccess access(QvpSettings(), 60);
  MemoryTransport* transport = &access.transport;
  std::unique_ptr<FlatTableSource> opened = access.openTable("T");
  // The cast reaches buildRangeFind, which the test calls directly; opened keeps the ownership.
  auto* table = static_cast<QvpTableSource*>(opened.get());
  FlatIndexRange range;
  range.index = table->indexInfo(0);
  range.indexNumber = 0;
  range.entries.resize(1);
  range.entries[0].lower.opcode = kOpEqual;
  range.entries[0].lower.flags = kLimitSet | kLimitConstant;
  range.entries[0].lower.value = number(7);
  ASSERT_EQ(table->seekIndexRange(range), kQeSuccess);
  // The transport answers the find for 7 with the records 7 and 8, so one row and then the end
  // shows that the source checks each record against the range itself.
  bool end = false;
  const FlatRow* row = nullptr;
  ASSERT_EQ(table->nextRowInPlace(&row, &end), kQeSuccess);
  ASSERT_FALSE(end);
  EXPECT_EQ(transport->requests.back(), "-db=T&-max=25&-op=eq&N=7&-format=-raw&-find");
  // The neighbour the find also answered is not a record of the range.
  ASSERT_EQ(table->nextRowInPlace(&row, &end), kQeSuccess);
  EXPECT_TRUE(end);

  range.entries[0].lower.opcode = kOpGreaterEqual;
  range.entries[0].lower.value = number(10);
  range.entries[0].upper.opcode = kOpLess;
  range.entries[0].upper.flags = kLimitSet | kLimitConstant;
  range.entries[0].upper.value = number(20.5);
  QvpRequestParms request;
  bool exact = true;
  ASSERT_TRUE(table->buildRangeFind(range, &request, &exact));
  // Not exact means the find may answer more than the range holds. The -db= below is empty because
  // buildRangeFind leaves the database to its caller; the request sent by seekIndexRange above had
  // it.
  EXPECT_FALSE(exact);
  EXPECT_EQ(qvpBuildQuery(request),
            "-db=&-max=25&-op=gte&N=10&-op=lt&N=20.5&-sortfield=N&-sortorder=ascend&-sortlang=102&-format=-raw&-find");
  ASSERT_EQ(table->seekIndexRange(range), kQeSuccess);
  // The whole numbers from 10 to 20 lie in the range, 11 of the 60 records the transport returns.
  EXPECT_EQ(countRows(table), 11u);

  // IS NULL cannot be asked for: every record is read and checked.
  range.entries[0].lower.opcode = kOpIsNull;
  // Clears the limit of 20.5 left from the range before.
  range.entries[0].upper = FlatRangeLimit();
  // The request still holds the finds built above; the text expected next has none of them, so
  // each build has to start from an empty list.
  ASSERT_TRUE(table->buildRangeFind(range, &request, &exact));
  EXPECT_EQ(qvpBuildQuery(request),
            "-db=&-max=25&-sortfield=N&-sortorder=ascend&-sortlang=102&-format=-raw&-findall");
}

// A text with punctuation or the find language's symbols is not asked for:
// the application's word finds would answer other records (or none).
TEST(QvpTableSourceTest, TextsTheFindLanguageWouldReadOtherwiseAreScanned) {
  MemoryAccess access(QvpSettings(), 3);
  std::unique_ptr<FlatTableSource> opened = access.openTable("T");
  auto* table = static_cast<QvpTableSource*>(opened.get());
  ASSERT_EQ(table->indexCount(), 2u);
  FlatIndexRange range;
  // Index 1 is the one on Name, the text column.
  range.index = table->indexInfo(1);
  range.indexNumber = 1;
  range.entries.resize(1);
  range.entries[0].lower.opcode = kOpEqual;
  range.entries[0].lower.flags = kLimitSet | kLimitConstant;
  struct Case {
    const char* text;
    const char* query;
  } cases[] = {{"Pen Ink 2", "-db=&-max=25&-op=eq&Name=Pen%20Ink%202&-format=-raw&-find"},
               {"Caf\xe9", "-db=&-max=25&-op=eq&Name=Caf%e9&-format=-raw&-find"},
               {"Pen & Ink", "-db=&-max=25&-sortfield=Name&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"},
               {"a*b", "-db=&-max=25&-sortfield=Name&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"},
               {"@@", "-db=&-max=25&-sortfield=Name&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"},
               {"==x", "-db=&-max=25&-sortfield=Name&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"},
               {"\"x\"", "-db=&-max=25&-sortfield=Name&-sortorder=ascend&-sortlang=102&-format=-raw&-findall"}};
  for (const Case& c : cases) {
    range.entries[0].lower.value.isNull = false;
    range.entries[0].lower.value.internalType = kInternalChar;
    range.entries[0].lower.value.bytes = c.text;
    QvpRequestParms request;
    bool exact = false;
    // The build succeeds for the texts that are not asked for too. It then falls back to a sorted
    // read of all records, so true does not mean that the find narrows anything.
    ASSERT_TRUE(table->buildRangeFind(range, &request, &exact));
    EXPECT_EQ(qvpBuildQuery(request), c.query) << c.text;
  }
}

}  // namespace

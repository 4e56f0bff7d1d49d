// The grouping node: compiling group keys and aggregate calls, and reading
// the input once to build the groups with their aggregates.
#include "flat_group_by.h"

#include <cstring>
#include <map>
#include <set>

#include "base_error.h"
#include "flat_expr_compiler.h"
#include "flat_group_key_parts.h"
#include "flat_op_stream.h"
#include "flat_parse_table.h"
#include "flat_select_compiler.h"
#include "flat_sort_key.h"
#include "flat_statement_kind.h"
#include "flat_union_types.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

constexpr SQLLEN kMostSortRecord = 65536;

// Uses the same comparison as the group keys, so DISTINCT and GROUP BY agree on which values are
// equal.
struct ValueLess {
  bool operator()(const FlatRowValue& left, const FlatRowValue& right) const {
    return flatCompareRowValues(left, right) < 0;
  }
};

// The position in this list is cast to FlatAggregateFunction in aggregatePrimary, so the order
// here and the order of the enumerators must stay the same.
const char* const kFunctionNames[] = {"SUM", "MIN", "MAX", "AVG", "COUNT"};

bool isWordToken(const QeToken& token, const char* word) {
  return token.type == kTokenWord && strCompareCi(token.text, token.length, word, std::strlen(word)) == 0;
}

// The aggregate function a word names, or -1.
int functionOf(const QeToken& token) {
  for (int i = 0; i < 5; ++i)
    if (isWordToken(token, kFunctionNames[i])) return i;
  return -1;
}

// Moves the scanner past the parenthesised text whose "(" it has just
// read; false when the ")" is missing. *commas counts the commas directly
// inside.
bool skipParenthesised(QeScanner* scanner, int* commas = nullptr) {
  // Depth starts at 1 for the parenthesis already read. In "a, f(b, c))" the first comma counts,
  // the second is at depth 2 and does not, and the last ")" brings the depth to 0.
  for (int depth = 1;;) {
    QeToken token = scanner->next();
    if (token.type == kTokenEnd) return false;
    if (token.is('(')) ++depth;
    if (token.is(')') && --depth == 0) return true;
    if (token.is(',') && depth == 1 && commas != nullptr) ++*commas;
  }
}

// At a word naming an aggregate function: whether its call follows with
// one argument (MIN and MAX of several values are the scalar functions).
// The scanner then stands behind the call.
bool isAggregateCall(QeScanner* scanner) {
  // MIN(a, b) has one comma and is left to the scalar functions, while MIN(f(a, b)) has none at
  // the outer level and is an aggregate. After a false result the scanner may stand anywhere, so
  // callers that go on must set its position themselves.
  if (!scanner->next().is('(')) return false;
  int commas = 0;
  return skipParenthesised(scanner, &commas) && commas == 0;
}

QeStatus toNumber(const FlatRowValue& value, double* number) {
  // A value that already is a double is copied without a conversion. NULL does not get this far,
  // since accumulate skips it.
  if (value.internalType == kInternalDouble && value.bytes.size() == sizeof *number) {
    std::memcpy(number, value.bytes.data(), sizeof *number);
    return kQeSuccess;
  }
  SQLLEN written = 0;
  return BaseConvertNum(value.internalType, value.bytes.data(), static_cast<SQLLEN>(value.bytes.size()),
                        kInternalDouble, number, &written, 0, 0, kTruncateSilently, 0);
}

// The width of a value's sort image, as the sort that groups rows by it
// would hold it.
SQLLEN imageLength(const FlatExpression& expression, SQLULEN longSortWidth) {
  FlatColumnDesc column;
  column.sqlType = expression.resultType;
  column.precision = expression.resultLength;
  flatResolveColumnType(&column);
  return sortKeyLength(column.sqlType, column.precision, longSortWidth);
}

}  // namespace

// Gives texts that differ only in blanks or in the case of words the same form: "a+ b" and "A +b"
// both become "A + B". Group keys are matched by this form, and columns without a name of their
// own are named by it.
std::string flatNormalisedExpressionText(const std::string& text) {
  QeScanner scanner(text.c_str(), text.size());
  std::string normalised;
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    std::string part = token.copy();
    if (token.type == kTokenWord)
      for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!normalised.empty()) normalised += ' ';
    normalised += part;
  }
  return normalised;
}

// Says whether an aggregate is called at this query level, looking at tokens only and compiling
// nothing.
bool flatCallsAggregate(const std::string& text) {
  QeScanner scanner(text.c_str(), text.size());
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    if (token.is('(') && isWordToken(scanner.peek(), "SELECT")) {
      // A subquery's aggregates are its own.
      if (!skipParenthesised(&scanner)) return false;
      continue;
    }
    if (functionOf(token) < 0) continue;
    size_t after = scanner.position();
    if (isAggregateCall(&scanner)) return true;
    // Goes back to just behind the word, so that the arguments of a scalar call are searched too.
    // In MIN(a, SUM(b)) the MIN is no aggregate, but the SUM inside is still found.
    scanner.setPosition(after);
  }
  return false;
}

bool flatAggregateCallAt(const char* text, size_t position) {
  QeScanner scanner(text, std::strlen(text));
  scanner.setPosition(position);
  return functionOf(scanner.next()) >= 0 && isAggregateCall(&scanner);
}

// The running state of one group. All vectors but the key are indexed by aggregate number and must
// be given that size before accumulate runs.
struct FlatGroupBy::Group {
  FlatRow key;
  std::vector<uint32_t> counts;
  std::vector<double> sums;
  std::vector<FlatRowValue> extremes;  // MIN and MAX
  std::vector<std::set<FlatRowValue, ValueLess>> seen;  // the values a DISTINCT aggregate took
};

FlatGroupBy::FlatGroupBy(FlatResultSetPtr input, FlatOpStreamGlobalInfo* context, bool grouped)
    : input_(std::move(input)), context_(context), kind_(grouped ? kGroupTraditional : kGroupSimple) {
  // Without group keys the output row starts with the input's columns, and the aggregates follow
  // them. With keys it starts empty, and addGroupKey fills the front.
  if (!grouped) columns = input_->columns;
  firstAggregate_ = columns.size();
  visibleColumns = columns.size();
  // The scopes hold pointers to this object's own columns and current row, so the node must stay
  // at its address while expressions use them.
  inputScope.columns = &input_->columns;
  outputScope.columns = &columns;
  outputScope.current = &row_;
  outputScope.aggregates = this;
  if (grouped) outputScope.grouped = &input_->columns;
}

// Keys have to be added before any aggregate is compiled. A key is inserted in front of the
// aggregate columns, while aggregatePrimary writes fixed column numbers into its items, which a
// later insertion would shift.
QeStatus FlatGroupBy::addGroupKey(FlatParseTable* table, const std::string& text) {
  QeScanner scanner(text.c_str(), text.size());
  QeToken first = scanner.next();
  if (first.type == kTokenEnd) {
    addFlatSyntaxError(3970);
    return kQeFailure;
  }
  // Only the first token is looked at, so a text that merely begins with a number is refused as
  // well.
  if (first.type == kTokenNumber) {
    addFlatSyntaxError(3937);
    return kQeFailure;
  }
  auto key = std::make_unique<FlatStmtExpression>(context_, &inputScope);
  if (flatCompileText(key.get(), table, nullptr, text.c_str()) != kQeSuccess) return kQeFailure;
  // A key that is nothing but a parameter marker has no type to group by.
  if (key->resultType == kFlatTypeParameter) {
    addFlatSyntaxError(4001) << static_cast<int32_t>(1);
    return kQeFailure;
  }
  // A key that is a plain column keeps the column's name and table, so the
  // select list reaches it by that name; any other key is reached by its text.
  FlatColumnDesc column;
  const unsigned char* stream = key->stream();
  if (stream[2] == kOpGetField && flatColumnSource(stream) == 1 && flatColumnNumber(stream) < input_->columns.size()) {
    column = input_->columns[flatColumnNumber(stream)];
  } else {
    column.table.clear();
    column.name = flatNormalisedExpressionText(text);
  }
  // The type and length come from the compiled key in both cases, also where the column
  // description was copied from the input.
  column.sqlType = key->resultType;
  column.precision = key->resultLength;
  columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(keys_.size()), column);
  keyTexts_.push_back(flatNormalisedExpressionText(text));
  keys_.push_back(std::move(key));
  firstAggregate_ = keys_.size();
  visibleColumns = columns.size();
  return kQeSuccess;
}

// Turns a key's text into a quoted name the compiler can resolve in the output row. A key year(d)
// has the column name YEAR ( D ) and gives that name in backquotes; a column with a table gives
// both names. An empty result means that no key matches, or that a name contains a backquote and
// cannot be quoted this way.
std::string FlatGroupBy::groupKeyReference(const std::string& text) const {
  std::string normalised = flatNormalisedExpressionText(text);
  for (size_t i = 0; i < keyTexts_.size(); ++i) {
    const FlatColumnDesc& column = columns[i];
    if (keyTexts_[i] != normalised || column.name.find('`') != std::string::npos ||
        column.table.find('`') != std::string::npos)
      continue;
    if (column.table.empty()) return "`" + column.name + "`";
    return "`" + column.table + "`.`" + column.name + "`";
  }
  return "";
}

std::string FlatGroupBy::withGroupKeyReferences(const std::string& text) const {
  // The whole text is tried first, so an expression that is itself a key becomes one reference
  // before any smaller key inside it is replaced.
  std::string whole = groupKeyReference(text);
  if (!whole.empty()) return whole;
  std::vector<FlatKeyReference> keys;
  for (const std::string& key : keyTexts_) keys.push_back({key, groupKeyReference(key)});
  return flatReplaceKeyParts(text, std::move(keys));
}

// Compiles an aggregate call met in an expression over the groups. The argument becomes an
// expression over the input rows, the call gets a new output column, and only a reference to that
// column goes into the postfix code. The same call written twice gets two columns.
QeStatus FlatGroupBy::aggregatePrimary(FlatParseTable* table, const char* text, size_t* position,
                                       unsigned char* output, size_t* emitted, int16_t* type, int32_t* length) {
  *emitted = 0;
  size_t size = std::strlen(text);
  QeScanner scanner(text, size);
  scanner.setPosition(*position);
  QeToken name = scanner.next();
  int function = functionOf(name);
  // Anything else, also a call without its ")", is the compiler's.
  if (function < 0 || !isAggregateCall(&scanner)) return kQeSuccess;
  size_t after = scanner.position();
  // isAggregateCall has read past the call, so the scanner goes back behind the name to find where
  // the argument starts. For "SUM(x)" at 0 the argument starts at 4 and the call ends at 6, so 6 -
  // 1 - 4 = 1 byte is taken, without the ")".
  scanner.setPosition(name.offset + name.length);
  scanner.next();  // the "("
  size_t argumentStart = scanner.position();
  std::string argument(text + argumentStart, after - 1 - argumentStart);

  FlatAggregate aggregate;
  aggregate.function = static_cast<FlatAggregateFunction>(function);
  QeScanner words(argument.c_str(), argument.size());
  QeToken first = words.next();
  if (isWordToken(first, "DISTINCT") || isWordToken(first, "ALL")) {
    // The word is tested before the erase, which changes the text the token was read from. For the
    // same reason the scanner is made anew afterwards.
    aggregate.distinct = isWordToken(first, "DISTINCT");
    argument.erase(0, words.position());
    words = QeScanner(argument.c_str(), argument.size());
    first = words.next();
  }
  FlatColumnDesc column;
  column.name = flatNormalisedExpressionText(std::string(name.text, after - name.offset));
  // The star must be the whole argument, and only COUNT takes it; elsewhere the text goes to the
  // compiler like any other argument.
  if (aggregate.function == kAggregateCount && first.is('*') && words.next().type == kTokenEnd) {
    if (aggregate.distinct) {
      addFlatSyntaxError(3976);
      return kQeFailure;
    }
    aggregate.countStar = true;
  } else {
    // The argument is bound to the input scope, because accumulate evaluates it once for each
    // input row, before any output row exists.
    aggregate.argument = std::make_unique<FlatStmtExpression>(context_, &inputScope);
    if (flatCompileText(aggregate.argument.get(), table, nullptr, argument.c_str()) != kQeSuccess) return kQeFailure;
    int16_t argumentType = aggregate.argument->resultType;
    if (argumentType == kFlatTypeParameter) {
      addFlatSyntaxError(4001) << static_cast<int32_t>(1);
      return kQeFailure;
    }
    // SUM and AVG add up doubles, so their argument must be compatible with one. MIN, MAX and
    // COUNT take any type, and MIN and MAX pass the argument's type on to their column.
    bool numeric = aggregate.function == kAggregateSum || aggregate.function == kAggregateAvg;
    if (numeric && argumentType != kFlatTypeAny && !typesCompatible(argumentType, SQL_DOUBLE)) {
      addFlatSyntaxError(3924) << argument;
      return kQeFailure;
    }
    column.sqlType = argumentType;
    column.precision = aggregate.argument->resultLength;
    flatResolveColumnType(&column);
  }
  switch (aggregate.function) {
    case kAggregateCount:
      column.sqlType = SQL_INTEGER;
      column.precision = 10;
      break;
    case kAggregateSum:
    case kAggregateAvg:
      column.sqlType = SQL_DOUBLE;
      column.precision = 15;
      break;
    default:
      break;
  }
  // The number is taken before the column is appended and so is the index of the new column, the
  // one finish fills for this aggregate.
  auto number = static_cast<uint16_t>(columns.size());
  columns.push_back(column);
  visibleColumns = columns.size();
  aggregates_.push_back(std::move(aggregate));

  output[0] = kOpAggregateColumn;
  uint32_t source = 1;
  std::memcpy(output + 1, &source, 4);
  std::memcpy(output + 5, &number, 2);
  *emitted = 7;
  *type = column.sqlType;
  // The length reported to the compiler is 8 for dates and times and 1 for a bit. Long data counts
  // with the compare width of the context, other types with their precision.
  switch (column.sqlType) {
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATE: case SQL_TIME:
    case SQL_TIMESTAMP: *length = 8; break;
    case SQL_BIT: *length = 1; break;
    case SQL_LONGVARCHAR: case SQL_LONGVARBINARY: *length = static_cast<int32_t>(context_->longCompareWidth); break;
    default: *length = static_cast<int32_t>(column.precision); break;
  }
  *position = after;
  return kQeSuccess;
}

// Decides between one output row and one for each input row in a query without group keys. Call it
// once the aggregates and the reading expressions are compiled and before open, which acts on the
// kind.
void FlatGroupBy::settleKind(const std::vector<const FlatStmtExpression*>& readers) {
  if (kind_ == kGroupTraditional) return;
  const FlatResultSetGlobalInfo* query = inputScope.query;
  for (const FlatStmtExpression* reader : readers) {
    if (reader->stream() == nullptr) continue;
    bool rowValue = !flatWalkNodes(reader->stream(), [&](const unsigned char* node) {
      uint8_t opcode = node[2];
      // A plain column item below firstAggregate_ is a value of an input row, which a single total
      // row cannot supply. Aggregates have their own opcode and do not match here.
      if (opcode == kOpGetField && flatColumnSource(node) == 1 && flatColumnNumber(node) < firstAggregate_)
        return false;
      // A correlated subquery may depend on the row it is run for, so it also needs the input rows
      // kept. The subquery number follows the 2-byte length and the opcode, hence offset 3.
      if ((opcode == kOpSubquery || opcode == kOpExists) && query != nullptr) {
        uint16_t index;
        std::memcpy(&index, node + 3, sizeof index);
        if (index < query->subqueryCount() && query->subquery(index).isCorrelated()) return false;
      }
      return true;
    });
    if (rowValue) {
      kind_ = kGroupTwoPass;
      return;
    }
  }
}

QeStatus FlatGroupBy::checkRecordSize() const {
  // The record that sorting the input into groups would take: the keys'
  // images, then per aggregate its argument's image (a NULL flag alone for
  // a plain COUNT, nothing for COUNT(*)).
  SQLLEN length = 0;
  for (const auto& key : keys_) length += imageLength(*key, context_->longSortWidth);
  for (const FlatAggregate& aggregate : aggregates_) {
    if (aggregate.countStar) continue;
    if (aggregate.function == kAggregateCount && !aggregate.distinct)
      length += 1;
    else
      length += imageLength(*aggregate.argument, context_->longSortWidth);
  }
  // A record of exactly 65,536 bytes still passes. A key image of 40,000 and a MAX argument of
  // 30,000 make 70,000 and fail with 3951.
  if (length > kMostSortRecord) {
    addOdbcError(kStateHY000, 3951);
    return kQeFailure;
  }
  return kQeSuccess;
}

// Adds the current input row to a group; inputScope.current must point to that row. For the values
// 4, NULL and 4, COUNT(*) gives 3, COUNT(x) 2 and COUNT(DISTINCT x) 1.
QeStatus FlatGroupBy::accumulate(Group* group) {
  for (size_t i = 0; i < aggregates_.size(); ++i) {
    FlatAggregate& aggregate = aggregates_[i];
    if (aggregate.countStar) {
      ++group->counts[i];
      continue;
    }
    FlatDataValue value;
    if (evaluateToValue(aggregate.argument.get(), &value) != kQeSuccess) return kQeFailure;
    if (value.isNull()) continue;
    // The value is taken over as a row value because the next evaluation reuses the stack it may
    // point into.
    FlatRowValue taken = flatRowValueOf(value);
    // The insertion fails for a value this aggregate has already taken in this group, so a
    // duplicate changes neither the count nor the sum.
    if (aggregate.distinct && !group->seen[i].insert(taken).second) continue;
    ++group->counts[i];
    switch (aggregate.function) {
      case kAggregateSum:
      case kAggregateAvg: {
        double number = 0;
        if (toNumber(taken, &number) != kQeSuccess) return kQeFailure;
        group->sums[i] += number;
        break;
      }
      case kAggregateMin:
      case kAggregateMax: {
        FlatRowValue& extreme = group->extremes[i];
        // An extreme that is still NULL means no value was taken yet, so the first one is accepted
        // without a comparison.
        int sign = extreme.isNull ? 0 : flatCompareRowValues(taken, extreme);
        if (extreme.isNull || (aggregate.function == kAggregateMin ? sign < 0 : sign > 0)) extreme = std::move(taken);
        break;
      }
      case kAggregateCount:
        break;
    }
  }
  return kQeSuccess;
}

// Builds the output row as the key values followed by one value per aggregate. A count of 0 makes
// SUM and AVG NULL, which also avoids dividing by zero; MIN and MAX are NULL then because no
// extreme was set, and COUNT is 0.
FlatRow FlatGroupBy::finish(const Group& group) const {
  FlatRow row = group.key;
  for (size_t i = 0; i < aggregates_.size(); ++i) {
    uint32_t count = group.counts[i];
    switch (aggregates_[i].function) {
      case kAggregateCount: row.push_back(flatNumberValue(count)); break;
      case kAggregateSum: row.push_back(count == 0 ? FlatRowValue{} : flatNumberValue(group.sums[i])); break;
      case kAggregateAvg: row.push_back(count == 0 ? FlatRowValue{} : flatNumberValue(group.sums[i] / count)); break;
      default: row.push_back(group.extremes[i]); break;
    }
  }
  return row;
}

namespace {

FlatRowSorter::Compare keepOrder() {
  // All rows compare as equal, so the sorter serves as a store that can spill and hands rows back
  // in the order they were added.
  return [](const FlatRow&, const FlatRow&) { return 0; };
}

}  // namespace

QeStatus FlatGroupBy::emitGroup(const Group& group) {
  // The row has to be in row_ before HAVING is tested, because the output scope reads its columns
  // from there.
  row_ = finish(group);
  bool passes = true;
  if (having != nullptr && having->holds(&passes) != kQeSuccess) return kQeFailure;
  return passes ? output_->add(row_) : kQeSuccess;
}

// Sorts the whole input by key and then needs only one group in memory at a time. An empty input
// gives no group and no output row.
QeStatus FlatGroupBy::buildGroups() {
  // Each input row goes into the sort as its key values followed by the
  // row itself; groups are then runs of equal keys, in key order (NULL first).
  size_t keyCount = keys_.size();
  FlatRowSorter sorter(
      [keyCount](const FlatRow& left, const FlatRow& right) {
        for (size_t i = 0; i < keyCount; ++i) {
          int sign = flatCompareRowValues(left[i], right[i]);
          if (sign != 0) return sign;
        }
        return 0;
      },
      context_->spill);
  for (;;) {
    bool end = false;
    if (input_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    inputScope.current = &input_->row();
    FlatRow record;
    record.reserve(keyCount + input_->row().size());
    for (auto& expression : keys_) {
      FlatDataValue value;
      if (evaluateToValue(expression.get(), &value) != kQeSuccess) return kQeFailure;
      record.push_back(flatRowValueOf(value));
    }
    // With two keys and three input columns a record has five values. Carrying the input row along
    // lets the aggregates' arguments be evaluated after the sort.
    record.insert(record.end(), input_->row().begin(), input_->row().end());
    if (sorter.add(std::move(record)) != kQeSuccess) return kQeFailure;
  }
  if (sorter.finishAdding() != kQeSuccess) return kQeFailure;
  size_t count = aggregates_.size();
  Group group;
  bool inGroup = false;
  FlatRow record, inputRow;
  for (;;) {
    bool end = false;
    if (sorter.next(&record, &end) != kQeSuccess) return kQeFailure;
    if (end) break;
    // Before the first record there is no group, so this starts false and the loop does not read
    // the still empty key.
    bool sameGroup = inGroup;
    for (size_t i = 0; sameGroup && i < keyCount; ++i) sameGroup = flatCompareRowValues(record[i], group.key[i]) == 0;
    if (!sameGroup) {
      // A changed key means the group before it is complete, since equal keys stand next to each
      // other after the sort.
      if (inGroup && emitGroup(group) != kQeSuccess) return kQeFailure;
      group = Group{};
      group.key.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(keyCount));
      group.counts.assign(count, 0);
      group.sums.assign(count, 0.0);
      group.extremes.assign(count, FlatRowValue{});
      group.seen.resize(count);
      inGroup = true;
    }
    // Drops the key values in front, so that column numbers compiled against the input fit again.
    // The key may be left behind, as the group holds its own copy.
    inputRow.assign(std::make_move_iterator(record.begin() + static_cast<std::ptrdiff_t>(keyCount)),
                    std::make_move_iterator(record.end()));
    inputScope.current = &inputRow;
    if (accumulate(&group) != kQeSuccess) return kQeFailure;
  }
  // No record follows the last group to announce its end, so it is delivered here.
  if (inGroup && emitGroup(group) != kQeSuccess) return kQeFailure;
  return output_->finishAdding();
}

// Reads the input to its end before the first fetch. Clearing the totals and making a new store
// let the node be opened again from the start.
QeStatus FlatGroupBy::open() {
  totals_.clear();
  output_ = std::make_unique<FlatRowSorter>(keepOrder(), context_->spill);
  // Checked before the input is opened, so a query that is too wide fails without reading a row.
  if (checkRecordSize() != kQeSuccess) return kQeFailure;
  if (input_->open() != kQeSuccess) return kQeFailure;
  if (kind_ == kGroupTraditional) return buildGroups();
  size_t count = aggregates_.size();
  // Without keys all rows form one group, which exists even when no row comes. A simple aggregate
  // over an empty input therefore still delivers one row, with COUNT at 0.
  Group all;
  all.counts.assign(count, 0);
  all.sums.assign(count, 0.0);
  all.extremes.assign(count, FlatRowValue{});
  all.seen.resize(count);
  for (;;) {
    bool end = false;
    if (input_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    inputScope.current = &input_->row();
    if (accumulate(&all) != kQeSuccess) return kQeFailure;
    // A two-pass aggregate delivers the input rows again.
    if (kind_ == kGroupTwoPass && output_->add(input_->row()) != kQeSuccess) return kQeFailure;
  }
  FlatRow totals = finish(all);
  if (kind_ == kGroupSimple) {
    // The input's columns have no one value over all rows.
    FlatRow row(firstAggregate_);
    // The NULLs in front keep the column numbers right: with three input columns and two
    // aggregates the totals land at 3 and 4.
    row.insert(row.end(), totals.begin(), totals.end());
    if (output_->add(std::move(row)) != kQeSuccess) return kQeFailure;
  } else {
    // The totals are known only after the last input row, when the rows are already stored, so
    // fetch appends them to each row.
    totals_ = std::move(totals);
  }
  return output_->finishAdding();
}

QeStatus FlatGroupBy::fetch(bool* end) {
  FlatRow row;
  if (output_->next(&row, end) != kQeSuccess) return kQeFailure;
  if (*end) return kQeSuccess;
  // Only a two-pass aggregate has totals here; for the other kinds the list is empty and the
  // stored row is already complete.
  row.insert(row.end(), totals_.begin(), totals_.end());
  row_ = std::move(row);
  return kQeSuccess;
}

void FlatGroupBy::dump(std::string* out, int indent) const {
  // Indexed by kind_, so the order of the names has to follow the values of the kinds.
  static const char* const kKindNames[] = {"", "Traditional", "Simple Aggregate", "2-Pass Aggregate"};
  flatPlanLine(out, indent, std::string("Group By: ") + kKindNames[kind_]);
  for (size_t i = 0; i < keys_.size(); ++i) {
    flatPlanLine(out, indent, "Key:");
    flatPlanLine(out, indent + 5, keys_[i]->expressionLine());
  }
  for (size_t i = 0; i < aggregates_.size(); ++i)
    flatPlanLine(out, indent, "Aggregate: " + columns[firstAggregate_ + i].name);
  // Printed after keys and aggregates and before the input, which comes last and five columns
  // further in.
  if (having != nullptr) {
    flatPlanLine(out, indent, "Having:");
    flatPlanLine(out, indent + 5, having->expressionLine());
  }
  flatPlanColumns(out, indent, *this);
  input_->dump(out, indent + 5);
}

// Fetching the application's records page by page and turning them into
// the engine's rows; emulated indexes turn index ranges into finds.
#include "qvp_table_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base_error.h"
#include "base_odbc.h"
#include "flat_dates.h"
#include "flat_op_stream.h"
#include "qvp_requests.h"
#include "qvp_status.h"
#include "qvp_value_text.h"

namespace {

// Turns the application's answers into rows of the SQL engine and the engine's changes into
// entries of a change log. A rewind or seek only prepares the request; the first row read sends
// it, and further pages are fetched as the rows run out. Without unstored changes rows stream from
// the current page; with them the whole table is first read into memory, overlaid with the
// changes, filtered and sorted. Index ranges become finds that may return too much, so each record
// is tested against the range again. Changes name records by numbers from currentRecord and
// collect in a private log until finishChanges hands it over.
constexpr char kRepetitionSeparator = 0x1D;

// The letter is one the constructor has already settled, so the default case is text. The
// precision of dates and times is the length of their written form: 10 for 2021-02-28, 8 for
// 23:59:59.
FlatColumnDesc columnOf(const std::string& name, char type, uint32_t maxTextLength) {
  FlatColumnDesc column;
  column.name = name;
  switch (type) {
    case 'n': column.sqlType = SQL_DOUBLE; column.precision = 15; break;
    case 'd': column.sqlType = SQL_TYPE_DATE; column.precision = 10; break;
    case 't': column.sqlType = SQL_TYPE_TIME; column.precision = 8; break;
    case 'x': column.sqlType = SQL_LONGVARBINARY; column.precision = 2147483647; break;
    default: column.sqlType = SQL_VARCHAR; column.precision = maxTextLength; break;
  }
  return column;
}

// Dates and times are the engine's day numbers (a time is the fraction of
// its day alone, as the engine reads time constants).
FlatRowValue dayNumberValue(double day) {
  FlatRowValue out;
  out.isNull = false;
  out.internalType = kInternalDouble;
  out.bytes.assign(reinterpret_cast<const char*>(&day), sizeof day);
  return out;
}

// The application's finds match words: a text of letters, digits and spaces
// finds what it says; punctuation ("Pen & Ink" finds nothing) and the find
// language's own symbols ("*", "@", "!", "=", quotes) would find other records.
bool findsAsWritten(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    // std::isalnum is defined only for values an unsigned char can hold, so a negative char has to
    // be converted first.
    auto byte = static_cast<unsigned char>(c);
    // Bytes from 128 up pass without a closer look, which lets accented letters through in
    // whatever character set the text is in. An empty text passes too; buildRangeFind tests for
    // that case itself.
    return std::isalnum(byte) || byte == ' ' || byte >= 128;
  });
}

}  // namespace

// columns_ and types_ grow together, one entry per layout field in the layout's order. loadRecord
// reads answers by that position, so the order must not change afterwards.
QvpTableSource::QvpTableSource(QvpDataAccess* access, std::string database, const QvpRawResult& layout,
                               std::string password)
    : access_(access), database_(std::move(database)), password_(std::move(password)) {
  const QvpSettings& settings = access_->settings();
  for (const QvpRawResult::Field& field : layout.fields) {
    char type = field.type;
    // Containers keep their type even when everything is to read as text, because their value is a
    // reference that needs a request of its own.
    if (settings.allAsText && (type == 'n' || type == 'd' || type == 't')) type = 'c';
    // A field of a type the plug-in does not name reads as text.
    if (type != 'n' && type != 'd' && type != 't' && type != 'x') type = 'c';
    types_.push_back(type);
    columns_.push_back(columnOf(field.name, type, settings.maxTextLength));
    // The test uses the letter as presented, so a number field shown as text is judged, and later
    // indexed, as text.
    if (!access_->emulatesIndex(type)) continue;
    FlatIndexInfo index;
    index.name = field.name;
    // The column was pushed just above, so its number is the last one. Not every column has an
    // index, so index numbers and column numbers can differ.
    index.keyFields = {static_cast<uint16_t>(columns_.size() - 1)};
    // Numbers, dates and times come back from a sort in the engine's own key
    // order; text sorts in the application's collation.
    index.equalityOnly = type == 'c';
    indexes_.push_back(index);
  }
  request_.database = database_;
  request_.password = password_;
  request_.normalized = !settings.allAsText;
}

// Sends nothing: clearing started_ makes the next row read fetch the first page. The seeks and
// readRecord call this first and then set up their own request. delivered_ and pending_ are left
// alone, so record numbers already given out and changes already made survive a new scan.
QeStatus QvpTableSource::rewind() {
  // Fetched anew for each scan, since an earlier statement may have left changes in the
  // transaction since the last one.
  log_ = access_->changeLog(database_);
  heldReady_ = false;
  held_.clear();
  orderField_ = -1;
  range_ = nullptr;
  sorted_ = false;
  started_ = false;
  request_.resetFind();
  request_.action = kQvpFindAll;
  return kQeSuccess;
}

// The start key is not used: reading begins at the first record of the index. An unknown index
// number leaves a plain scan of all records.
QeStatus QvpTableSource::seekIndex(size_t index, const FlatRow&) {
  // The whole index in key order: all records sorted by the key field.
  rewind();
  if (index >= indexes_.size()) return kQeSuccess;
  // Remembered besides the sort below, because readThroughLog replaces the request and must order
  // the rows itself.
  orderField_ = indexes_[index].keyFields[0];
  request_.sorts.push_back({columns_[indexes_[index].keyFields[0]].name, 0, kQvpSortLanguage});
  return kQeSuccess;
}

// Writes a limit the way the find expects it: a day number in a date field becomes month/day/year
// such as 2/28/2021, and 0.75 in a time field becomes 18:00:00. NULL gives an empty text, and a
// value that is not a double is passed on as its bytes.
std::string QvpTableSource::limitText(uint16_t field, const FlatRowValue& value) const {
  if (value.isNull) return "";
  if (value.internalType != kInternalDouble || value.bytes.size() != sizeof(double)) return value.bytes;
  double number = 0;
  std::memcpy(&number, value.bytes.data(), sizeof number);
  char text[40];
  TIMESTAMP_STRUCT stamp = flatTimestampOf(number);
  switch (types_[field]) {
    case 'd': std::snprintf(text, sizeof text, "%u/%u/%d", stamp.month, stamp.day, stamp.year); break;
    case 't': std::snprintf(text, sizeof text, "%u:%02u:%02u", stamp.hour, stamp.minute, stamp.second); break;
    default: std::snprintf(text, sizeof text, "%.15g", number); break;
  }
  return text;
}

// Only the first key field and the first bounds entry shape the find. The find may therefore be
// wider than the range, and seekIndexRange keeps the range so that nextServerRow can drop the
// surplus. exact is set for an equality that can be asked for as it stands, which needs no sort.
bool QvpTableSource::buildRangeFind(const FlatIndexRange& range, QvpRequestParms* request, bool* exact) const {
  request->resetFind();
  request->action = kQvpFind;
  *exact = false;
  if (range.index == nullptr || range.index->keyFields.empty()) return false;
  uint16_t field = range.index->keyFields[0];
  const std::string& name = columns_[field].name;
  if (range.entries.empty()) {
    // The whole index: every record in key order.
    request->action = kQvpFindAll;
    request->sorts.push_back({name, 0, kQvpSortLanguage});
    return true;
  }
  // A numeric range from 10 to 20, both included, gives two conditions, at least 10 and at most
  // 20, and a sort by the field.
  const FlatIndexBoundsEntry& entry = range.entries[0];
  if (entry.lower.isSet() && (entry.lower.flags & kLimitEmpty) == 0) {
    std::string text = limitText(field, entry.lower.value);
    int op = kQvpGreaterEqual;
    switch (entry.lower.opcode) {
      case kOpGreater: op = kQvpGreater; break;
      case kOpEqual: case kOpIsNull: op = kQvpEqual; *exact = true; break;
      case kOpLike: op = kQvpBeginsWith; break;
      default: break;
    }
    // With the text emptied, an IS NULL limit always takes the branch below that reads every
    // record.
    if (entry.lower.opcode == kOpIsNull) text.clear();
    if ((text.empty() && op == kQvpEqual) || (types_[field] == 'c' && !findsAsWritten(text))) {
      // The plug-in cannot find empty fields, nor a text its find language
      // would read otherwise: every record is read and checked.
      request->action = kQvpFindAll;
      *exact = false;
    } else if (!text.empty()) {
      request->finds.push_back({name, text, op});
    }
  }
  // Once the lower limit has forced a read of all records, the upper one is not sent either; the
  // check of each record applies it.
  const bool scanning = request->action == kQvpFindAll;
  if (entry.upper.isSet() && (entry.upper.flags & kLimitEmpty) == 0 && !scanning) {
    std::string text = limitText(field, entry.upper.value);
    if (types_[field] == 'c' && !findsAsWritten(text)) {
      // The lower condition goes as well, since the request now asks for all records and the range
      // check does the narrowing.
      request->finds.clear();
      request->action = kQvpFindAll;
      *exact = false;
    } else {
      // Any limit other than a strict "less" is sent as "less or equal"; the check of each record
      // settles the rest.
      request->finds.push_back({name, text, entry.upper.opcode == kOpLess ? kQvpLess : kQvpLessEqual});
      request->action = kQvpFind;
    }
  }
  if (!*exact) request->sorts.push_back({name, 0, kQvpSortLanguage});
  return true;
}

float QvpTableSource::seekCost() const { return static_cast<float>(access_->settings().fetchChunkSize); }

QeStatus QvpTableSource::seekIndexRange(const FlatIndexRange& range) {
  rewind();
  bool exact = false;
  if (!buildRangeFind(range, &request_, &exact)) return kQeSuccess;
  request_.password = password_;
  range_ = &range;
  // Only a sorted answer in the engine's own key order lets nextServerRow stop at the first record
  // past the end. Text is sorted in the application's collation, so there the whole answer must be
  // read.
  sorted_ = !exact && !range.index->equalityOnly;
  // Left at -1 for text, so held rows are not sorted by a text key, in line with the index being
  // offered for equality only.
  if (!range.index->equalityOnly) orderField_ = range.index->keyFields[0];
  return kQeSuccess;
}

// Fetches the page that starts at request_.skip, which the caller sets beforehand, and puts the
// position on its first record.
QeStatus QvpTableSource::requestPage() {
  request_.maximum = static_cast<int32_t>(access_->settings().fetchChunkSize);
  request_.normalized = !access_->settings().allAsText;
  QvpTransport* transport = access_->transportForThread();
  if (transport == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  int32_t status = qvpRequestRecords(transport, request_, &page_);
  // A find without matches is an empty result for SQL, not an error.
  if (status == kQvpNoRecordsMatch) {
    page_.reset();
    return kQeSuccess;
  }
  if (status != 0) {
    qvpReportTableError(kQvpFetchForwardFailed, status, kStateHY000, database_);
    return kQeFailure;
  }
  // An answer of another shape than the table's cannot be read into its rows.
  if (page_.fieldCount != static_cast<int32_t>(columns_.size()) || page_.recordCount < 0 ||
      static_cast<size_t>(page_.recordCount) != page_.values.size()) {
    qvpReportTableError(kQvpFetchForwardFailed, kQvpInvalidHeader, kStateHY000, database_);
    return kQeFailure;
  }
  position_ = 0;
  // Counts the records received so far, which is also the skip of the next page: with 100 records
  // a page it goes 100, 200 and so on.
  nextSkip_ += page_.recordCount;
  return kQeSuccess;
}

QeStatus QvpTableSource::firstPage() {
  started_ = true;
  nextSkip_ = 0;
  request_.skip = 0;
  return requestPage();
}

// Copies the row, because the pointer from nextRowInPlace leads to storage that this object reuses
// or owns.
QeStatus QvpTableSource::nextRow(FlatRow* row, bool* end) {
  const FlatRow* held = nullptr;
  if (nextRowInPlace(&held, end) != kQeSuccess) return kQeFailure;
  if (!*end) *row = *held;
  return kQeSuccess;
}

QeStatus QvpTableSource::nextRowInPlace(const FlatRow** row, bool* end) {
  // Without unstored changes the rows can come straight from the pages and nothing is held.
  if (log_ == nullptr) return nextServerRow(row, end);
  if (!heldReady_ && readThroughLog() != kQeSuccess) return kQeFailure;
  *end = heldNext_ >= held_.size();
  if (*end) return kQeSuccess;
  // Set together with the row, so that recordKey and currentRecord speak of the row just
  // delivered.
  current_ = held_[heldNext_].first;
  *row = &held_[heldNext_].second;
  ++heldNext_;
  return kQeSuccess;
}

// Builds the complete result in held_ before the first row is delivered, so the memory used grows
// with the table.
QeStatus QvpTableSource::readThroughLog() {
  const FlatIndexRange* range = range_;
  // The range must not filter the stored records: a change may move a record into the range. A
  // stored 5 updated to 15 belongs to a range from 10 to 20, which shows only after the overlay.
  range_ = nullptr;
  request_.resetFind();
  request_.action = kQvpFindAll;
  started_ = false;
  held_ = log_->insertedRows(columns_.size());
  for (;;) {
    const FlatRow* row = nullptr;
    bool end = true;
    if (nextServerRow(&row, &end) != kQeSuccess) return kQeFailure;
    if (end) break;
    // A copy is needed, since the next call loads another record into the same row_.
    FlatRow seen = *row;
    // A false return leaves the record out of the result.
    if (log_->overlay(current_, &seen)) held_.emplace_back(current_, std::move(seen));
  }
  if (range != nullptr)
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&](const auto& entry) {
                                 bool keepGoing = true;
                                 return !range->checkKeySatisfiesBounds(entry.second, &keepGoing);
                               }),
                held_.end());
  if (orderField_ >= 0) {
    auto field = static_cast<size_t>(orderField_);
    // Being stable, the sort keeps rows with equal keys in the order they were gathered, the
    // inserted ones first.
    std::stable_sort(held_.begin(), held_.end(), [field](const auto& left, const auto& right) {
      return flatCompareRowValues(left.second[field], right.second[field]) < 0;
    });
  }
  range_ = range;
  heldReady_ = true;
  heldNext_ = 0;
  return kQeSuccess;
}

// Steps to the next record, fetching a page when needed, until one passes the range or the answer
// ends. row_ is overwritten by each call.
QeStatus QvpTableSource::nextServerRow(const FlatRow** row, bool* end) {
  if (!started_) {
    if (firstPage() != kQeSuccess) return kQeFailure;
  } else {
    ++position_;
  }
  for (;;) {
    auto chunk = static_cast<int32_t>(access_->settings().fetchChunkSize);
    // Another page is asked for only after a full one and while the find has more. With 100 a page
    // and 250 found the skips are 0, 100 and 200, and the last page of 50 ends the scan; with 200
    // found no third request is sent.
    if (position_ >= page_.recordCount && page_.recordCount == chunk && nextSkip_ < page_.foundCount) {
      request_.skip = nextSkip_;
      if (requestPage() != kQeSuccess) return kQeFailure;
    }
    if (position_ >= page_.recordCount) {
      *end = true;
      return kQeSuccess;
    }
    if (loadRecord(position_, &row_) != kQeSuccess) return kQeFailure;
    if (range_ != nullptr) {
      bool keepGoing = true;
      if (!range_->checkKeySatisfiesBounds(row_, &keepGoing)) {
        // In key order a record past the end ends the range; otherwise the
        // answer may hold records outside it anywhere.
        if (!keepGoing && sorted_) {
          *end = true;
          return kQeSuccess;
        }
        ++position_;
        continue;
      }
    }
    current_ = page_.recordId(position_);
    *row = &row_;
    *end = false;
    return kQeSuccess;
  }
}

QeStatus QvpTableSource::loadRecord(int32_t record, FlatRow* row) {
  // Every field starts as NULL, which also clears the previous record's values. The cases below
  // can therefore simply break off when a field is empty or unreadable.
  row->assign(columns_.size(), FlatRowValue());
  uint32_t maxText = access_->settings().maxTextLength;
  for (size_t field = 0; field < columns_.size(); ++field) {
    auto f = static_cast<int32_t>(field);
    const std::vector<std::string>& reps = page_.repetitions(record, f);
    FlatRowValue& value = (*row)[field];
    switch (types_[field]) {
      case 'n': {
        double number = 0;
        // Only the first repetition counts for numbers, dates, times and containers; text joins
        // them all.
        if (reps.empty() || reps[0].empty()) break;
        if (!qvpReadNumberText(reps[0], &number)) {
          value.unreadable = unreadableWarning(record, field, reps[0]);
          break;
        }
        value.isNull = false;
        value.internalType = kInternalDouble;
        value.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        break;
      }
      case 'd': {
        QvpDate date{};
        if (reps.empty() || reps[0].empty()) break;
        if (!qvpReadDateText(reps[0], &date)) {
          value.unreadable = unreadableWarning(record, field, reps[0]);
          break;
        }
        value = dayNumberValue(BaseDateToJulian(date.year, date.month, date.day));
        break;
      }
      case 't': {
        QvpTime time{};
        if (reps.empty() || reps[0].empty()) break;
        if (!qvpReadTimeText(reps[0], &time)) {
          value.unreadable = unreadableWarning(record, field, reps[0]);
          break;
        }
        // The seconds of the day as a fraction: 18:00:00 is 64800 / 86400 = 0.75.
        value = dayNumberValue((time.hour * 3600.0 + time.minute * 60.0 + time.second) / 86400.0);
        break;
      }
      case 'x': {
        if (reps.empty() || reps[0].empty()) break;
        // A container's text is only a reference, so each filled one costs a further request.
        // Unlike an unreadable number, a failure here fails the whole fetch.
        QvpTransport* transport = access_->transportForThread();
        std::string bytes;
        int32_t status = transport == nullptr ? kQvpOutOfMemory
                                              : qvpRequestImage(transport, database_, reps[0], password_, &bytes);
        if (status != 0) {
          qvpReportNativeError(status, kStateHY000);
          return kQeFailure;
        }
        value.isNull = false;
        value.internalType = kInternalBinary;
        value.bytes = std::move(bytes);
        break;
      }
      default: {
        std::string text;
        for (const std::string& rep : reps) {
          // Empty repetitions are left out without a separator, so "a", "" and "b" become "a" and
          // "b" with one separator between them.
          if (rep.empty()) continue;
          if (!text.empty()) text += kRepetitionSeparator;
          text += rep;
        }
        if (text.size() > maxText) text.resize(maxText);
        if (!text.empty()) {
          value.isNull = false;
          value.internalType = kInternalChar;
          value.bytes = std::move(text);
        }
        break;
      }
    }
  }
  return kQeSuccess;
}

// The row is the record's place in the answer of the find that brought it
// (from 1), the column the field's name.
std::shared_ptr<const std::string> QvpTableSource::unreadableWarning(int32_t record, size_t field,
                                                                     const std::string& text) const {
  // request_.skip still belongs to the page in hand: with a skip of 100, the record at position 4
  // is row 105.
  return std::make_shared<const std::string>("Row " + std::to_string(request_.skip + record + 1) + " (record ID " +
                                             page_.recordId(record) + "), column " + columns_[field].name +
                                             ": the value \"" + text + "\" cannot be held and reads as NULL");
}

bool QvpTableSource::recordKey(uint64_t* key) const {
  // Eighteen digits always fit into 64 bits, so the conversion below cannot overflow. An ID that
  // is empty, longer or not purely digits gives no key.
  if (current_.empty() || current_.size() > 18 ||
      !std::all_of(current_.begin(), current_.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  *key = std::stoull(current_);
  return true;
}

// Uses the same request and page as a scan and so ends any scan in progress; call rewind or a seek
// before reading rows again.
QeStatus QvpTableSource::readRecord(uint64_t key, FlatRow* row, bool* found) {
  *found = false;
  rewind();
  std::string record = std::to_string(key);
  request_.action = kQvpFind;
  request_.recordId = record;
  // Marks the request as sent, because this method fetches the page itself instead of leaving it
  // to nextServerRow.
  started_ = true;
  nextSkip_ = 0;
  request_.skip = 0;
  if (requestPage() != kQeSuccess) return kQeFailure;
  // An answer without the wanted record is reported as not found, not as a failure.
  if (page_.recordCount < 1 || page_.recordId(0) != record) return kQeSuccess;
  FlatRow values;
  if (loadRecord(0, &values) != kQeSuccess) return kQeFailure;
  if (log_ != nullptr && !log_->overlay(record, &values)) return kQeSuccess;
  *row = std::move(values);
  *found = true;
  return kQeSuccess;
}

// The number is the place of the record ID in delivered_, which updateRecord and deleteRecord look
// up later. Asking twice for one row gives two numbers for the same record.
QeStatus QvpTableSource::currentRecord(uint64_t* record) {
  *record = delivered_.size();
  delivered_.push_back(current_);
  return kQeSuccess;
}

// Checks and converts all values before the caller touches the log, so a refused value leaves the
// pending log as it was.
QeStatus QvpTableSource::toSlots(const std::vector<FlatFieldChange>& fields,
                                 std::vector<FlatFieldChange>* slots) const {
  slots->clear();
  for (const FlatFieldChange& change : fields) {
    if (change.field >= columns_.size()) {
      addOdbcError(kStateHY000);
      return kQeFailure;
    }
    char type = types_[change.field];
    FlatFieldChange slot = change;
    // A container takes its value only from the application itself.
    if (type == 'x') {
      addOdbcError(kStateHY000, 3865);
      return kQeFailure;
    }
    if (!slot.value.isNull) {
      bool number = slot.value.internalType == kInternalDouble && slot.value.bytes.size() == sizeof(double);
      if (type == 'c') {
        // A number given to a text field is written out as text first, so the length limit below
        // applies to its written form.
        if (number) slot.value.bytes = qvpSlotText('n', slot.value), slot.value.internalType = kInternalChar;
        if (slot.value.bytes.size() > access_->settings().maxTextLength)
          slot.value.bytes.resize(access_->settings().maxTextLength);
        // An empty text empties the field, as NULL does.
        if (slot.value.bytes.empty()) slot.value = FlatRowValue();
      } else if (!number) {
        addOdbcError(kState22018);
        return kQeFailure;
      }
    }
    slots->push_back(std::move(slot));
  }
  return kQeSuccess;
}

// Made at the first change and shared by the later ones, starting from a copy of the transaction's
// log so that earlier statements' changes are kept. Scans read log_, not this copy, so a statement
// does not meet its own changes while it reads.
QvpChangeLog* QvpTableSource::pendingLog() {
  if (pending_ == nullptr) {
    const QvpChangeLog* kept = access_->changeLog(database_);
    pending_ = std::make_unique<QvpChangeLog>(kept != nullptr ? *kept : QvpChangeLog());
    pending_->fieldTypes = types_;
    pending_->fieldNames.clear();
    for (const FlatColumnDesc& column : columns_) pending_->fieldNames.push_back(column.name);
  }
  return pending_.get();
}

QeStatus QvpTableSource::updateRecord(uint64_t record, const std::vector<FlatFieldChange>& fields) {
  std::vector<FlatFieldChange> slots;
  if (record >= delivered_.size()) {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }
  if (toSlots(fields, &slots) != kQeSuccess) return kQeFailure;
  pendingLog()->update(delivered_[record], slots);
  return kQeSuccess;
}

QeStatus QvpTableSource::deleteRecord(uint64_t record) {
  if (record >= delivered_.size()) {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }
  pendingLog()->remove(delivered_[record]);
  return kQeSuccess;
}

QeStatus QvpTableSource::insertRecord(const std::vector<FlatFieldChange>& fields) {
  std::vector<FlatFieldChange> slots;
  if (toSlots(fields, &slots) != kQeSuccess) return kQeFailure;
  pendingLog()->insert(slots);
  return kQeSuccess;
}

// Hands the log over only when something was changed. The reset makes the next change start from
// the transaction's log again.
QeStatus QvpTableSource::finishChanges() {
  if (pending_ != nullptr) access_->keepChanges(database_, std::move(*pending_));
  pending_.reset();
  return kQeSuccess;
}

// Row values: copying out of evaluation results and ordering them.
#include "flat_result_set.h"

#include <cstring>

#include "base_error.h"

// Copies evaluation results into row values that own their bytes, lends those bytes back to the
// evaluator, and orders row values. A number is kept as the raw bytes of a double, which the
// comparison copies out again. The rest gives table sources their default behaviour and builds the
// lines of the plan report.
FlatRowValue flatNumberValue(double number) {
  FlatRowValue result;
  result.isNull = false;
  result.internalType = kInternalDouble;
  result.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
  return result;
}

FlatRowValue flatRowValueOf(const FlatDataValue& value) {
  FlatRowValue result;
  if (value.isNull()) return result;
  result.isNull = false;
  result.internalType = value.internalType;
  if (value.internalType == kInternalBit) {
    // Logicals take part in comparisons as the numbers 0 and 1.
    return flatNumberValue(static_cast<const unsigned char*>(value.data)[0] != 0 ? 1 : 0);
  }
  result.bytes.assign(static_cast<const char*>(value.data), value.length);
  return result;
}

// The value points into the entry, so the entry must outlive it and keep its bytes unchanged
// meanwhile.
void flatBorrowRowValue(const FlatRowValue& entry, FlatDataValue* value) {
  if (entry.isNull) {
    value->setNull();
    return;
  }
  value->setValueBuffer(const_cast<char*>(entry.bytes.data()), 0);
  value->length = entry.bytes.size();
  value->internalType = entry.internalType;
}

namespace {

double numberOf(const FlatRowValue& value) {
  double number = 0;
  // The string's bytes need not be aligned for a double, hence the copy; bytes of any other size
  // count as 0.
  if (value.bytes.size() == sizeof number) std::memcpy(&number, value.bytes.data(), sizeof number);
  return number;
}

int rank(const FlatRowValue& value) {
  if (value.isNull) return 0;
  return value.internalType == kInternalDouble ? 1 : 2;
}

}  // namespace

// Ranks decide first, so the number 5 sorts before the text "1"; contents are compared only within
// one rank, and two NULLs are equal.
int flatCompareRowValues(const FlatRowValue& left, const FlatRowValue& right) {
  int leftRank = rank(left), rightRank = rank(right);
  if (leftRank != rightRank) return leftRank < rightRank ? -1 : 1;
  if (leftRank == 0) return 0;
  if (leftRank == 1) {
    double a = numberOf(left), b = numberOf(right);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  int sign = left.bytes.compare(right.bytes);
  return sign < 0 ? -1 : (sign > 0 ? 1 : 0);
}

// The next call refills the same buffer, so a caller that keeps the row must copy it.
QeStatus FlatTableSource::nextRowInPlace(const FlatRow** row, bool* end) {
  *row = &fetched_;
  return nextRow(&fetched_, end);
}

QeStatus FlatTableSource::seekIndex(size_t, const FlatRow&) {
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

void flatPlanLine(std::string* out, int indent, const std::string& text) {
  out->append(static_cast<size_t>(indent), ' ');
  out->append(text);
  out->append("\r\n");
}

void flatPlanColumns(std::string* out, int indent, const FlatResultSet& set) {
  flatPlanLine(out, indent, "ResultSetColumns:");
  for (size_t i = 0; i < set.visibleColumns && i < set.columns.size(); ++i)
    flatPlanLine(out, indent + 3, set.columns[i].name);
  flatPlanLine(out, indent, std::string(40, '-'));
}

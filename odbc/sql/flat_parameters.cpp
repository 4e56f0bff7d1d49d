// What a statement gives its queries: parameter markers and the cancel
// request. Each "?" becomes an item that reads the value bound to it for
// the execution. Markers are numbered through the
// whole statement, subqueries included; a marker takes its SQL type from
// how it is used (compared with a column, an argument of a function ...),
// and a marker whose use gives no type is refused where a type is needed.
#include <cstring>

#include "flat_op_stream.h"
#include "flat_parse_table.h"
#include "flat_select_compiler.h"
#include "flat_statement_kind.h"

QeStatus FlatResultSetGlobalInfo::parameterPrimary(const char* text, size_t* position, unsigned char* output,
                                                   size_t* emitted, int16_t* type, int32_t* length) {
  *emitted = 0;
  QeScanner scanner(text, std::strlen(text), '\'', '"', '`');
  scanner.setPosition(*position);
  QeToken token = scanner.next();
  if (!token.is('?')) return kQeSuccess;
  std::vector<int16_t>& types = statement()->parameterTypes_;
  if (types.size() >= 0xFFFF) {
    addFlatSyntaxError(3925) << "?";
    return kQeFailure;
  }
  auto index = static_cast<uint16_t>(types.size());
  types.push_back(0);
  output[0] = kOpParameter;
  std::memcpy(output + 1, &index, sizeof index);
  *emitted = 3;
  *type = kFlatTypeParameter;
  *length = 0;
  *position = scanner.position();
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::setParameterType(int16_t type, bool force) {
  if (!force && (type == kFlatTypeAny || type == kFlatTypeParameter)) {
    // Nothing tells the marker's type, as when two markers meet.
    addOdbcError(kState42S22, 3923) << "?";
    return kQeFailure;
  }
  std::vector<int16_t>& types = statement()->parameterTypes_;
  for (size_t i = types.size(); i-- > 0;) {
    if (types[i] == 0) {
      types[i] = type;
      break;
    }
  }
  return kQeSuccess;
}

void FlatResultSetGlobalInfo::setParameterValue(size_t index, const FlatRowValue& value, int16_t sqlType) {
  auto& values = statement()->parameterValues_;
  if (values.size() <= index) values.resize(index + 1);
  values[index] = {value, sqlType};
}

QeStatus FlatResultSetGlobalInfo::parameterValue(uint16_t index, FlatDataValue* value, int16_t* sqlType) {
  const auto& values = statement()->parameterValues_;
  if (index >= values.size()) {
    // Executing without a value for every marker.
    addOdbcError(kState07001);
    return kQeFailure;
  }
  flatBorrowRowValue(values[index].first, value);
  *sqlType = values[index].second;
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::checkResultParameters(const FlatResultSet& root) {
  for (size_t i = 0; i < root.visibleColumns && i < root.columns.size(); ++i) {
    if (root.columns[i].sqlType != kFlatTypeParameter) continue;
    // A marker as a result column has no type to take.
    int32_t marker = 1;
    const std::vector<int16_t>& types = statement()->parameterTypes_;
    while (static_cast<size_t>(marker) < types.size() && types[static_cast<size_t>(marker) - 1] != 0) ++marker;
    addFlatSyntaxError(4001) << marker;
    return kQeFailure;
  }
  return kQeSuccess;
}

QeStatus FlatResultSetGlobalInfo::abortTest() const {
  const FlatCancelSource* source = statement()->cancelSource_;
  if (source == nullptr || !source->cancelWanted()) return kQeSuccess;
  addOdbcError(kStateHY000, 4018);
  return kQeFailure;
}

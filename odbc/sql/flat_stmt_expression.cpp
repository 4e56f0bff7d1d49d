// Column resolution and column values for query expressions.
#include "flat_stmt_expression.h"

#include <cstdio>
#include <cstring>

#include "base_error.h"
#include "flat_op_stream.h"
#include "flat_parse_table.h"
#include "qe_text.h"

QeStatus FlatStmtExpression::parsePrimary(FlatParseTable*, const char*, size_t*, unsigned char*, size_t* emitted,
                                          int16_t*, int32_t*) {
  *emitted = 0;
  return kQeSuccess;
}

QeStatus FlatStmtExpression::resolveColumn(void*, const char* table, const char* column, unsigned char* output,
                                           size_t* emitted, int32_t* length, int16_t* type) {
  const std::vector<FlatColumnDesc>& columns = *scope_->columns;
  int found = -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (strEqualCi(columns[i].name.c_str(), column) == 0) continue;
    if (table != nullptr && strEqualCi(columns[i].table.c_str(), table) == 0) continue;
    if (found >= 0) {
      // The same name in two tables must be qualified.
      addOdbcError(kState42000, 3903) << column;
      return kQeFailure;
    }
    found = static_cast<int>(i);
  }
  if (found < 0) {
    addOdbcError(kState42000, 3903) << column;
    return kQeFailure;
  }
  output[0] = kOpGetField;
  uint32_t source = 1;
  auto field = static_cast<uint16_t>(found);
  std::memcpy(output + 1, &source, 4);
  std::memcpy(output + 5, &field, 2);
  *emitted = 7;
  *length = static_cast<int32_t>(columns[found].precision);
  *type = columns[found].sqlType;
  return kQeSuccess;
}

QeStatus FlatStmtExpression::getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType,
                                            SQLULEN* precision, int16_t* scale) {
  uint16_t field = flatColumnNumber(item);
  const FlatColumnDesc& desc = (*scope_->columns)[field];
  *sqlType = desc.sqlType;
  *precision = desc.precision;
  *scale = 0;
  const FlatRowValue& entry = (*scope_->current)[field];
  if (entry.isNull) {
    value->setNull();
    return kQeSuccess;
  }
  value->setValueBuffer(const_cast<char*>(entry.bytes.data()), 0);
  value->length = entry.bytes.size();
  value->internalType = entry.internalType;
  return kQeSuccess;
}

QeStatus FlatStmtExpression::setParameterType(int16_t, unsigned) {
  // Parameter markers are not taken by this query form.
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

QeStatus FlatStmtExpression::holds(bool* result) {
  FlatDataValue value;
  if (evaluateToValue(this, &value) != kQeSuccess) return kQeFailure;
  *result = !value.isNull() && value.internalType == kInternalBit && static_cast<const unsigned char*>(value.data)[0] != 0;
  return kQeSuccess;
}

namespace {

// The first word of the operator or function entry with this opcode.
std::string opcodeWord(uint8_t opcode) {
  for (int i = 0; i < flatOperatorCount(); ++i) {
    if (flatOperator(i).opcode != opcode) continue;
    std::string name = flatOperator(i).name;
    return name.substr(0, name.find(' '));
  }
  return flatOpcodeName(opcode);
}

}  // namespace

std::string FlatStmtExpression::expressionLine() const {
  return stream() == nullptr ? std::string() : expressionLineOf(stream());
}

std::string FlatStmtExpression::expressionLineOf(const unsigned char* top) const {
  std::string line;
  flatWalkNodes(top, [&](const unsigned char* node) {
    uint8_t opcode = node[2];
    if (opcode == kOpNumberConst) {
      double number;
      std::memcpy(&number, node + 3, sizeof number);
      char text[32];
      std::snprintf(text, sizeof text, "%.8g", number);
      line += std::string(text).substr(0, 8);
    } else if (opcode == kOpTextConst) {
      line += std::string(reinterpret_cast<const char*>(node + 3)).substr(0, 30);
    } else if (opcode == kOpGetField) {
      const FlatColumnDesc& column = (*scope_->columns)[flatColumnNumber(node)];
      line += column.table + "." + column.name;
    } else {
      line += opcodeWord(opcode);
    }
    line += ' ';
    return true;
  });
  return line;
}

// File indexes of a shared table: index key and filter expressions compiled
// in the table's own context, key parts over 8-byte floating-point keys, the
// index qualifier and the referential constraints.
#include <cmath>
#include <cstring>

#include "base_convert.h"
#include "base_error.h"
#include "flat_connection.h"
#include "flat_cursor.h"
#include "flat_expr_compiler.h"
#include "flat_op_stream.h"
#include "flat_shared_desc.h"
#include "qe_memory.h"

// --- index expressions ---------------------------------------------------

QeStatus FlatIndexExpr::parsePrimary(FlatParseTable*, const char*, size_t*, unsigned char*, size_t* emitted, int16_t*,
                                     int32_t*) {
  *emitted = 0;
  return kQeSuccess;
}

// Looks the name up in table_, so compile must have set that member before the compiler runs. An
// unknown name ends the compilation with 3903 and the name as its argument.
QeStatus FlatIndexExpr::resolveColumn(void*, const char*, const char* column, unsigned char* output, size_t* emitted,
                                      int32_t* length, int16_t* type) {
  uint16_t field = table_->findField(column);
  if (field == kFlatUnknownField) {
    addOdbcError(kState42000, 3903) << column;
    return kQeFailure;
  }
  // The item is the opcode, the 4-byte table number and the 2-byte field number, 1 + 4 + 2 = 7
  // bytes. A stored node has a 2-byte length in front, so there the opcode stands at offset 2.
  output[0] = kOpGetField;
  uint32_t source = table_->tableNumber;
  std::memcpy(output + 1, &source, 4);
  std::memcpy(output + 5, &field, 2);
  *emitted = 7;
  if (field == kFlatRowIdField) {
    *type = SQL_DECIMAL;
    *length = 10;
  } else {
    const FlatSharedField& shared = *table_->fields[field];
    *type = shared.typeInfo != nullptr ? shared.typeInfo->sqlType : SQL_VARCHAR;
    *length = static_cast<int32_t>(shared.precision);
  }
  return kQeSuccess;
}

// Reads from current_, the cursor that evaluate set last, so the hook works only during an
// evaluation.
QeStatus FlatIndexExpr::getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType,
                                       SQLULEN* precision, int16_t* scale) {
  uint16_t field = flatColumnNumber(item);
  if (field == kFlatRowIdField) {
    // The row identifier is the record handle read as an unsigned number.
    static thread_local unsigned char handle[8];
    std::memset(handle, 0, sizeof handle);
    if (current_->getRecordHandle(handle) != kQeSuccess) return kQeFailure;
    // The value is a 4-byte unsigned number; its largest, 4294967295, has ten digits, hence the
    // precision of 10. The buffer is static per thread, so its bytes outlive this call, but the
    // next row identifier read on the same thread overwrites them.
    value->setValueBuffer(handle, 0);
    value->length = 4;
    value->internalType = kInternalULong;
    *sqlType = SQL_DECIMAL;
    *precision = 10;
    *scale = 0;
    return kQeSuccess;
  }
  *sqlType = current_->getFieldSqlType(field);
  *precision = current_->getFieldPrecision(field);
  *scale = static_cast<int16_t>(current_->getFieldScale(field));
  return current_->getFieldData(field, value);
}

QeStatus FlatIndexExpr::setParameterType(int16_t, unsigned) {
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

// The stored form puts the root operator first, so looking at the first node is enough. A column
// inside a larger expression, as in AMOUNT * 2, does not count, because the multiplication is the
// root there. The row identifier does count.
bool FlatIndexExpr::isSingleColumn() const {
  const unsigned char* stream = this->stream();
  return stream != nullptr && stream[2] == kOpGetField;
}

QeStatus FlatIndexExpr::compile(FlatSharedDesc* table, const char* text) {
  // Must be set before flatCompileText, which calls back into resolveColumn for each name.
  table_ = table;
  text_ = text;
  if (flatCompileText(this, &table->connection->parseTable(), table, text) != kQeSuccess) return kQeFailure;
  // For a plain column the field's own description replaces the compiler's result, because only
  // the field knows its scale and whether it is unsigned. Other expressions get scale 0 and count
  // as signed.
  FlatSharedField* field = getSharedField();
  if (field != nullptr) {
    resultType = field->typeInfo != nullptr ? field->typeInfo->sqlType : resultType;
    resultLength = field->precision;
    resultScale = static_cast<int16_t>(field->scale);
    resultUnsigned = field->typeInfo != nullptr ? field->typeInfo->unsignedAttribute : 0;
  } else {
    resultScale = 0;
    resultUnsigned = 0;
  }
  return kQeSuccess;
}

namespace {

// The stored stream of one column item: a node of length 7 and the end byte.
unsigned char* singleColumnStream(uint32_t source, uint16_t field) {
  // Ten bytes: 2 for the node length, 7 for the item and 1 for the end byte. The length of 7
  // leaves out its own two bytes.
  auto* stream = static_cast<unsigned char*>(ramAlloc(10));
  if (stream == nullptr) return nullptr;
  flatSetNodeLength(stream, 7);
  stream[2] = kOpGetField;
  std::memcpy(stream + 3, &source, 4);
  std::memcpy(stream + 7, &field, 2);
  stream[9] = kOpEnd;
  return stream;
}

}  // namespace

// Builds the stream directly, without the parser, so a field whose name would not parse as a word
// can still be a key. A field number out of range fails without a message, unlike a failed
// allocation.
QeStatus FlatIndexExpr::compile(FlatSharedDesc* table, uint16_t field) {
  table_ = table;
  if (field >= table->fields.size()) return kQeFailure;
  unsigned char* stream = singleColumnStream(table->tableNumber, field);
  if (stream == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  setStream(stream);
  const FlatSharedField& shared = *table->fields[field];
  resultType = shared.typeInfo != nullptr ? shared.typeInfo->sqlType : SQL_VARCHAR;
  resultLength = shared.precision;
  resultScale = static_cast<int16_t>(shared.scale);
  resultUnsigned = shared.typeInfo != nullptr ? shared.typeInfo->unsignedAttribute : 0;
  return kQeSuccess;
}

QeStatus FlatIndexExpr::initRowId(FlatSharedDesc* table) {
  table_ = table;
  unsigned char* stream = singleColumnStream(table->tableNumber, kFlatRowIdField);
  if (stream == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  setStream(stream);
  resultType = SQL_DECIMAL;
  resultLength = 10;
  resultScale = 0;
  resultUnsigned = 1;
  return kQeSuccess;
}

// A plain column is read straight from the cursor, without the evaluator. The row identifier is no
// field of the record, so it takes the longer way through getColumnValue, like any real
// expression.
QeStatus FlatIndexExpr::evaluate(FlatCursor* cursor, FlatDataValue* value) {
  current_ = cursor;
  uint16_t field = isSingleColumn() ? flatColumnNumber(stream()) : kFlatUnknownField;
  if (field != kFlatUnknownField && field != kFlatRowIdField) return cursor->getFieldData(field, value);
  return evaluateToValue(this, value);
}

// Returns null for an expression and for a column number outside the field list, so a caller can
// use the result as the test for a plain field.
FlatSharedField* FlatIndexExpr::getSharedField() const {
  if (!isSingleColumn()) return nullptr;
  uint16_t field = flatColumnNumber(stream());
  return field < table_->fields.size() ? table_->fields[field].get() : nullptr;
}

std::string FlatIndexExpr::getIndexExprText() const {
  if (isSingleColumn()) {
    uint16_t field = flatColumnNumber(stream());
    if (field == kFlatRowIdField) return "ROWID";
    if (field < table_->fields.size()) return table_->fields[field]->name;
  }
  return text_;
}

bool FlatIndexExpr::refersToField(uint16_t field) const {
  if (stream() == nullptr) return false;
  // The callback returns false at the first match, which stops the walk and makes flatWalkNodes
  // return false; the negation turns that into "found".
  return !flatWalkNodes(stream(), [&](const unsigned char* node) {
    return !(node[2] == kOpGetField && flatColumnNumber(node) == field);
  });
}

// --- key parts -------------------------------------------------------------

FlatFileIndexKey::FlatFileIndexKey(FlatFileIndex* owner) : index(owner) {}

// Every key part is stored as an 8-byte double, whatever the type of its expression. A null value
// skips the conversion and gets the key 0.0, the same bytes as the number zero.
QeStatus FlatFileIndexKey::convertValueToNative(FlatDataValue* value, unsigned char* key) {
  double number = 0;
  SQLLEN written = 0;
  if (!value->isNull() && BaseConvertNum(value->internalType, value->data, static_cast<SQLLEN>(value->length),
                                         kInternalDouble, &number, &written, 8, 0, kTruncateSilently, 0) != kQeSuccess)
    return kQeFailure;
  std::memcpy(key, &number, sizeof number);
  return kQeSuccess;
}

// The keys are copied into local doubles because a part may start at any byte of a key buffer.
int16_t FlatFileIndexKey::compareNativeToNative(const unsigned char* left, const unsigned char* right) {
  double a, b;
  std::memcpy(&a, left, sizeof a);
  std::memcpy(&b, right, sizeof b);
  if (a == b) return 0;
  return a > b ? 1 : -1;  // less, or unordered
}

QeStatus FlatFileIndexKey::generateStartKey(unsigned char* key, const FlatIndexLimit* lower, const FlatIndexLimit*) {
  double start = 0.0;
  if (lower != nullptr) std::memcpy(&start, lower->key, sizeof start);
  std::memcpy(key, &start, sizeof start);
  return kQeSuccess;
}

// A negative or zero result means the key is still in the range, a positive one that the scan is
// past it. With an upper limit of 10, the key 10 gives 0, or 1 when the limit is strict. Without
// an upper limit no key is past the end.
int16_t FlatFileIndexKey::compareToEndKey(const unsigned char* key, const FlatIndexLimit*,
                                          const FlatIndexLimit* upper) {
  if (upper == nullptr) return -1;
  int16_t order = compareNativeToNative(key, upper->key);
  if (order == 0 && upper->strict) return 1;
  return order;
}

// Valid only after the expression has compiled. The part keeps describing the SQL type of its
// expression, although the stored key is a double.
void FlatFileIndexKey::takeDescription() {
  sqlType = expression->resultType;
  precision = static_cast<uint32_t>(expression->resultLength);
  scale = expression->resultScale;
  fourthAttribute = expression->resultUnsigned;
}

QeStatus FlatFileIndexKey::compile(uint16_t field) {
  // The expression uses the context of the table and so shares its evaluation stack with the
  // table's other expressions.
  expression = std::make_unique<FlatIndexExpr>(&index->table->expressionContext);
  if (expression->compile(index->table, field) != kQeSuccess) return kQeFailure;
  takeDescription();
  keyLength = 8;
  return kQeSuccess;
}

QeStatus FlatFileIndexKey::compile(const char* text) {
  expression = std::make_unique<FlatIndexExpr>(&index->table->expressionContext);
  if (expression->compile(index->table, text) != kQeSuccess) return kQeFailure;
  takeDescription();
  keyLength = 8;
  return kQeSuccess;
}

// --- indexes -----------------------------------------------------------------

unsigned FlatIndex::hasExpressionKey() const {
  for (const auto& part : keyParts) {
    auto* fileKey = dynamic_cast<const FlatFileIndexKey*>(part.get());
    // A ROWID part has no shared field either, so only its text tells it from a real expression.
    if (fileKey != nullptr && fileKey->expression && fileKey->expression->getSharedField() == nullptr &&
        fileKey->expression->getIndexExprText() != "ROWID")
      return 1;
  }
  return 0;
}

// The parts lie one after the other without gaps, so with two 8-byte parts the second starts at
// byte 8. The first part that differs decides, and later ones are not looked at.
int16_t FlatFileIndex::compareFullNativeToNative(const unsigned char* left, const unsigned char* right) {
  for (const auto& part : keyParts) {
    int16_t order = part->compareNativeToNative(left, right);
    if (order != 0) return order;
    left += part->keyLength;
    right += part->keyLength;
  }
  return 0;
}

// Takes the text before the first dot: "sales.orders" gives "sales". Without a dot, find returns
// npos and the whole identifier is taken. A short buffer gets a cut but terminated text, "sal" for
// a size of 4, and the call still succeeds; a size of 0 writes nothing.
QeStatus FlatFileIndex::getQualifier(char* buffer, size_t size, bool* isNull) {
  std::string text = table->fullIdentifier.substr(0, table->fullIdentifier.find('.'));
  if (size > 0) {
    size_t copied = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
  }
  *isNull = false;
  return kQeSuccess;
}

// The count is not known, so only the null flag is set and the caller's number stays untouched.
QeStatus FlatFileIndex::getUniqueCount(uint32_t*, bool* isNull) {
  *isNull = true;
  return kQeSuccess;
}

QeStatus FlatFileIndex::getPages(uint32_t*, bool* isNull) {
  *isNull = true;
  return kQeSuccess;
}

// Key must have room for the key lengths of all parts together. When a part fails, the parts
// before it are already written, so the buffer is not usable after a failure.
QeStatus FlatFileIndex::computeIndexKey(FlatCursor* cursor, unsigned char* key) {
  for (const auto& part : keyParts) {
    auto* fileKey = dynamic_cast<FlatFileIndexKey*>(part.get());
    FlatDataValue value;
    if (fileKey == nullptr || fileKey->expression->evaluate(cursor, &value) != kQeSuccess) return kQeFailure;
    // Each value is converted before the next part is evaluated, because a value may point into
    // the evaluation stack, which the next evaluation reuses.
    if (part->convertValueToNative(&value, key) != kQeSuccess) return kQeFailure;
    key += part->keyLength;
  }
  return kQeSuccess;
}

QeStatus FlatFileIndex::initialize(const char* indexName) {
  // Kept apart from the name, so that an index without a name differs from one whose name is
  // empty.
  hasName = indexName != nullptr;
  name = indexName != nullptr ? indexName : "";
  return kQeSuccess;
}

QeStatus FlatFileIndex::addForExpression(const char* text) {
  auto expression = std::make_unique<FlatIndexExpr>(&table->expressionContext);
  if (expression->compile(table, text) != kQeSuccess) return kQeFailure;
  // A filter has to deliver a bit, since checkRecordAgainstFilter reads its first byte as the
  // answer. The new expression reaches the filter member only after this test, so a failure leaves
  // an earlier filter in place.
  if (expression->resultType != SQL_BIT) {
    addOdbcError(kStateHY000, 4047);
    return kQeFailure;
  }
  filter = std::move(expression);
  return kQeSuccess;
}

// Stores the text only; the filter that is evaluated comes from addForExpression.
QeStatus FlatFileIndex::addForExpressionText(const char* text) {
  filterText = text != nullptr ? text : "";
  return kQeSuccess;
}

// The filter counts as well as the keys, because a change to a field it reads can move a record
// into or out of the index.
unsigned FlatFileIndex::isFieldInIndex(uint16_t field) const {
  for (const auto& part : keyParts) {
    auto* fileKey = dynamic_cast<const FlatFileIndexKey*>(part.get());
    if (fileKey != nullptr && fileKey->expression && fileKey->expression->refersToField(field)) return 1;
  }
  return filter && filter->refersToField(field) ? 1 : 0;
}

// An index without a filter takes every record. A filter that evaluates to NULL rejects the
// record, just as a false one does.
QeStatus FlatFileIndex::checkRecordAgainstFilter(FlatCursor* cursor, bool* passes) {
  *passes = true;
  if (!filter) return kQeSuccess;
  FlatDataValue value;
  if (filter->evaluate(cursor, &value) != kQeSuccess) return kQeFailure;
  *passes = !value.isNull() && value.length > 0 && static_cast<const unsigned char*>(value.data)[0] != 0;
  return kQeSuccess;
}

int16_t fileIndexCompare(FlatFileIndex* index, const unsigned char* left, const unsigned char* right) {
  return index->compareFullNativeToNative(left, right);
}

QeStatus FlatReferentialIntegrity::initialize(const char* constraint, const char* otherTable, const char* key,
                                              uint16_t count, bool referencedSide, bool cascadeUpdates,
                                              bool cascadeDeletes) {
  constraintName = constraint != nullptr ? constraint : "";
  otherTableName = otherTable != nullptr ? otherTable : "";
  keyName = key != nullptr ? key : "";
  columnCount = count;
  // The column numbers on both sides start as zeros, one for each of the count columns.
  columns.assign(count, 0);
  otherColumns.assign(count, 0);
  flags = static_cast<uint16_t>((referencedSide ? kConstraintReferencedSide : 0) |
                                (cascadeUpdates ? kConstraintCascadeUpdates : 0) |
                                (cascadeDeletes ? kConstraintCascadeDeletes : 0));
  return kQeSuccess;
}

// The result description of a statement: SQLNumResultCols, SQLDescribeCol
// and SQLColAttribute, read from the implementation row descriptor that the
// engine filled when it compiled the statement.
#include "base_statement.h"

// Shared entry check of SQLDescribeCol and SQLColAttribute. A null return means the diagnostic is
// already posted, so the caller only has to exit with SQL_ERROR. Valid numbers run from 1 to
// numResultCols_: column 0 is refused even when bookmarks are on, and a statement without result
// columns refuses every number. The pointer leads into ird_, so the caller must not free it.
BaseDescRecord* BaseStatement::describedColumn(SQLUSMALLINT column) {
  if (state_ == STMT_ALLOCATED) {
    addOdbcError(kStateHY010);
    return nullptr;
  }
  if (column == 0 || column > numResultCols_) {
    addOdbcError(kState07009);
    return nullptr;
  }
  return &ird_->record(column);
}

SQLRETURN BaseStatement::SQLNumResultCols(SQLSMALLINT* count) {
  standardEntrance(SQL_API_SQLNUMRESULTCOLS);
  if (state_ == STMT_ALLOCATED) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  // A statement that returns no rows succeeds with 0 here, which is how an application tells it
  // from a query.
  if (count != nullptr) *count = static_cast<SQLSMALLINT>(numResultCols_);
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseStatement::SQLDescribeColA(SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT bufferLength,
                                         SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                         SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  standardEntrance(SQL_API_SQLDESCRIBECOL);
  BaseDescRecord* record = describedColumn(column);
  if (record == nullptr) return standardExit(SQL_ERROR);
  baseOutString(record->name, name, bufferLength, nameLength);
  // Each output is optional: a null pointer means the application does not want that value.
  if (sqlType != nullptr) *sqlType = record->conciseType;
  if (columnSize != nullptr) *columnSize = record->length;
  if (decimalDigits != nullptr) *decimalDigits = record->scale;
  if (nullable != nullptr) *nullable = record->nullable;
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseStatement::SQLColAttributeA(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                          SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number) {
  standardEntrance(SQL_API_SQLCOLATTRIBUTE);
  // The count belongs to the whole statement, so it is answered before the column number is looked
  // at. It therefore works with column 0 and for a statement without result columns, where
  // describedColumn would fail.
  if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
    if (state_ == STMT_ALLOCATED) {
      addOdbcError(kStateHY010);
      return standardExit(SQL_ERROR);
    }
    if (number != nullptr) *number = numResultCols_;
    return standardExit(SQL_SUCCESS);
  }
  BaseDescRecord* record = describedColumn(column);
  if (record == nullptr) return standardExit(SQL_ERROR);
  // Text fields leave the method through this lambda, exit call included, and never write *number.
  // Numeric fields set value and break, to be stored after the switch.
  auto answerText = [&](const std::string& value) {
    baseOutString(value, text, bufferLength, textLength);
    return standardExit(SQL_SUCCESS);
  };
  SQLLEN value = 0;
  switch (field) {
    case SQL_DESC_NAME: case SQL_DESC_LABEL: return answerText(record->name);
    case SQL_DESC_BASE_COLUMN_NAME: return answerText(record->baseColumnName);
    case SQL_DESC_TABLE_NAME: case SQL_DESC_BASE_TABLE_NAME: return answerText(record->tableName);
    case SQL_DESC_TYPE_NAME: case SQL_DESC_LOCAL_TYPE_NAME: return answerText(record->typeName);
    // These fields have no source in the descriptor record, so they succeed with an empty text
    // instead of failing as unknown fields.
    case SQL_DESC_SCHEMA_NAME: case SQL_DESC_CATALOG_NAME: case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX: return answerText(std::string());
    case SQL_DESC_CONCISE_TYPE: value = record->conciseType; break;
    case SQL_DESC_TYPE: value = baseVerboseType(record->conciseType); break;
    case SQL_DESC_LENGTH: case SQL_COLUMN_LENGTH: case SQL_DESC_OCTET_LENGTH:
      value = static_cast<SQLLEN>(record->length);
      break;
    case SQL_COLUMN_PRECISION: case SQL_DESC_PRECISION:
      // A precision of 0 counts as not set and the length stands in for it: precision 0 with
      // length 20 answers 20, precision 10 with length 20 answers 10.
      value = record->precision != 0 ? record->precision : static_cast<SQLLEN>(record->length);
      break;
    case SQL_COLUMN_SCALE: case SQL_DESC_SCALE: value = record->scale; break;
    case SQL_DESC_DISPLAY_SIZE: value = baseDisplaySize(*record); break;
    case SQL_DESC_NULLABLE: case SQL_COLUMN_NULLABLE: value = record->nullable; break;
    case SQL_DESC_UNSIGNED: value = record->isUnsigned ? SQL_TRUE : SQL_FALSE; break;
    case SQL_DESC_UPDATABLE: value = record->updatable; break;
    case SQL_DESC_SEARCHABLE: value = record->searchable; break;
    case SQL_DESC_UNNAMED: value = record->name.empty() ? SQL_UNNAMED : SQL_NAMED; break;
    case SQL_DESC_AUTO_UNIQUE_VALUE: case SQL_DESC_CASE_SENSITIVE: case SQL_DESC_FIXED_PREC_SCALE: value = 0; break;
    // The radix is 10 for the four types listed; all others, character types among them, answer 0.
    case SQL_DESC_NUM_PREC_RADIX:
      value = record->conciseType == SQL_INTEGER || record->conciseType == SQL_DOUBLE ||
                      record->conciseType == SQL_SMALLINT || record->conciseType == SQL_DECIMAL
                  ? 10
                  : 0;
      break;
    // An unknown field fails before the store below, so the application's number stays untouched.
    default:
      addOdbcError(kStateHY091);
      return standardExit(SQL_ERROR);
  }
  if (number != nullptr) *number = value;
  return standardExit(SQL_SUCCESS);
}

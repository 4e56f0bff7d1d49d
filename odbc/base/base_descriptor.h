// Descriptors: the application row and parameter descriptors (ARD, APD) that
// hold the application's bindings, and the implementation row and parameter
// descriptors (IRD, IPD) that describe result columns and parameters. Every
// statement builds one of each; the application may allocate its own
// application descriptors and set them as a statement's ARD or APD. Record 0
// is the bookmark record; the header fields hold the array size, the bind
// type and offset and the status and rows-processed pointers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base_error.h"
#include "base_odbc.h"
#include "qe_status.h"

class BaseLogonConnection;
class BaseStatement;

enum BaseDescriptorKind : uint32_t {
  kDescAutomatic = 0x1,       // built by a statement, freed with it
  kDescImplementation = 0x2,  // IRD or IPD
  kDescRowImplementation = 0x4,
  kDescParameter = 0x8,       // APD
};

struct BaseDescRecord {
  // Application records.
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLPOINTER dataPointer = nullptr;
  SQLLEN* octetLengthPointer = nullptr;
  SQLLEN* indicatorPointer = nullptr;
  SQLLEN octetLength = 0;
  bool bindingChanged = false;
  // Both kinds: the concise type (the SQL type in implementation records).
  SQLSMALLINT conciseType = SQL_C_DEFAULT;
  SQLSMALLINT intervalCode = 0;
  SQLINTEGER intervalPrecision = 0;
  SQLULEN length = 0;
  SQLSMALLINT precision = 0;
  SQLSMALLINT scale = 0;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
  bool isUnsigned = false;
  // Implementation row records.
  std::string name;
  std::string baseColumnName;
  std::string tableName;
  std::string typeName;
  SQLSMALLINT updatable = SQL_ATTR_READONLY;
  SQLSMALLINT searchable = SQL_PRED_SEARCHABLE;
  SQLSMALLINT parameterType = SQL_PARAM_INPUT;
};

class BaseDescriptor {
 public:
  BaseDescriptor(BaseLogonConnection* connection, uint32_t kind);
  ~BaseDescriptor();
  BaseDescriptor(const BaseDescriptor&) = delete;
  BaseDescriptor& operator=(const BaseDescriptor&) = delete;

  SQLRETURN SQLGetDescFieldA(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength,
                             SQLINTEGER* stringLength);
  SQLRETURN SQLSetDescFieldA(SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER length);
  SQLRETURN SQLGetDescRecA(SQLSMALLINT record, SQLCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                           SQLSMALLINT* type, SQLSMALLINT* subType, SQLLEN* length, SQLSMALLINT* precision,
                           SQLSMALLINT* scale, SQLSMALLINT* nullable);
  SQLRETURN SQLSetDescRec(SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                          SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data, SQLLEN* stringLength,
                          SQLLEN* indicator);
  // Copies `source` into this descriptor; an IRD cannot be the target.
  SQLRETURN SQLCopyDesc(BaseDescriptor& source);
  SQLRETURN SQLFreeDesc();

  bool hasKind(uint32_t kind) const { return (kind_ & kind) != 0; }
  bool isApplication() const { return !hasKind(kDescImplementation); }
  BaseErrorList& errorList() { return errors_; }
  BaseLogonConnection* connection() const { return connection_; }

  // Records, record 0 included; `setCount` keeps records 0 to `last`.
  size_t recordCount() const { return records_.size(); }
  BaseDescRecord& record(size_t number) { return records_[number]; }
  void setCount(size_t last) { records_.resize(last + 1); }
  // Grows to hold `number` and returns that record.
  BaseDescRecord& recordAt(size_t number);
  // Number of the highest record with a data pointer, record 0 not counted.
  size_t highestBoundRecord() const;

  // Header fields.
  SQLULEN arraySize = 1;
  SQLLEN* bindOffsetPointer = nullptr;
  SQLULEN bindType = SQL_BIND_BY_COLUMN;
  SQLUSMALLINT* arrayStatusPointer = nullptr;
  SQLULEN* rowsProcessedPointer = nullptr;
  BaseStatement* describedStatement = nullptr;  // IRD: the statement it describes

  // The statements that checked their bindings against this descriptor;
  // any change to the descriptor empties the set.
  bool isBindingValidatedFor(const BaseStatement* statement) const;
  void addValidatedStatement(const BaseStatement* statement) { validated_.push_back(statement); }
  void bindingsChanged() { validated_.clear(); }
  void forgetStatement(const BaseStatement* statement);

 private:
  SQLRETURN exitCall(SQLRETURN code);

  BaseLogonConnection* connection_;
  uint32_t kind_;
  BaseErrorList errors_;
  std::vector<BaseDescRecord> records_;
  std::vector<const BaseStatement*> validated_;
};

// The ODBC 3 verbose type of a concise type: dates 9, intervals 10.
SQLSMALLINT baseVerboseType(SQLSMALLINT conciseType);
// The date/interval code of a concise type (date 1, time 2, timestamp 3,
// intervals 1 to 13), 0 for the others.
SQLSMALLINT baseIntervalCode(SQLSMALLINT conciseType);
// Display size, and the size of the fixed-size C types (0 for the others).
SQLLEN baseDisplaySize(const BaseDescRecord& record);
SQLLEN baseFixedCTypeSize(SQLSMALLINT cType);

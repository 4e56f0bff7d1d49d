// Compiled expressions and their evaluation context.
//
// FlatOpStreamGlobalInfo is shared by all expressions of one query (or one
// open table): it owns the evaluation stack and carries the flags that choose
// the comparison semantics. FlatExpression holds one operator stream and
// reaches everything outside it (columns, parameters, subqueries) through its
// virtual hooks, so the same compiler and evaluator serve statements, index
// keys and tests.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base_odbc.h"
#include "flat_data_value.h"
#include "qe_object.h"
#include "qe_status.h"
#include "flat_spill_settings.h"

class FlatParseTable;
class FlatSubqueryVisitor;
struct FnParseEntry;

enum FlatContextFlags : uint32_t {
  kFlatInternationalSort = 0x1,
  kFlatExactComparison = 0x2,  // clear: the older desktop-database semantics
  kFlatBlankIsNull = 0x4,
};

constexpr size_t kFlatStackStep = 512;
constexpr size_t kFlatStackMost = 65024;

class FlatOpStreamGlobalInfo : public QeObject {
 public:
  FlatOpStreamGlobalInfo() = default;
  ~FlatOpStreamGlobalInfo() override;
  FlatOpStreamGlobalInfo(const FlatOpStreamGlobalInfo&) = delete;
  FlatOpStreamGlobalInfo& operator=(const FlatOpStreamGlobalInfo&) = delete;

  // Allocates the first 512 bytes; later calls do nothing.
  QeStatus createStack();
  // Grows the stack in steps of 512 bytes so that the bytes needed fit above
  // the top; fails beyond 65,024 bytes or without memory (no message).
  QeStatus resizeStack(size_t bytesNeeded);
  // Copies the bytes (or only reserves room when bytes is null) onto the top;
  // a stack that cannot grow reports 3946.
  QeStatus push(const void* bytes, size_t length);

  size_t stackSize() const { return stackSize_; }
  size_t top() const { return top_; }
  void setTop(size_t top) { top_ = top; }
  unsigned char* at(size_t offset) { return stackBase_ + offset; }

  uint32_t flags = 0;
  uint32_t longCompareWidth = 512;
  uint32_t longSortWidth = 512;
  FlatSpillSettings spill;

 private:
  unsigned char* stackBase_ = nullptr;
  size_t stackSize_ = 0;
  size_t top_ = 0;
};

enum FlatExpressionFlags : uint32_t {
  kFlatDeliverAsIs = 0x1,  // all-blank text and the blank date stay values
};

class FlatExpression : public QeObject {
 public:
  explicit FlatExpression(FlatOpStreamGlobalInfo* context) : context_(context) {}
  ~FlatExpression() override;
  FlatExpression(const FlatExpression&) = delete;
  FlatExpression& operator=(const FlatExpression&) = delete;

  // May compile the token at the text position as a primary; an emitted
  // length of 0 leaves the token to the compiler.
  virtual QeStatus parsePrimary(FlatParseTable* table, const char* text, size_t* position, unsigned char* output,
                                size_t* emitted, int16_t* type, int32_t* length) = 0;
  virtual const FnParseEntry* findFunction(const char* name, size_t nameLength);
  // Looks up the binary operator at the text position (entries 3 to 36);
  // found is -1 when none matches.
  virtual QeStatus findOperator(FlatParseTable* table, const char* text, size_t* position, int* found);
  // Emits a column item for the name (table null when not given).
  virtual QeStatus resolveColumn(void* statementContext, const char* table, const char* column,
                                 unsigned char* output, size_t* emitted, int32_t* length, int16_t* type) = 0;
  // Fetches the current value of a column item (7 or 50).
  virtual QeStatus getColumnValue(const unsigned char* item, FlatDataValue* value, int16_t* sqlType,
                                  SQLULEN* precision, int16_t* scale) = 0;
  virtual QeStatus setParameterType(int16_t type, unsigned flag) = 0;
  // 1 when UPPER and LOWER use the Windows code page's case mapping.
  virtual unsigned isDoubleByteText();
  // The connection's user name for the USERNAME function.
  virtual const char* userName() { return ""; }
  // Subqueries (opcodes 51 and 54), answered by the statement that compiled
  // them: whether subquery `index` has a row; how many rows it delivers (a
  // subquery whose rows depend on the outer row runs again for each call);
  // and the value of its single column in one of the rows counted last.
  // Without a statement behind the expression they fail with HYC00.
  virtual QeStatus subqueryHasRows(uint16_t index, bool* hasRows);
  virtual QeStatus subqueryRowCount(uint16_t index, size_t* count);
  virtual QeStatus subqueryValue(uint16_t index, size_t row, FlatDataValue* value, int16_t* sqlType);
  // Shows the visitor the values of subquery `index` for the current outer
  // row until it is decided (a correlated subquery runs only that far).
  virtual QeStatus subqueryVisit(uint16_t index, FlatSubqueryVisitor* visitor, bool* decided);
  // The value bound to parameter marker `index` (opcode 55, from 0) for the
  // current execution, with the SQL type it is read as.
  virtual QeStatus parameterValue(uint16_t index, FlatDataValue* value, int16_t* sqlType);

  FlatOpStreamGlobalInfo* context() const { return context_; }
  const unsigned char* stream() const { return stream_; }
  // Takes ownership of a stored stream (allocated with ramAlloc).
  void setStream(unsigned char* stream);

  SQLULEN resultLength = 0;
  int16_t resultType = 0;
  int16_t resultScale = 0;
  int16_t resultUnsigned = 0;
  uint32_t expressionFlags = 0;

 private:
  unsigned char* stream_ = nullptr;
  FlatOpStreamGlobalInfo* context_;
};

// Evaluates the whole expression into value, which points into the stack
// (or into the stream for a top-level text constant) until the context's
// next evaluation.
QeStatus evaluateToValue(FlatExpression* expression, FlatDataValue* value);

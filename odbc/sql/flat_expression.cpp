// The evaluation stack of a context and the defaults of the expression
// object's hooks.
#include "flat_expression.h"

#include <cstring>

#include "base_error.h"
#include "flat_parse_table.h"
#include "qe_memory.h"

// The context owns the stack block and frees it here, so a value that still points into the stack
// must not outlive the context.
FlatOpStreamGlobalInfo::~FlatOpStreamGlobalInfo() { ramFree(stackBase_); }

QeStatus FlatOpStreamGlobalInfo::createStack() {
  if (stackBase_ != nullptr) return kQeSuccess;
  stackBase_ = static_cast<unsigned char*>(ramAlloc(kFlatStackStep));
  if (stackBase_ == nullptr) return kQeFailure;
  stackSize_ = kFlatStackStep;
  top_ = 0;
  return kQeSuccess;
}

// The request is added to the whole current size, not to the top, and rounded up to full steps.
// With 512 bytes allocated and 500 in use, a request for 100 gives 612 and so 1,024. Growth may
// move the block, so a pointer taken from at() earlier is stale afterwards, while an offset still
// holds.
QeStatus FlatOpStreamGlobalInfo::resizeStack(size_t bytesNeeded) {
  if (stackBase_ == nullptr) return kQeFailure;
  if (top_ + bytesNeeded <= stackSize_) return kQeSuccess;
  if (bytesNeeded > kFlatStackMost) return kQeFailure;
  size_t wanted = stackSize_ + bytesNeeded;
  size_t newSize = (wanted + kFlatStackStep - 1) / kFlatStackStep * kFlatStackStep;
  if (newSize > kFlatStackMost) return kQeFailure;
  auto* grown = static_cast<unsigned char*>(ramResize(stackBase_, newSize));
  if (grown == nullptr) return kQeFailure;
  stackBase_ = grown;
  stackSize_ = newSize;
  return kQeSuccess;
}

QeStatus FlatOpStreamGlobalInfo::push(const void* bytes, size_t length) {
  // The first push allocates the stack, so no caller has to run createStack beforehand. The two
  // helpers add no message of their own, which is why the error is recorded here.
  if ((stackBase_ == nullptr && createStack() != kQeSuccess) || resizeStack(length) != kQeSuccess) {
    addOdbcError(kStateHY000, 3946);
    return kQeFailure;
  }
  // With a null source the top still moves by length, and the reserved bytes hold whatever was
  // there before.
  if (bytes != nullptr && length > 0) std::memmove(stackBase_ + top_, bytes, length);
  top_ += length;
  return kQeSuccess;
}

FlatExpression::~FlatExpression() { ramFree(stream_); }

// Frees the stream held until now, so pointers taken from stream() before the call are no longer
// valid.
void FlatExpression::setStream(unsigned char* stream) {
  ramFree(stream_);
  stream_ = stream;
}

const FnParseEntry* FlatExpression::findFunction(const char* name, size_t nameLength) {
  return flatFindFunction(name, nameLength);
}

QeStatus FlatExpression::findOperator(FlatParseTable* table, const char* text, size_t* position, int* found) {
  *found = flatFindBinaryOperator(text, position);
  return kQeSuccess;
}

unsigned FlatExpression::isDoubleByteText() { return (context_->flags & kFlatExactComparison) != 0 ? 1 : 0; }

namespace {

// Subqueries and parameters belong to a statement.
QeStatus noSubqueries() {
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

}  // namespace

QeStatus FlatExpression::subqueryHasRows(uint16_t, bool*) { return noSubqueries(); }
QeStatus FlatExpression::subqueryRowCount(uint16_t, size_t*) { return noSubqueries(); }
QeStatus FlatExpression::subqueryVisit(uint16_t, FlatSubqueryVisitor*, bool*) { return noSubqueries(); }
QeStatus FlatExpression::subqueryValue(uint16_t, size_t, FlatDataValue*, int16_t*) { return noSubqueries(); }
QeStatus FlatExpression::parameterValue(uint16_t, FlatDataValue*, int16_t*) { return noSubqueries(); }

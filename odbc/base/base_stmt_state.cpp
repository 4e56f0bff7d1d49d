// The statement's life: construction with its descriptors, the call frame,
// the resets that walk the state machine back (close the cursor, back to
// prepared, back to allocated), SQLFreeStmt, SQLCloseCursor and SQLCancel,
// and the connection's list of statements.
#include <algorithm>

#include "base_env.h"
#include "base_logon_connection.h"
#include "base_statement.h"
#include "qe_text.h"

namespace {

constexpr int16_t kNoFunction = -1;

}  // namespace

BaseStatement::BaseStatement(BaseLogonConnection* connection) : connection_(connection), errors_(connection) {
  const BaseStmtDefaults& defaults = connection->stmtDefaults();
  options_.maxLength = defaults.maxLength;
  options_.queryTimeout = defaults.queryTimeout;
  options_.maxRows = defaults.maxRows;
  options_.cursorType = defaults.cursorType;
  options_.concurrency = defaults.concurrency;
  options_.rowsetSize = defaults.rowsetSize;
  if (defaults.asyncEnable == 1) options_.flags |= BaseStmtOptions::kOptionAsync;
  if (defaults.retrieveData != SQL_RD_ON) options_.flags &= ~BaseStmtOptions::kOptionRetrieveData;
  if (defaults.metadataId == 1) options_.flags |= BaseStmtOptions::kOptionMetadataId;
  if (defaults.get(SQL_ATTR_NOSCAN) == SQL_NOSCAN_ON) options_.flags |= BaseStmtOptions::kOptionNoScan;
  connection->linkStatement(this);
}

BaseStatement::~BaseStatement() {
  delete rowOperationChild_;
  connection_->unlinkStatement(this);
  if (ard_ != nullptr) ard_->forgetStatement(this);
  if (QeErrorKeeper::getOwnerOfList() == &errors_) QeErrorKeeper::giveUpErrorList();
}

QeStatus BaseStatement::initialize() {
  implicitArd_ = std::make_unique<BaseDescriptor>(connection_, kDescAutomatic);
  implicitApd_ = std::make_unique<BaseDescriptor>(connection_, kDescAutomatic | kDescParameter);
  ird_ = std::make_unique<BaseDescriptor>(connection_, kDescAutomatic | kDescImplementation | kDescRowImplementation);
  ipd_ = std::make_unique<BaseDescriptor>(connection_, kDescAutomatic | kDescImplementation);
  implicitArd_->arraySize = connection_->stmtDefaults().get(SQL_ATTR_ROW_ARRAY_SIZE);
  if (implicitArd_->arraySize == 0) implicitArd_->arraySize = 1;
  ird_->describedStatement = this;
  ard_ = implicitArd_.get();
  apd_ = implicitApd_.get();
  return kQeSuccess;
}

void BaseStatement::descriptorFreed(const BaseDescriptor* descriptor) {
  if (ard_ == descriptor) {
    ard_ = implicitArd_.get();
    flags_ |= kStmtBindingsChanged;
  }
  if (apd_ == descriptor) apd_ = implicitApd_.get();
}

bool BaseStatement::isOdbc3() const {
  return connection_->env() == nullptr || !connection_->env()->odbcVersion2();
}

QeStatus BaseStatement::standardEntrance(int16_t functionId) {
  QeCriticalSection* lock = connection_->lockForCall();
  if (lock != nullptr) lock->enter();
  heldLock_ = lock;
  errors_.beginCall(functionId);
  cancelRequested_ = false;
  return kQeSuccess;
}

SQLRETURN BaseStatement::standardExit(SQLRETURN code) {
  code = baseFinishCall(errors_, code);
  QeCriticalSection* lock = heldLock_;
  heldLock_ = nullptr;
  if (lock != nullptr) lock->leave();
  return code;
}

void BaseStatement::setResultColumns(uint16_t count) {
  numResultCols_ = count;
  ird_->setCount(count);
}

QeStatus BaseStatement::closeCursor() {
  rowsetPosition_ = 0;
  currentRow_ = 0;
  numRows_ = -1;
  lastGetDataColumn_ = 0;
  pieceOffset_ = 0;
  flags_ &= ~(kStmtEndOfData | kStmtGetDataExhausted);
  if (options_.savedConcurrency != 0) {
    options_.concurrency = options_.savedConcurrency;
    options_.savedConcurrency = 0;
  }
  return kQeSuccess;
}

QeStatus BaseStatement::resetToPrepared() {
  // Only SQLPrepare leaves something to go back to.
  if (prepareKind_ != kPrepareByPrepare) return resetToAllocated(0);
  closeCursor();
  putData_.clear();
  needData_ = false;
  if (setToPreparedState() != kQeSuccess) return kQeFailure;
  state_ = STMT_PREPARED;
  return kQeSuccess;
}

QeStatus BaseStatement::resetToAllocated(int flag) {
  // A positioned operation left waiting for data ends with the statement.
  delete rowOperationChild_;
  rowOperationChild_ = nullptr;
  bookmarkOperation_ = false;
  currentOfCursor_ = nullptr;
  currentOfColumns_.clear();
  selectForUpdate_ = false;
  closeCursor();
  putData_.clear();
  needData_ = false;
  QeStatus status = setToAllocatedState(flag);
  catalog_.reset();
  state_ = STMT_ALLOCATED;
  prepareKind_ = kPrepareNone;
  numResultCols_ = 0;
  numParams_ = 0;
  rowCount_ = -1;
  ird_->setCount(0);
  savedText_.reset();
  return status;
}

void BaseStatement::unbindColumns() {
  ard_->setCount(0);
  ard_->bindingsChanged();
  highestBoundColumn_ = 0;
  flags_ |= kStmtBindingsChanged;
}

SQLRETURN BaseStatement::SQLFreeStmt(SQLUSMALLINT option) {
  standardEntrance(SQL_API_SQLFREESTMT);
  QeStatus status = kQeSuccess;
  switch (option) {
    case SQL_CLOSE:
      // Closing keeps the preparation: a prepared statement stays prepared,
      // any other goes back to allocated. Some applications expect closing
      // to drop their column bindings too.
      status = resetToPrepared();
      if (status == kQeSuccess && (connection_->workArounds() & kWaCloseUnbindsColumns) != 0) unbindColumns();
      break;
    case SQL_UNBIND:
      unbindColumns();
      break;
    case SQL_RESET_PARAMS:
      // Applications that reset their parameters and then rely on the old
      // bindings set a WorkArounds2 bit; then nothing is reset.
      if (connection_->workArounds2() == 0) {
        apd_->setCount(0);
        ipd_->setCount(0);
      }
      break;
    default:
      // SQL_DROP: the driver's SQLFreeHandle destroys the statement. Any
      // other option changes nothing.
      break;
  }
  return standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

SQLRETURN BaseStatement::SQLCloseCursor() {
  standardEntrance(SQL_API_SQLCLOSECURSOR);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(kState24000);
    return standardExit(SQL_ERROR);
  }
  return standardExit(resetToPrepared() == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

QeStatus BaseStatement::cancelDataAtExec() {
  putData_.clear();
  needData_ = false;
  if (prepareKind_ == kPrepareByPrepare) return resetToPrepared();
  if (state_ != STMT_PREPARED) return resetToAllocated(0);
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLCancel() {
  // Another thread inside a call: only the request is recorded; the call
  // sees it at its next row or at its end.
  if (errors_.inCall()) {
    cancelRequested_ = true;
    return SQL_SUCCESS;
  }
  // Nothing runs: the statement's own diagnostics are replaced by the
  // cancel's.
  standardEntrance(SQL_API_SQLCANCEL);
  bool dialogue = state_ == STMT_NEED_DATA || state_ == STMT_MUST_PUT_DATA || state_ == STMT_CAN_PUT_DATA;
  // A positioned change waiting for a column's data ends; the cursor stays.
  if (dialogue && rowOperationChild_ != nullptr) {
    delete rowOperationChild_;
    rowOperationChild_ = nullptr;
    state_ = STMT_CURSOR_OPEN;
    leaveBookmarkRow();
    return standardExit(SQL_SUCCESS);
  }
  // ODBC 2 treats a cancel with nothing running as SQLFreeStmt with
  // SQL_CLOSE and says so; ODBC 3 leaves such a statement as it is. Both
  // end a data-at-execution dialogue.
  if (isOdbc3() && !dialogue) return standardExit(SQL_SUCCESS);
  if (cancelDataAtExec() != kQeSuccess) return standardExit(SQL_ERROR);
  if (!isOdbc3()) addOdbcWarning(kState01S05);
  return standardExit(SQL_SUCCESS);
}

QeStatus BaseLogonConnection::allocStatement(BaseStatement*& statement) {
  statement = nullptr;
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

void BaseLogonConnection::unlinkStatement(BaseStatement* statement) {
  statements_.erase(std::remove(statements_.begin(), statements_.end(), statement), statements_.end());
}

BaseStatement* BaseLogonConnection::findStmtByCursorName(const std::string& name) const {
  for (BaseStatement* statement : statements_) {
    const std::string* own = statement->cursorName();
    if (own != nullptr && strEqualCi(own->c_str(), name.c_str())) return statement;
  }
  return nullptr;
}

QeStatus BaseLogonConnection::statementsToAllocated() {
  QeStatus status = kQeSuccess;
  for (BaseStatement* statement : statements_) {
    if (statement->resetToAllocated(0) != kQeSuccess) status = kQeFailure;
  }
  return status;
}

void BaseLogonConnection::deleteStatements() {
  while (!statements_.empty()) delete statements_.back();
  while (!descriptors_.empty()) delete descriptors_.back();
}

void BaseLogonConnection::unlinkDescriptor(BaseDescriptor* descriptor) {
  descriptors_.erase(std::remove(descriptors_.begin(), descriptors_.end(), descriptor), descriptors_.end());
}

QeStatus BaseLogonConnection::statementsAfterTransaction(uint16_t behaviour) {
  QeStatus status = kQeSuccess;
  for (BaseStatement* statement : statements_) {
    BaseStmtState state = statement->state();
    if (behaviour == SQL_CB_DELETE && state != STMT_ALLOCATED) {
      if (statement->resetToAllocated(0) != kQeSuccess) status = kQeFailure;
    } else if (behaviour == SQL_CB_CLOSE && state == STMT_CURSOR_OPEN) {
      if (statement->resetToPrepared() != kQeSuccess) status = kQeFailure;
    }
  }
  return status;
}

QeStatus BaseLogonConnection::applyStmtDefaultToStatements(SQLINTEGER attribute, SQLULEN value) {
  QeStatus status = kQeSuccess;
  for (BaseStatement* statement : statements_) {
    if (statement->setStmtOption(attribute, reinterpret_cast<SQLPOINTER>(value), 0) != kQeSuccess)
      status = kQeFailure;
  }
  return status;
}

// Transactions in manual-commit mode: opened when a statement first needs one,
// ended on SQLTransact (SQLEndTran) for one connection or every connection of
// an environment, after which the statements follow the data source's cursor
// behaviour for commit or rollback.
#include "base_env.h"
#include "base_logon_connection.h"

QeStatus BaseLogonConnection::endTransaction(SQLUSMALLINT) {
  // A data source with transactions supplies this; the base layer has none to end.
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

QeStatus BaseLogonConnection::startTransactionIfNecessary() {
  if (autocommit_ == SQL_AUTOCOMMIT_ON || hasFlag(kFlagTransactionOpen)) return kQeSuccess;
  if (startTransaction() != kQeSuccess) return kQeFailure;
  setFlags(kFlagTransactionOpen);
  return kQeSuccess;
}

QeStatus BaseLogonConnection::transactConnection(SQLUSMALLINT completion) {
  if (autocommit_ == SQL_AUTOCOMMIT_ON || !hasFlag(kFlagTransactionOpen)) return kQeSuccess;
  BaseInfoValue behaviour;
  uint16_t item = completion == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR;
  if (getInfo(item, behaviour) != kQeSuccess) return kQeFailure;
  if (endTransaction(completion) != kQeSuccess) return kQeFailure;
  setFlags(0, kFlagTransactionOpen);
  return statementsAfterTransaction(static_cast<uint16_t>(behaviour.number));
}

SQLRETURN BaseLogonConnection::SQLTransact(SQLUSMALLINT completion) {
  standardEntrance(SQL_API_SQLTRANSACT);
  return standardExit(transactConnection(completion) == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

// The environment ends every connection's transaction itself (each
// connection's transactConnection); this is the driver entry's name for it.
SQLRETURN baseEnvTransact(BaseEnv& env, SQLUSMALLINT completion) { return env.SQLTransact(completion); }

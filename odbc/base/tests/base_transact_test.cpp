// Transactions in manual-commit mode, on one connection and on the environment.
#include "logon_fixture.h"

using Transactions = LogonFixture;

// No attribute is set after connecting, so the connection is still in autocommit. Both calls must
// succeed without reaching the start and end hooks, which is why the two counters stay at 0.
TEST_F(Transactions, AutocommitModeCallsNothing) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  EXPECT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  EXPECT_EQ(connection.SQLTransact(SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(connection.starts, 0);
  EXPECT_EQ(connection.ends, 0);
}

TEST_F(Transactions, ManualCommitOpensOnceAndEndsWithTheCursorBehaviour) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  EXPECT_EQ(connection.SQLTransact(SQL_COMMIT), SQL_SUCCESS);  // nothing open yet
  EXPECT_EQ(connection.ends, 0);
  // The second call has to find the transaction already open and succeed without starting another,
  // so two calls give one start.
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  EXPECT_EQ(connection.starts, 1);
  EXPECT_TRUE(connection.hasFlag(kFlagTransactionOpen));
  // Rolling back, rather than committing, shows that the caller's completion type reaches the end
  // hook unchanged.
  EXPECT_EQ(connection.SQLTransact(SQL_ROLLBACK), SQL_SUCCESS);
  EXPECT_EQ(connection.lastCompletion, SQL_ROLLBACK);
  EXPECT_EQ(connection.behaviourSeen, SQL_CB_PRESERVE);
  EXPECT_FALSE(connection.hasFlag(kFlagTransactionOpen));
}

TEST_F(Transactions, FailedEndKeepsTheTransactionOpen) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS);
  ASSERT_EQ(connection.startTransactionIfNecessary(), kQeSuccess);
  connection.failEnd = true;
  EXPECT_EQ(connection.SQLTransact(SQL_COMMIT), SQL_ERROR);
  EXPECT_TRUE(connection.hasFlag(kFlagTransactionOpen));
  // The ODBC cursor behaviours are 0, 1 and 2, so -1 matches none of them: a failed end must not
  // report any behaviour, because the transaction is still open.
  EXPECT_EQ(connection.behaviourSeen, -1);
}

TEST_F(Transactions, EnvironmentEndsEveryConnection) {
  LogonTestConnection second(&env, profile);
  for (LogonTestConnection* c : {&connection, &second}) {
    ASSERT_EQ(driverConnect("DSN=Sales", nullptr, c), SQL_SUCCESS);
    ASSERT_EQ(c->SQLSetConnectAttrA(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    ASSERT_EQ(c->startTransactionIfNecessary(), kQeSuccess);
  }
  // Only one of the two connections fails. The environment call must still end the other one and
  // then return the error for the whole.
  connection.failEnd = true;
  EXPECT_EQ(baseEnvTransact(env, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(second.ends, 1);
  EXPECT_FALSE(second.hasFlag(kFlagTransactionOpen));
  EXPECT_TRUE(connection.hasFlag(kFlagTransactionOpen));
  // The caller holds just the environment handle here, so the failure has to be readable from the
  // environment's own list.
  EXPECT_GE(env.errorList().count(), 1u);
  connection.failEnd = false;
  // The retry has work left on the first connection alone. The second has no open transaction by
  // now and must not turn the result into an error.
  EXPECT_EQ(baseEnvTransact(env, SQL_COMMIT), SQL_SUCCESS);
  EXPECT_FALSE(connection.hasFlag(kFlagTransactionOpen));
}

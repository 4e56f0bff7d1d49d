// The environment and the call frame: attributes, the per-process lock array
// and what a call locks in each thread mode.
#include <gtest/gtest.h>

#include <thread>

#include "base_env.h"
#include "test_connection.h"

namespace {

// The attempt is made on a separate thread because a recursive lock would admit the thread that
// already holds it. It uses tryEnter, since a blocking enter would hang the join while the caller
// owns the section. The join also makes the result ready to read, and a lock that was obtained is
// given back at once.
bool lockIsFreeForAnotherThread(QeCriticalSection& section) {
  bool free = false;
  std::thread([&] {
    free = section.tryEnter();
    if (free) section.leave();
  }).join();
  return free;
}

}  // namespace

TEST(BaseEnv, OdbcVersionAttribute) {
  BaseEnv env(kTabuloDriverNumber);
  SQLINTEGER value = 0;
  SQLINTEGER length = 0;
  EXPECT_EQ(env.SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(length, 4);
  // An integer attribute travels in the pointer argument itself, so the cast passes the number 2
  // and not the address of a variable.
  EXPECT_EQ(env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0), SQL_SUCCESS);
  EXPECT_EQ(env.SQLGetEnvAttr(SQL_ATTR_ODBC_VERSION, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(env.odbcVersion2());
  EXPECT_EQ(env.SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  EXPECT_FALSE(env.odbcVersion2());
  EXPECT_EQ(env.SQLGetEnvAttr(SQL_ATTR_OUTPUT_NTS, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, 10001);
  EXPECT_EQ(env.SQLSetEnvAttr(SQL_ATTR_CONNECTION_POOLING, nullptr, 0), SQL_SUCCESS);
}

// The first check needs a process without any live environment, so an environment left behind by
// another test would make it fail. Both environments are created with new so that the test decides
// when each one ends.
TEST(BaseEnv, LockArrayLivesFromFirstToLastEnvironment) {
  EXPECT_EQ(mdsGetPerTaskData(kDriverLocksSlot), nullptr);
  auto* first = new BaseEnv(kTabuloDriverNumber);
  void* locks = mdsGetPerTaskData(kDriverLocksSlot);
  ASSERT_NE(locks, nullptr);
  auto* second = new BaseEnv(kTabuloDriverNumber);
  EXPECT_EQ(mdsGetPerTaskData(kDriverLocksSlot), locks);
  // The slot holds the count itself, stored as a pointer-sized integer, and is therefore cast and
  // not dereferenced.
  EXPECT_EQ(reinterpret_cast<intptr_t>(mdsGetPerTaskData(kLiveEnvironmentsSlot)), 2);
  delete first;
  EXPECT_EQ(mdsGetPerTaskData(kDriverLocksSlot), locks);
  delete second;
  EXPECT_EQ(mdsGetPerTaskData(kDriverLocksSlot), nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(mdsGetPerTaskData(kLiveEnvironmentsSlot)), 0);
}

TEST(BaseEnv, ConnectionsLinkAndUnlink) {
  // The environment is declared outside the inner block so that both connections are destroyed
  // first and its count can be read afterwards. Connections are kept in order of creation, which
  // puts the second one at index 1.
  BaseEnv env(kTabuloDriverNumber);
  {
    TestConnection a(&env);
    TestConnection b(&env);
    EXPECT_EQ(env.connectionCount(), 2);
    EXPECT_EQ(env.connections()[1], &b);
  }
  EXPECT_EQ(env.connectionCount(), 0);
}

TEST(BaseCallFrame, ThreadModesChooseTheLock) {
  BaseEnv env(kTabuloDriverNumber);
  TestConnection connection(&env);
  // The reference points into the lock array, which exists only while an environment lives, so env
  // has to outlast each use of it.
  QeCriticalSection& driverLock = baseDriverLock(kTabuloDriverNumber)->section;

  // A lock is held from standardEntrance to standardExit, so the probes stand between the two. In
  // the default mode neither lock is taken.
  connection.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_TRUE(lockIsFreeForAnotherThread(connection.criticalSection()));
  EXPECT_TRUE(lockIsFreeForAnotherThread(driverLock));
  connection.standardExit(SQL_SUCCESS);

  // Mode names are matched without regard to case. The mode is changed between calls, when no lock
  // is held.
  connection.setThreadCapability("threadperconnection");
  ASSERT_EQ(connection.threadMode(), kThreadPerConnection);
  connection.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_FALSE(lockIsFreeForAnotherThread(connection.criticalSection()));
  EXPECT_TRUE(lockIsFreeForAnotherThread(driverLock));
  connection.standardExit(SQL_SUCCESS);
  EXPECT_TRUE(lockIsFreeForAnotherThread(connection.criticalSection()));

  connection.setThreadCapability("ThreadPerDriver");
  connection.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_TRUE(lockIsFreeForAnotherThread(connection.criticalSection()));
  EXPECT_FALSE(lockIsFreeForAnotherThread(driverLock));
  connection.standardExit(SQL_SUCCESS);
  EXPECT_TRUE(lockIsFreeForAnotherThread(driverLock));

  // An unknown name leaves the earlier mode in force and does not fall back to the default.
  connection.setThreadCapability("Sometimes");
  EXPECT_EQ(connection.threadMode(), kThreadPerDriver);
}

TEST(BaseCallFrame, ApplicationWithoutThreadsStopsLockingForGood) {
  BaseEnv env(kTabuloDriverNumber);
  TestConnection connection(&env);
  connection.setThreadCapability("ThreadPerConnection");
  connection.standardEntrance(SQL_API_SQLDRIVERCONNECT);
  EXPECT_FALSE(lockIsFreeForAnotherThread(connection.criticalSection()));
  // Locking stops in the middle of a call: the section taken at the entrance is released here, and
  // the exit that follows must not leave it a second time. Later entrances take no lock, although
  // the thread mode was not changed.
  connection.stopThreadLocking();
  EXPECT_TRUE(lockIsFreeForAnotherThread(connection.criticalSection()));
  connection.standardExit(SQL_SUCCESS);
  connection.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_TRUE(lockIsFreeForAnotherThread(connection.criticalSection()));
  connection.standardExit(SQL_SUCCESS);
  // Another connection of the same driver keeps its locking.
  TestConnection other(&env);
  other.setThreadCapability("ThreadPerConnection");
  other.standardEntrance(SQL_API_SQLGETINFO);
  EXPECT_FALSE(lockIsFreeForAnotherThread(other.criticalSection()));
  other.standardExit(SQL_SUCCESS);
}

TEST(BaseCallFrame, ExitReportsWarningsAndEntranceEmptiesTheList) {
  BaseEnv env(kTabuloDriverNumber);
  TestConnection connection(&env);
  connection.standardEntrance(SQL_API_SQLSETCONNECTATTR);
  // A call that would return SQL_SUCCESS is raised to SQL_SUCCESS_WITH_INFO when the list holds a
  // warning. With an error beside the warning, as in the second round, the code stays as it was
  // given.
  addOdbcWarning(kState01000);
  EXPECT_EQ(connection.standardExit(SQL_SUCCESS), SQL_SUCCESS_WITH_INFO);
  connection.standardEntrance(SQL_API_SQLSETCONNECTATTR);
  EXPECT_EQ(connection.errorList().count(), 0u);
  addOdbcWarning(kState01000);
  addOdbcError(kStateHY000);
  EXPECT_EQ(connection.standardExit(SQL_SUCCESS), SQL_SUCCESS);
  connection.standardEntrance(SQL_API_SQLSETCONNECTATTR);
  addOdbcWarning(kState01000);
  // Only SQL_SUCCESS is ever raised here; SQL_NO_DATA and SQL_ERROR pass through unchanged even
  // with a warning in the list.
  EXPECT_EQ(connection.standardExit(SQL_NO_DATA), SQL_NO_DATA);
  EXPECT_EQ(connection.standardExit(SQL_ERROR), SQL_ERROR);
}

TEST(BaseCallFrame, ProcessAttachRemembersTheProfileFile) {
  // The module handle is only stored and compared, so the address of any object can serve as one.
  int module = 0;
  EXPECT_TRUE(baseProcessAttach(&module));
  EXPECT_STREQ(baseProfileName(), "ODBC.INI");
  EXPECT_EQ(baseModuleInstance(), &module);
}

namespace {

// Stands in for a driver's connection in the transaction tests. It records the completion type it
// was asked for and, if told to fail, adds 08S01 before returning failure.
class TransactingConnection : public TestConnection {
 public:
  TransactingConnection(BaseEnv* env, bool fails) : TestConnection(env), fails_(fails) {}
  QeStatus transactConnection(SQLUSMALLINT completionType) override {
    endedWith = completionType;
    if (!fails_) return kQeSuccess;
    addOdbcError(kState08S01);
    return kQeFailure;
  }
  // Neither SQL_COMMIT (0) nor SQL_ROLLBACK (1) is -1, so a connection that was never reached can
  // be told apart.
  int endedWith = -1;

 private:
  bool fails_;
};

}  // namespace

TEST(BaseEnv, TransactEndsEveryConnectionEvenAfterAFailure) {
  BaseEnv env(kTabuloDriverNumber);
  // The failing connection is created first and so is linked first. That the second one still
  // receives the rollback proves that the loop does not stop at the failure.
  TransactingConnection failing(&env, true);
  TransactingConnection fine(&env, false);
  EXPECT_EQ(env.SQLTransact(SQL_ROLLBACK), SQL_ERROR);
  EXPECT_EQ(failing.endedWith, SQL_ROLLBACK);
  EXPECT_EQ(fine.endedWith, SQL_ROLLBACK);
  // The connection's error was added without naming a list, yet it must be found in the
  // environment's own list, because the environment is what the application called.
  ASSERT_EQ(env.errorList().count(), 1u);
  EXPECT_EQ(static_cast<BaseError*>(env.errorList().at(0))->sqlState(), "08S01");
  // A connection without an environment is linked nowhere, and an environment without connections
  // reports success because nothing could fail.
  TransactingConnection alone(nullptr, false);
  BaseEnv quiet(kTabuloDriverNumber);
  EXPECT_EQ(quiet.SQLTransact(SQL_COMMIT), SQL_SUCCESS);
}

TEST(BaseEnv, ConnectionsOutlivingTheirEnvironmentForgetIt) {
  auto* env = new BaseEnv(kTabuloDriverNumber);
  TestConnection connection(env);
  // This reverses the usual order of destruction. The environment has to clear the back pointer of
  // its connections, otherwise the calls below would follow a dangling pointer.
  delete env;
  EXPECT_EQ(connection.env(), nullptr);
  connection.setThreadCapability("ThreadPerDriver");
  connection.standardEntrance(SQL_API_SQLGETINFO);  // falls back to its own lock
  EXPECT_EQ(connection.standardExit(SQL_SUCCESS), SQL_SUCCESS);
  SQLCHAR origin[16];
  addOdbcError(kStateIM006);
  EXPECT_EQ(connection.errorList().SQLGetDiagFieldA(1, SQL_DIAG_CLASS_ORIGIN, origin, sizeof origin, nullptr),
            SQL_SUCCESS);
  // Without an environment there is no version attribute to ask, and the origin is reported as for
  // ODBC 3.
  EXPECT_STREQ(reinterpret_cast<char*>(origin), "ODBC 3.0");
}

// The fence around the driver's exports: an exception thrown inside a call
// comes back as the handle's error (HY001 for a failed allocation), the
// call is ended so that the handle stays usable, and no exception leaves.
// Allocation failures are injected through this program's operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "base_env.h"
#include "base_statement.h"
#include "driver_guard.h"
#include "qvp_connection.h"
#include "memory_profile.h"

namespace {

// Counts allocations down while armed; the one that reaches zero fails.
thread_local long allocationsBeforeFailure = -1;

void* allocate(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class DriverGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    profile.sources["Files"]["Driver"] = "Tabulo Pro";
    connection.setProfile(&profile);
    char out[256];
    SQLSMALLINT length = 0;
    ASSERT_EQ(connection.SQLDriverConnectA(nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=Files")),
                                           SQL_NTS, reinterpret_cast<SQLCHAR*>(out), sizeof out, &length,
                                           SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    connection.standardEntrance(0);
    ASSERT_EQ(connection.allocStatement(statement), kQeSuccess);
    connection.standardExit(SQL_SUCCESS);
  }
  void TearDown() override {
    delete statement;
    connection.SQLDisconnect();
  }
  std::string firstState(BaseErrorList& list) {
    return list.count() > 0 ? static_cast<BaseError*>(list.at(0))->sqlState() : "none";
  }
  SQLRETURN execute(const char* text) {
    return driverGuarded(SQL_HANDLE_STMT, statement, [&]() -> SQLRETURN {
      return statement->SQLExecDirectA(reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
    });
  }

  BaseEnv env{kTabuloDriverNumber};
  MemoryProfile profile;
  QvpConnection connection{&env};
  BaseStatement* statement = nullptr;
};

}  // namespace

TEST_F(DriverGuard, ExceptionsBecomeTheHandlesError) {
  struct Case {
    SQLSMALLINT type;
    bool memory;
    const char* state;
  };
  for (const Case& c : {Case{SQL_HANDLE_STMT, true, "HY001"}, Case{SQL_HANDLE_STMT, false, "HY000"},
                        Case{SQL_HANDLE_DBC, true, "HY001"}, Case{SQL_HANDLE_ENV, false, "HY000"}}) {
    SQLHANDLE handle = c.type == SQL_HANDLE_STMT ? static_cast<SQLHANDLE>(statement)
                       : c.type == SQL_HANDLE_DBC ? static_cast<SQLHANDLE>(&connection)
                                                  : static_cast<SQLHANDLE>(&env);
    SQLRETURN result = SQL_SUCCESS;
    EXPECT_NO_THROW(result = driverGuarded(c.type, handle, [&]() -> SQLRETURN {
                      // Thrown in the middle of a call, after its entrance.
                      if (c.type == SQL_HANDLE_STMT) statement->standardEntrance(0);
                      if (c.memory) throw std::bad_alloc();
                      throw std::runtime_error("no");
                    }));
    EXPECT_EQ(result, SQL_ERROR);
    BaseErrorList& list = c.type == SQL_HANDLE_STMT ? statement->errorList()
                          : c.type == SQL_HANDLE_DBC ? connection.errorList()
                                                     : env.errorList();
    EXPECT_EQ(firstState(list), c.state);
    EXPECT_FALSE(list.inCall()) << "the call was ended";
  }
  // The statement still works after the failed calls.
  EXPECT_EQ(execute("SELECT * FROM people"), SQL_SUCCESS);
}

TEST_F(DriverGuard, AnAllocationFailingAnywhereInACallIsHY001) {
  // Fail the first, second, ... allocation of an execute until one runs
  // through: every earlier one must end as HY001, and the statement must
  // take the query afterwards.
  int failures = 0;
  for (long n = 0; n < 400; ++n) {
    statement->SQLFreeStmt(SQL_CLOSE);
    allocationsBeforeFailure = n;
    SQLRETURN result = SQL_SUCCESS;
    EXPECT_NO_THROW(result = execute("SELECT * FROM people"));
    bool injected = allocationsBeforeFailure == -1;
    allocationsBeforeFailure = -1;
    if (!injected) {
      EXPECT_EQ(result, SQL_SUCCESS) << n;
      break;
    }
    ++failures;
    EXPECT_EQ(result, SQL_ERROR) << n;
    EXPECT_EQ(firstState(statement->errorList()), "HY001") << n;
  }
  EXPECT_GT(failures, 0);
  statement->SQLFreeStmt(SQL_CLOSE);
  EXPECT_EQ(execute("SELECT * FROM people"), SQL_SUCCESS);
}

// The fence around every ODBC export of the driver: a C++ exception thrown
// while a call runs (running out of memory, above all) must never unwind
// into the driver manager, which is C and would end the application. It
// becomes an error of the handle the call was made on: HY001 "Memory
// allocation error." for a failed allocation, HY000 for anything else; a
// call that was under way is ended properly, so the handle's lock is
// released and the handle stays usable.
#pragma once
#include <exception>
#include <new>
#include <stdexcept>

#include "base_odbc.h"

// Records the error on the handle and ends its call; memory: whether the
// exception was a failed allocation.
SQLRETURN driverCallFailed(SQLSMALLINT handleType, SQLHANDLE handle, bool memory) noexcept;

template <class Call>
SQLRETURN driverGuarded(SQLSMALLINT handleType, SQLHANDLE handle, Call call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return driverCallFailed(handleType, handle, true);
  } catch (const std::length_error&) {
    // A size beyond what can be allocated.
    return driverCallFailed(handleType, handle, true);
  } catch (...) {
    return driverCallFailed(handleType, handle, false);
  }
}

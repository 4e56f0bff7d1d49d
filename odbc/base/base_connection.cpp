// The call frame of connection calls: which lock a call holds by thread mode,
// and the connection's diagnostics list made the thread's current list.
#include "base_connection.h"

#include "base_env.h"
#include "qe_text.h"

BaseConnection::BaseConnection(BaseEnv* env) : env_(env), errors_(this) {
  if (env_ != nullptr) env_->addConnection(this);
}

BaseConnection::~BaseConnection() {
  if (env_ != nullptr) env_->delConnection(this);
  // The thread's current list may still be this connection's; it is given up before the member
  // goes, so that no later diagnostic is queued on a destroyed list.
  if (QeErrorKeeper::getOwnerOfList() == &errors_) QeErrorKeeper::giveUpErrorList();
}

void BaseConnection::getDriverResourceStr(uint16_t, char* buffer) { buffer[0] = '\0'; }

// Null means the call runs unlocked. In ThreadPerDriver mode a connection without an environment
// or a driver lock falls back on its own section, while a driver lock marked disabled turns
// locking off.
QeCriticalSection* BaseConnection::lockForMode() {
  if (lockingStopped_) return nullptr;
  switch (threadMode_) {
    case kThreadPerConnection:
      return &section_;
    case kThreadPerDriver: {
      BaseDriverLock* lock = env_ != nullptr ? baseDriverLock(env_->driverNumber()) : nullptr;
      if (lock == nullptr) return &section_;
      return lock->disabled ? nullptr : &lock->section;
    }
    default:
      return nullptr;
  }
}

QeStatus BaseConnection::standardEntrance(int16_t functionId) {
  QeCriticalSection* lock = lockForMode();
  if (lock != nullptr) lock->enter();
  // Remembered because the mode may change during the call; standardExit must leave the lock that
  // was entered, not the one the new mode would pick.
  heldLock_ = lock;
  errors_.beginCall(functionId);
  return kQeSuccess;
}

SQLRETURN BaseConnection::standardExit(SQLRETURN code) {
  code = baseFinishCall(errors_, code);
  QeCriticalSection* lock = heldLock_;
  // Cleared before leaving, since the next thread to enter stores its own lock here.
  heldLock_ = nullptr;
  if (lock != nullptr) lock->leave();
  return code;
}

void BaseConnection::setThreadCapability(const char* value) {
  if (strEqualCi(value, "ThreadSafe")) threadMode_ = kThreadSafe;
  else if (strEqualCi(value, "ThreadPerConnection")) threadMode_ = kThreadPerConnection;
  else if (strEqualCi(value, "ThreadPerDriver")) threadMode_ = kThreadPerDriver;
}

void BaseConnection::stopThreadLocking() {
  lockingStopped_ = true;
  QeCriticalSection* lock = heldLock_;
  // With this null, the standardExit of the running call does not leave the lock a second time.
  heldLock_ = nullptr;
  if (lock != nullptr) lock->leave();
}

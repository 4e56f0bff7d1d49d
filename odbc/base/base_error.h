// Diagnostics of the ODBC base layer. Every handle owns a BaseErrorList; the
// standard entrance of a call makes it the thread's current list, work queues
// records on it with the add functions below, and the application reads them
// through SQLGetDiagRecA and SQLGetDiagFieldA, with the texts prefixed
// "[Tabulo][ODBC <driver> driver]".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base_odbc.h"
#include "qe_error.h"

class BaseConnection;

enum BaseErrorFlags : uint32_t {
  kBaseErrorMemory = 0x1,         // the static memory-error record
  kBaseErrorRawText = 0x2,        // shown without the prefix
  kBaseErrorDriverMessage = 0x4,  // native code is the message number; no data-source part
};

class BaseError : public QeError {
 public:
  BaseError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
            int32_t nativeCode, int32_t rowNumber = -1, int32_t columnNumber = -1);

  // The five-character SQLSTATE: the explicit text, else that of the index,
  // else HY001 for the memory-error record and HY000 for any other.
  std::string sqlState() const;
  void setExplicitSqlState(const char* state);
  bool hasFlag(uint32_t flag) const { return (recordFlags() & flag) != 0; }
  void addFlag(uint32_t flag) { setRecordFlags(recordFlags() | flag); }
  int32_t rowNumber() const { return rowNumber_; }
  int32_t columnNumber() const { return columnNumber_; }

 private:
  char explicitState_[6] = {0, 0, 0, 0, 0, 0};
  int32_t rowNumber_;
  int32_t columnNumber_;
};

// The state text of SQLSTATE index i, or "" outside the table.
std::string baseSqlStateText(uint16_t stateIndex);

class BaseErrorList : public QeErrorList {
 public:
  explicit BaseErrorList(BaseConnection* owner = nullptr);

  // Makes a BaseError with the row and column numbers of the links below.
  // Lists derived from this one must keep returning BaseErrors.
  std::unique_ptr<QeError> allocError(uint16_t messageNumber, std::string text, QeErrorType type,
                                      uint16_t stateIndex, int32_t nativeCode) override;
  static BaseError& getMemoryError();
  static BaseError& getDummyError();

  BaseConnection* owner() const { return owner_; }
  void setComponentText(std::string text) { componentText_ = std::move(text); }

  // The standard entrance: mark the call, clear the memory-error flag, empty
  // the list, make it the thread's current list and remember the function.
  void beginCall(int16_t functionId);
  void endCall() { inCall_ = false; }
  bool inCall() const { return inCall_; }
  int16_t functionId() const { return functionId_; }
  void setMemoryErrorFlag() { memoryError_ = true; }
  bool memoryErrorFlag() const { return memoryError_; }
  // Puts the records in the order the application reads them.
  void sortRecords();

  // Record n counting from 1, the memory-error record included; null when none.
  BaseError* getErrorAtPos(SQLSMALLINT n) const;
  SQLSMALLINT recordCount() const;

  void setRowCount(SQLLEN rows) { rowCount_ = rows; }
  void setCursorRowCount(SQLLEN rows) { cursorRowCount_ = rows; }
  // While set, each new record takes row *currentRow + 1 and column *currentColumn.
  void setRowColumnLinks(const int32_t* currentRow, const int32_t* currentColumn) {
    currentRow_ = currentRow;
    currentColumn_ = currentColumn;
  }

  // The dynamic function of the last executed statement; kinds as the
  // statement classifier numbers them, subKind 0 table, 1 index, 2 view.
  void setDynamicFunction(int kind, int subKind, bool positioned, bool isCall);
  void clearDynamicFunction();
  const std::string& dynamicFunction() const { return dynamicFunction_; }
  SQLINTEGER dynamicFunctionCode() const { return dynamicFunctionCode_; }

  SQLRETURN SQLGetDiagRecA(SQLSMALLINT record, SQLCHAR* sqlState, SQLINTEGER* native,
                           SQLCHAR* messageText, SQLSMALLINT bufferLength, SQLSMALLINT* textLength);
  SQLRETURN SQLGetDiagFieldA(SQLSMALLINT record, SQLSMALLINT fieldId, SQLPOINTER value,
                             SQLSMALLINT bufferLength, SQLSMALLINT* stringLength);

  // Rewrites an ODBC 3 SQLSTATE (five characters) into its ODBC 2 form in place;
  // a few rules depend on the function under way.
  void translate3SQLStateTo2SQLState(char* state) const;

  // The text the warning box shows: every record's message, divided by line
  // feeds, at most 1,023 characters.
  std::string errorWinText() const;
  // Shows errorWinText in a task-modal warning box (where there is a window
  // system) and empties the list.
  void displayErrorWin(void* window);
  // Replaces the warning box (tests record what it would show instead of
  // blocking on a modal box); null restores the box.
  using WarningBoxPresenter = void (*)(void* window, const std::string& text, const char* title);
  static void setWarningBoxPresenter(WarningBoxPresenter presenter);

  // The prefix and text as the application reads them (no length limit).
  std::string fullMessageText(const BaseError& record) const;

 private:
  SQLRETURN messageText(const BaseError& record, SQLCHAR* buffer, SQLLEN bufferLength,
                        SQLLEN* fullLength) const;
  std::string prefix(const BaseError& record) const;

  BaseConnection* owner_;
  std::string componentText_;
  bool memoryError_ = false;
  bool inCall_ = false;
  int16_t functionId_ = 0;
  SQLLEN rowCount_ = 0;
  SQLLEN cursorRowCount_ = 0;
  const int32_t* currentRow_ = nullptr;
  const int32_t* currentColumn_ = nullptr;
  std::string dynamicFunction_;
  SQLINTEGER dynamicFunctionCode_ = 0;
};

// Queue a record on the calling thread's current list and return it, so that
// the caller can fill its placeholders with operator<<. Without a current list
// the record goes to a scratch record that nobody reads.
QeError& addOdbcError(uint16_t stateIndex, uint16_t messageNumber = 0);
QeError& addOdbcWarning(uint16_t stateIndex, uint16_t messageNumber = 0);
QeError& addNativeError(uint16_t stateIndex, int32_t nativeCode, const char* text);
QeError& addNativeWarning(uint16_t stateIndex, int32_t nativeCode, const char* text);
QeError& addNativeResourceError(uint16_t stateIndex, uint16_t messageNumber);
QeError& addNativeResourceError(uint16_t messageNumber);
QeError& addNativeResourceWarning(uint16_t stateIndex, uint16_t messageNumber);
QeError& addNativeResourceWarning(uint16_t messageNumber);
QeError& addMessageError(uint16_t messageNumber);
QeError& appendMessageToLastError(uint16_t messageNumber);
// position: index in the current list, from 0.
QeError& appendMessageToError(uint16_t messageNumber, size_t position);
void resetLastErrorSqlState(uint16_t stateIndex);
// The current list as a base list, or null.
BaseErrorList* currentBaseErrorList();

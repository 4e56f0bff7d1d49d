// Error records, the error list of one handle, and the keeper that makes one
// list the calling thread's current list (per-thread slot 0). Work below the
// ODBC entry points queues records on the current list and returns status 1;
// the entry point reads them back from the handle's list.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class QeErrorType : int16_t { kError = 0, kWarning = 1 };

// One diagnostic record. Its text may hold the placeholders "%s1", "%n1",
// "%n2" and "%n3"; operator<< fills them: a text fills "%s1", a number the
// lowest-numbered "%n" placeholder still present.
class QeError {
 public:
  QeError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
          int32_t nativeCode);
  virtual ~QeError() = default;

  QeError& operator<<(const char* text);
  QeError& operator<<(const std::string& text) { return *this << text.c_str(); }
  QeError& operator<<(long long number);
  QeError& operator<<(int number) { return *this << static_cast<long long>(number); }
  QeError& operator<<(long number) { return *this << static_cast<long long>(number); }
  QeError& operator<<(unsigned number) { return *this << static_cast<long long>(number); }
  QeError& operator<<(unsigned long number) { return *this << static_cast<long long>(number); }

  uint16_t messageNumber() const { return messageNumber_; }
  const std::string& text() const { return text_; }
  void appendText(const std::string& more) { text_ += more; }
  QeErrorType type() const { return type_; }
  bool isWarning() const { return type_ == QeErrorType::kWarning; }
  void makeWarning() { type_ = QeErrorType::kWarning; }
  uint16_t stateIndex() const { return stateIndex_; }
  void setStateIndex(uint16_t index) { stateIndex_ = index; }
  int32_t nativeCode() const { return nativeCode_; }
  void setNativeCode(int32_t code) { nativeCode_ = code; }
  uint32_t recordFlags() const { return recordFlags_; }
  void setRecordFlags(uint32_t flags) { recordFlags_ = flags; }

 private:
  uint16_t messageNumber_;
  std::string text_;
  QeErrorType type_;
  uint16_t stateIndex_;
  int32_t nativeCode_;
  uint32_t recordFlags_ = 0;
};

// The records of one handle, in the order they were queued until resorted.
class QeErrorList {
 public:
  virtual ~QeErrorList() = default;

  // Makes a record of the kind this list holds; lists of richer records
  // override it, and every record of a list must come from here.
  virtual std::unique_ptr<QeError> allocError(uint16_t messageNumber, std::string text, QeErrorType type,
                                              uint16_t stateIndex, int32_t nativeCode);

  size_t count() const { return records_.size(); }
  QeError* at(size_t index) const { return index < records_.size() ? records_[index].get() : nullptr; }
  QeError* last() const { return records_.empty() ? nullptr : records_.back().get(); }
  void append(std::unique_ptr<QeError> record) { records_.push_back(std::move(record)); }
  void removeLast();
  void clear() { records_.clear(); }

  // 0 empty, 1 errors only, 2 errors and warnings, 3 warnings only.
  int getErrorsMix() const;
  // Stable sort by a "comes before" relation; records that tie keep their order.
  void realResort(bool (*before)(const QeError&, const QeError&));

 private:
  std::vector<std::unique_ptr<QeError>> records_;
};

// The calling thread's current list.
class QeErrorKeeper {
 public:
  static void setErrorList(QeErrorList* list);
  static QeErrorList* getOwnerOfList();
  static void giveUpErrorList();
  static void addError(std::unique_ptr<QeError> record);  // dropped when the thread has no list
  // Makes a record through the current list's allocError and queues it; null
  // when the thread has no list or memory ran out.
  static QeError* addNewError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
                              int32_t nativeCode);
  static QeError* getLastError();
  static void clearLastError();
};

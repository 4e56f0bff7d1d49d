// Error records and lists. Placeholders are filled at once, so a record's text
// is always what the application will read (apart from the ODBC prefix).
#include "qe_error.h"

#include <algorithm>
#include <new>

#include "qe_threads.h"

namespace {

// Errors reach a list through a per-thread slot, so code deep in a call can report without being
// handed the list. setErrorList has to come first on the thread; until then new records are
// dropped. addNewError returns the queued record, and the caller fills its placeholders with
// operator<<.
constexpr int kCurrentListSlot = 0;

void replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
  size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

QeError::QeError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
                 int32_t nativeCode)
    : messageNumber_(messageNumber), text_(std::move(text)), type_(type), stateIndex_(stateIndex),
      nativeCode_(nativeCode) {}

QeError& QeError::operator<<(const char* text) {
  // Null becomes empty text, as a std::string can't be built from a null pointer.
  replaceFirst(text_, "%s1", text == nullptr ? "" : text);
  return *this;
}

QeError& QeError::operator<<(long long number) {
  // Stopping after one fill lets chained numbers go in order: "%n1 of %n2" given 3, then 8,
  // becomes "3 of 8". A number with no placeholder left is ignored.
  for (const char* placeholder : {"%n1", "%n2", "%n3"}) {
    if (text_.find(placeholder) != std::string::npos) {
      replaceFirst(text_, placeholder, std::to_string(number));
      break;
    }
  }
  return *this;
}

std::unique_ptr<QeError> QeErrorList::allocError(uint16_t messageNumber, std::string text, QeErrorType type,
                                                 uint16_t stateIndex, int32_t nativeCode) {
  return std::make_unique<QeError>(messageNumber, std::move(text), type, stateIndex, nativeCode);
}

void QeErrorList::removeLast() {
  if (!records_.empty()) records_.pop_back();
}

int QeErrorList::getErrorsMix() const {
  bool errors = false;
  bool warnings = false;
  // The conditional picks which flag to set, so one pass finds both kinds.
  for (const auto& record : records_) (record->isWarning() ? warnings : errors) = true;
  if (errors) return warnings ? 2 : 1;
  return warnings ? 3 : 0;
}

// The relation must be a strict ordering that returns false for equal records, or the sort is
// undefined.
void QeErrorList::realResort(bool (*before)(const QeError&, const QeError&)) {
  std::stable_sort(records_.begin(), records_.end(),
                   [before](const std::unique_ptr<QeError>& a, const std::unique_ptr<QeError>& b) {
                     return before(*a, *b);
                   });
}

// The slot holds a bare pointer, so the list must outlive its time as current list.
void QeErrorKeeper::setErrorList(QeErrorList* list) { mdsSetPerThreadData(kCurrentListSlot, list); }

QeErrorList* QeErrorKeeper::getOwnerOfList() {
  return static_cast<QeErrorList*>(mdsGetPerThreadData(kCurrentListSlot));
}

void QeErrorKeeper::giveUpErrorList() { mdsSetPerThreadData(kCurrentListSlot, nullptr); }

void QeErrorKeeper::addError(std::unique_ptr<QeError> record) {
  if (QeErrorList* list = getOwnerOfList()) list->append(std::move(record));
}

QeError* QeErrorKeeper::addNewError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
                                    int32_t nativeCode) {
  QeErrorList* list = getOwnerOfList();
  if (list == nullptr) return nullptr;
  // Running out of memory while reporting becomes a null result, which callers must check before
  // using <<.
  try {
    list->append(list->allocError(messageNumber, std::move(text), type, stateIndex, nativeCode));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The list owns the record; the pointer survives later appends, but not the record's removal.
  return list->last();
}

QeError* QeErrorKeeper::getLastError() {
  QeErrorList* list = getOwnerOfList();
  return list == nullptr ? nullptr : list->last();
}

void QeErrorKeeper::clearLastError() {
  if (QeErrorList* list = getOwnerOfList()) list->removeLast();
}

// One name/value pair of a web request, also the element of the request
// record's find list (code: the search operator) and sort list (code: the
// sort order 0 ascending, 1 descending, 2 by value list; value: the value
// list name; number: the sort language).
#pragma once
#include <cstdint>

#include "char_buffer.h"

namespace tabulo::web {

// A four-character code as a 32-bit number, its first character the most significant byte.
constexpr uint32_t FourCharCode(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
         uint32_t(uint8_t(c[3]));
}

constexpr uint32_t kOpBeginsWith = FourCharCode("bgwt");
constexpr uint32_t kOpEquals = FourCharCode("=   ");
constexpr uint32_t kOpContains = FourCharCode("cont");
constexpr uint32_t kOpEndsWith = FourCharCode("ends");
constexpr uint32_t kOpGreater = FourCharCode(">   ");
constexpr uint32_t kOpGreaterOrEqual = FourCharCode(">=  ");
constexpr uint32_t kOpLess = FourCharCode("<   ");
constexpr uint32_t kOpLessOrEqual = FourCharCode("<=  ");
constexpr uint32_t kOpNotEqual = FourCharCode("NOT ");
constexpr uint32_t kOpWholeField = FourCharCode("==  ");
constexpr uint32_t kOpNone = FourCharCode("non ");
constexpr uint32_t kLogicalAnd = FourCharCode("AND ");
constexpr uint32_t kLogicalOr = FourCharCode("OR  ");

enum SortOrder : uint32_t { kSortAscending = 0, kSortDescending = 1, kSortByValueList = 2 };

class RequestItem {
 public:
  RequestItem() : name_(0, 64), value_(0, 64) {}
  // Fixed-size name of nameCapacity characters (the parser uses 63);
  // the value grows.
  RequestItem(int nameCapacity, int valueCapacity) : name_(nameCapacity, 0), value_(valueCapacity, 256) {}
  RequestItem(const char* name, const char* value) : name_(name, 64), value_(value, 256) {}

  void Clear();
  void SetName(const char* name) { name_ = name; }
  void SetName(const CharBuffer& name) { name_ = name; }
  void SetValue(const char* value) { value_ = value; }
  void SetValue(const CharBuffer& value) { value_ = value; }
  void SetValue(const char* bytes, int count);
  void Set(const CharBuffer& name, const CharBuffer& value) {
    name_ = name;
    value_ = value;
  }

  const CharBuffer& Name() const { return name_; }
  const CharBuffer& Value() const { return value_; }
  CharBuffer& MutableName() { return name_; }
  uint32_t Code() const { return code_; }
  void SetCode(uint32_t code) { code_ = code; }
  int32_t Number() const { return number_; }
  void SetNumber(int32_t number) { number_ = number; }

 private:
  CharBuffer name_;
  CharBuffer value_;
  uint32_t code_ = kOpBeginsWith;
  int32_t number_ = 0;
};

}  // namespace tabulo::web

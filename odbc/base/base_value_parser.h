// The attribute parser of connection strings and installer attribute lists:
// "key=value" items divided by ';' (connect strings) or by zero bytes
// (installer lists, ended by an empty item). Keys compare without case. A
// value may be enclosed in braces so that it can hold the divider; the braces
// are not part of the value. Each item remembers whether someone asked for it,
// so that the connect path can report the attributes nobody read.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "qe_status.h"

class QeValueParser {
 public:
  explicit QeValueParser(char divider = ';') : divider_(divider) {}

  // Parses `length` bytes of text (SQL_NTS: up to the terminator). An item
  // without "=" or an unclosed brace queues 6023 with its offset and fails.
  QeStatus parse(const char* text, long length);

  // The value of a key, or null; marks the item as asked for.
  const char* getAttributeValue(const char* key);
  // Either key (null or empty keys are skipped); the first item that matches.
  const char* getAttributeValue(const char* shortKey, const char* longKey);
  bool hasAttribute(const char* key) const;
  // Replaces the value of an existing item (its key keeps its spelling unless
  // `respell` is set) or appends a new item.
  void setAttribute(const char* key, const char* value, bool respell = false);
  void removeAttribute(const char* key);

  // The index of the next item at or after `from` that nobody asked for, or -1.
  long getUnusedAttribute(size_t from) const;
  void markAllUnasked();

  size_t count() const { return items_.size(); }
  const std::string& key(size_t index) const { return items_[index].key; }
  const std::string& value(size_t index) const { return items_[index].value; }

  // "key=value" items joined by the divider; values holding the divider, a
  // brace or leading or trailing blanks are written in braces.
  std::string buildString() const;

 private:
  struct Item {
    std::string key;
    std::string value;
    bool asked = false;
  };
  long find(const char* key) const;

  char divider_;
  std::vector<Item> items_;
};

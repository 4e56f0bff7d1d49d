// Attribute lists of the form KEY=value;KEY=value (connect strings, and the
// zero-divided lists of the setup calls). Keys compare without letter case;
// a value in braces may hold ";". The first occurrence of a key counts.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "qe_status.h"

class QeValueParser {
 public:
  // Reads the list; items are divided by ';' or a zero byte. A negative length
  // reads up to the first zero byte. On a fault (an item without "=", an
  // unclosed brace) the parser keeps what came before and errorOffset tells
  // where the faulty item starts.
  QeStatus parse(const char* text, long length);
  size_t errorOffset() const { return errorOffset_; }

  // The value of a key (or of either form of it), marking it asked for;
  // null when the list does not hold it.
  const char* getAttributeValue(const char* key);
  const char* getAttributeValue(const char* longKey, const char* shortKey);
  // "KEY=value" of the next attribute nobody asked for, or null; each is
  // reported once.
  const char* getUnusedAttribute();
  // Sets a key's value, replacing an item of the same key.
  void addAttribute(const char* key, const char* value);
  void removeAttribute(const char* key);
  size_t count() const { return items_.size(); }

  // The list as KEY=value items each followed by ";"; values that need it are
  // put in braces.
  std::string buildString() const;

 private:
  struct Item {
    std::string key;
    std::string value;
    bool used = false;
    std::string shown;
  };
  Item* find(const char* key);

  std::vector<Item> items_;
  size_t errorOffset_ = 0;
};

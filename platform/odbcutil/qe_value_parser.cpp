// The attribute-list parser: one pass over the text, items kept in their order.
#include "qe_value_parser.h"

#include <cstring>

#include "qe_text.h"

namespace {

// Reads an attribute list into an ordered vector of items, answers lookups from it and writes it
// back as text. Parsing and adding both look a key up first, so a key has at most one item. Each
// item also carries a mark set by lookups, which the report of unused attributes relies on and
// sets in turn. Returned pointers refer to strings inside the items and hold only until the list
// is changed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const char* text, size_t begin, size_t end) {
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  return std::string(text + begin, end - begin);
}

bool needsBraces(const std::string& value) {
  // An empty value needs no braces, and front and back must not be called on it.
  if (value.empty()) return false;
  // A leading brace would be read as an opening one, and outer blanks would be trimmed when the
  // text is parsed again.
  return value.find(';') != std::string::npos || value.front() == '{' || isSpace(value.front()) ||
         isSpace(value.back());
}

}  // namespace

QeStatus QeValueParser::parse(const char* text, long length) {
  size_t end = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  size_t at = 0;
  while (at < end) {
    // Taken before blanks are skipped: for "A=1; B" the error offset is 4, the blank, not 5.
    size_t itemStart = at;
    while (at < end && isSpace(text[at])) ++at;
    if (at < end && (text[at] == ';' || text[at] == '\0')) {
      ++at;
      continue;  // an empty item
    }
    if (at == end) break;
    size_t equals = at;
    while (equals < end && text[equals] != '=' && text[equals] != ';' && text[equals] != '\0') ++equals;
    // The end is tested first so that nothing past the given length is read.
    if (equals == end || text[equals] != '=') {
      errorOffset_ = itemStart;
      return kQeFailure;
    }
    std::string key = trimmed(text, at, equals);
    size_t valueStart = equals + 1;
    while (valueStart < end && isSpace(text[valueStart])) ++valueStart;
    std::string value;
    if (valueStart < end && text[valueStart] == '{') {
      // The first closing brace ends the value; dividers and zero bytes before it belong to the
      // value, and blanks inside are kept.
      const char* close = static_cast<const char*>(std::memchr(text + valueStart, '}', end - valueStart));
      if (close == nullptr) {
        errorOffset_ = itemStart;
        return kQeFailure;
      }
      value.assign(text + valueStart + 1, static_cast<size_t>(close - (text + valueStart + 1)));
      // Whatever stands between the closing brace and the next divider is skipped.
      at = static_cast<size_t>(close - text) + 1;
      while (at < end && text[at] != ';' && text[at] != '\0') ++at;
    } else {
      at = valueStart;
      while (at < end && text[at] != ';' && text[at] != '\0') ++at;
      value = trimmed(text, valueStart, at);
    }
    if (at < end) ++at;  // the divider
    if (key.empty()) {
      errorOffset_ = itemStart;
      return kQeFailure;
    }
    // A repeated key is dropped here, also when the earlier item came from a previous parse or
    // from addAttribute.
    if (find(key.c_str()) == nullptr) items_.push_back({key, value, false, std::string()});
  }
  return kQeSuccess;
}

QeValueParser::Item* QeValueParser::find(const char* key) {
  for (Item& item : items_)
    if (strEqualCi(item.key.c_str(), key)) return &item;
  return nullptr;
}

const char* QeValueParser::getAttributeValue(const char* key) {
  Item* item = find(key);
  if (item == nullptr) return nullptr;
  item->used = true;
  return item->value.c_str();
}

const char* QeValueParser::getAttributeValue(const char* longKey, const char* shortKey) {
  // When the long form is found, the short form is not looked up and so is not marked.
  const char* value = getAttributeValue(longKey);
  return value != nullptr ? value : getAttributeValue(shortKey);
}

const char* QeValueParser::getUnusedAttribute() {
  for (Item& item : items_) {
    if (!item.used) {
      item.used = true;
      // The text is kept in the item so that the returned pointer outlives this call.
      item.shown = item.key + "=" + item.value;
      return item.shown.c_str();
    }
  }
  return nullptr;
}

void QeValueParser::addAttribute(const char* key, const char* value) {
  if (Item* item = find(key)) {
    // The item keeps its place in the list and its used mark.
    item->value = value;
    return;
  }
  items_.push_back({key, value, false, std::string()});
}

void QeValueParser::removeAttribute(const char* key) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (strEqualCi(it->key.c_str(), key)) {
      items_.erase(it);
      // Erasing invalidates the iterator, and no second item with this key can exist.
      return;
    }
  }
}

std::string QeValueParser::buildString() const {
  std::string text;
  for (const Item& item : items_) {
    text += item.key + "=";
    text += needsBraces(item.value) ? "{" + item.value + "}" : item.value;
    text += ";";
  }
  return text;
}

// Splitting and rebuilding attribute strings. Blanks around keys and values
// are dropped, as the ODBC connection-string grammar allows them there.
#include "base_value_parser.h"

#include <cstring>

#include "base_error.h"
#include "qe_text.h"

namespace {

// Turns an attribute string into an ordered list of items, lets callers look up and change them,
// and writes the list back in a form that parse can read again. Lookups go through find, which
// takes the first item whose key matches. The asked flag ties the rest together: reading a value
// sets it, getUnusedAttribute looks for items without it, and markAllUnasked starts a new round. A
// failed parse keeps the items read before the error.
constexpr uint16_t kParseErrorMessage = 6023;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const char* begin, const char* end) {
  while (begin < end && isBlank(*begin)) ++begin;
  while (end > begin && isBlank(end[-1])) --end;
  return std::string(begin, end);
}

QeStatus parseFailure(size_t offset) {
  addOdbcError(kStateHY000, kParseErrorMessage) << static_cast<long long>(offset);
  return kQeFailure;
}

}  // namespace

QeStatus QeValueParser::parse(const char* text, long length) {
  items_.clear();
  if (text == nullptr) return kQeSuccess;
  // Any negative length is measured with strlen, which stops at the first zero byte. A list
  // divided by zero bytes therefore needs its real length, or only its first item is read.
  size_t size = length < 0 ? strlen(text) : static_cast<size_t>(length);
  const char* end = text + size;
  const char* p = text;
  while (p < end) {
    const char* itemStart = p;
    if (divider_ == '\0' && *p == '\0') break;  // the empty item ends an installer list
    const char* equals = p;
    while (equals < end && *equals != '=' && *equals != divider_) ++equals;
    if (equals == end || *equals == divider_) {
      // Blank items between dividers are harmless; anything else lacks its "=".
      std::string item = trimmed(p, equals);
      // "DSN=a;;UID=b" parses, while "DSN=a;foo" fails with offset 6, where the item begins.
      if (!item.empty()) return parseFailure(static_cast<size_t>(itemStart - text));
      p = equals < end ? equals + 1 : end;
      continue;
    }
    Item item;
    item.key = trimmed(p, equals);
    if (item.key.empty()) return parseFailure(static_cast<size_t>(itemStart - text));
    const char* v = equals + 1;
    while (v < end && isBlank(*v)) ++v;
    // A brace encloses the value only as its first non-blank character; in "a{b" it is ordinary
    // text.
    if (v < end && *v == '{') {
      // Inside braces a doubled "}" stands for one.
      const char* q = v + 1;
      for (;;) {
        while (q < end && *q != '}') item.value += *q++;
        if (q == end) return parseFailure(static_cast<size_t>(v - text));
        // "{a}}b}" yields "a}b": the first pair gives one brace, and the last, single one closes
        // the value.
        if (q + 1 < end && q[1] == '}') {
          item.value += '}';
          q += 2;
          continue;
        }
        break;
      }
      p = q + 1;
      // Only blanks may stand between the closing brace and the divider, so "{a}b" fails at the
      // "b".
      while (p < end && *p != divider_) {
        if (!isBlank(*p)) return parseFailure(static_cast<size_t>(p - text));
        ++p;
      }
    } else {
      const char* stop = v;
      while (stop < end && *stop != divider_) ++stop;
      item.value = trimmed(v, stop);
      p = stop;
    }
    if (p < end) ++p;  // the divider
    items_.push_back(std::move(item));
  }
  return kQeSuccess;
}

long QeValueParser::find(const char* key) const {
  if (key == nullptr || key[0] == '\0') return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    // With "UID=a;UID=b" the first item answers every lookup, so the second stays unasked and
    // turns up in getUnusedAttribute.
    if (strEqualCi(items_[i].key.c_str(), key)) return static_cast<long>(i);
  }
  return -1;
}

const char* QeValueParser::getAttributeValue(const char* key) {
  long index = find(key);
  if (index < 0) return nullptr;
  items_[index].asked = true;
  // The pointer leads into the item's own string and holds only until the list or that value
  // changes.
  return items_[index].value.c_str();
}

const char* QeValueParser::getAttributeValue(const char* shortKey, const char* longKey) {
  const char* value = getAttributeValue(shortKey);
  // The short key is tried against the whole list first, so it wins even where the long key stands
  // earlier.
  return value != nullptr ? value : getAttributeValue(longKey);
}

bool QeValueParser::hasAttribute(const char* key) const { return find(key) >= 0; }

void QeValueParser::setAttribute(const char* key, const char* value, bool respell) {
  long index = find(key);
  if (index < 0) {
    Item item;
    item.key = key;
    item.value = value != nullptr ? value : "";
    // An item added by the program counts as asked for and is not reported as unread. An existing
    // item keeps its flag when its value is replaced.
    item.asked = true;
    items_.push_back(std::move(item));
    return;
  }
  if (respell) items_[index].key = key;
  items_[index].value = value != nullptr ? value : "";
}

void QeValueParser::removeAttribute(const char* key) {
  long index = find(key);
  // Later items move down by one, so indexes obtained earlier no longer fit.
  if (index >= 0) items_.erase(items_.begin() + index);
}

long QeValueParser::getUnusedAttribute(size_t from) const {
  for (size_t i = from; i < items_.size(); ++i) {
    if (!items_[i].asked) return static_cast<long>(i);
  }
  return -1;
}

void QeValueParser::markAllUnasked() {
  for (Item& item : items_) item.asked = false;
}

std::string QeValueParser::buildString() const {
  std::string out;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += divider_;
    const std::string& value = items_[i].value;
    // These are the values parse would cut, trim or misread if written bare. An empty value needs
    // no braces and is written as "key=".
    bool braces = value.find(divider_) != std::string::npos || value.find('{') != std::string::npos ||
                  value.find('}') != std::string::npos ||
                  (!value.empty() && (isBlank(value.front()) || isBlank(value.back())));
    out += items_[i].key;
    out += '=';
    if (!braces) {
      out += value;
      continue;
    }
    out += '{';
    for (char c : value) {
      out += c;
      if (c == '}') out += '}';
    }
    out += '}';
  }
  return out;
}

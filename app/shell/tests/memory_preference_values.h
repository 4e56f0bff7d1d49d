// The preferences' registry values kept in memory for the tests, over any
// store that gives the resource texts: reads find what a test put in or a
// write left, and every write is recorded as "name=value" in order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app_preferences.h"

namespace tabulo::shell {

template <class TextStore>
class MemoryPreferenceValues : public TextStore {
 public:
  using TextStore::TextStore;
  std::map<std::string, std::string> texts;  // "section\\name" -> text
  std::map<std::string, int32_t> numbers;
  std::vector<std::string> writes;           // names written, in order

  bool ReadText(const std::string& section, const std::string& name, std::string& out) override {
    auto found = texts.find(section + "\\" + name);
    if (found == texts.end()) return false;
    out = found->second;
    return true;
  }
  bool ReadNumber(const std::string& section, const std::string& name, int32_t& out) override {
    auto found = numbers.find(section + "\\" + name);
    if (found == numbers.end()) return false;
    out = found->second;
    return true;
  }
  void WriteText(const std::string& section, const std::string& name, const std::string& text) override {
    texts[section + "\\" + name] = text;
    writes.push_back(name + "=" + text);
  }
  void WriteNumber(const std::string& section, const std::string& name, int32_t value) override {
    numbers[section + "\\" + name] = value;
    writes.push_back(name + "=" + std::to_string(value));
  }
};

}  // namespace tabulo::shell

// A work record with a language table and United States conventions, and
// helpers to read texts (Macintosh bytes) through it.
#pragma once
#include <cstring>
#include <string>

#include "tests/value_text_cases.h"
#include "words/index_words.h"

namespace tabulo::engine::testing {

class WorkRecord {
 public:
  explicit WorkRecord(uint8_t language = 0, uint8_t dataType = kFieldText) {
    InitNetUserBlock(&block_);
    block_.fileFormat = tabulo::testing::UsFormat();
    EXPECT_TRUE(LoadLanguageTable(language, block_.languageTable));
    block_.loadedLanguage = language;
    block_.definition.dataType = dataType;
    block_.definition.indexLanguage = language;
  }
  NetUserBlock* Block() { return &block_; }
  void SetValue(const std::string& text) {
    value_.assign(1, '\0');
    value_ += text;
    StartReading(&block_, reinterpret_cast<uint8_t*>(value_.data()), int32_t(text.size()));
  }
  // The words of a text, each shown with \xNN for bytes outside letters and digits.
  std::string Words(const std::string& text, uint8_t dataType = kFieldText) {
    SetValue(text);
    std::string out;
    while (NextIndexWord(&block_, dataType)) {
      if (!out.empty()) out += " | ";
      out += Shown(block_.word);
    }
    return out;
  }
  static std::string Shown(const uint8_t* word) {
    std::string out;
    for (int i = 1; i <= word[0]; ++i) {
      uint8_t c = word[i];
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '\'') {
        out += char(c);
      } else {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  }

 private:
  NetUserBlock block_;
  std::string value_;
};

}  // namespace tabulo::engine::testing

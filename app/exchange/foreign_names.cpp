// Names for a new database made from a foreign file (foreign_names.h).
#include "foreign_names.h"

#include <cstring>

#include "import_reader.h"

namespace tabulo::exchange {
namespace {

// The operators a field name may not hold, in the stored characters:
// not-equal, less-or-equal and greater-or-equal are single bytes there.
const char kOperatorCharacters[] = "+-*/^&=\xAD<>\xB2\xB3(),\\";

bool RefusedInFileName(unsigned char c) { return c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr; }

std::string Cut(std::string text) {
  if (text.size() > kFieldNameLimit) text.resize(kFieldNameLimit);
  return text;
}

}  // namespace

std::string ProposedDatabaseName(const std::string& sourceFileName, const std::string& extension) {
  std::string base = sourceFileName;
  const size_t dot = base.find('.');
  if (dot != std::string::npos && dot != 0) base.resize(dot);
  std::string kept;
  for (unsigned char c : base)
    if (!RefusedInFileName(c)) kept += char(c);
  return kept + extension;
}

std::string CleanFieldName(const std::string& name, int16_t* counter, const FieldNameAccepted& accepted,
                           const std::string& genericName) {
  std::string cleaned = Cut(name);
  for (char& c : cleaned)
    if (c != 0 && std::strchr(kOperatorCharacters, c) != nullptr) c = '_';
  for (size_t at = cleaned.find("::"); at != std::string::npos; at = cleaned.find("::"))
    cleaned.erase(at, 1);
  if (accepted(cleaned)) return cleaned;
  cleaned = Cut("_" + cleaned);
  if (accepted(cleaned)) return cleaned;
  for (char& c : cleaned)
    if (c == ' ') c = '_';
  if (accepted(cleaned)) return cleaned;
  while (*counter < INT16_MAX) {
    ++*counter;
    const std::string generic = genericName + std::to_string(*counter);
    if (accepted(generic)) return generic;
  }
  return std::string();
}

std::vector<std::string> SourceFieldNamesForNewFile(FileTypeCode type, ImportReader& reader) {
  // A filter module's source gives the names it has (a workbook's first
  // row when the user said it holds names); the other built-in types none.
  const bool module = !CreateImportReader(type, ImportReaderSettings{});
  if (type != kMergeType && type != kDifType && !module) return {};
  std::vector<std::string> names = reader.ReadFieldNames();
  for (std::string& name : names)
    if (name.size() > 255) name.resize(255);
  return names;
}

std::string ResolveFormulaFieldNumbers(const std::string& formula, const std::vector<std::string>& fieldNames) {
  const std::string unknown = "???";
  std::string text;
  for (size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] != '\x01') {
      text += formula[i];
      continue;
    }
    const size_t length = i + 1 < formula.size() ? uint8_t(formula[i + 1]) : 0;
    const std::string digits = formula.substr(i + 2 < formula.size() ? i + 2 : formula.size(), length);
    i = i + 1 + length < formula.size() ? i + 1 + length : formula.size();
    size_t number = 0;
    bool decimal = !digits.empty() && digits.size() == length && digits.size() <= 5;
    for (char c : digits) {
      if (c < '0' || c > '9') decimal = false;
      number = number * 10 + size_t(c - '0');
    }
    text += decimal && number >= 1 && number <= fieldNames.size() ? fieldNames[number - 1] : unknown;
  }
  return text;
}

}  // namespace tabulo::exchange

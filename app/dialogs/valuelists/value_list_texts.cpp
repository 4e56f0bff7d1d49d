// Kind and definition texts of value lists.
#include "value_list_texts.h"

#include <vector>

#include "fields/field_area.h"
#include "values/field_ref.h"
#include "xresource.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

namespace {

constexpr int16_t kTexts = 1950;
constexpr int16_t kWindowTexts = 1004;
constexpr size_t kTextLimit = 255;

std::string FieldName(DocRecord* document, const uint8_t* key) {
  if (key[0] == 0) return ListText(kWindowTexts, 16);
  FieldDocument area = FieldDocumentOf(document);
  uint8_t name[256] = {};
  if (!GetFieldName(&area, key, name) || name[0] == 0) return ListText(kWindowTexts, 16);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string Cut(std::string text) {
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

}  // namespace

std::string ListText(int16_t list, int item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string ReplaceMarker(std::string text, int marker, const std::string& value) {
  const std::string mark = "^" + std::to_string(marker);
  size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

std::string ValueListKindText(DocRecord* document, const uint8_t* key) {
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return ListText(kWindowTexts, 29);
  if (definition.flags & kFieldValues) return ListText(kTexts, 11);
  if (definition.flags & kRelatedValues) return ListText(kTexts, 12);
  if (definition.flags & kOtherFileList) return ListText(kTexts, 13);
  return ListText(kTexts, 10);
}

std::string CustomValuesText(const std::string& values) {
  const std::string closing = ListText(kTexts, 24), separator = ListText(kTexts, 23);
  std::string text = ListText(kTexts, 22);
  const std::vector<std::string> lines = ValueLines(values);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Adding stops once the text and a separator would pass 249 characters.
    if (text.size() + separator.size() > 249) break;
    const int room = 250 - int(closing.size() + separator.size() + text.size());
    if (i > 0) text += separator;
    if (int(lines[i].size()) > room) {
      // A value that does not fit is cut with an ellipsis when more than
      // four characters are left, and nothing follows it.
      if (room > 4) text += lines[i].substr(0, size_t(room - 1)) + "\x85";
      break;
    }
    text += lines[i];
  }
  return Cut(text + closing);
}

std::string ValueListDefinitionText(DocRecord* document, const uint8_t* key) {
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return ListText(kWindowTexts, 20);
  if (definition.flags & (kFieldValues | kRelatedValues)) {
    const bool second = (definition.flags & kShowSecondField) != 0;
    std::string text = ListText(kTexts, second ? 19 : 18);
    text = ReplaceMarker(text, 0, FieldName(document, definition.firstKey));
    if (second) text = ReplaceMarker(text, 1, FieldName(document, definition.secondKey));
    // Another file's fields are named once its stored reference can be opened.
    if ((definition.flags & kFieldValues) && definition.fileRefKey[0] != 0)
      text = ReplaceMarker(text + ListText(kTexts, 20), 2, ListText(kWindowTexts, 15));
    return Cut(text);
  }
  if (definition.flags & kOtherFileList)
    return Cut(ReplaceMarker(ReplaceMarker(ListText(kTexts, 21), 0, ListText(kWindowTexts, 20)), 2,
                             ListText(kWindowTexts, 15)));
  std::string values;
  if (!ReadValueListText(document, key, &values)) return ListText(kWindowTexts, 20);
  return CustomValuesText(values);
}

}  // namespace tabulo::valuelists

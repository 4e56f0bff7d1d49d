// Kind and definition texts of value lists.
#include "value_list_texts.h"

#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "fields/field_area.h"
#include "records/related_record_set.h"
#include "relations/relationships.h"
#include "value_list_references.h"
#include "values/field_ref.h"
#include "xresource.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

namespace {

// Number of the string list with the kinds and definition templates; kWindowTexts holds the
// fallbacks shown for names that cannot be found.
constexpr int16_t kTexts = 1950;
constexpr int16_t kWindowTexts = 1004;
constexpr size_t kTextLimit = 255;

// The name comes back as a Pascal string, its length in name[0] and its text from name[1], so 256
// bytes hold the longest one. No document or no such field gives an empty string, which callers
// take as not found.
std::string PlainFieldName(DocRecord* document, const uint8_t* fieldKey) {
  if (document == nullptr) return {};
  FieldDocument area = FieldDocumentOf(document);
  uint8_t name[256] = {};
  if (!GetFieldName(&area, fieldKey, name)) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Puts item 16 of list 1004 in place of a name that is not found, so a filled template has no gap
// where the field belongs.
std::string FieldName(DocRecord* document, const ValueListDefinition& definition, const uint8_t* key) {
  const std::string name = ValueListFieldName(document, definition, key);
  return name.empty() ? ListText(kWindowTexts, 16) : name;
}

std::string Cut(std::string text) {
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

}  // namespace

std::string ListText(int16_t list, int item) {
  // The zeroed length byte makes the result empty if the call writes nothing.
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(item));
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string ValueListErrorText(int16_t code) {
  // Hides the file's own kTexts (1950) within this function: these messages come from list 1004.
  constexpr int16_t kTexts = 1004;
  switch (code) {
    case 100: return ListText(kTexts, 15);
    case 102: return ListText(kTexts, 16);
    case 3153: return ListText(kTexts, 21);
    case 3154: return ListText(kTexts, 20);
    case 3159: return ListText(kTexts, 31);
    default: return std::string();
  }
}

std::string ReplaceMarker(std::string text, int marker, const std::string& value) {
  const std::string mark = "^" + std::to_string(marker);
  // Text without the marker comes back unchanged, so a caller may fill a marker whose part of the
  // template was left out. With marker 0 and value "x", "a ^0 b" becomes "a x b".
  size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

std::string ValueListFieldName(DocRecord* document, const ValueListDefinition& definition, const uint8_t* key) {
  uint8_t relation[256] = {}, field[256] = {};
  uint16_t repetition = 0;
  if (key[0] == 0 || !SplitFieldValueKey(key, relation, field, &repetition)) return {};
  if (relation[0] != 0) {
    uint8_t name[256] = {};
    // The field is looked up in the related file, but the relationship's name in this document,
    // which defines it. If either is missing the whole name is empty, not half of it.
    const std::string fieldName = PlainFieldName(RelatedDocumentOf(document, relation), field);
    if (fieldName.empty() || !CatalogGetNameEntryEx(document, kCatalogRelationships, relation, name)) return {};
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]) + "::" + fieldName;
  }
  DocRecord* holder = nullptr;
  // Opened quietly and without a new try at a file that failed before, because this runs while
  // lists are drawn.
  return OpenValueListFile(document, definition, true, false, &holder) ? PlainFieldName(holder, field) : std::string();
}

std::string ValueListFileName(DocRecord* document, const ValueListDefinition& definition) {
  std::string name;
  if (definition.fileRefKey[0] == 0 || !ResolveFileReference(document, definition.fileRefKey, &name)) return {};
  return name;
}

std::string ValueListKindText(DocRecord* document, const uint8_t* key) {
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return ListText(kWindowTexts, 29);
  if (definition.flags & kFieldValues) return ListText(kTexts, 11);
  if (definition.flags & kRelatedValues) return ListText(kTexts, 12);
  if (definition.flags & kOtherFileList) return ListText(kTexts, 13);
  // Custom values have no source flag of their own: they are what is left when none of the three
  // is set.
  return ListText(kTexts, 10);
}

std::string CustomValuesText(const std::string& values) {
  const std::string closing = ListText(kTexts, 24), separator = ListText(kTexts, 23);
  std::string text = ListText(kTexts, 22);
  const std::vector<std::string> lines = ValueLines(values);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Adding stops once the text and a separator would pass 249 characters.
    if (text.size() + separator.size() > 249) break;
    // Room for this value with the separator and the closing text counted in, so the whole stays
    // within 250 characters. With 200 characters so far, a separator of 2 and a closing of 1, room
    // is 47; a longer value keeps 46 characters and the ellipsis.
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
    text = ReplaceMarker(text, 0, FieldName(document, definition, definition.firstKey));
    if (second) text = ReplaceMarker(text, 1, FieldName(document, definition, definition.secondKey));
    // Only field values name a file here. The file part is appended before its marker is filled,
    // since the marker "^2" comes with that part.
    if ((definition.flags & kFieldValues) && definition.fileRefKey[0] != 0) {
      const std::string file = ValueListFileName(document, definition);
      text = ReplaceMarker(text + ListText(kTexts, 20), 2, file.empty() ? ListText(kWindowTexts, 15) : file);
    }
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

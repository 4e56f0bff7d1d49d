// Writing the current record's fields as one line of text.
#include "record_text.h"

#include <cstring>
#include <set>

#include "fields/field_area.h"

namespace tabulo::browse {
namespace {

// A field is named by its own key and the key of the relationship it is read through.
std::string FieldIdentity(const layout::LayoutObjectRecord& r) {
  // Both key arrays go in whole, so the two parts have fixed lengths and one pair of keys cannot
  // run together into another's. Two objects count as the same field only when every byte of both
  // keys matches.
  return std::string(reinterpret_cast<const char*>(r.tail.field.fieldKey), sizeof r.tail.field.fieldKey) +
         std::string(reinterpret_cast<const char*>(r.tail.field.relationKey), sizeof r.tail.field.relationKey);
}

void AppendValue(std::string* out, const std::string& value, const RecordTextCharacters& c) {
  for (char ch : value) {
    // With the default characters a return inside a value goes out as \x0B and a tab as a space,
    // so a value can neither end the record nor open a new column.
    if (ch == c.recordEnd) out->push_back(c.lineBreak);
    else if (ch == c.tab) out->push_back(' ');
    else out->push_back(ch);
  }
}

}  // namespace

std::string RecordAsText(const layout::LayoutObjectRecord* records, int16_t count, FieldValues& values,
                         const FieldStyleSource& styleOf, const DocFormats& formats,
                         const RecordTextCharacters& characters, bool findRequest) {
  std::string out;
  std::set<std::string> seen;
  bool first = true;
  for (int16_t i = 0; records != nullptr && i < count; ++i) {
    const layout::LayoutObjectRecord& r = records[i];
    if (r.objectType != layout::kFieldObject || (r.stateFlags & layout::kStateRemoved)) continue;
    // The first object of a field wins. A repeat is dropped before its tab is written, so it takes
    // no column.
    if (!seen.insert(FieldIdentity(r)).second) continue;
    if (!first) out.push_back(characters.tab);
    first = false;
    // The sign is dropped here: -3 gives 3 repetitions, and 0 still gives one.
    int shown = r.kind.field.repetitions < 0 ? -r.kind.field.repetitions : r.kind.field.repetitions;
    if (shown < 1) shown = 1;
    uint8_t style[layout::kStyleBufferSize];
    bool styled = !findRequest && styleOf && styleOf(r, style);
    uint8_t kind = r.kind.field.storageKind;
    bool heldByRequests = kind != core::kSummaryField && kind != core::kGlobalField;
    for (int repetition = 1; repetition <= shown; ++repetition) {
      // Delimiters are written before the value is read, so a value skipped below still holds its
      // place in the line.
      if (repetition > 1) out.push_back(characters.repetition);
      std::string text;
      if (r.kind.field.dataType == 5 || (findRequest && !heldByRequests) || !values.ValueText(r, repetition, &text))
        continue;  // containers copy empty
      if (styled) FormatValueByType(&text, style, r.kind.field.dataType, true, formats);
      AppendValue(&out, text, characters);
    }
  }
  return out;
}

}  // namespace tabulo::browse

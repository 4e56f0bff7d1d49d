// The names of a step line's references, read from the document.
#include "step_line_names.h"

#include <algorithm>
#include <cstdio>

#include "calc_formula_record.h"
#include "fields/field_area.h"
#include "relations/relationships.h"
#include "step_calc.h"
#include "step_items.h"
#include "step_resources.h"

namespace tabulo::scripts {
namespace {

// The first byte is the length, so the text may be up to 255 bytes long and needs no closing zero.
std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

}  // namespace

// Most of the functions set here hold the document's pointer, so the document must outlive the
// returned names. They look names up at the time of the call, so a later rename shows; the layout
// list is moved in and stays as it was given.
scripts_dialog::StepLineNames DocumentStepLineNames(core::DocRecord* document, std::vector<std::string> layoutNames) {
  scripts_dialog::StepLineNames names;
  names.field = [document](const uint8_t* valueKey, std::string* name, int* repetition) {
    uint8_t relationship[256] = {}, fieldKey[256] = {}, text[256] = {};
    uint16_t number = 1;
    // An empty relationship is passed on as null. On failure the name is still set, to the list's
    // text for an unknown item, but the repetition is left alone.
    if (!core::SplitFieldValueKey(valueKey, relationship, fieldKey, &number) ||
        !core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, text)) {
      *name = scripts_dialog::ListItem(scripts_dialog::kOptionTextList, scripts_dialog::kUnknownItem);
      return false;
    }
    *name = PascalText(text);
    *repetition = number;
    return true;
  };
  names.script = [document](const uint8_t* id, std::string* name) {
    // The name is written only for a script that exists; on false the caller's string is
    // unchanged.
    if (!scripts_dialog::ScriptExists(document, id)) return false;
    *name = scripts_dialog::ScriptName(document, id);
    return true;
  };
  names.layout = [layouts = std::move(layoutNames)](const std::string& stored, std::string* name) {
    // Only an exact match counts, byte for byte, and `name` is left alone when none is found.
    for (const std::string& layout : layouts)
      if (layout == stored) {
        *name = layout;
        return true;
      }
    return false;
  };
  names.relationship = [document](const uint8_t* key) {
    uint8_t name[256] = {};
    // The empty key is turned away before the lookup; it and a relationship without a name both
    // give an empty string.
    return key[0] > 0 && core::GetRelationName(document, key, name) ? PascalText(name) : std::string();
  };
  names.fieldDisplayName = [document](const uint8_t* fieldKey) {
    uint8_t text[256] = {};
    return fieldKey[0] > 0 && core::GetQualifiedFieldName(document, nullptr, fieldKey, text) ? PascalText(text)
                                                                                             : std::string();
  };
  // A pause's length: the field it is read from, or a fixed time as
  // hours, minutes and seconds; nothing for a pause until the user goes on.
  names.pauseText = [document](const std::string& item) {
    const scripts_dialog::PauseOptions pause = scripts_dialog::ReadPauseItem(item);
    if (pause.kind == 1) {
      uint8_t key[256] = {}, relationship[256] = {}, fieldKey[256] = {}, text[256] = {};
      std::copy(pause.fieldRef.begin(), pause.fieldRef.end(), key);
      uint16_t repetition = 1;
      // A missing or unknown field gives an empty text here, not the unknown item's text that
      // `names.field` sets. The repetition is split off because the key holds it, but it is not
      // shown.
      if (pause.fieldRef.empty() || !core::SplitFieldValueKey(key, relationship, fieldKey, &repetition) ||
          !core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, text))
        return std::string();
      return PascalText(text);
    }
    if (pause.kind != 2) return std::string();
    char time[32];
    // Minutes and seconds are padded to two digits, hours are not: 1, 5 and 9 give "1:05:09".
    std::snprintf(time, sizeof time, "%d:%02d:%02d", pause.hours, pause.minutes, pause.seconds);
    return std::string(time);
  };
  names.formula = [document](const std::string& packed, std::string* text) {
    StepCalc calc;
    // A damaged item, or one without code, gives false and leaves the text alone.
    if (!UnpackStepCalc(packed, &calc)) return false;
    *text = fields_dialog::FormulaDisplayText(document, calc.text, calc.code);
    return true;
  };
  names.file = [document](const scripts_dialog::ScriptStep& step, std::string* name, std::string*) {
    // The file's key is the step's second block, at byte 22 of the record, with its length byte
    // first; a length of 0 means no file is named. The second string is not filled.
    const uint8_t* key = step.record.data() + 22;
    return key[0] > 0 && core::ResolveFileReference(document, key, name);
  };
  return names;
}

}  // namespace tabulo::scripts

// The button dialog's working step (button_dialog_model.h).
#include "button_dialog_model.h"

#include <cstring>

#include "step_option_panel.h"

namespace tabulo::scripts_dialog {
namespace {

// Turns a button's stored fields into an editable step record and back, and gives a newly chosen
// step its starting options and key. The record holds the code in byte 1, the key's length in byte
// 6 and the key from byte 7. Both builders write the key through one helper, so the length bytes
// agree.
constexpr uint32_t kMainOption = 0x1000;

// Byte 0 counts the bytes after itself: a 5-byte key gives 11, the index of its last byte. The
// length isn't checked here, so callers must bound it.
void SetKey(ScriptStep* step, const uint8_t* key, uint8_t length) {
  step->record[6] = length;
  if (length > 0) std::memcpy(step->record.data() + 7, key, length);
  step->record[0] = uint8_t(6 + length);
}

}  // namespace

ScriptStep ButtonWorkingStep(int16_t buttonStep, uint32_t options, const uint8_t* key) {
  ScriptStep step;
  step.record[1] = uint8_t(buttonStep & 0xFF);
  step.SetFlags(options);
  if (key != nullptr && key[0] <= kButtonKeyLength) SetKey(&step, key + 1, key[0]);
  else SetKey(&step, nullptr, 0);
  return step;
}

ScriptStep ResetButtonStep(int code) {
  ScriptStep step;
  step.record[1] = uint8_t(code);
  const uint32_t kind = code > 0 ? PanelStepKindFlags(code, PanelMode::kButton) : 0;
  uint32_t options = kind & kMainOption;
  if (code == 17) options = 0;
  else if (code == 94) options = (kind & kMainOption) | 0x20000;
  else if (code == 84) options = (kind & kMainOption) ? 0x1400 : 0x400;
  step.SetFlags(options);
  // A first numbered choice: the scroll or record choice's first item, the zoom's fourth.
  if ((kind & 0x40000) || (kind & 0x2)) {
    const uint8_t one = 1;
    SetKey(&step, &one, 1);
  } else if (kind & 0x800000) {
    const uint8_t four = 4;
    SetKey(&step, &four, 1);
  } else {
    SetKey(&step, nullptr, 0);
  }
  return step;
}

bool DoubleClickChoosesMainOption(int code) {
  if (code <= 0) return false;
  const uint32_t kind = PanelStepKindFlags(code, PanelMode::kButton);
  return (kind & 0x4018) == 0x8 || (kind & 0x1) || ((kind & 0x2) && code != 16 && code != 99) ||
         ((kind & 0x4000) && (kind & 0x80000));
}

bool ButtonMarkerFields(const ScriptStep& step, ButtonMarkerStep* fields) {
  const uint8_t length = step.record[6];
  // Tested before anything is written, so a refused step leaves the caller's fields untouched.
  if (length > kButtonKeyLength) return false;
  *fields = ButtonMarkerStep{};
  fields->step = step.code();
  fields->options = step.flags();
  fields->key[0] = length;
  std::memcpy(fields->key + 1, step.record.data() + 7, length);
  return true;
}

}  // namespace tabulo::scripts_dialog

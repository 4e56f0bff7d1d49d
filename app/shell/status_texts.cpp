// Status texts with parameters, when they are shown, and the layout display
// options word.
#include "status_texts.h"

namespace tabulo::shell {
namespace {

// In the order of the boxes array; both conversions index this table, so they agree on which bit
// belongs to which box.
constexpr uint16_t kBoxBits[4] = {0x20, 0x10, 0x200, 0x40};
constexpr uint16_t kSecondRadioBit = 0x8000, kCallerKeptBit = 0x2;

}  // namespace

std::string SubstituteStatusParams(const std::string& text, const std::array<std::string, 4>& params) {
  std::string result;
  for (size_t i = 0; i < text.size() && result.size() < kStatusTextMax; ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      result += params[size_t(text[i + 1] - '0')];
      ++i;
    } else {
      result += text[i];
    }
  }
  // The loop checks the length only between steps, so a parameter can overshoot: 250 characters
  // plus a parameter of 20 give 270, cut here to 255.
  if (result.size() > kStatusTextMax) result.resize(kStatusTextMax);
  return result;
}

StatusTextAction StatusTextFor(const std::string* text, const StatusTextSituation& situation, std::string* shown) {
  // Cleared before the checks, so the caller finds an empty text with kNothing and kClear.
  shown->clear();
  if (!situation.barShown || situation.suspended || situation.dialogOpen) return StatusTextAction::kNothing;
  if (text == nullptr) return StatusTextAction::kClear;
  *shown = SubstituteStatusParams(*text, {"", situation.documentName, situation.pasteSource, ""});
  return StatusTextAction::kShow;
}

LayoutDisplayControls LayoutDisplayControlsOf(uint16_t word) {
  LayoutDisplayControls controls;
  for (size_t i = 0; i < 4; ++i) controls.boxes[i] = (word & kBoxBits[i]) != 0;
  controls.secondRadio = (word & kSecondRadioBit) != 0;
  return controls;
}

uint16_t LayoutDisplayWordOf(const LayoutDisplayControls& controls, uint16_t previousWord) {
  // Starting from that one bit drops every other old bit: 0x8022 with only boxes[1] set becomes
  // 0x2 | 0x10 = 0x12.
  uint16_t word = previousWord & kCallerKeptBit;
  for (size_t i = 0; i < 4; ++i)
    if (controls.boxes[i]) word |= kBoxBits[i];
  if (controls.secondRadio) word |= kSecondRadioBit;
  return word;
}

}  // namespace tabulo::shell

// The step resources as the scripting dialogs read them: the step table
// ("VRB_" 60: each code's kind flags), the step order ("VRBX" 60: the code
// at each position of the step list, 0 for a category header) and the names
// of the positions (string list 1060), with the option texts (list 1016).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::scripts_dialog {

constexpr int kFirstStepCode = 1, kLastStepCode = 114;
constexpr int16_t kStepNameList = 1060, kOptionTextList = 1016;
constexpr int kUnknownItem = 17;
// Kind bits the dialogs read: hidden steps, never offered.
constexpr uint32_t kHiddenStepKind = 0x40000000;

// Item n (from 1) of a string list, its ampersands removed.
std::string ListItem(int16_t list, int item);

// The kind flags of a code; 0 outside 1..114.
uint32_t StepKindFlagsOf(int code);
// The codes at the positions of the step list (0 a header).
std::vector<uint8_t> StepOrder();
// Item k of list 1060 for the last position k that holds the code; item 17
// of the option texts for a code the order does not hold.
std::string StepNameForCode(int code);

}  // namespace tabulo::scripts_dialog

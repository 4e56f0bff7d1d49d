// What the time format dialog shows and stores of a 34-byte time format
// (memory order):
//    0  2  flags: 0x01 hours, 0x02 minutes, 0x04 seconds shown; 0x08 as
//          entered; 0x10 24-hour clock; 0x20 the 24-hour text leads; 0x40
//          the morning and afternoon texts lead
//    2  1  not the dialog's     3  1  number form of pop-up 117
//    4  1  number form of pop-up 118     5  1  not the dialog's
//    6  2  separator (0 none)
//    8  8  morning text (7)    16  8  afternoon text (7)
//   24 10  the 24-hour clock's text (9)
// Saving writes the flags word afresh from the controls; the shown parts
// the pop-up has no item for (hours and seconds, 0x05) stay as they were
// unless another item is chosen.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::layout::formats {

constexpr size_t kTimeFormatSize = 34;
constexpr size_t kNoonTextLimit = 7, kTwentyFourTextLimit = 9;

enum TimeRadio : int { kTimeAsEnteredRadio = 100, kTimeFormatted = 101 };
enum ClockRadio : int { kClock24 = 105, kClock12 = 106 };
// Placement pop-ups (menu 37): 1 before the time, 2 after.
enum PlacementItem : int { kTextBefore = 1, kTextAfter = 2 };

// Pop-up 102 (menu 44): items 1 to 6 show 0x07, 0x03, 0x06, 0x01, 0x02,
// 0x04; other parts show item 6.
int PartsItemOf(uint16_t parts);
uint16_t PartsOfItem(int item);

struct TimeControls {
  int radio = kTimeFormatted;
  int partsItem = 1;          // 102
  uint16_t loadedParts = 0;   // the parts the format held
  bool partsChosen = false;   // an item was chosen in 102
  std::string separator;      // 104
  int clock = kClock12;
  std::string twentyFourText;  // 107
  int twentyFourPlacement = kTextAfter;  // 108
  std::string morning, afternoon;        // 110, 112
  int noonPlacement = kTextAfter;        // 113
  int formItem117 = 1, formItem118 = 1;
};

TimeControls LoadTimeFormat(const uint8_t format[kTimeFormatSize]);
// An item chosen in pop-up 102.
void ChooseParts(TimeControls* controls, int item);
void SaveTimeFormat(const TimeControls& controls, uint8_t format[kTimeFormatSize]);

struct TimeEnabling {
  bool formatted = false;    // 102 to 106, 114 to 118
  bool twentyFour = false;   // 107, 108
  bool noonTexts = false;    // 109 to 113
};
TimeEnabling TimeFormatEnabled(const TimeControls& controls);

}  // namespace tabulo::layout::formats

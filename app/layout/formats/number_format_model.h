// What the number format dialog shows and stores of a 36-byte number format
// (memory order):
//    0  2  flags: 0x0100 general, 0x0001 as entered, 0x0020 Boolean, none of
//          them decimal; 0x0002 thousands separator, 0x0004 notation,
//          0x0010 percent, 0x0800 currency before, 0x0008 fixed decimals,
//          0x1000 negatives in colour, 0x2000 blank when zero
//    2  1  not the dialog's       3  1  negative style 0 to 5
//    4  6  currency text (5)     10  2  thousands separator (0 none)
//   12  2  decimal separator     14  4  colour of negatives (0x00BBGGRR)
//   18  2  decimals, -99 to 99   20  8  text of a non-zero Boolean (7)
//   28  8  text of zero as a Boolean (7)
// The dialog's controls, their enabling and where the focus goes.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::layout::formats {

constexpr size_t kNumberFormatSize = 36;
constexpr size_t kBooleanTextLimit = 7, kCurrencyTextLimit = 5;
constexpr int kLeastDecimals = -99, kMostDecimals = 99;

// Radio buttons.
enum NumberRadio : int { kNumberGeneral = 100, kNumberAsEnteredRadio = 101, kNumberBooleanRadio = 102,
                         kNumberDecimalRadio = 103 };
// Notation pop-up (menu 35) items.
enum NotationItem : int { kNotationPercent = 1, kNotationCurrencyBefore = 2, kNotationCurrencyAfter = 3 };

struct NumberControls {
  int radio = kNumberAsEnteredRadio;
  std::string trueText, falseText;  // 105, 107
  bool fixed = false;               // 108
  int decimals = 0;                 // 109
  bool notation = false;            // 110
  int notationItem = kNotationCurrencyAfter;  // 111
  std::string currency;             // 113
  bool zeroBlank = false;           // 114
  std::string decimalSeparator;     // 117
  bool thousands = false;           // 118
  std::string thousandsSeparator;   // 119
  int negativeItem = 1;             // 122: negative style + 1 (6 shows no item)
  bool negativeColour = false;      // 123
  uint32_t colour = 0;              // the picker's colour
};

NumberControls LoadNumberFormat(const uint8_t format[kNumberFormatSize]);
// Writes what the dialog edits; byte 2 stays as it was.
void SaveNumberFormat(const NumberControls& controls, uint8_t format[kNumberFormatSize]);

struct NumberEnabling {
  bool booleanTexts = false;     // 104 to 107
  bool decimalControls = false;  // 108, 110, 114, 116 to 118, 121 to 123
  bool decimals = false;         // 109
  bool notationPopup = false;    // 111
  bool currency = false;         // 112, 113
  bool thousandsSeparator = false;  // 119
  bool colourPicker = false;     // 124, 125
};
NumberEnabling NumberFormatEnabled(const NumberControls& controls);
// The edit that takes the focus when the decimal radio button is chosen:
// 109, 113 or 119 by the first box that enables it, otherwise 117.
int NumberFocusAfterDecimal(const NumberControls& controls);

}  // namespace tabulo::layout::formats

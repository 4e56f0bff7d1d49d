// What the date format dialog shows and stores of a 50-byte date format
// (memory order):
//    0  1  kind: 0 as entered, 1 custom, 2 to 7 the standard forms
//    1  1  not the dialog's
//    2  1  number form of pop-up 119     3  1  number form of pop-up 117
//    4  2  separator of the standard forms (0 none)
//    6  4  the four element codes of a custom date (0 none)
//   10 40  the five texts of a custom date, 8 bytes each (7 characters)
// A custom date reads text 1, element 1, text 2, ..., element 4, text 5.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::layout::formats {

constexpr size_t kDateFormatSize = 50;
constexpr size_t kDateTextLimit = 7;

enum DateRadio : int { kDateAsEntered = 100, kDateStandard = 101, kDateCustom = 102 };

// The standard forms' pop-up (103): items 1 to 6 are kinds 2, 7, 3, 4, 5, 6.
int DateKindOfItem(int item);
int DateItemOfKind(uint8_t kind);  // 0 for a kind that is no standard form

struct DateControls {
  int radio = kDateAsEntered;
  int formItem = 1;               // 103
  std::string separator;          // 105
  std::string texts[5];           // 106 to 110
  uint8_t elements[4] = {};       // the codes of pop-ups 111 to 114
  int formItem117 = 1, formItem119 = 1;  // number forms
};

// `preferSecondForm`: the document's stored date settings flag that makes
// pop-up 103 show item 2 for a date that is as entered or custom.
DateControls LoadDateFormat(const uint8_t format[kDateFormatSize], bool preferSecondForm);
// Writes what the dialog edits: the kind, and with the custom radio button
// the texts and elements; in every case the separator and the number forms.
void SaveDateFormat(const DateControls& controls, uint8_t format[kDateFormatSize]);

struct DateEnabling {
  bool formPopup = false;    // 103
  bool separator = false;    // 104, 105
  bool custom = false;       // 106 to 114
  bool numberForms = false;  // 115 to 119
};
DateEnabling DateFormatEnabled(const DateControls& controls);

// A drop-down item chosen for a custom text: item 1 empties it; "- " is put
// as "-"; any other item's text as it reads.
std::string CustomTextOfChoice(int item, const std::string& itemText);

// The element pop-ups over byte map 1001: entry n of the map is item n, and
// item n stands for the code of entry n (entries 127 are separators); a
// code the map does not hold shows the item after the last.
int ElementItemOfCode(const std::vector<uint8_t>& map, uint8_t code);
uint8_t ElementCodeOfItem(const std::vector<uint8_t>& map, int item);

}  // namespace tabulo::layout::formats

/*
 * Converts a stored time format to the values of the dialog's controls and back. Loading unpacks
 * the flags word, the number forms, the separator and the texts into a TimeControls; saving packs
 * them into the same offsets of the caller's buffer. Bytes 2 and 5 are not written, so the buffer
 * passed for saving should already hold the format being edited.
 */
#include "time_format_model.h"

#include "format_record_bytes.h"

namespace tabulo::layout::formats {
namespace {

// Indexed by item minus 1. The combinations 0x00 and 0x05 are absent, which is why PartsItemOf
// needs a fallback.
constexpr uint16_t kPartsOfItem[] = {0x07, 0x03, 0x06, 0x01, 0x02, 0x04};
constexpr uint16_t kPartBits = 0x07, kAsEntered = 0x08, kTwentyFour = 0x10, kTwentyFourLeads = 0x20,
                   kNoonLeads = 0x40;

}  // namespace

int PartsItemOf(uint16_t parts) {
  for (int item = 1; item <= 6; ++item)
    if (kPartsOfItem[item - 1] == (parts & kPartBits)) return item;
  return 6;
}

uint16_t PartsOfItem(int item) { return item >= 1 && item <= 6 ? kPartsOfItem[item - 1] : kPartsOfItem[5]; }

TimeControls LoadTimeFormat(const uint8_t format[kTimeFormatSize]) {
  const uint16_t flags = ReadWord(format);
  TimeControls c;
  c.radio = (flags & kAsEntered) ? kTimeAsEnteredRadio : kTimeFormatted;
  c.clock = (flags & kTwentyFour) ? kClock24 : kClock12;
  c.loadedParts = flags & kPartBits;
  c.partsItem = PartsItemOf(c.loadedParts);
  c.twentyFourPlacement = (flags & kTwentyFourLeads) ? kTextBefore : kTextAfter;
  c.noonPlacement = (flags & kNoonLeads) ? kTextBefore : kTextAfter;
  c.formItem117 = NumberFormItem(format[3]);
  c.formItem118 = NumberFormItem(format[4]);
  c.separator = CharacterText(ReadWord(format + 6));
  c.morning = ReadPlaceText(format + 8, kNoonTextLimit);
  c.afternoon = ReadPlaceText(format + 16, kNoonTextLimit);
  c.twentyFourText = ReadPlaceText(format + 24, kTwentyFourTextLimit);
  return c;
}

// Set even when the same item is picked again, since that pick is what allows kept parts to be
// overwritten.
void ChooseParts(TimeControls* controls, int item) {
  controls->partsItem = item;
  controls->partsChosen = true;
}

// A loaded 0x05 shows as item 6. Left alone it is written back as 0x05; once item 6 is chosen,
// 0x04 is written instead.
void SaveTimeFormat(const TimeControls& c, uint8_t format[kTimeFormatSize]) {
  // Parts without an item of their own show as seconds; left alone they
  // are kept rather than narrowed to seconds.
  uint16_t flags = c.partsChosen || PartsItemOf(c.loadedParts) != c.partsItem
                       ? PartsOfItem(c.partsItem)
                       : c.loadedParts;
  if (c.radio == kTimeAsEnteredRadio) flags |= kAsEntered;
  if (c.clock == kClock24) flags |= kTwentyFour;
  if (c.twentyFourPlacement == kTextBefore) flags |= kTwentyFourLeads;
  if (c.noonPlacement == kTextBefore) flags |= kNoonLeads;
  WriteWord(format, flags);
  format[3] = NumberFormOfItem(c.formItem117);
  format[4] = NumberFormOfItem(c.formItem118);
  WriteWord(format + 6, FirstCharacterOf(c.separator));
  WritePlaceText(format + 8, kNoonTextLimit, c.morning);
  WritePlaceText(format + 16, kNoonTextLimit, c.afternoon);
  WritePlaceText(format + 24, kTwentyFourTextLimit, c.twentyFourText);
}

// The two text groups exclude each other, and the as-entered radio turns off all three flags.
TimeEnabling TimeFormatEnabled(const TimeControls& c) {
  TimeEnabling e;
  e.formatted = c.radio == kTimeFormatted;
  e.twentyFour = e.formatted && c.clock == kClock24;
  e.noonTexts = e.formatted && c.clock == kClock12;
  return e;
}

}  // namespace tabulo::layout::formats

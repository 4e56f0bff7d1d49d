/*
 * Turns a 36-byte number format into the values of the dialog's controls and back, and works out
 * from those values which controls are enabled and which edit takes the focus. Loading and saving
 * meet only in the byte offsets and the flag bits, so a change to either must be made in both
 * functions. Enabling and focus read the controls alone, never the record, and can be asked again
 * after each change in the dialog.
 */
#include "number_format_model.h"

#include <algorithm>

#include "format_record_bytes.h"

namespace tabulo::layout::formats {
namespace {

// As entered, general and Boolean select the radio button, and decimal is the absence of all
// three. Currency after likewise has no bit: it is what remains when neither percent nor currency
// before is set.
enum : uint16_t {
  kAsEntered = 0x0001, kThousands = 0x0002, kNotation = 0x0004, kFixed = 0x0008, kPercent = 0x0010,
  kBoolean = 0x0020, kGeneral = 0x0100, kCurrencyBefore = 0x0800, kNegativeColour = 0x1000, kZeroBlank = 0x2000
};

bool CurrencyItem(int item) { return item == kNotationCurrencyBefore || item == kNotationCurrencyAfter; }

}  // namespace

NumberControls LoadNumberFormat(const uint8_t format[kNumberFormatSize]) {
  const uint16_t flags = ReadWord(format);
  NumberControls c;
  // As entered is asked first, so a general format that is also as entered shows as entered.
  c.radio = (flags & kAsEntered)  ? kNumberAsEnteredRadio
            : (flags & kGeneral)  ? kNumberGeneral
            : (flags & kBoolean)  ? kNumberBooleanRadio
                                  : kNumberDecimalRadio;
  // Percent wins if both bits are set. The item is read even when the notation bit is clear, so
  // the choice outlives an unchecked box.
  c.notationItem = (flags & kPercent)          ? kNotationPercent
                   : (flags & kCurrencyBefore) ? kNotationCurrencyBefore
                                               : kNotationCurrencyAfter;
  c.trueText = ReadPlaceText(format + 20, kBooleanTextLimit);
  c.falseText = ReadPlaceText(format + 28, kBooleanTextLimit);
  c.currency = ReadPlaceText(format + 4, kCurrencyTextLimit);
  c.thousandsSeparator = CharacterText(ReadWord(format + 10));
  c.decimalSeparator = CharacterText(ReadWord(format + 12));
  c.colour = ReadLong(format + 14);
  // The cast comes before the clamp to keep the sign: 0xFFFE must read as -2, not as 65534, which
  // would be clamped to 99.
  c.decimals = std::clamp<int>(int16_t(ReadWord(format + 18)), kLeastDecimals, kMostDecimals);
  c.thousands = (flags & kThousands) != 0;
  c.notation = (flags & kNotation) != 0;
  c.fixed = (flags & kFixed) != 0;
  c.negativeColour = (flags & kNegativeColour) != 0;
  c.zeroBlank = (flags & kZeroBlank) != 0;
  // Styles 0 to 4 have items; any other asks for item 6, which shows none.
  c.negativeItem = format[3] <= 4 ? format[3] + 1 : 6;
  return c;
}

void SaveNumberFormat(const NumberControls& c, uint8_t format[kNumberFormatSize]) {
  // The word is built from zero, so a record holding 0x0101 loads as as entered and is saved with
  // 0x0001 alone.
  uint16_t flags = c.radio == kNumberGeneral         ? kGeneral
                   : c.radio == kNumberAsEnteredRadio ? kAsEntered
                   : c.radio == kNumberBooleanRadio   ? kBoolean
                                                      : 0;
  if (c.thousands) flags |= kThousands;
  if (c.fixed) flags |= kFixed;
  if (c.notation) flags |= kNotation;
  if (c.negativeColour) flags |= kNegativeColour;
  if (c.zeroBlank) flags |= kZeroBlank;
  if (c.notationItem == kNotationPercent) flags |= kPercent;
  if (c.notationItem == kNotationCurrencyBefore) flags |= kCurrencyBefore;
  WriteWord(format, flags);
  WriteWord(format + 18, uint16_t(int16_t(std::clamp(c.decimals, kLeastDecimals, kMostDecimals))));
  WritePlaceText(format + 20, kBooleanTextLimit, c.trueText);
  WritePlaceText(format + 28, kBooleanTextLimit, c.falseText);
  WritePlaceText(format + 4, kCurrencyTextLimit, c.currency);
  WriteWord(format + 12, FirstCharacterOf(c.decimalSeparator));
  WriteWord(format + 10, FirstCharacterOf(c.thousandsSeparator));
  // Clamping before the subtraction keeps item 0 from wrapping to 255. Style 9 loads as item 6 and
  // is therefore saved as 5.
  format[3] = static_cast<uint8_t>(std::clamp(c.negativeItem, 1, 6) - 1);
  WriteLong(format + 14, c.colour);
}

NumberEnabling NumberFormatEnabled(const NumberControls& c) {
  NumberEnabling e;
  e.booleanTexts = c.radio == kNumberBooleanRadio;
  e.decimalControls = c.radio == kNumberDecimalRadio;
  e.decimals = e.decimalControls && c.fixed;
  e.notationPopup = e.decimalControls && c.notation;
  // Takes three conditions: the decimal radio button, the notation box and one of the two currency
  // items.
  e.currency = e.notationPopup && CurrencyItem(c.notationItem);
  e.thousandsSeparator = e.decimalControls && c.thousands;
  e.colourPicker = e.decimalControls && c.negativeColour;
  return e;
}

// The radio button is not looked at, so the caller must know that decimal is chosen. With percent
// notation and thousands both on, 113 is passed over and 119 returned.
int NumberFocusAfterDecimal(const NumberControls& c) {
  if (c.fixed) return 109;
  if (c.notation && CurrencyItem(c.notationItem)) return 113;
  if (c.thousands) return 119;
  return 117;
}

}  // namespace tabulo::layout::formats

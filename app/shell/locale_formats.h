// The formats dates, times and numbers are written and read with, built
// from the system's locale settings, the two name records every database
// file keeps of the formats it was made with, their comparison with the
// system's, and the choice between the two when they differ. The locale is
// read through a lookup the caller gives (the Windows locale in the
// program, a table in the tests); every text is mapped to the Macintosh
// character set the files store.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "doc_record.h"
#include "file_format.h"

namespace tabulo::shell {

// Locale items, numbered as Windows numbers them.
enum LocaleItem : uint32_t {
  kLocaleCountry = 0x05,
  kLocaleList = 0x0C,
  kLocaleMeasure = 0x0D,
  kLocaleDecimal = 0x0E,
  kLocaleThousand = 0x0F,
  kLocaleLeadingZero = 0x12,
  kLocaleCurrency = 0x14,
  kLocaleNegativeCurrency = 0x1C,
  kLocaleDateSeparator = 0x1D,
  kLocaleTimeSeparator = 0x1E,
  kLocaleLongDate = 0x20,
  kLocaleDateOrder = 0x21,
  kLocaleTime = 0x23,
  kLocaleCentury = 0x24,
  kLocaleHourLeadingZero = 0x25,
  kLocaleMonthLeadingZero = 0x26,
  kLocaleDayLeadingZero = 0x27,
  kLocaleMorning = 0x28,
  kLocaleEvening = 0x29,
  kLocaleDayName1 = 0x2A,        // Monday; 7 is Sunday
  kLocaleAbbrevDayName1 = 0x31,
  kLocaleMonthName1 = 0x38,
  kLocaleAbbrevMonthName1 = 0x44,
  // Not a Windows item: an hour written in the 24-hour format without minutes.
  kLocaleHour24Text = 0x10000,
};

// One item of the user's locale (or, with systemDefault, of the system's
// default locale); nothing when it cannot be read.
using LocaleLookup = std::function<std::optional<std::string>(uint32_t item, bool systemDefault)>;

// The compared part of a format record. Texts are length-prefixed.
struct FormatHead {
  uint8_t version = 0;
  uint8_t language = 0;
  uint8_t listSeparator = 0, thousandsSeparator = 0, decimalSeparator = 0;
  uint8_t dateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  uint8_t dateSeparator = 0, timeSeparator = 0;
  uint8_t morning[6] = {}, evening[6] = {};
  uint8_t hour24Suffix[10] = {};
  uint8_t monthLeadingZero = 0, dayLeadingZero = 0, fourDigitYear = 0, hourLeadingZero = 0;
  uint8_t twelveHourClock = 0;
  uint8_t zero = 0;
  uint8_t codeSet = 0;
  uint8_t text1[6] = {}, text2[6] = {};
};

// The system's number part, kept beside its head.
struct SystemNumberFormats {
  uint8_t currency[4] = {};
  uint8_t currencyFlags = 0;  // 0x80 leading zero, 0x20 no parentheses, 0x10 symbol first
  bool usUnits = false;
};

// What the build takes besides the locale: the language of the system's
// country, its code set, and items 4 and 3 of the formats' string list.
struct FormatTexts {
  uint8_t language = 0;
  uint8_t codeSet = 0;
  std::string text4, text3;
  std::string dateNames[8];  // items 1 to 8 of the date-name string list
};

void BuildFormatHead(const LocaleLookup& lookup, const FormatTexts& texts, FormatHead* head,
                     SystemNumberFormats* numbers);

// A document keeps its formats as the engine's record; the head is the same
// fields less the record's spare byte, the boolean letters its two texts.
FormatHead FormatHeadOfRecord(const TFileFormatRec& record);
TFileFormatRec FormatRecordOfHead(const FormatHead& head);
// The formats a document's dates and times are written in: its own, else
// the application's, else the conventions of a new file (month/day/year with
// slashes).
const TFileFormatRec* FileFormatsOf(const core::DocRecord* document);

// Equal when the list, thousands and decimal separators, the date order, the
// time separator and the morning, evening and 24-hour texts agree.
bool CompareFormats(const FormatHead& a, const FormatHead& b);

// The long date format's elements: codes 1 day, 3 weekday name, 4 month
// number, 6 month name, 8 year (0 for a run with no code); texts[0] comes
// before element 1, texts[k] after element k.
struct LongDateFormat {
  uint8_t codes[4] = {};
  std::string texts[5];
};
LongDateFormat ParseLongDate(const std::string& format);

// The stored name records, in the machine's order.
constexpr size_t kDateNameRecordSize = 606;
constexpr size_t kAbbrevNameRecordSize = 304;
void BuildDateNameRecord(const LocaleLookup& lookup, const FormatTexts& texts, uint8_t* record);
void BuildAbbrevNameRecord(const LocaleLookup& lookup, uint8_t* record);
// Only the first 16-bit field is a number; the conversion is its own inverse.
void SwapDateNameRecord(uint8_t* record);

// A document's name records, read in the machine's order from its own slot.
// A document without a date-name record gets the system's (`system`, in the
// machine's order), stored through its write slot and, when its file is not
// its own slot and may be written, in its file too. The abbreviated-name
// record is given the same way only to a document of the system's language;
// otherwise `out` stays as it was and the result is false. Nothing is stored
// into a file opened read-only.
void ReadDocIntlFormats(const DocRecord& record, const uint8_t* system, uint8_t* out);
bool ReadDocIntlFormatsExtra(const DocRecord& record, uint8_t documentLanguage, uint8_t systemLanguage,
                             const uint8_t* system, uint8_t* out);

// The choice between a document's formats and the system's.
class FormatChoiceHost {
 public:
  virtual ~FormatChoiceHost() = default;
  virtual void AddFormatsMenuItem() = 0;  // item 50201, once a run
  // 1: use the system's formats; anything else: the document's own.
  virtual int AskAboutFormats(const DocRecord& record) = 0;
  virtual bool MayAsk(const DocRecord& record, bool force) = 0;  // no script, alerts allowed, window shown
  virtual void InvalidateContent(DocRecord& record) = 0;
};

// The state of one run: whether the menu item was added.
struct FormatChoiceState {
  bool menuItemAdded = false;
};

// Sets the document's format bits; true when the system's formats are to be used.
bool CheckDocFormats(DocRecord& record, const FormatHead& system, const FormatHead& own, bool force,
                     FormatChoiceState& state, FormatChoiceHost& host);
// Use the system's formats (or, with toggle, the opposite of the current choice).
bool SetUseSystemFormats(DocRecord& record, bool toggle, bool use, FormatChoiceHost& host);

}  // namespace tabulo::shell

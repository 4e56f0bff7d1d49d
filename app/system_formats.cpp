// The system's formats from the Windows locale.
#include "system_formats.h"

#include <windows.h>

#include "event_log.h"
#include "values/value_translation.h"
#include "intl/xintl.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kFormatTextsList = 1009, kDateNamesList = 1400;

// BuildSystemFormats fills these in place, and the accessors at the end hand out references and
// pointers to them, so it has to run before a caller reads a format. A second run changes what
// earlier callers hold.
shell::FormatHead gSystemHead;
shell::SystemNumberFormats gSystemNumbers;
TFileFormatRec gSystemRecord{};
uint8_t gSystemDateNames[shell::kDateNameRecordSize];
uint8_t gSystemAbbrevNames[shell::kAbbrevNameRecordSize];

// The text arrives counted: its length in byte 0, then up to 255 characters, which is why 256
// bytes are enough. The zeroed buffer makes the result empty if the call writes nothing.
std::string ListItem(int16_t list, int indexFromOne) {
  unsigned char text[256] = {};
  XGetIndString(text, list, indexFromOne);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Takes the length from the first byte, so the bytes 2, 'A', 'M' give "AM" and no closing zero is
// needed.
std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

}  // namespace

// The returned function captures nothing, so it can outlive this call. A failed query gives
// nullopt; an entry that is empty in the locale gives an empty string, since Windows counts the
// closing zero in its result.
shell::LocaleLookup WindowsLocaleLookup() {
  return [](uint32_t item, bool systemDefault) -> std::optional<std::string> {
    char buffer[256] = {};
    LCID locale = systemDefault ? LOCALE_SYSTEM_DEFAULT : LOCALE_USER_DEFAULT;
    // Answered by formatting a time, so it must be caught before GetLocaleInfoA is asked.
    if (item == shell::kLocaleHour24Text) {
      // One o'clock in the afternoon, in the 24-hour format without minutes.
      SYSTEMTIME time{};
      time.wYear = 2000, time.wMonth = 1, time.wDay = 1, time.wHour = 13;
      int n = ::GetTimeFormatA(locale, TIME_NOMINUTESORSECONDS | TIME_FORCE24HOURFORMAT, &time, nullptr, buffer,
                               sizeof buffer);
      if (n <= 0) return std::nullopt;
      return std::string(buffer);
    }
    if (::GetLocaleInfoA(locale, item, buffer, sizeof buffer) <= 0) return std::nullopt;
    return std::string(buffer);
  };
}

shell::FormatTexts SystemFormatTexts() {
  shell::FormatTexts texts;
  // The index language comes with the international library's tables of
  // countries; until it has them the language is the library's first.
  texts.language = 0;
  // Derived from the language, which must therefore be set first.
  texts.codeSet = uint8_t(XIUIndexLang2CodeSet(texts.language));
  texts.text4 = ListItem(kFormatTextsList, 4);
  texts.text3 = ListItem(kFormatTextsList, 3);
  for (int n = 0; n < 8; ++n) texts.dateNames[n] = ListItem(kDateNamesList, n + 1);
  return texts;
}

void BuildSystemFormats() {
  shell::BuildFormatHead(WindowsLocaleLookup(), SystemFormatTexts(), &gSystemHead, &gSystemNumbers);
  // Derived from the head, so the head must be built first.
  gSystemRecord = shell::FormatRecordOfHead(gSystemHead);
  // A file without formats of its own is given the system's when it opens.
  core::SetAppFormatRec(&gSystemRecord);
  const shell::FormatHead& h = gSystemHead;
  LogEvent("formats list %d thousands %d decimal %d date-order %d date-sep %d time-sep %d am [%s] pm [%s] "
           "suffix [%s] month0 %d day0 %d century %d hour0 %d clock12 %d",
           h.listSeparator, h.thousandsSeparator, h.decimalSeparator, h.dateOrder, h.dateSeparator, h.timeSeparator,
           Counted(h.morning).c_str(), Counted(h.evening).c_str(), Counted(h.hour24Suffix).c_str(),
           h.monthLeadingZero, h.dayLeadingZero, h.fourDigitYear, h.hourLeadingZero, h.twelveHourClock);
  // The long date's elements as a new file stores them.
  uint8_t* names = gSystemDateNames;
  shell::BuildDateNameRecord(WindowsLocaleLookup(), SystemFormatTexts(), names);
  shell::BuildAbbrevNameRecord(WindowsLocaleLookup(), gSystemAbbrevNames);
  // The offsets are places in the date-name record: names stand 16 bytes apart, the days from 2,
  // the months from 2 + 7 * 16 = 114, which puts December at 114 + 11 * 16 = 290. The texts from
  // 566 stand 8 bytes apart.
  LogEvent("long-date codes %d %d %d %d texts [%s] [%s] [%s] [%s] [%s] sunday [%s] december [%s]", names[562],
           names[563], names[564], names[565], Counted(names + 566).c_str(), Counted(names + 574).c_str(),
           Counted(names + 582).c_str(), Counted(names + 590).c_str(), Counted(names + 598).c_str(),
           Counted(names + 2).c_str(), Counted(names + 114 + 11 * 16).c_str());
}

const shell::FormatHead& SystemFormatHead() { return gSystemHead; }
const TFileFormatRec& SystemFormatRecord() { return gSystemRecord; }
const shell::SystemNumberFormats& SystemNumbers() { return gSystemNumbers; }
const uint8_t* SystemDateNames() { return gSystemDateNames; }
const uint8_t* SystemAbbrevNames() { return gSystemAbbrevNames; }

}  // namespace tabulo::app

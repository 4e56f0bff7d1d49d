// The system's formats from the Windows locale.
#include "system_formats.h"

#include <windows.h>

#include "event_log.h"
#include "values/value_translation.h"

namespace tabulo::app {
namespace {

// These are filled by BuildSystemFormats and handed out by reference or pointer below. A rebuild
// overwrites them in place, so a holder of such a reference sees the new values.
shell::FormatHead gSystemHead;
shell::SystemNumberFormats gSystemNumbers;
TFileFormatRec gSystemRecord{};
uint8_t gSystemDateNames[shell::kDateNameRecordSize];
uint8_t gSystemAbbrevNames[shell::kAbbrevNameRecordSize];

// The first byte is the length and the text follows it: the bytes 2, 'A', 'M' give "AM".
std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

}  // namespace

void BuildSystemFormats() {
  shell::BuildFormatHead(shell::WindowsLocaleLookup(), shell::SystemFormatTexts(), &gSystemHead, &gSystemNumbers);
  // The record is derived from the head, so the head must be built first.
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
  // Both name records are rebuilt along with the head, which keeps the names in step with the
  // formats after a change of locale.
  shell::BuildDateNameRecord(shell::WindowsLocaleLookup(), shell::SystemFormatTexts(), names);
  shell::BuildAbbrevNameRecord(shell::WindowsLocaleLookup(), gSystemAbbrevNames);
  // The offsets follow the record's layout. Full day names start at byte 2 in slots of 16 bytes,
  // so seven of them end at 114, where the months begin. December is the twelfth, at 114 + 11 * 16
  // = 290. The four codes are single bytes from 562, and the five texts after them lie 8 bytes
  // apart from 566.
  LogEvent("long-date codes %d %d %d %d texts [%s] [%s] [%s] [%s] [%s] sunday [%s] december [%s]", names[562],
           names[563], names[564], names[565], Counted(names + 566).c_str(), Counted(names + 574).c_str(),
           Counted(names + 582).c_str(), Counted(names + 590).c_str(), Counted(names + 598).c_str(),
           Counted(names + 2).c_str(), Counted(names + 114 + 11 * 16).c_str());
}

// Before the first BuildSystemFormats, this and the accessors below hand out the initial contents.
const shell::FormatHead& SystemFormatHead() { return gSystemHead; }
const TFileFormatRec& SystemFormatRecord() { return gSystemRecord; }
const shell::SystemNumberFormats& SystemNumbers() { return gSystemNumbers; }
const uint8_t* SystemDateNames() { return gSystemDateNames; }
const uint8_t* SystemAbbrevNames() { return gSystemAbbrevNames; }

}  // namespace tabulo::app

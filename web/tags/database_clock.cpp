// The clock against a database's date and time texts; see database_clock.h.
#include "database_clock.h"

#include <algorithm>

#include "value_text.h"
#include "web_host.h"

namespace tabulo::web {
namespace {

// The open file's formats (none when it is not open), and the text as the
// host's conversions take it: length-prefixed, at most 255 bytes.
const TFileFormatRec* FormatsAndText(WebHost& host, const CharBuffer& database, const std::string& text,
                                     uint8_t pascal[256]) {
  // Both null returns come before the text is copied, so pascal is still unwritten then and a
  // caller must leave without reading it.
  if (database.IsEmpty()) return nullptr;
  unsigned char name[256];
  database.GetPString(name);
  HostDocument* document = host.FindOpenDocumentByName(name);
  if (!document) return nullptr;
  // The length has to fit the one byte at pascal[0], so a text of 300 bytes stores 255 there and
  // fills pascal[1] to pascal[255], the last place in the caller's buffer.
  const size_t length = std::min<size_t>(text.size(), 255);
  pascal[0] = uint8_t(length);
  std::copy_n(text.data(), length, pascal + 1);
  return host.GetDocFormatRecord(document);
}

}  // namespace

bool ReadDatabaseDate(WebHost& host, const CharBuffer& database, const LocalDateTime& clock, const std::string& text,
                      ClockReading& reading) {
  uint8_t pascal[256];
  const TFileFormatRec* format = FormatsAndText(host, database, text, pascal);
  if (!format) return false;
  DateRec named{};
  host.Intl_DateStrToDRec(pascal, &named, format, 0);
  // Nothing is stored in reading before this test, so a refused text cannot leave one number new
  // and the other old.
  if (named.status != kDateValid && named.status != kDateValidCurrentYear) return false;
  // The clock's date is filled in as numbers, so only the page's text depends on the file's date
  // order. Both dates then go through the same day count and can be compared or subtracted.
  DateRec today{};
  today.month = int16_t(clock.month);
  today.day = int16_t(clock.day);
  today.year = int16_t(clock.year);
  today.status = kDateValid;
  today.fourDigitYear = 1;
  reading.now = host.Intl_DRecToDays(&today);
  reading.named = host.Intl_DRecToDays(&named);
  return true;
}

bool ReadDatabaseTime(WebHost& host, const CharBuffer& database, const LocalDateTime& clock, const std::string& text,
                      ClockReading& reading) {
  uint8_t pascal[256];
  const TFileFormatRec* format = FormatsAndText(host, database, text, pascal);
  if (!format) return false;
  TimeRec named{};
  host.Intl_TimeStrToTRec(pascal, &named, format);
  // Only these two statuses refuse the text; a time read with any other status is converted.
  if (named.status == kTimeEmpty || named.status == kTimeInvalid) return false;
  TimeRec now{};
  now.hours = int16_t(clock.hour);
  now.minutes = int16_t(clock.minute);
  now.seconds = int16_t(clock.second);
  // The clock's hour is marked as a 24-hour one, so 15 needs no afternoon mark.
  now.status = kTimeClock24;
  now.precision = kTimeSeconds;
  reading.now = host.Intl_TRecToSeconds(&now);
  reading.named = host.Intl_TRecToSeconds(&named);
  return true;
}

}  // namespace tabulo::web

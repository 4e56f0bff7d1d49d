// Building, storing and comparing the formats of the system and of documents.
#include "locale_formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "intl/xintl.h"
#include "storage_facade.h"
#include "values/value_translation.h"

namespace tabulo::shell {
namespace {

// Locale items are read through the caller's lookup, mapped to the Macintosh character set and
// packed into a fixed-layout head and two name records of length-prefixed texts. CheckDocFormats
// compares a document's head with the system's and keeps the outcome in docFlags, where
// SetUseSystemFormats also records the choice made. Name records are read from the document's own
// slot; a missing one is taken from the system's copy and stored. The date-name record is held in
// the machine's order in memory, so its first field is swapped on the way in and out of storage.
constexpr uint8_t kMacNonBreakingSpace = 202;

std::string ToMac(std::string text) {
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), 1, -1);
  return text;
}

// An unreadable item stays empty-handed (nullopt), which callers tell apart from an item that was
// read and has no text.
std::optional<std::string> Item(const LocaleLookup& lookup, uint32_t item, bool systemDefault = false) {
  std::optional<std::string> text = lookup(item, systemDefault);
  if (text) *text = ToMac(*text);
  return text;
}

// The first character of an item; the field stays as it is when unreadable.
void FirstCharacter(const LocaleLookup& lookup, uint32_t item, uint8_t* field) {
  std::optional<std::string> text = Item(lookup, item);
  if (text) *field = text->empty() ? 0 : uint8_t((*text)[0]);
}

// An unreadable item leaves the field alone, so callers that drop the result keep the zero set
// when the head was reset.
bool ItemIs(const LocaleLookup& lookup, uint32_t item, const char* value, uint8_t* field) {
  std::optional<std::string> text = Item(lookup, item);
  if (!text) return false;
  *field = *text == value ? 1 : 0;
  return true;
}

// The limit must be one less than the field's size, as the count takes the first byte: 5 for a
// 6-byte field. Longer text is cut, and bytes after the text are not cleared.
void PutCounted(const std::string& text, size_t limit, uint8_t* out) {
  size_t n = std::min(text.size(), limit);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// Bytes past the count are ignored, so leftovers behind a shorter text do not make two fields
// differ.
bool SameCounted(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// Read without the character mapping, as digits are expected. Text that does not start with a
// number gives 0 from atoi, not the fallback.
int IntegerItem(const LocaleLookup& lookup, uint32_t item, int fallback) {
  std::optional<std::string> text = lookup(item, false);
  if (!text || text->empty()) return fallback;
  return std::atoi(text->c_str());
}

}  // namespace

void BuildFormatHead(const LocaleLookup& lookup, const FormatTexts& texts, FormatHead* head,
                     SystemNumberFormats* numbers) {
  *head = FormatHead();
  *numbers = SystemNumberFormats();
  // Both outputs were reset first, so an item that cannot be read leaves zero and not a value from
  // an earlier build.
  head->version = '1';
  head->language = texts.language;
  // Language 14 gets a fixed comma; the locale's list separator is not even looked up.
  if (texts.language == 14)
    head->listSeparator = ',';
  else
    FirstCharacter(lookup, kLocaleList, &head->listSeparator);
  FirstCharacter(lookup, kLocaleThousand, &head->thousandsSeparator);
  // This must follow the mapping, since 202 is the no-break space in the Macintosh set. A locale
  // that groups digits with it gets a plain space in the head.
  if (head->thousandsSeparator == kMacNonBreakingSpace) head->thousandsSeparator = ' ';
  FirstCharacter(lookup, kLocaleDecimal, &head->decimalSeparator);
  // Any readable value other than "1" or "2" counts as month-day-year.
  if (std::optional<std::string> order = Item(lookup, kLocaleDateOrder)) {
    if (*order == "1") head->dateOrder = 1;
    else if (*order == "2") head->dateOrder = 2;
    else head->dateOrder = 0;
  }
  FirstCharacter(lookup, kLocaleDateSeparator, &head->dateSeparator);
  FirstCharacter(lookup, kLocaleTimeSeparator, &head->timeSeparator);

  auto dayPart = [&](uint32_t item, uint8_t* field) {
    std::optional<std::string> text = Item(lookup, item);
    if (!text) return;
    // The text is written straight after the time, so a space is put in front unless it has one:
    // "AM" becomes " AM", stored as 3, ' ', 'A', 'M'. The space counts towards the limit of 5. An
    // empty text stays empty.
    if (!text->empty() && (*text)[0] != ' ') text->insert(0, " ");
    PutCounted(*text, 5, field);
  };
  dayPart(kLocaleMorning, head->morning);
  dayPart(kLocaleEvening, head->evening);
  if (std::optional<std::string> hour = Item(lookup, kLocaleHour24Text)) {
    std::string suffix;
    // The suffix is what follows the leading digits: "14h" gives "h", and "14" gives an empty
    // suffix. Text that does not begin with a digit gives no suffix at all.
    if (hour->size() >= 2 && std::isdigit(uint8_t((*hour)[0]))) {
      size_t digits = 0;
      while (digits < hour->size() && std::isdigit(uint8_t((*hour)[digits]))) ++digits;
      suffix = hour->substr(digits);
    }
    PutCounted(suffix, 9, head->hour24Suffix);
  }
  // The test for a non-empty text matters because two empty texts are also the same. This has to
  // come after the 24-hour item is read, as it replaces the suffix found there.
  if (head->morning[0] != 0 && SameCounted(head->morning, head->evening)) {
    // One text for both halves of the day is the 24-hour clock's suffix.
    PutCounted(Counted(head->morning), 9, head->hour24Suffix);
    std::memset(head->morning, 0, sizeof head->morning);
    std::memset(head->evening, 0, sizeof head->evening);
  } else if (SameCounted(head->hour24Suffix, head->morning) || SameCounted(head->hour24Suffix, head->evening)) {
    // Dropped whole: the head is stored in files as it stands.
    std::memset(head->hour24Suffix, 0, sizeof head->hour24Suffix);
  }
  ItemIs(lookup, kLocaleMonthLeadingZero, "1", &head->monthLeadingZero);
  ItemIs(lookup, kLocaleDayLeadingZero, "1", &head->dayLeadingZero);
  ItemIs(lookup, kLocaleCentury, "1", &head->fourDigitYear);
  ItemIs(lookup, kLocaleHourLeadingZero, "1", &head->hourLeadingZero);
  // Compared with "0", unlike the items above: Windows gives "0" for the 12-hour clock and "1" for
  // the 24-hour one.
  ItemIs(lookup, kLocaleTime, "0", &head->twelveHourClock);
  head->codeSet = texts.codeSet;
  // The texts cross over in number: text4 goes to text1, which the engine's record calls
  // trueLetters, and text3 to text2, its falseLetters.
  PutCounted(ToMac(texts.text4), 5, head->text1);
  PutCounted(ToMac(texts.text3), 5, head->text2);

  if (std::optional<std::string> currency = Item(lookup, kLocaleCurrency)) PutCounted(*currency, 3, numbers->currency);
  if (IntegerItem(lookup, kLocaleLeadingZero, 0) == 1) numbers->currencyFlags |= 0x80;
  int negative = IntegerItem(lookup, kLocaleNegativeCurrency, 0);
  // In Windows' numbering 0, 4, 14 and 15 are the forms with parentheses. An unreadable item falls
  // back to 0 and so counts as one of them.
  if (negative != 0 && negative != 4 && negative != 14 && negative != 15) numbers->currencyFlags |= 0x20;
  static const int kSymbolFirst[] = {0, 1, 2, 3, 9, 11, 12, 14};
  // These are the negative forms with the symbol before the number. Form 2, "$-1.1", sets both
  // flags, 0x30 together; form 8, "-1.1 $", sets just 0x20.
  if (std::find(std::begin(kSymbolFirst), std::end(kSymbolFirst), negative) != std::end(kSymbolFirst))
    numbers->currencyFlags |= 0x10;
  std::optional<std::string> measure = lookup(kLocaleMeasure, false);
  // "0" is metric. An unreadable item also leaves usUnits false.
  numbers->usUnits = measure && *measure != "0";
}

// The date separator, the leading-zero fields, the century and the clock flag take no part, so
// formats that differ in those alone count as equal and raise no question.
bool CompareFormats(const FormatHead& a, const FormatHead& b) {
  return a.listSeparator == b.listSeparator && a.thousandsSeparator == b.thousandsSeparator &&
         a.decimalSeparator == b.decimalSeparator && a.dateOrder == b.dateOrder &&
         a.timeSeparator == b.timeSeparator && SameCounted(a.morning, b.morning) &&
         SameCounted(a.evening, b.evening) && SameCounted(a.hour24Suffix, b.hour24Suffix);
}

// Literal text collects under the current element until the next run of d, M or y. "dddd, MMMM d,
// yyyy" gives codes 3, 6, 1, 8, with texts[1] ", ", texts[2] " " and texts[3] ", "; texts[0] and
// texts[4] stay empty.
LongDateFormat ParseLongDate(const std::string& format) {
  LongDateFormat out;
  int element = 0;
  size_t i = 0;
  auto append = [&](const std::string& piece) {
    std::string& text = out.texts[element];
    text += piece;
    // Seven characters are what an 8-byte slot of the date-name record holds beside its count.
    if (text.size() > 7) text.resize(7);
  };
  while (i < format.size()) {
    char c = format[i];
    if (c == 'd' || c == 'M' || c == 'y') {
      size_t run = 1;
      while (i + run < format.size() && format[i + run] == c) ++run;
      // Tested before the increment, because codes has four places and texts five. Whatever
      // follows the fifth run is dropped with it.
      if (element == 4) break;  // a fifth element ends the scan
      ++element;
      uint8_t code = 0;
      if (c == 'd') code = run <= 2 ? 1 : run <= 4 ? 3 : 0;
      if (c == 'M') code = run <= 2 ? 4 : run <= 4 ? 6 : 0;
      // A run of another length, such as "yyy", gets code 0 but still uses up an element, so the
      // texts around it keep their places.
      if (c == 'y') code = (run == 1 || run == 2 || run == 4) ? 8 : 0;
      out.codes[element - 1] = code;
      i += run;
    } else if (c == '\'') {
      size_t end = format.find('\'', i + 1);
      // Quoted letters are literal, so the d in 'de' starts no element. A quote that is not closed
      // takes the rest of the format.
      append(format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
      i = end == std::string::npos ? format.size() : end + 1;
    } else {
      append(std::string(1, c));
      ++i;
    }
  }
  return out;
}

// Layout: a 16-bit number at 0, seven day names of 16 bytes at 2, twelve months at 114, eight
// texts of 32 bytes at 306, four long-date codes at 562 and five texts of 8 bytes at 566. The
// names come from the system's default locale, the long date from the user's.
void BuildDateNameRecord(const LocaleLookup& lookup, const FormatTexts& texts, uint8_t* record) {
  std::memset(record, 0, kDateNameRecordSize);
  if (std::optional<std::string> monday = Item(lookup, kLocaleAbbrevDayName1, true)) {
    // The length of Monday's abbreviated name, 3 for "Mon". It is written in the machine's order
    // and is the field SwapDateNameRecord turns round.
    uint16_t length = uint16_t(monday->size());
    std::memcpy(record, &length, 2);
  }
  for (int day = 0; day < 7; ++day) {  // Sunday first
    // Windows counts from Monday, the record from Sunday: day 0 reads item 0x30, day 1 item 0x2A.
    uint32_t item = day == 0 ? kLocaleDayName1 + 6 : kLocaleDayName1 + day - 1;
    if (std::optional<std::string> name = Item(lookup, item, true)) PutCounted(*name, 15, record + 2 + 16 * day);
  }
  for (int month = 0; month < 12; ++month)
    if (std::optional<std::string> name = Item(lookup, kLocaleMonthName1 + month, true))
      PutCounted(*name, 15, record + 114 + 16 * month);
  for (int n = 0; n < 8; ++n) PutCounted(ToMac(texts.dateNames[n]), 31, record + 306 + 32 * n);
  if (std::optional<std::string> longDate = Item(lookup, kLocaleLongDate)) {
    LongDateFormat parsed = ParseLongDate(*longDate);
    for (int k = 0; k < 4; ++k) record[562 + k] = parsed.codes[k];
    // The last text starts at 598 and is held to 5 characters, so it ends at 603 and leaves the
    // two closing bytes free.
    for (int k = 0; k < 5; ++k) PutCounted(parsed.texts[k], k == 4 ? 5 : 7, record + 566 + 8 * k);
  }
  record[604] = record[605] = 0;
}

// The seven days fill 0 to 111 and the twelve months 112 to 303, the whole record. It holds no
// 16-bit number, so it is stored and read without a swap.
void BuildAbbrevNameRecord(const LocaleLookup& lookup, uint8_t* record) {
  std::memset(record, 0, kAbbrevNameRecordSize);
  for (int day = 0; day < 7; ++day) {
    uint32_t item = day == 0 ? kLocaleAbbrevDayName1 + 6 : kLocaleAbbrevDayName1 + day - 1;
    if (std::optional<std::string> name = Item(lookup, item, true)) PutCounted(*name, 15, record + 16 * day);
  }
  for (int month = 0; month < 12; ++month)
    if (std::optional<std::string> name = Item(lookup, kLocaleAbbrevMonthName1 + month, true))
      PutCounted(*name, 15, record + 112 + 16 * month);
}

// This and FormatRecordOfHead mirror each other field by field; a field added to one must be added
// to the other, or it is lost on a round trip.
FormatHead FormatHeadOfRecord(const TFileFormatRec& r) {
  FormatHead h;
  h.version = r.recordLength;
  h.language = r.indexLanguage;
  h.listSeparator = r.listSeparator, h.thousandsSeparator = r.thousandsSeparator;
  h.decimalSeparator = r.decimalSeparator;
  h.dateOrder = r.dateOrder, h.dateSeparator = r.dateSeparator, h.timeSeparator = r.timeSeparator;
  std::memcpy(h.morning, r.morningSuffix, sizeof h.morning);
  std::memcpy(h.evening, r.eveningSuffix, sizeof h.evening);
  std::memcpy(h.hour24Suffix, r.suffix24, sizeof h.hour24Suffix);
  h.monthLeadingZero = r.monthLeadingZero, h.dayLeadingZero = r.dayLeadingZero;
  h.fourDigitYear = r.showCentury, h.hourLeadingZero = r.hourLeadingZero;
  h.twelveHourClock = r.twelveHourClock;
  h.zero = r.keepDateSeparator;
  h.codeSet = r.codeSet;
  std::memcpy(h.text1, r.trueLetters, sizeof h.text1);
  std::memcpy(h.text2, r.falseLetters, sizeof h.text2);
  return h;
}

TFileFormatRec FormatRecordOfHead(const FormatHead& h) {
  // Zeroed first, so that the spare byte, which the head does not have, holds a fixed value.
  TFileFormatRec r{};
  r.recordLength = h.version;
  r.indexLanguage = h.language;
  r.listSeparator = h.listSeparator, r.thousandsSeparator = h.thousandsSeparator;
  r.decimalSeparator = h.decimalSeparator;
  r.dateOrder = h.dateOrder, r.dateSeparator = h.dateSeparator, r.timeSeparator = h.timeSeparator;
  std::memcpy(r.morningSuffix, h.morning, sizeof h.morning);
  std::memcpy(r.eveningSuffix, h.evening, sizeof h.evening);
  std::memcpy(r.suffix24, h.hour24Suffix, sizeof h.hour24Suffix);
  r.monthLeadingZero = h.monthLeadingZero, r.dayLeadingZero = h.dayLeadingZero;
  r.showCentury = h.fourDigitYear, r.hourLeadingZero = h.hourLeadingZero;
  r.twelveHourClock = h.twelveHourClock;
  r.keepDateSeparator = h.zero;
  r.codeSet = h.codeSet;
  std::memcpy(r.trueLetters, h.text1, sizeof h.text1);
  std::memcpy(r.falseLetters, h.text2, sizeof h.text2);
  return r;
}

void SwapDateNameRecord(uint8_t* record) { std::swap(record[0], record[1]); }

namespace {

// Node 2 of a file: 16 the date names (the international formats), 250
// the abbreviated names (their extension). 14 and 15 are the import and
// export settings.
const uint8_t kDateNamesKey[] = {4, 1, 2, 1, 16};
const uint8_t kAbbrevNamesKey[] = {4, 1, 2, 1, 250};

// Reads a record of exactly `size` bytes; a value of another length counts
// as absent, so that a damaged one is replaced rather than half read.
bool ReadNameRecord(int16_t slot, const uint8_t* key, uint8_t* out, size_t size) {
  uint8_t value[1024];
  uint16_t length = 0;
  // The value goes through a local buffer, so `out` is untouched when the record is absent or of
  // the wrong length. ReadDocIntlFormatsExtra relies on this when it returns false.
  if (!core::StoreGetData(slot, key, value, &length) || length != size) return false;
  std::memcpy(out, value, size);
  return true;
}

// A read-only file is never written, whichever slot reaches it. The names
// are a copy of the system's: a copy the disk refused is taken again at the
// next opening, so the caller goes on with the names it holds.
[[nodiscard]] int16_t StoreNameRecord(const DocRecord& record, const uint8_t* key, const uint8_t* stored,
                                      size_t size) {
  const bool readOnly = record.openState.readOnly != 0;
  // A read-only file may still have a separate write slot, and that one is written. The write is
  // left out just when the write slot is the file itself.
  if (!(readOnly && record.writeSlot == record.fileSlot))
    if (int16_t error = core::StorePutData(record.writeSlot, key, stored, int32_t(size))) return error;
  if (record.fileSlot != record.ownSlot && !readOnly)
    return core::StorePutData(record.fileSlot, key, stored, int32_t(size));
  return kEngineNoErr;
}

}  // namespace

void ReadDocIntlFormats(const DocRecord& record, const uint8_t* system, uint8_t* out) {
  if (ReadNameRecord(record.ownSlot, kDateNamesKey, out, kDateNameRecordSize)) {
    SwapDateNameRecord(out);
    return;
  }
  // `out` is filled before anything is stored, so the caller has usable names even if the write
  // fails.
  std::memcpy(out, system, kDateNameRecordSize);
  uint8_t stored[kDateNameRecordSize];
  // Swapped in a second copy, as `out` must stay in the machine's order and `system` belongs to
  // the caller.
  std::memcpy(stored, system, kDateNameRecordSize);
  SwapDateNameRecord(stored);
  if (StoreNameRecord(record, kDateNamesKey, stored, kDateNameRecordSize) != kEngineNoErr) return;
}

bool ReadDocIntlFormatsExtra(const DocRecord& record, uint8_t documentLanguage, uint8_t systemLanguage,
                             const uint8_t* system, uint8_t* out) {
  if (ReadNameRecord(record.ownSlot, kAbbrevNamesKey, out, kAbbrevNameRecordSize)) return true;
  // Another language's names would be wrong for this file's values.
  if (documentLanguage != systemLanguage) return false;
  std::memcpy(out, system, kAbbrevNameRecordSize);
  if (StoreNameRecord(record, kAbbrevNamesKey, system, kAbbrevNameRecordSize) != kEngineNoErr) return true;
  return true;
}

bool CheckDocFormats(DocRecord& record, const FormatHead& system, const FormatHead& own, bool force,
                     FormatChoiceState& state, FormatChoiceHost& host) {
  if (CompareFormats(system, own)) {
    // Once the formats agree there is nothing to choose, so an earlier choice of the system's
    // formats is forgotten too.
    record.docFlags &= ~(kDocFormatsDiffer | kDocUseSystemFormats);
    return false;
  }
  record.docFlags |= kDocFormatsDiffer;
  if (!state.menuItemAdded) {
    state.menuItemAdded = true;
    host.AddFormatsMenuItem();
  }
  // The answer goes through SetUseSystemFormats, which clears the ask bit, so the question is not
  // put again while that bit stays clear. If asking is not possible now, the bit stays set for a
  // later call.
  if ((record.docFlags & kDocAskAboutFormats) && host.MayAsk(record, force)) {
    SetUseSystemFormats(record, false, host.AskAboutFormats(record) == 1, host);
  }
  // Without a question, this is the choice already held in the flags.
  return (record.docFlags & kDocUseSystemFormats) != 0;
}

bool SetUseSystemFormats(DocRecord& record, bool toggle, bool use, FormatChoiceHost& host) {
  // With toggle the `use` argument is ignored and the current bit is reversed.
  if (toggle) use = (record.docFlags & kDocUseSystemFormats) == 0;
  if (use)
    record.docFlags |= kDocUseSystemFormats;
  else
    record.docFlags &= ~kDocUseSystemFormats;
  record.docFlags &= ~kDocAskAboutFormats;
  // Done even when the choice is the same as before.
  host.InvalidateContent(record);
  return use;
}

const TFileFormatRec* FileFormatsOf(const core::DocRecord* document) {
  if (document != nullptr && document->formats != nullptr) return document->formats;
  if (const TFileFormatRec* app = core::AppFormatRec()) return app;
  // Built once, at the first call that needs it, and kept for the rest of the run, so the returned
  // pointer stays valid.
  static TFileFormatRec fallback = [] {
    TFileFormatRec f;
    std::memset(&f, 0, sizeof f);
    f.recordLength = kFileFormatRecordLength;
    f.listSeparator = ';';
    f.thousandsSeparator = ',';
    f.decimalSeparator = '.';
    f.dateOrder = kDateOrderMonthDayYear;
    f.dateSeparator = '/';
    f.timeSeparator = ':';
    f.showCentury = 1;
    return f;
  }();
  return &fallback;
}

}  // namespace tabulo::shell

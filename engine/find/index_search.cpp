// Running a find request of one field over its word index.
#include "find/index_search.h"

#include <cstring>
#include <string>

#include "file/database_file.h"
#include "find/index_walks.h"
#include "find/value_match.h"
#include "keys/key_operations.h"
#include "os/os_small_services.h"
#include "startup/engine_callbacks.h"
#include "value_text.h"
#include "words/index_entries.h"
#include "words/index_words.h"

namespace tabulo::engine {
namespace {

constexpr int16_t kMsgRecordDataMissing = 10221;

// State shared by the criteria of one request. `first` stays true until a criterion has delivered
// a record set, which tells "no set yet" from "an empty set". `pendingStart` carries the lower
// bound from a range's start call to its end call.
struct FindContext {
  NetUserBlock* block;
  IndexAccess index;
  RecordSet result;
  bool first = true;
  std::string pendingStart;
  uint8_t dataType;
};

// Strips leading spaces and returns but keeps trailing ones. Positions are 1-based because byte 0
// of the request is its length.
std::string Operand(const uint8_t* request, int first, int last) {
  while (first <= last && (request[first] == ' ' || request[first] == 0x0D)) ++first;
  if (last < first) return std::string();
  return std::string(reinterpret_cast<const char*>(request + first), size_t(last - first + 1));
}

std::string WordOf(const NetUserBlock* block) { return std::string(reinterpret_cast<const char*>(block->word + 1), block->word[0]); }
// The upper bound for keys that begin with `word`: filled up with 0xFF to the greatest word
// length, it sorts after "cat", "cats" and "catalogue" when `word` is "cat". A word already at
// that length comes back unchanged.
std::string PaddedHigh(const std::string& word) { return word + std::string(kMaxIndexWord > word.size() ? kMaxIndexWord - word.size() : 0, '\xFF'); }

// Today's date written with the file's conventions.
std::string TodayText(const TFileFormatRec& format) {
  int year = 0, month = 0, day = 0;
  EngineToday(&year, &month, &day);
  DateRec date{};
  date.month = int16_t(month);
  date.day = int16_t(day);
  date.year = int16_t(year);
  date.fourDigitYear = 1;
  uint8_t text[256];
  Intl_DRecToDateStr(&date, text, &format);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// Sets the work record to read `text` (kept alive by the caller).
void ReadText(NetUserBlock* block, std::string* text) {
  // The filler byte makes places in the string 1-based, matching the work record's position. It
  // changes the caller's string for good, and the string must neither move nor be modified until
  // the last word has been read.
  text->insert(text->begin(), '\0');
  StartReading(block, reinterpret_cast<uint8_t*>(&(*text)[0]), int32_t(text->size() - 1));
}

uint8_t ResultOf(const RecordSet& records) { return records.empty() ? kFindNothing : kFindFound; }

// The records of every index word (not a line) that begins with `word`, or,
// when it holds wildcards, that matches it.
void WordRecords(FindContext* c, const std::string& word, RecordSet* records) {
  size_t wild = word.find_first_of("*@");
  if (wild == std::string::npos) {
    RecordsInRange(&c->index, word, true, PaddedHigh(word), true, records);
    return;
  }
  // The characters before the first wildcard bound the walk: "ca*t" visits the keys from "ca" up
  // to "ca" filled with 0xFF and tests each against the pattern. A pattern that starts with a
  // wildcard has no such prefix and walks from the lowest key.
  std::string prefix = word.substr(0, wild);
  struct Walk {
    FindContext* c;
    const std::string& pattern;
    RecordSet* records;
  } walk{c, word, records};
  WalkIndex(&c->index, prefix.empty() ? kLowestIndexKey : prefix, PaddedHigh(prefix),
            [](const std::string& value, void* context) {
              Walk* w = static_cast<Walk*>(context);
              if (value.find(char(kLineWordSeparator)) == std::string::npos && MatchIndexWord(value, w->pattern))
                RecordsOfValue(w->c->index, value, false, w->records);
              return true;
            },
            &walk);
}

// Index words that begin with `word` and are not lines.
void PrefixWordRecords(FindContext* c, const std::string& word, RecordSet* records) {
  struct Walk {
    FindContext* c;
    RecordSet* records;
  } walk{c, records};
  WalkIndex(&c->index, word, PaddedHigh(word), [](const std::string& value, void* context) {
    Walk* w = static_cast<Walk*>(context);
    // Line entries share the index with the words and are told apart by the separator between
    // their joined words.
    if (value.find(char(kLineWordSeparator)) == std::string::npos) RecordsOfValue(w->c->index, value, false, w->records);
    return true;
  }, &walk);
}

void Intersect(RecordSet* into, const RecordSet& with) {
  // Erasing gives back the next iterator, so the loop advances in one of the two ways and never
  // uses an erased one.
  for (auto it = into->begin(); it != into->end();) it = with.count(*it) ? std::next(it) : into->erase(it);
}

// Candidates of a phrase or whole-value pattern: records of its words, read
// from `text`; a word followed by a wildcard (or reaching the end) is a
// prefix, a word after a wildcard is not looked up. False when no word was
// looked up.
bool PatternCandidates(FindContext* c, const std::string& text, const std::string& wildcards, bool skipFirst,
                       RecordSet* candidates, bool* none) {
  // The candidates may hold too many records, because ScanValues tests the values afterwards, but
  // a record left out here is lost. Every doubtful case below therefore widens the lookup or skips
  // the word.
  std::string copy = text;
  NetUserBlock* block = c->block;
  ReadText(block, &copy);
  bool looked = false;
  bool firstWord = true;
  *none = false;
  while (NextIndexWord(block, kFieldText)) {
    // When a character has been read behind the word, the position is one further on. In "ab cd"
    // the word "ab" ends at 2 with the position at 4.
    int32_t endPos = block->position - (block->currentChar ? 2 : 1);  // last character of the word
    // The word's characters, and the joiners and digit separators around
    // it, which may join it to what a wildcard stands for in a stored value
    // ("1,000.*" holds the start of "1000.5", "1,@00.5" its end): a wildcard
    // beyond them touches the word.
    auto joins = [&](int32_t at) {  // 1-based place in the copy
      uint8_t c = uint8_t(copy[size_t(at)]);
      return !wildcards[size_t(at - 1)] && (!BreaksWords(block, c) || MayJoinWords(block, c));
    };
    // The walk back passes over the word itself as well. In "1,@00.5" it starts at 7 and stops at
    // 3, the "@", so the stored word may begin earlier than the text shows.
    int32_t before = endPos;  // 1-based, ends before the word's first character
    while (before >= 1 && joins(before)) --before;
    // In "1,000.*" the word ends at 5, the point at 6 is stepped over, and `after` stops at 7, the
    // wildcard. `wildcards` has no filler byte, hence the index one lower than in `copy`.
    int32_t after = endPos + 1;  // 1-based, ends after the word's last character
    while (after < int32_t(copy.size()) && MayJoinWords(block, uint8_t(copy[size_t(after)])) &&
           !wildcards[size_t(after - 1)])
      ++after;
    bool afterWildcard = before >= 1 && wildcards[size_t(before - 1)];
    bool beforeWildcard = after < int32_t(copy.size()) && wildcards[size_t(after - 1)];
    bool reachesEnd = block->currentChar == 0;
    // A word whose beginning is unknown has no key to look up. It is left to the value test.
    bool skip = (firstWord && skipFirst) || afterWildcard;
    firstWord = false;
    if (skip) continue;
    std::string word = WordOf(block);
    RecordSet records;
    // The last word may be cut short by the end of the text: "red ca" must also bring in the
    // records of "cat".
    if (reachesEnd || beforeWildcard)
      PrefixWordRecords(c, word, &records);
    else
      RecordsOfValue(c->index, word, false, &records);
    if (!looked)
      *candidates = records;
    else
      Intersect(candidates, records);
    looked = true;
    // No record holds all the words read so far, so further words cannot change the outcome. The
    // caller answers without reading a single value.
    if (candidates->empty()) {
      *none = true;
      return true;
    }
  }
  return looked;
}

// Tests candidate records (all records when `all`) with a value test.
template <typename Test>
uint8_t ScanValues(FindContext* c, RecordSet candidates, bool all, Test test, RecordSet* out) {
  // With no word looked up there is nothing to narrow by, so each record of the file has its
  // values read.
  if (all) AllRecords(c->index.file, &candidates);
  int32_t done = 0;
  for (const std::string& record : candidates) {
    std::vector<std::string> values;
    if (!FieldValues(c->index, record, &values)) {
      NetFileBlock* open = LocalGetFilePtr(c->index.file);
      ReportEngineError(kMsgRecordDataMissing, open ? open->spec : nullptr);
      // A record whose values cannot be read is reported and left out of the result, and the
      // search goes on with the others.
      continue;
    }
    for (const std::string& value : values) {
      if (test(value)) {
        out->insert(record);
        break;
      }
    }
    if (!KeepGoing(&c->index, ++done)) return kFindCancelled;
  }
  return ResultOf(*out);
}

uint8_t PhraseSearch(FindContext* c, const std::string& operand, RecordSet* out) {
  size_t at = 0;
  bool leadingRun = !operand.empty() && operand[0] == '*';
  if (leadingRun) ++at;
  ++at;  // the opening quote
  std::string phrase;
  for (; at < operand.size(); ++at) {
    if (IsFindQuote(uint8_t(operand[at]))) {
      // A doubled quote stands for one quote inside the phrase. The step here and the loop's own
      // step pass over both characters, so "a""b" in quotes gives a"b.
      if (at + 1 < operand.size() && IsFindQuote(uint8_t(operand[at + 1]))) {
        phrase += operand[at++];
        continue;
      }
      break;
    }
    phrase += operand[at];
  }
  // After a leading "*" the phrase may begin in the middle of a stored word, so its first word
  // cannot be looked up. If the phrase begins with a character that breaks words, its first word
  // is whole and can be.
  bool skipFirst = leadingRun && !phrase.empty() && !BreaksWords(c->block, uint8_t(phrase[0]));
  RecordSet candidates;
  bool none = false;
  bool looked = HasIndex(c->index) && PatternCandidates(c, phrase, std::string(phrase.size(), '\0'), skipFirst,
                                                         &candidates, &none);
  // Only a word that was looked up can prove that nothing matches. Without one, `none` stays false
  // and the scan below takes all records.
  if (none) return kFindNothing;
  const uint8_t* upper = c->block->languageTable + kUpperCaseMap;
  return ScanValues(c, candidates, !looked,
                    [&](const std::string& value) { return ContainsPhrase(value, phrase, upper); }, out);
}

uint8_t WholeValueSearch(FindContext* c, const std::string& operand, RecordSet* out) {
  WholePattern pattern;
  if (!ReadWholePattern(operand, &pattern)) return kFindSyntaxError;
  bool startsWild = !pattern.wildcard.empty() && pattern.wildcard[0];
  bool endsWild = !pattern.wildcard.empty() && pattern.wildcard.back();
  std::string text = pattern.chars, wildcards = pattern.wildcard;
  // With both ends fixed, the words up to the first "*" are enough to pick candidates. "re*d cat"
  // is cut to "re*" and looks up the prefix "re"; "cat" is still checked, because MatchWholeValue
  // gets the uncut pattern.
  if (!startsWild && !endsWild) {
    size_t run = wildcards.find('*');
    if (run != std::string::npos) {
      text.resize(run + 1);  // the run stays so the last word is a prefix
      wildcards.resize(run + 1);
    }
  }
  // Wildcards break words while cutting.
  for (size_t i = 0; i < text.size(); ++i)
    if (wildcards[i]) text[i] = ' ';
  RecordSet candidates;
  bool none = false;
  bool looked = HasIndex(c->index) && PatternCandidates(c, text, wildcards, startsWild, &candidates, &none);
  if (none) return kFindNothing;
  const uint8_t* upper = c->block->languageTable + kUpperCaseMap;
  return ScanValues(c, candidates, !looked,
                    [&](const std::string& value) { return MatchWholeValue(value, pattern, upper); }, out);
}

// A criterion whose operand holds no word ("&" between the words of
// "Pen & Ink"): a plain one asks for nothing and leaves the request's other
// criteria to decide.
uint8_t NoWordCriterion(FindContext* c, uint8_t op, RecordSet* out) {
  switch (op) {
    case kFindWord:
      return kFindNoCriterion;
    // The parser passes "!" with an empty operand, so a search for duplicates arrives here rather
    // than in the callers' switches.
    case kFindDuplicates:
      DuplicateRecords(&c->index, out);
      return ResultOf(*out);
    case kFindEqual:
    case kFindWholeValue:
      EmptyFieldRecords(&c->index, out);
      return ResultOf(*out);
    case kFindRangeStart:
      c->pendingStart = kLowestIndexKey;
      return kFindNoCriterion;
    case kFindRangeEnd:
      // Neither bound held anything. The parser turns two such answers into a syntax error, while
      // "5.." has a start and runs on to the highest key.
      if (c->pendingStart == kLowestIndexKey) return kFindNoCriterion;
      RecordsInRange(&c->index, c->pendingStart, true, kHighestIndexKey, true, out);
      return ResultOf(*out);
    default:
      return kFindSyntaxError;
  }
}

uint8_t TextCriterion(FindContext* c, std::string operand, uint8_t op, RecordSet* out) {
  if (op == kFindPhrase) return PhraseSearch(c, operand, out);
  // "==" with nothing behind it passes this line, finds no word below and ends as a search for
  // empty fields.
  if (op == kFindWholeValue && !operand.empty()) return WholeValueSearch(c, operand, out);
  // Invalid values are indexed under the invalid form, which the mark reads as.
  if (op == kFindInvalid) operand.assign(1, '\0');
  NetUserBlock* block = c->block;
  ReadText(block, &operand);
  if (!NextIndexWord(block, kFieldText, true)) return NoWordCriterion(c, op, out);
  std::string word = WordOf(block);
  switch (op) {
    case kFindWord:
    case kFindEqual:
    case kFindInvalid:
      // One operand can hold several words, as in ="red cat". Each further word narrows the set,
      // and an empty set ends the loop early.
      for (bool firstWord = true;; firstWord = false) {
        RecordSet records;
        if (op == kFindWord)
          WordRecords(c, word, &records);
        else
          RecordsOfValue(c->index, word, false, &records);
        if (firstWord)
          *out = records;
        else
          Intersect(out, records);
        if (out->empty() || c->index.cancelled || !NextIndexWord(block, kFieldText, true)) break;
        word = WordOf(block);
      }
      // Checked before the set is judged, since a cancelled walk may have left it incomplete.
      if (c->index.cancelled) return kFindCancelled;
      return ResultOf(*out);
    case kFindLess:
    case kFindLessOrEqual:
      // Comparisons and range bounds use the operand's first word and ignore the others.
      RecordsInRange(&c->index, kLowestIndexKey, false, word, op == kFindLessOrEqual, out);
      return ResultOf(*out);
    case kFindGreater:
    case kFindGreaterOrEqual:
      RecordsInRange(&c->index, word, op == kFindGreaterOrEqual, kHighestIndexKey, false, out);
      return ResultOf(*out);
    case kFindRangeStart:
      c->pendingStart = word;
      return kFindNoCriterion;
    case kFindRangeEnd:
      // The filled-up bound makes the end cover every word that begins with it, so "a..c" includes
      // "cat". ValueCriterion takes its end key as it is.
      RecordsInRange(&c->index, c->pendingStart, true, PaddedHigh(word), true, out);
      return ResultOf(*out);
    default:
      return kFindSyntaxError;
  }
}

uint8_t ValueCriterion(FindContext* c, std::string operand, uint8_t op, RecordSet* out) {
  NetUserBlock* block = c->block;
  if (op == kFindInvalid) operand.assign(1, '\0');
  // In a date field an operand beginning with "//" is replaced as a whole by today's date, written
  // in the file's own conventions so that the conversion below reads it back.
  if (c->dataType == kFieldDate && operand.compare(0, 2, "//") == 0) operand = TodayText(block->fileFormat);
  uint8_t text[256];
  // The length must fit the one byte in front of the text, so a longer operand is cut to 255
  // bytes.
  text[0] = uint8_t(operand.size() > 255 ? 255 : operand.size());
  memcpy(text + 1, operand.data(), text[0]);
  uint8_t form[256] = {0};
  Intl_StrToIndex(c->dataType, text, &block->fileFormat, form);
  // An empty form means that the operand holds no value for this data type. The operator then
  // decides, as for a text operand without a word.
  if (form[0] == 0) return NoWordCriterion(c, op, out);
  std::string key(reinterpret_cast<char*>(form + 1), form[0]);
  switch (op) {
    case kFindWord:
    case kFindPhrase:
    case kFindEqual:
    case kFindInvalid:
    case kFindWholeValue:
      RecordsOfValue(c->index, key, false, out);
      return ResultOf(*out);
    case kFindLess:
    case kFindLessOrEqual:
      RecordsInRange(&c->index, kLowestIndexKey, false, key, op == kFindLessOrEqual, out);
      return ResultOf(*out);
    case kFindGreater:
    case kFindGreaterOrEqual:
      RecordsInRange(&c->index, key, op == kFindGreaterOrEqual, kHighestIndexKey, false, out);
      return ResultOf(*out);
    case kFindRangeStart:
      c->pendingStart = key;
      return kFindNoCriterion;
    case kFindRangeEnd:
      RecordsInRange(&c->index, c->pendingStart, true, key, true, out);
      return ResultOf(*out);
    default:
      return kFindSyntaxError;
  }
}

uint8_t RunCriterion(const uint8_t* request, int16_t first, int16_t last, uint8_t op, void* context) {
  FindContext* c = static_cast<FindContext*>(context);
  std::string operand = Operand(request, first, last);
  RecordSet found;
  uint8_t result = c->dataType == kFieldText ? TextCriterion(c, operand, op, &found)
                                             : ValueCriterion(c, operand, op, &found);
  if (c->index.cancelled) return kFindCancelled;
  // A range start has only stored its bound. Returning before `first` is touched leaves it to the
  // range end to deliver the records.
  if (op == kFindRangeStart || result == kFindNoCriterion) return result;
  if (c->first) {
    c->first = false;
    c->result = found;
    return result;
  }
  // For "red cat" the records of "red" are stored first and those of "cat" then cut them down. If
  // none remain, the answer is kFindNothing and the parser stops.
  if (result == kFindFound) {
    Intersect(&c->result, found);
    return ResultOf(c->result);
  }
  return result;
}

}  // namespace
}  // namespace tabulo::engine

using namespace tabulo::engine;

// Prepares the work record for a search: file format, field definition and language. Zero means
// that the search may go on. It has the same value as kFindNothing, so callers must treat it as
// "not refused" and not as a result. With a null or empty key, the definition already in the
// record is used.
uint8_t CheckSearchableField(int16_t file, const uint8_t* fieldKey, NetUserBlock* block) {
  if (!RefreshFileFormat(file, block)) return kFindCannot;
  if (fieldKey && fieldKey[0] > 0) {
    uint8_t serial[16];
    CutToSerial(fieldKey + 1, serial);
    if (!ReadFieldDefinition(file, serial, &block->definition)) return kFindCannot;
  }
  const TFieldDefinition& definition = block->definition;
  if (definition.storageKind > 2 || definition.dataType == kFieldContainer) return kFindCannot;
  LoadLanguage(block, definition.indexLanguage);
  // kFindNotIndexed is answered only when the file is writable and bit 1 of the options is clear.
  // Otherwise the answer is kFindCannot.
  if (!(definition.indexOptions & 1)) {
    NetFileBlock* open = LocalGetFilePtr(file);
    bool readOnly = open && (open->flags & kFileReadOnly);
    return readOnly || (definition.indexOptions & 2) ? kFindCannot : kFindNotIndexed;
  }
  return 0;
}

namespace {

// The found records as keys below the result cursor. A list the tree refused
// in part is no answer: the search is answered as one that could not be made.
template <typename Records>
bool PutResultList(int16_t resultCursor, const Records& records, EngineErr* listError) {
  // Each record string starts with its own length byte, which lets it serve directly as a path
  // part. The first refusal ends the loop, and keys already put remain below the cursor.
  // `listError` may be null and is written only on a refusal, so the caller sets it beforehand.
  for (const std::string& record : records) {
    uint8_t path[300];
    BuildPath(path, {reinterpret_cast<const uint8_t*>(record.data())});
    if (EngineErr refused = LocalPut(resultCursor, path, nullptr, nullptr); refused != kEngineNoErr) {
      if (listError) *listError = refused;
      return false;
    }
  }
  return true;
}

}  // namespace

uint8_t LocalFind(int16_t file, const uint8_t* request, const uint8_t* fieldKey, int16_t resultCursor,
                  NetUserBlock* block, EngineErr* listError) {
  if (uint8_t refused = CheckSearchableField(file, fieldKey, block)) return refused;
  FindContext context;
  context.block = block;
  context.index.file = file;
  uint8_t serial[16] = {0};
  if (fieldKey && fieldKey[0] > 0) CutToSerial(fieldKey + 1, serial);
  // The field is kept with its length byte in front, hence the one extra byte.
  context.index.field.assign(reinterpret_cast<char*>(serial), size_t(serial[0]) + 1);
  context.index.progressRef = block->progressRef;
  context.dataType = block->definition.dataType;
  uint8_t result = LocalParseFindRequest(request, context.dataType == kFieldText ? 1 : 0, &context, RunCriterion);
  // A request that found nothing leaves the list empty, also when its first
  // criteria had found records.
  if (result == kFindFound && !PutResultList(resultCursor, context.result, listError)) return kFindCannot;
  return result;
}

// Looks up the first line of `value` as one line entry. Mode 0 leaves the record named by
// `recordId` out of the result. The other modes write the first record found to `recordId`, which
// needs room for its length byte and text. From mode 3 on, the nearest line stands in when there
// is no exact one.
uint8_t LocalMatch(int16_t file, const uint8_t* value, const uint8_t* fieldKey, int16_t resultCursor, uint8_t* recordId,
                   int16_t mode, NetUserBlock* block, EngineErr* listError) {
  if (uint8_t refused = CheckSearchableField(file, fieldKey, block)) return refused;
  IndexAccess index;
  index.file = file;
  uint8_t serial[16] = {0};
  if (fieldKey && fieldKey[0] > 0) CutToSerial(fieldKey + 1, serial);
  index.field.assign(reinterpret_cast<char*>(serial), size_t(serial[0]) + 1);
  index.progressRef = block->progressRef;
  // The first line of the value, its words joined as in a line entry.
  std::string text(reinterpret_cast<const char*>(value + 1), value[0]);
  ReadText(block, &text);
  std::string line;
  uint8_t dataType = block->definition.dataType;
  while (NextIndexWord(block, dataType)) {
    if (block->breakFlags & kBreakAfterReturn) {
      if (line.empty()) return kFindNothing;  // the first word is on a later line
      break;
    }
    if (!line.empty()) line += char(kLineWordSeparator);
    line += WordOf(block);
    // The joined line is held to the length limit of an index key. Words beyond it cannot add
    // anything, so reading stops.
    if (line.size() >= size_t(kMaxIndexWord)) {
      line.resize(kMaxIndexWord);
      break;
    }
  }
  if (line.empty()) return kFindNothing;
  RecordSet found;
  RecordsOfValue(index, line, true, &found);
  // Without this a record would match its own value. If it was the sole match, the set becomes
  // empty and the answer is kFindNothing.
  if (mode == 0 && recordId) found.erase(std::string(reinterpret_cast<const char*>(recordId), size_t(recordId[0]) + 1));
  if (found.empty() && mode >= 3) NearestLineRecords(&index, line, mode >= 4, &found);
  if (index.cancelled) return kFindCancelled;
  // An empty set puts no key and succeeds, so the emptiness test can follow. The set must be known
  // to hold a record before its first element is copied.
  if (!PutResultList(resultCursor, found, listError)) return kFindCannot;
  if (found.empty()) return kFindNothing;
  if (mode != 0 && recordId) memcpy(recordId, found.begin()->data(), found.begin()->size());
  return kFindFound;
}

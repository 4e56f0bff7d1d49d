// Cutting values into index words with the loaded language table.
#include "words/index_words.h"

#include <cstring>

#include "value_text.h"
#include "value_text_support.h"

namespace {

// Cuts a value into index words, one for each call of NextIndexWord, after StartReading has set
// the block to the value's start. Text passes through ReadIndexChar, which applies the language's
// expansions and contractions; other data types give a single word made from the whole value.
// Position, pending character and last character read live in the block between calls, so one
// block reads one value at a time.
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The raw byte the next read starts from, without reading it (0 at the end).
uint8_t PeekRaw(const NetUserBlock* block) {
  // The second half of an expansion comes before the next byte of the value.
  if (block->pendingChar) return block->pendingChar;
  if (block->position > block->valueLength) return 0;
  return block->value[block->position];
}

uint8_t IndexOf(const NetUserBlock* block, uint8_t c) { return block->languageTable[kIndexMap + c]; }

bool IsJoiner(const NetUserBlock* block, uint8_t c) {
  return ListPosition(block->languageTable, kJoinerList, c) != 0;
}

// Reads the one "word" of a number, date or time: its index form.
bool NextFormWord(NetUserBlock* block, uint8_t dataType) {
  if (block->position > block->valueLength) return false;
  uint8_t text[256];
  int32_t length = block->valueLength > 255 ? 255 : block->valueLength;
  text[0] = uint8_t(length);
  memcpy(text + 1, block->value + 1, size_t(length));
  uint8_t form[256] = {0};
  Intl_StrToIndex(dataType, text, &block->fileFormat, form);
  // Moves past the end, so the next call answers false and the value gives just one word.
  block->position = block->valueLength + 1;
  block->currentChar = 0;
  int n = form[0] > kMaxIndexWord ? kMaxIndexWord : form[0];
  if (n == 0) return false;
  block->word[0] = uint8_t(n);
  memcpy(block->word + 1, form + 1, size_t(n));
  return true;
}

}  // namespace

// Keeps the pointer, not a copy, so the buffer must stay in place until the last word is read.
// Data starts at value[1].
void StartReading(NetUserBlock* block, uint8_t* value, int32_t length) {
  block->value = value;
  block->valueLength = length;
  block->position = 1;
  block->pendingChar = 0;
  block->currentChar = 0;
  block->breakFlags &= uint8_t(~kBreakAfterReturn);
  block->word[0] = 0;
}

bool BreaksWords(const NetUserBlock* block, uint8_t c) { return IndexOf(block, c) == kWordBreak; }

bool MayJoinWords(const NetUserBlock* block, uint8_t c) {
  return IsJoiner(block, c) || c == 0xCA || IndexOf(block, c) == 0xCA ||
         ListPosition(block->languageTable, kDigitSeparatorList, c) != 0;
}

uint8_t ReadIndexChar(NetUserBlock* block) {
  const uint8_t* table = block->languageTable;
  uint8_t c;
  if (block->pendingChar) {
    c = block->pendingChar;
    block->pendingChar = 0;
  } else if (block->position > block->valueLength) {
    c = 0;
  } else {
    c = block->value[block->position++];
    if (c == 0) {
      // A result of 0 means the end of the value, so a zero byte inside it is read as a space.
      c = ' ';
    } else if (int at = ListPosition(table, kExpansionList, c)) {
      block->pendingChar = table[kExpansionSecond + at];
      c = table[kExpansionFirst + at];
    } else {
      // A contraction needs this byte and the one after it to match. Both are then used up, and a
      // nonzero extra character is handed out by the next read.
      int count = table[kContractionList] > 15 ? 15 : table[kContractionList];
      for (int i = 1; i <= count; ++i) {
        if (table[kContractionList + i] != c) continue;
        if (block->position > block->valueLength || block->value[block->position] != table[kContractionSecond + i])
          continue;
        block->position++;
        block->pendingChar = table[kContractionExtra + i];
        c = table[kContractionReplacement + i];
        break;
      }
    }
  }
  block->currentChar = c;
  return c;
}

bool NextIndexWord(NetUserBlock* block, uint8_t dataType, bool wildcards) {
  if (dataType != kFieldText) return NextFormWord(block, dataType);
  if (block->position == 1 && block->valueLength > 0 && block->value[1] == 0 && !block->pendingChar) {
    // The mark of an invalid value: its only word is the invalid form.
    block->position = block->valueLength + 1;
    block->currentChar = 0;
    tabulo::WriteInvalidIndex(block->word);
    return true;
  }
  block->word[0] = 0;
  // The character that ended the previous word is already consumed, so a return there has to be
  // noticed here. The flag tells that a return came before the word now being read.
  if (block->currentChar == 0x0D)
    block->breakFlags |= kBreakAfterReturn;
  else
    block->breakFlags &= uint8_t(~kBreakAfterReturn);
  auto isWildcard = [&](uint8_t c) { return wildcards && (c == kRunWildcard || c == kOneWildcard); };
  uint8_t c = ReadIndexChar(block);
  while (c != 0 && !isWildcard(c) && (IndexOf(block, c) == kWordBreak || IndexOf(block, c) == 0xCA)) {
    if (c == 0x0D) block->breakFlags |= kBreakAfterReturn;
    c = ReadIndexChar(block);
  }
  if (c == 0) return false;
  uint8_t* word = block->word;
  // Keeps 20 characters of a plain word. A non-breaking space starts another 20: after 20 letters
  // it becomes byte 21 and the limit rises to 41, or to kMaxIndexWord if that is less.
  int limit = 20;
  int length = 0;
  auto store = [&](uint8_t b) {
    if (length < limit && length < kMaxIndexWord) word[++length] = b;
  };
  store(isWildcard(c) ? c : IndexOf(block, c));
  uint8_t previous = c;
  for (;;) {
    c = ReadIndexChar(block);
    if (c == 0) break;
    if (isWildcard(c)) {
      store(c);
    } else if (c == 0xCA || IndexOf(block, c) == 0xCA) {
      if (length < kMaxIndexWord) word[++length] = kIndexNonBreakingSpace;
      limit = length + 20 > kMaxIndexWord ? kMaxIndexWord : length + 20;
    } else if (ListPosition(block->languageTable, kDigitSeparatorList, c)) {
      // A digit separator stays inside a word only between two digits. With a comma as thousands
      // separator "1,234" is stored as 1234, while "1, 2" ends the word at the comma.
      if (!IsDigit(previous) || !IsDigit(PeekRaw(block))) break;
      if (c != block->fileFormat.thousandsSeparator) store(c);
    } else if (IsJoiner(block, c)) {
      // Joiners skip the index map; 0xD4 and 0xD5 are stored as a plain apostrophe so that these
      // spellings match.
      store(c == 0xD4 || c == 0xD5 ? uint8_t('\'') : c);
    } else {
      uint8_t mapped = IndexOf(block, c);
      if (mapped == kWordBreak) break;
      store(mapped);
    }
    previous = c;
  }
  while (length > 0 && (IsJoiner(block, word[length]) || word[length] == kIndexNonBreakingSpace)) --length;
  // Joiners and non-breaking spaces at the end have been dropped by now, so "rock-" with a hyphen
  // as joiner is stored as rock.
  word[0] = uint8_t(length);
  return length > 0;
}

// Reading a value as index words: characters through the loaded language
// table's expansions and contractions, words cut at the table's breaks, kept
// together by its joiners and digit separators, folded through its index map.
// Numbers, dates and times have one "word": the value's index form.
#pragma once
#include <cstdint>

#include "words/net_user_block.h"

// Field data types.
enum : uint8_t { kFieldText = 1, kFieldNumber = 2, kFieldDate = 3, kFieldTime = 4, kFieldContainer = 5 };

// The separator of two words of one line in a line entry.
constexpr uint8_t kLineWordSeparator = 0x02;
// A non-breaking space inside an index word.
constexpr uint8_t kIndexNonBreakingSpace = 0x01;
// Wildcards inside a word read with wildcards on (never index characters).
constexpr uint8_t kRunWildcard = '*';
constexpr uint8_t kOneWildcard = '@';

// Points the work record at a value (`value[1..length]`) and starts reading
// from its first character.
void StartReading(NetUserBlock* block, uint8_t* value, int32_t length);

// The next character of the value (0 at its end).
uint8_t ReadIndexChar(NetUserBlock* block);

// Reads the next word of a value of `dataType` into block->word; false when
// none is left. With `wildcards` "*" and "@" are kept as the run and
// one-character wildcards instead of breaking words.
bool NextIndexWord(NetUserBlock* block, uint8_t dataType, bool wildcards = false);

// Whether the loaded table's index map makes `c` break words.
bool BreaksWords(const NetUserBlock* block, uint8_t c);

// Whether `c` may stand inside a word though the index map breaks words at
// it: a joiner, a digit separator or a non-breaking space.
bool MayJoinWords(const NetUserBlock* block, uint8_t c);

// The word index of a field: for each record value, one entry per word (and
// per whole line) below (1, field, index value, record), and the exported
// operations that add, remove and re-make a record's entries.
#pragma once
#include <cstdint>
#include <functional>

#include "os/engine_errors.h"
#include "words/net_user_block.h"

// Entry codes: the word is a line by itself (none), a word inside a line of
// several ("W"), a line of several words joined by 0x02 ("V").
enum : uint8_t { kEntryWholeLine = 0, kEntryInLine = 'W', kEntryLineOfWords = 'V' };

// Receives each entry of a value, with whether entries merge from here on.
using IndexEntrySink = std::function<void(const uint8_t* indexValue, uint8_t code, bool merge)>;

// The entries of the value already set up for reading in the work record.
void ForEachIndexEntry(NetUserBlock* block, uint8_t dataType, bool merge, const IndexEntrySink& sink);

// Index bookkeeping of whole records. `recordId` is a record's serial as a
// length-prefixed segment; `fieldKey` a key of one segment ([total][n][bytes]),
// as the field definitions take it.
// Each answers the first put or removal of an entry the tree refused (the
// entries after it are not written), 0 when every entry was.
[[nodiscard]] EngineErr LocalInvert(int16_t file, const uint8_t* recordId, const uint8_t* fieldKey,
                                    NetUserBlock* block);
[[nodiscard]] EngineErr LocalUnInvert(int16_t file, const uint8_t* recordId, NetUserBlock* block);
[[nodiscard]] EngineErr LocalReInvert(int16_t file, const uint8_t* recordId, NetUserBlock* block);
void LocalTextIndexToStr(int16_t file, const uint8_t* fieldKey, uint8_t* word, NetUserBlock* block);

// Shared with finds and sort keys.
// Refreshes the file's format record; false when the file has none.
bool RefreshFileFormat(int16_t file, NetUserBlock* block);
// Loads the table of a language unless it is the one already loaded.
void LoadLanguage(NetUserBlock* block, uint8_t language);
// Reads the definition of the field whose serial is the segment `serial`.
bool ReadFieldDefinition(int16_t file, const uint8_t* serial, TFieldDefinition* definition);
// Cuts a field key segment ([n][bytes]) to its serial; true when it was longer.
bool CutToSerial(const uint8_t* fieldKey, uint8_t* serial);
// Length-prefixed path of segments (each length-prefixed) joined.
void BuildPath(uint8_t* path, std::initializer_list<const uint8_t*> segments);

// The core's side of the word index: the three engine work records that live
// as long as the storage engine runs, and the calls that keep a record's
// index entries in step with its values, turn index words back into text and
// make sort keys.
//
// The index record serves indexing, finds and matches; the host record serves
// the requests of guests, so that a request served between two steps of the
// local user's work never disturbs its reading state; the sort-key record is
// pointed at each value it makes a key of. Slots standing on a file hosted by
// another copy reach no engine here: their host indexes them (request 43),
// and the text and sort-key calls answer false.
#pragma once
#include <cstdint>

#include "words/net_user_block.h"

namespace tabulo::core {

struct DocRecord;

constexpr int kIndexValueBufferBytes = 990;
// No progress display attached to a work record.
constexpr intptr_t kNoProgressRef = -2;

// False when memory or the field definition cache could not be had; the
// engine error alert has then been shown. A second call starts afresh.
bool InitIndexWorkRecords();
void DisposeIndexWorkRecords();
bool IndexWorkRecordsReady();

// Null until InitIndexWorkRecords succeeded.
NetUserBlock* IndexWorkRecord();
NetUserBlock* HostWorkRecord();
NetUserBlock* SortKeyWorkRecord();

// Forgets the cached definitions of the document's file (one field, or all
// with a null key), and of its cache file when it reads through one.
void FlushFieldDefs(const DocRecord* document, const uint8_t* fieldKey);

// Record ids and field keys are storage keys (a length byte, then one
// segment). False when the slot stands on no local file or the work records
// are not set up. `lock` is the document lock taken around the call; local
// files are never shared with another process, so it guards nothing here.
bool StoreInvertRecord(int16_t slot, const uint8_t* recordId, bool lock);
bool StoreInvertField(int16_t slot, const uint8_t* recordId, const uint8_t* fieldKey);
bool StoreUnInvert(int16_t slot, const uint8_t* recordId);
bool StoreReInvert(int16_t slot, const uint8_t* recordId, bool lock);
// An index word (length-prefixed, in place) as display text.
bool StoreTextIndexToStr(int16_t slot, const uint8_t* fieldKey, uint8_t* text);
// The sort key of a value (`value` length-prefixed, up to 255 bytes) of the field.
bool StoreSortKey(int16_t slot, const uint8_t* fieldKey, const uint8_t* value, uint8_t* sortKey);
// The same by the field's definition with another index language: a sort
// entry that names its own language orders the field's text by that one.
bool StoreSortKeyInLanguage(int16_t slot, const TFieldDefinition& definition, uint8_t language,
                            const uint8_t* value, uint8_t* sortKey);

}  // namespace tabulo::core

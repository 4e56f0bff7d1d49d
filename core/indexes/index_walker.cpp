// Index walkers over a local file's index (1, field): the value cursor
// stands in the index node and steps over its values; for each value the
// record cursor descends into it and looks for a qualifying record.
#include "indexes/index_walker.h"

#include <cstring>
#include <new>

#include "indexes/field_index_build.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "records/record_set.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "values/field_ref.h"
#include "words/index_entries.h"

namespace tabulo::core {
namespace {

IndexWalker* gWalkers = nullptr;

// Whether an index entry's code qualifies its record in the mode.
bool Qualifies(const uint8_t* code, uint8_t mode) {
  if (code[0] == 0) return true;  // no value: the word is a line by itself
  if (code[0] != 1) return false;
  return mode == kWalkWords ? code[1] == kEntryInLine : code[1] == kEntryLineOfWords;
}

// A qualifying record of the value the value cursor just reached; from the
// last record backward when `backward`.
bool QualifyingRecord(IndexWalker* walker, const uint8_t* valueKey, bool backward, int16_t recordList,
                      uint8_t* recordId) {
  if (!StoreDescend(walker->valueCursor, valueKey, walker->recordCursor)) return false;
  StoreKeyExists(walker->valueCursor, valueKey);  // the value cursor stays on its value
  if (backward)
    StoreKeyExists(walker->recordCursor, kHighestBoundKey);
  else
    StoreSeekFirst(walker->recordCursor);
  StoreKey record;
  uint8_t code[256];
  while (backward ? StorePrev(walker->recordCursor, record, code) : StoreNext(walker->recordCursor, record, code)) {
    if (!Qualifies(code, walker->mode)) continue;
    if (recordList && !StoreKeyExists(recordList, record)) continue;
    if (recordId) KeyCopy(recordId, record);
    return true;
  }
  return false;
}

bool Step(IndexWalker* walker, bool backward, int16_t recordList, uint8_t* value, uint8_t* recordId) {
  StoreKey valueKey;
  uint8_t scratch[256];
  while (backward ? StorePrev(walker->valueCursor, valueKey, scratch)
                  : StoreNext(walker->valueCursor, valueKey, scratch)) {
    if (!QualifyingRecord(walker, valueKey, backward, recordList, recordId)) continue;
    if (value) {
      value[0] = valueKey[1];
      std::memcpy(value + 1, valueKey + 2, value[0]);
    }
    return true;
  }
  return false;
}

void FreeCursor(int16_t* cursor) {
  if (*cursor != 0 && *cursor != kNoSlot) StoreFreeCursor(*cursor);
  *cursor = kNoSlot;
}

}  // namespace

IndexWalker* FirstIndexWalker() { return gWalkers; }

int16_t OpenIndexWalker(const FieldRef* field, uint8_t mode, IndexWalker** out, uint8_t) {
  *out = nullptr;
  int16_t fileSlot = field->document->mainSlot;
  int16_t built = BuildFieldIndex(fileSlot, field->fieldKey, nullptr);
  if (built != kIndexBuildDone) return built;
  IndexWalker* walker = new (std::nothrow) IndexWalker{};
  if (!walker) return kErrMemFull;
  walker->self = walker;
  walker->fileSlot = fileSlot;
  walker->savedCursor = kNoSlot;
  walker->recordCursor = kNoSlot;
  walker->valueCursor = kNoSlot;
  walker->mode = mode;
  if (!KeyJoin2(walker->indexKey, KeyOfByte(1), field->fieldKey)) {
    delete walker;
    return kErrMemFull;
  }
  NodeCursor values(fileSlot, walker->indexKey, NodeCursor::Missing::kCreate);
  if (!values.open()) {
    delete walker;
    return kErrMemFull;
  }
  // The walker keeps its cursors until it closes.
  walker->valueCursor = values.Keep();
  walker->recordCursor = NodeCursor().Keep();
  StoreSeekFirst(walker->valueCursor);
  walker->next = gWalkers;
  gWalkers = walker;
  *out = walker;
  return 0;
}

void CloseIndexWalker(IndexWalker* walker) {
  if (!walker) return;
  for (IndexWalker** link = &gWalkers; *link; link = &(*link)->next) {
    if (*link == walker) {
      *link = walker->next;
      break;
    }
  }
  FreeCursor(&walker->valueCursor);
  FreeCursor(&walker->recordCursor);
  FreeCursor(&walker->savedCursor);
  delete walker;
}

void IndexWalkerSetMode(IndexWalker* walker, uint8_t mode) {
  if (walker->mode == kWalkOpenedWholeValues) CheckEngineResult(false, walker->fileSlot);
  walker->mode = mode;
  IndexWalkerToStart(walker);
}

void IndexWalkerSavePosition(IndexWalker* walker) {
  if (walker->savedCursor == kNoSlot) walker->savedCursor = NodeCursor().Keep();
  StoreCopyCursor(walker->valueCursor, walker->savedCursor);
}

void IndexWalkerRestorePosition(IndexWalker* walker) {
  if (walker->savedCursor != kNoSlot) StoreCopyCursor(walker->savedCursor, walker->valueCursor);
}

void IndexWalkerToStart(IndexWalker* walker) { StoreSeekFirst(walker->valueCursor); }
void IndexWalkerToEnd(IndexWalker* walker) { StoreKeyExists(walker->valueCursor, kHighestBoundKey); }

bool IndexWalkerNext(IndexWalker* walker, int16_t recordList, uint8_t* value, uint8_t* recordId) {
  return Step(walker, false, recordList, value, recordId);
}

bool IndexWalkerPrev(IndexWalker* walker, int16_t recordList, uint8_t* value, uint8_t* recordId) {
  return Step(walker, true, recordList, value, recordId);
}

}  // namespace tabulo::core

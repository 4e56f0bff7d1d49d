// Result codes of the record machinery that record sets give.
#pragma once
#include <cstdint>

namespace tabulo::core {

enum : int16_t {
  kRecordOk = 0,
  kRecordParentUnstored = -1,      // a related set was asked of a set of find requests
  kRecordRelationFileMissing = 1,  // the relationship is known, its file could not be opened
  kRecordTableFull = 2,            // no free record set
  kRecordNoCurrent = 101,          // the set is open but has no current record
  kRecordUnknownRelation = 103,    // empty or unknown relationship
  kRecordNoMatchAccess = 202,      // the related match field may not be accessed
  kRecordSortAccessDenied = 204,   // the list is ready; a sort field may not be accessed
  kRecordMatchFieldMissing = 407,  // the relationship's match field cannot be resolved
  kRecordNoRelated = 3000,         // no related record
};

}  // namespace tabulo::core

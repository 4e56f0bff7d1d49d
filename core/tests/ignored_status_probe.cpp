// Calls that ignore an error status. The ignored-status check compiles this
// file with the project's compiler and flags twice: with each result cast
// away it must compile, and as written the build must refuse every one of
// these lines. A status function that loses its [[nodiscard]] makes the
// check fail; a new status function belongs here.
#include "cache/block_cache.h"
#include "database_actions.h"
#include "editing/record_editing.h"
#include "fields/field_definitions.h"
#include "file/database_file.h"
#include "find/find_requests.h"
#include "find/index_search.h"
#include "hosted_big_values.h"
#include "indexes/index_lookups.h"
#include "keys/key_operations.h"
#include "operations/record_operations.h"
#include "os/os_file_layer.h"
#include "qvp_change_log.h"
#include "qvp_requests.h"
#include "records/related_record_set.h"
#include "rules/auto_enter.h"
#include "rules/value_validation.h"
#include "session_layer.h"
#include "sorting/found_set_sort.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "values/big_values.h"
#include "values/field_value_read.h"

#ifdef TABULO_PROBE_KEEP_RESULTS
// A cast to void is the language's explicit way to discard a [[nodiscard]] result. Compiling this
// variant proves that the calls themselves are well formed, so a refusal of the other one can only
// come from the ignored results.
#define IGNORED(call) static_cast<void>(call)
#else
// The call must stay a bare expression statement. Assigning it or using it in a condition would
// count as using the result, and the compiler would then have nothing to refuse.
#define IGNORED(call) call
#endif

namespace tabulo::core {

// The calls only have to compile, so arguments are chosen for their types: one slot serves as
// source and destination, and one key as path and value. Taking everything as parameters avoids
// having to construct any of these objects. Keep one call to a line, because a second call on the
// same line could be refused and so hide that the first no longer is.
void IgnoresEveryStatus(int16_t slot, const uint8_t* key, RecordSet* set, XHandle handle, BigData* data,
                        const TFieldDefinition* definition, DocRecord* document, FieldRef* field, FieldValue* value,
                        RecordSet** related, int32_t* length, const FieldErrorHandler& onError) {
  IGNORED(StorePut(slot, key, key));
  IGNORED(StorePutKey(slot, key));
  IGNORED(StorePutData(slot, key, key, 1));
  IGNORED(StoreDelete(slot, key));
  IGNORED(StoreMakePath(slot, key, slot));
  IGNORED(StoreBigPut(slot, key, handle, 1));
  IGNORED(StoreBigPutData(slot, data));
  IGNORED(StoreBigPutThrough(slot, slot, key, handle, 1));
  // The next two take the same arguments but both need an entry, since [[nodiscard]] on one
  // function's declaration does nothing for another's.
  IGNORED(StoreCopyTree(slot, key, slot, key, false));
  IGNORED(StoreCopyTreeStatus(slot, key, slot, key, false));
  IGNORED(StoreNextSerial(nullptr, slot));
  IGNORED(StoreFlushAll());
  IGNORED(StoreCloseFile(slot));
  IGNORED(RecordSetUnlockCurrent(set));
  IGNORED(RecordSetNoteChangedField(set, key));
  IGNORED(FD_PutFieldDefinition(slot, key, definition));
  IGNORED(RecordSetLockCurrent(set, false));
  IGNORED(RecordSetRevertCurrent(set));
  IGNORED(RecordSetDeleteCurrent(set));
  IGNORED(CommitWithAutoEnter(set, key));
  IGNORED(StoreBigGet(slot, key, &handle, length));
  IGNORED(StoreMatchRelated(slot, key, key, slot, key));
  IGNORED(StoreFindOrMatch(slot, kMatchKeepList, key, key, nullptr, slot, nullptr));
  IGNORED(StoreLookupMatch(slot, key, key, 0, slot, nullptr));
  IGNORED(OpenRelatedRecordSet(set, key, kFirstRelated, related));
  IGNORED(GetFieldValue(set, field, value, false));
  IGNORED(SortRecords(document, {}, slot, key, slot, key));
  IGNORED(RunFindRequests(document, slot, key, key));
  IGNORED(ValidateValue(set, field, key, onError));
}

}  // namespace tabulo::core

namespace tabulo::engine {

// The storage engine's functions live in a namespace of their own, so the probe sits inside it and
// calls them unqualified. The id is passed wherever a 16-bit number fits, whatever the parameter
// means.
void IgnoresEveryEngineStatus(int16_t id, const uint8_t* path, int32_t* length, BigData* data, NetFileBlock* file,
                              OSHandle handle, uint8_t* counter) {
  IGNORED(LocalPut(id, path, path, length));
  IGNORED(LocalPutPtr(id, path, id));
  IGNORED(LocalBigPut(data));
  IGNORED(LocalGetSerNum(id, counter));
  IGNORED(LocalClose(id));
  IGNORED(LocalFlushFile(id));
  IGNORED(LocalFlushBuffers());
  IGNORED(FlushAll());
  IGNORED(FreeBlock(file, id));
  IGNORED(OSWrite(handle, path, 1, 0));
  IGNORED(OSClose(handle));
  IGNORED(InitCachePart2(id));
  IGNORED(LocalMatch(id, path, path, id, counter, id, nullptr));
}

}  // namespace tabulo::engine

namespace tabulo::net {

// These are member functions, called through a pointer so that no session has to be set up. The
// null pointers and zero lengths only complete the argument lists.
void IgnoresEveryNetworkStatus(SessionLayer* layer, const uint8_t* bytes, uint8_t* buffer, uint16_t* length) {
  IGNORED(layer->SetStatus(bytes, 1));
  IGNORED(layer->SendAll(kNoSocket, bytes, 1, nullptr, 0));
  IGNORED(layer->CallRemote(1, buffer, length, nullptr, 0));
  IGNORED(layer->CallReceived(1, nullptr));
  IGNORED(layer->SendAttention(1, bytes, 1, nullptr, 0));
}

}  // namespace tabulo::net

namespace tabulo::web {

// The result is passed by reference in addition to the returned status, so a caller that fills it
// can still overlook a failure; the status needs its own check.
void IgnoresEveryWebStatus(DatabaseActions* actions, const WebRequestParms& request, WebResultSet& result,
                           HostRecordSet** kept) {
  IGNORED(actions->ExecuteNew(request, result));
  IGNORED(actions->ExecuteEdit(request, result));
  IGNORED(actions->ExecuteDuplicate(request, result));
  IGNORED(actions->ExecuteDelete(request, result, kept));
  IGNORED(actions->FinishDelete(kept));
}

}  // namespace tabulo::web

// The driver's names are declared outside the tabulo namespaces, so this probe stands at global
// scope. It covers both a member function and a free function.
void IgnoresEveryDriverStatus(QvpChangeLog* log, QvpTransport* transport, const QvpRequestParms& request,
                              uint16_t* message, QvpRawResult* result) {
  IGNORED(log->store(transport, request, message));
  IGNORED(qvpRequestRecords(transport, request, result));
}

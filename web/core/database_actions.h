// The web database actions: the work of one parsed request on an open
// database through the host's services, filling the result set. Finding
// (find, find all, find any, a record by its ID) with operators joined by
// AND or OR, sorting, making, changing, duplicating and deleting records
// with the scripts around them, the view of a layout, closing a database
// and the lists of databases, layouts and scripts.
//
// Every executor answers 0 or the number the reply shows (web_errors.h and
// the host's own results); record sets opened here are closed before it
// returns, except the one ExecuteDelete hands to FinishDelete, so that the
// reply can still show the record it deletes. The client's rights come from
// the request's access checks: fields the client may not search are left
// out of finds, fields it may not change are passed over.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "char_buffer.h"
#include "request_access.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// The most bytes a field's value holds (what the text engine holds, and
// where import cuts a value): a longer value a request sends is cut there.
constexpr size_t kMostFieldValueBytes = 64000;

// Results of this layer (beside those of web_errors.h).
enum ActionStatus : int16_t {
  kActionNotModifiable = 201,      // a value for a field that may not be modified
  kActionStaleModification = 306,  // -modid differs from the record's
  kActionRequiredEmpty = 509,      // -new left a field empty that must not be
  kActionRelatedRepetition = 950,  // a value for a repeating field of a related record
  kActionNoSuchFile = -43,
  kActionNoReference = -50,
  kActionDatabaseClosed = 100,
};

// List key of the document's stored find requests, and of every field.
extern const uint8_t kFindRequestsListKey[5];
extern const uint8_t kAllFieldsLayoutKey[3];

// The next criterion of a find item: the operator's prefix and the value
// (whole with AND or for a whole-field match; word by word with OR, a word
// keeping the blank that ends it and a quoted phrase its quotes), with "*"
// after it for "contains". `position` starts at 0 and is negative once the
// value is used up. False when there is no further criterion.
bool NextFindCriterion(uint32_t logicalOperator, uint32_t op, const CharBuffer& value, CharBuffer& criterion,
                       int& position);

// The first JPEG or GIF item of the container object of `key` into the
// result's picture; false when the object has none that can be read.
bool GetContainerImage(WebHost& host, HostDocument* document, const uint8_t* key, const int16_t frame[4],
                       WebResultSet& result);

class DatabaseActions {
 public:
  // `plugInId` names the plug-in whose sharing marks and record counts the
  // host is asked about.
  DatabaseActions(WebHost& host, const RequestAccess& access, const char* plugInId = kWebPlugInId)
      : host_(host), access_(access), plugInId_(plugInId) {}

  [[nodiscard]] int16_t ExecuteFind(const WebRequestParms& request, WebResultSet& result);
  [[nodiscard]] int16_t ExecuteNew(const WebRequestParms& request, WebResultSet& result);
  [[nodiscard]] int16_t ExecuteEdit(const WebRequestParms& request, WebResultSet& result);
  [[nodiscard]] int16_t ExecuteDuplicate(const WebRequestParms& request, WebResultSet& result);
  // Loads the record into the result and hands back its open record set
  // (none unless the record was found); FinishDelete deletes it and closes
  // the set.
  [[nodiscard]] int16_t ExecuteDelete(const WebRequestParms& request, WebResultSet& result, HostRecordSet** kept);
  [[nodiscard]] int16_t FinishDelete(HostRecordSet** kept);
  [[nodiscard]] int16_t ExecuteView(const WebRequestParms& request, WebResultSet& result);
  // The executor of the request's record action (find, find all, new, edit,
  // delete, view, duplicate); a delete keeps its record in `kept`.
  [[nodiscard]] int16_t ExecuteRecordAction(const WebRequestParms& request, WebResultSet& result,
                                            HostRecordSet** kept);
  // The picture of the request into the result: by "key=" (the value's
  // key; "null" none), or by -recid and the first item naming a container
  // field with its repetition or related row after a '.'. 5 when no picture
  // key comes of it, 975 for a field the client may not view. A value kept
  // in no web format leaves the result without a picture.
  [[nodiscard]] int16_t LoadRequestImage(const WebRequestParms& request, WebResultSet& result);
  // Opens the database file the request names from the Web folder: only a
  // ".tq5" file, the name itself when it ends so, else the name with ".tq5"
  // added; `webPath` gives a name's full path below the request's folder of
  // the Web folder (empty when there is none). -43 when no file opens.
  [[nodiscard]] int16_t ExecuteOpenDatabase(const WebRequestParms& request,
                                            const std::function<std::string(const std::string& name)>& webPath);
  [[nodiscard]] int16_t ExecuteCloseDatabase(const WebRequestParms& request);

  // The open files shared with the web plug-in turned on for them; a
  // database's layout names (empty ones left out) and script names. A
  // database that is not open gives an empty list.
  void ListWebDatabases(TextList& out);
  void ListLayoutNames(const CharBuffer& database, TextList& out);
  void ListScriptNames(const CharBuffer& database, TextList& out);
  // The list of a name list action (database, layout or script names).
  void ListNames(int32_t action, const CharBuffer& database, TextList& out);

  // Runs the request's record action or picture action into `status` (a
  // find without items or record ID runs as a find of all, and the request
  // says so); false, with nothing run, for any other action.
  [[nodiscard]] bool ExecuteRecordOrImage(WebRequestParms& request, WebResultSet& result, HostRecordSet** kept,
                                          int32_t* status);

  HostDocument* FindOpenDatabase(const CharBuffer& name);
  [[nodiscard]] int16_t OpenRequestDatabase(const WebRequestParms& request, HostDocument** document,
                                            uint8_t* layoutKey);
  [[nodiscard]] int16_t ResolveLayout(HostDocument* document, const CharBuffer& name, uint8_t* layoutKey);
  [[nodiscard]] int16_t LocateRecord(HostDocument* document, const CharBuffer& recordId, uint8_t* key,
                                     HostRecordSet** set);
  [[nodiscard]] int16_t BuildFindRequests(HostDocument* document, const WebRequestParms& request);
  bool ApplySortOrder(HostDocument* document, const WebRequestParms& request, const WebResultSet& result);
  void RunScripts(HostDocument* document, const TextList& names);
  [[nodiscard]] int16_t StoreRequestValues(HostDocument* document, HostRecordSet* set, const WebRequestParms& request,
                                           WebResultSet& result, bool isNew);
  // The text of a field of the record with the ID (empty for a container
  // or an empty value).
  [[nodiscard]] int16_t GetRecordFieldText(const CharBuffer& database, const CharBuffer& field,
                                           const CharBuffer& recordId, CharBuffer& out);

 private:
  bool MakeFieldRef(HostDocument* document, const CharBuffer& name, FieldRef* reference);
  // Whether the file has a container field the client may not view.
  bool HasHiddenContainerField(HostDocument* document, const CharBuffer& database);
  // The picture key of the record's field named by the request's first item,
  // and the file that holds the picture.
  [[nodiscard]] int16_t ReadPictureKey(HostDocument* document, const WebRequestParms& request, uint8_t key[64],
                                       HostDocument** holder);
  [[nodiscard]] int16_t OpenRecordForChange(const WebRequestParms& request, WebResultSet& result, bool allFields,
                                            HostDocument** document, HostRecordSet** set);
  [[nodiscard]] int16_t FinishChange(HostDocument* document, HostRecordSet* set, const WebRequestParms& request,
                                     WebResultSet& result);
  [[nodiscard]] int16_t StoreFieldValues(HostDocument* document, HostRecordSet* set, const CharBuffer& name,
                                         const TextList& values, int repetition, bool isNew);
  [[nodiscard]] int16_t StoreOneValue(HostRecordSet* set, const FieldRef& reference, const CharBuffer& text);
  // 509 (its name in `faultName`) when a field of the result that may not be
  // empty is empty in the current record, whether the request named it or not.
  [[nodiscard]] int16_t RequireFilledFields(HostRecordSet* set, const WebResultSet& result, CharBuffer& faultName);
  // A value for related row `repetition`, or for this pass's new related
  // row without one (made when the value is not empty).
  [[nodiscard]] int16_t StoreRelatedValue(HostDocument* document, HostRecordSet* set, const FieldRef& reference,
                                          const CharBuffer& first, int repetition);
  // A new row of the reference's relationship holding the master record's
  // match value, current in `related`; its key out.
  [[nodiscard]] int16_t CreateRelatedRow(HostDocument* document, HostRecordSet* master, HostRecordSet* related,
                                         const FieldRef& reference, std::vector<uint8_t>* rowKey);
  // The new record a refused request made, deleted (with the delete
  // privilege lent when the password lacks it): the host's answer.
  [[nodiscard]] int16_t DeleteRefusedNewRecord(HostDocument* document, HostRecordSet* set);
  void AppendToRequestOne(HostRecordSet* requests, const FieldRef& reference, CharBuffer& criterion);

  WebHost& host_;
  const RequestAccess& access_;
  const char* plugInId_;
  // The related rows made in the current store pass, by relationship.
  struct CreatedRow {
    std::string relation;
    std::vector<uint8_t> key;
  };
  std::vector<CreatedRow> createdRows_;
};

}  // namespace tabulo::web

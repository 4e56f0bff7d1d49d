// Test doubles of the host services and of the plug-in's seams: one
// database held in tables (fields with repetitions, value lists and related
// rows, records with keys and modification counts, a found set, globals),
// with counts of what is open so that the tests see every record set, list
// and buffer released, and a connection that can drop after so many checks.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_format.h"
#include "neutral_format.h"
#include "request_access.h"
#include "value_text.h"
#include "web_host.h"
#include "web_plugin_seams.h"

namespace tabulo::web::testing {

// A field's place in the document's list is its identity: ResolveFieldName and NextLayoutField
// write that index into one key byte, and FieldRefFromKey carries it into the reference.
// Reordering the list changes what existing keys mean, and an index above 255 does not fit.
struct FakeField {
  explicit FakeField(std::string fieldName) : name(std::move(fieldName)) {}
  std::string name;
  uint8_t storageKind = kStorageStandard;
  uint8_t dataType = kTypeText;
  uint16_t flags = 0;
  int16_t repetitions = 1;
  // Empty for the document's own fields. For a related field the row values are kept in the parent
  // record under this field's name, one entry per row.
  std::string relationship;  // for related fields
  bool onLayout = true;
  int16_t repetitionsShown = 1;
  bool sideBySide = true;  // repetitions laid out across (written as a negative count)
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t portalGroup = -1;
  int16_t rotation = 0;  // tenths of a degree
  uint16_t entryFlags = 0;
  uint8_t controlStyle = 0;
  std::string valueList;
  std::vector<std::string> valueListItems;
  uint16_t validationFlags = 0;
  uint8_t access = kAccessFull;  // under every password
  // Empty turns the refusal off. The comparison is exact, and it applies to records but not to
  // find requests.
  std::string refusedValue;      // storing this text gives the host's 500
  // NextLayoutField copies at most 138 bytes of this, so it ends at byte 190 (52 + 138), just
  // where the picture format begins.
  std::vector<uint8_t> style;    // the object's character style and display format, from record byte 52
  uint16_t pictureFormat = 0;    // the object's graphic format flags (0x0001 reduce, 0x0002 enlarge), byte 190
  // Such a field still resolves by name and still appears in the layout list; it is
  // FieldRefFromKey that returns false for it.
  bool unreferenced = false;     // listed, but the host makes no field reference of it
};

struct FakeRecord {
  // RecordSetGoToKey stops at the first record whose bytes match, so records that a test fills in
  // by hand need distinct segments.
  std::vector<uint8_t> segment;  // the serial number's bytes
  int32_t modCount = 0;
  std::map<std::string, std::vector<std::string>> values;  // by field name: one per repetition or related row
  std::map<std::string, ValueStyleRuns> styleRuns;         // by field name: its first value's own runs
  // A deleted record stays in the vector, because found sets and open record sets hold indexes
  // into it. Opening a set, counting, finding and showing all records skip it.
  bool deleted = false;
};

// A stored find request: criteria by field name, and whether it omits.
struct FakeFindRequest {
  std::map<std::string, std::string> criteria;
  bool omit = false;
};

// An entry of the window's sort order.
struct FakeSortEntry {
  std::string field;
  // SortWindowFoundSet takes 1 as descending and any other value as ascending. The language and
  // value list are stored for the tests to read; the sort here does not use them.
  uint8_t order = 0;
  uint8_t language = 0;
  std::string valueList;
};

// A HostDocument pointer handed out by the fake is the address of this struct, cast. Tests set up
// and inspect the fields directly, and the host methods read and change the same data.
struct FakeDocument {
  std::string name;
  std::vector<FakeField> fields;
  std::vector<FakeRecord> records;
  // The order matters: it is the order in which a found-set record set walks the records, and
  // sorting rearranges this vector in place.
  std::vector<int> foundSet;  // indexes into records
  std::map<std::string, std::string> globals;
  TFileFormatRec format = InitNeutralFormat();  // the number, date and time formats
  // The passwords that open the file and their privileges; the current one.
  std::map<std::string, uint32_t> passwords = {{"", 0x63}};
  // Held in lower case, since SwitchPassword lowers what it is given before the lookup. The keys
  // of the password table must be lower case too, or they can't be matched.
  std::string currentPassword;
  bool sharedWithWeb = true;
  std::vector<FakeFindRequest> findRequests;
  std::vector<FakeSortEntry> sortOrder;
  // Layouts are numbered from 1, so number 2 gives the empty name here.
  std::vector<std::string> layouts = {"Form", "", "List"};
  std::vector<std::string> scripts = {"Mark", "Tidy"};
  std::vector<std::string> scriptsRun;
  int finds = 0;
  // Container objects by the value bytes a container field holds: their
  // stored items (type and bytes; empty bytes cannot be read).
  std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> pictures;
  uint8_t viewSetup[23] = {0};
  std::vector<std::string> valueListNames;
  std::vector<WebSortEntry> webSortFields;
  // Relationships by name: the match fields (here and, a related field of
  // this document, there), the option bits, or the lookup's error.
  struct Relation {
    // Both names are resolved among this document's own fields. If either is unknown,
    // LookupRelation gives 103.
    std::string matchHere, matchRelated;
    uint16_t options = kRelationAllowsCreation;
    // Any value but 0 is returned as it is, before the outputs are written.
    int16_t error = 0;
  };
  std::map<std::string, Relation> relations;
};

// The client's rights: every field but the one hidden, every action.
// The fields the Web Security guard reads from its database: the database's
// name and password, and through "Web Users" and "Web Fields" the related
// rows of users and of restricted fields.
inline std::vector<FakeField> WebSecurityFields() {
  std::vector<FakeField> fields = {FakeField("Database Name"), FakeField("Database Password")};
  for (const char* name : {"Web Users::User Name", "Web Users::Password", "Web Users::Permissions",
                           "Web Fields::Field Name", "Web Fields::Restrictions"}) {
    FakeField field(name);
    // The relationship is the text before the double colon: "Web Users::User Name" belongs to "Web
    // Users". OpenRelatedRecordSet compares this text to find a relationship's rows.
    field.relationship = std::string(name).substr(0, std::string(name).find("::"));
    fields.push_back(field);
  }
  return fields;
}

// Hiding affects viewing alone; the hidden field can still be searched and edited as far as these
// answers go. The name is compared exactly, including case, so it must be spelled as the caller
// passes it.
struct HiddenFields : RequestAccess {
  std::string hidden;
  bool CanViewField(const CharBuffer&, const CharBuffer& field) const override { return hidden != field.CStr(); }
  bool CanSearchField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanEditField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanDoAction(const CharBuffer&, int) const override { return true; }
  bool MustSearchExactly(const CharBuffer&, const CharBuffer&) const override { return false; }
};

// The opaque host pointers are real objects behind casts: a document is FakeDocument, a cursor is
// Cursor, a record set is Set and a value buffer is Buffer. The casts check nothing, so each
// pointer must go back to methods of its own kind, and what was opened must be closed through the
// matching method for the counts to balance.
class FakeWebHost : public WebHost {
 public:
  FakeDocument document;
  // Each name here stands for the same single document. The first one is reported as its file
  // name, and an empty list means that nothing is open.
  std::vector<std::string> openDocumentNames;
  // The plug-in whose document information the host answers for.
  std::string plugInId = "QWEB";
  // The three open counts go up and down and are back at 0 once everything is released. The other
  // two just grow, so a test compares them with the number it expects.
  int openSets = 0, openCursors = 0, openBuffers = 0, disposedHandles = 0, switches = 0;
  bool failLayoutList = false;

  HostDocument* Doc() { return reinterpret_cast<HostDocument*>(&document); }

  uint8_t alertMode = 0;
  uint8_t GetAlertMode() override { return alertMode; }
  void SetAlertMode(uint8_t mode) override { alertMode = mode; }

  HostDocument* FindOpenDocumentByName(const unsigned char* name) override {
    // Host names are Pascal strings: byte 0 holds the length and the text starts at byte 1, with
    // no terminating zero to rely on.
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const std::string& open : openDocumentNames)
      if (SameLetters(open, wanted)) return Doc();
    return nullptr;
  }
  bool GetDocumentInfo(HostDocument*, const char* id, DocumentInfo* info) override {
    if (plugInId != id) return false;
    // Deleted records are still in the vector, so its size would be too high; three records with
    // one deleted give 2.
    info->recordCount = uint32_t(std::count_if(document.records.begin(), document.records.end(),
                                               [](const FakeRecord& record) { return !record.deleted; }));
    const std::string name = openDocumentNames.empty() ? std::string() : openDocumentNames[0];
    info->fileName[0] = uint8_t(name.size());
    std::memcpy(info->fileName + 1, name.data(), name.size());
    // The flags join the current password's privileges with the sharing bit, so switching the
    // password changes what the next call reports.
    info->flags = document.passwords[document.currentPassword] | (document.sharedWithWeb ? uint32_t(kSharedWithPlugIn) : 0u);
    return true;
  }
  bool IsCurrentPassword(HostDocument*, const unsigned char* password) override {
    return Lowered(Pascal(password)) == document.currentPassword;
  }
  // The save area keeps the previous password's text (at most 67 bytes).
  bool SwitchPassword(HostDocument*, const unsigned char* password, uint8_t saveArea[kPasswordSaveAreaBytes]) override {
    // Counted before anything is decided, so refused switches and restores are included. A switch
    // followed by its restore adds 2.
    ++switches;
    // A null password means restore: the text comes back out of the save area, which an earlier
    // successful switch must have filled. The password is not looked up again.
    if (!password) {
      document.currentPassword.assign(reinterpret_cast<const char*>(saveArea + 1), saveArea[0]);
      return true;
    }
    const std::string wanted = Lowered(Pascal(password));
    // A refused password leaves both the save area and the current password alone, so a caller
    // must not try to restore after a failure.
    if (!document.passwords.count(wanted)) return false;
    // The old password is saved before it is replaced below. From "" to "guest" the area gets
    // length 0, and restoring from it sets the empty password again.
    saveArea[0] = uint8_t(document.currentPassword.size());
    std::memcpy(saveArea + 1, document.currentPassword.data(), document.currentPassword.size());
    document.currentPassword = wanted;
    return true;
  }
  bool ResolveFieldName(HostDocument*, const unsigned char* name, uint8_t relationKey[kHostKeyBytes],
                        uint8_t fieldKey[kHostKeyBytes]) override {
    for (size_t n = 0; n < document.fields.size(); ++n) {
      // Case is ignored and the first match wins. Related fields are found by their full name,
      // such as "Web Users::Password", and also get an empty relation key.
      if (!SameLetters(document.fields[n].name, Pascal(name))) continue;
      relationKey[0] = 0;
      fieldKey[0] = 2;
      fieldKey[1] = 1;
      fieldKey[2] = uint8_t(n);
      return true;
    }
    return false;
  }

  // One cursor type serves both layout field lists and value lists. The field pointer stays null
  // for a layout list; for a value list it points into the document's fields, which must not be
  // resized while the cursor is open.
  struct Cursor {
    size_t next = 0;
    const FakeField* valueListField = nullptr;
  };
  bool OpenLayoutFieldListSigned(HostDocument*, const uint8_t*, int kind, HostCursor** cursor) override {
    // A refusal leaves the caller's cursor untouched and counts nothing as open, so there is
    // nothing to close after it.
    if (failLayoutList || kind != 2) return false;
    ++openCursors;
    *cursor = reinterpret_cast<HostCursor*>(new Cursor());
    return true;
  }
  bool NextLayoutField(HostCursor* cursor, uint8_t key[kHostKeyBytes], uint8_t record[kLayoutFieldRecordBytes],
                       int16_t* repetitions) override {
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    if (c->next >= document.fields.size()) return false;
    const FakeField& field = document.fields[c->next];
    key[0] = 2;
    key[1] = 1;
    // The increment here is relied on below: the key gets the index from 0, while the object
    // number is taken from the advanced counter and so starts at 1.
    key[2] = uint8_t(c->next++);
    // Clearing first means that the bytes not written below read as 0, whatever the caller's
    // buffer held from the previous field.
    std::memset(record, 0, kLayoutFieldRecordBytes);
    // For the first field this gives object 1; a field that is not on the layout gets -1 but is
    // still listed.
    const int16_t object = field.onLayout ? int16_t(c->next) : int16_t(-1);
    // The sign carries the direction: 3 repetitions shown side by side are written as -3, and 3
    // stacked ones as 3.
    const int16_t shown = int16_t(field.sideBySide ? -field.repetitionsShown : field.repetitionsShown);
    std::memcpy(record, &object, 2);
    const int16_t bounds[4] = {field.left, field.top, field.right, field.bottom};
    std::memcpy(record + 2, bounds, sizeof bounds);
    std::memcpy(record + 22, &field.portalGroup, 2);
    std::memcpy(record + 24, &field.rotation, 2);
    std::memcpy(record + 32, &shown, 2);
    std::memcpy(record + 34, &field.entryFlags, 2);
    record[37] = field.controlStyle;
    // The value list name is a Pascal string inside the record, its length at byte 212 and its
    // text from 213. Without a list the length is 0.
    record[212] = uint8_t(field.valueList.size());
    std::memcpy(record + 213, field.valueList.data(), field.valueList.size());
    if (!field.style.empty()) std::memcpy(record + 52, field.style.data(), std::min<size_t>(field.style.size(), 138));
    std::memcpy(record + 190, &field.pictureFormat, 2);
    *repetitions = field.repetitions;
    return true;
  }
  void CloseLayoutFieldList(HostCursor** cursor) override {
    // The cursor is deleted and the caller's pointer cleared, so it can't be used again by
    // accident. Value list cursors are closed here too.
    delete reinterpret_cast<Cursor*>(*cursor);
    *cursor = nullptr;
    --openCursors;
  }
  bool GetFieldDisplayName(HostDocument*, const uint8_t* key, unsigned char name[256]) override {
    // The index in the key is checked by at(), so a key beyond the field list throws rather than
    // reading past the end.
    const std::string& text = document.fields.at(key[2]).name;
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
    return true;
  }
  bool FieldRefFromKey(HostDocument*, const uint8_t* key, FieldRef* reference) override {
    const FakeField& field = document.fields.at(key[2]);
    if (field.unreferenced) return false;
    // The reference carries just the field's index, which the value methods read back as
    // host.at(0). The repetition is not set here; it is the caller's to choose.
    reference->host = {key[2]};
    reference->storageKind = field.storageKind;
    reference->dataType = field.dataType;
    // The repeating flag is derived from the count, so a test need not set it: 3 repetitions add
    // it, 1 does not.
    reference->flags = uint16_t(field.flags | (field.repetitions > 1 ? kFieldRepeating : 0));
    reference->validationFlags = field.validationFlags;
    reference->access = field.access;
    reference->repetitionCount = field.repetitions;
    reference->relationship[0] = uint8_t(field.relationship.size());
    std::memcpy(reference->relationship + 1, field.relationship.data(), field.relationship.size());
    // Related fields name this same document as their holder, since the fake keeps related values
    // in the parent records.
    reference->holder = Doc();
    return true;
  }

  // A list's key is its name as a field holds it.
  bool FindValueListKey(HostDocument*, const unsigned char* name, uint8_t key[kHostKeyBytes]) override {
    std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (char& c : wanted) c = char(std::tolower(uint8_t(c)));
    for (const FakeField& field : document.fields) {
      std::string listed = field.valueList;
      for (char& c : listed) c = char(std::tolower(uint8_t(c)));
      if (field.valueList.empty() || listed != wanted) continue;
      // The key gets the stored spelling, not the one asked for: "COLORS" finds the list "Colors"
      // and yields that. OpenValueListItems compares exactly, so it needs the stored form.
      key[0] = uint8_t(field.valueList.size());
      std::memcpy(key + 1, field.valueList.data(), field.valueList.size());
      return true;
    }
    return false;
  }
  bool OpenValueListItems(HostDocument*, const unsigned char* name, HostCursor** cursor) override {
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const FakeField& field : document.fields) {
      // A list without items is passed over, so it fails to open instead of giving an empty
      // cursor. If several fields name the same list, the first one with items supplies them.
      if (field.valueList == wanted && !field.valueListItems.empty()) {
        ++openCursors;
        *cursor = reinterpret_cast<HostCursor*>(new Cursor{0, &field});
        return true;
      }
    }
    return false;
  }
  void LookUpValueListName(HostCursor* cursor, unsigned char name[256]) override {
    // The looked-up name differs from the key on purpose of telling them apart: the list "Colors"
    // answers "Colors list", so a page shows which of the two it used.
    const std::string text = reinterpret_cast<Cursor*>(cursor)->valueListField->valueList + " list";
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
  }
  bool NextValueListItem(HostCursor* cursor, unsigned char item[256]) override {
    Cursor* c = reinterpret_cast<Cursor*>(cursor);
    if (c->next >= c->valueListField->valueListItems.size()) return false;
    // The text is taken by reference and the cursor advances in the same step, so the next call
    // gives the following item and false comes after the last.
    const std::string& text = c->valueListField->valueListItems[c->next++];
    item[0] = uint8_t(text.size());
    std::memcpy(item + 1, text.data(), text.size());
    return true;
  }
  void CloseValueListItems(HostCursor** cursor) override { CloseLayoutFieldList(cursor); }

  // The entries index into the document's records. In a related set each entry is the parent's
  // index, repeated once per row, because the rows have no records of their own; the position then
  // picks the row.
  struct Set {
    std::vector<int> records;
    int32_t position = 0;  // from 1; 0 before the first
    std::string relationship;
    int parent = -1;
    bool findRequests = false;
    // Filled by RecordSetLockCurrent and used by both unlock and revert, so a lock must come
    // before either of them.
    std::map<std::string, std::vector<std::string>> locked;  // the values when the edit began
  };
  bool OpenRecordSetAtIndex(HostDocument*, int32_t index, const uint8_t* listKey, bool, HostRecordSet** out) override {
    auto set = std::make_unique<Set>();
    // The list key picks the source: a first byte of 4 means the find requests, a third byte of 7
    // the found set, and anything else the records not deleted. The first byte is tested first, so
    // it wins if both fit.
    if (listKey[0] == 4) {
      set->findRequests = true;
    } else if (listKey[2] == 7) {
      // The indexes are copied, so a later find or sort does not disturb a set that is already
      // open.
      for (int i : document.foundSet)
        if (!document.records[size_t(i)].deleted) set->records.push_back(i);
    } else {
      for (int i = 0; i < int(document.records.size()); ++i)
        if (!document.records[size_t(i)].deleted) set->records.push_back(i);
    }
    // The index is not checked. Opening at 0 or past the end succeeds without a current record,
    // and reading a stored field then gives 101.
    set->position = index;
    ++openSets;
    *out = reinterpret_cast<HostRecordSet*>(set.release());
    return true;
  }
  bool OpenRecordSetAt(HostDocument* doc, const uint8_t* key, const uint8_t* listKey, bool unstored,
                       HostRecordSet** out) override {
    // The set is opened before the first record and then moved to the key. If the key is not found
    // the result is false, but the set is open and has been handed out, so it still has to be
    // closed.
    OpenRecordSetAtIndex(doc, 0, listKey, unstored, out);
    return RecordSetGoToKey(*out, key);
  }
  void CloseRecordSet(HostRecordSet** set) override {
    delete reinterpret_cast<Set*>(*set);
    *set = nullptr;
    --openSets;
  }
  uint32_t RecordSetCount(HostRecordSet* set) override {
    Set* s = reinterpret_cast<Set*>(set);
    // Find requests are counted live in the document, so a request added after opening is seen at
    // once. Record sets count their own copied list.
    return uint32_t(s->findRequests ? document.findRequests.size() : s->records.size());
  }
  bool RecordSetGoToIndex(HostRecordSet* set, int32_t index) override {
    Set* s = reinterpret_cast<Set*>(set);
    // Positions run from 1 to the count. A refused move leaves the position where it was, so the
    // old current record stays current.
    if (index < 1 || index > int32_t(RecordSetCount(set))) return false;
    s->position = index;
    return true;
  }
  bool RecordSetGoToKey(HostRecordSet* set, const uint8_t* key) override {
    Set* s = reinterpret_cast<Set*>(set);
    if (!s->relationship.empty()) {  // a related row's key is its row number
      // Related rows use the made-up key 2, 0xFF, row number, as RecordSetGetCurrentKey writes it.
      // Row 0 and rows past the end are refused.
      if (key[0] != 2 || key[1] != 0xFF || key[2] < 1 || key[2] > s->records.size()) return false;
      s->position = key[2];
      return true;
    }
    for (size_t i = 0; i < s->records.size(); ++i) {
      const FakeRecord& record = document.records[size_t(s->records[i])];
      // Byte 1 holds the segment's length and the segment follows from byte 2. The leading byte is
      // not compared.
      if (key[1] == record.segment.size() && std::memcmp(key + 2, record.segment.data(), key[1]) == 0) {
        s->position = int32_t(i + 1);
        return true;
      }
    }
    return false;
  }
  void RecordSetGetCurrentKey(HostRecordSet* set, uint8_t key[kHostKeyBytes]) override {
    if (!reinterpret_cast<Set*>(set)->relationship.empty()) {
      key[0] = 2;
      key[1] = 0xFF;
      key[2] = uint8_t(reinterpret_cast<Set*>(set)->position);
      return;
    }
    const FakeRecord& record = Current(set);
    // The leading byte counts the bytes that follow it, the segment's length byte included: the
    // segment 0x80 0x64 becomes 3, 2, 0x80, 0x64.
    key[0] = uint8_t(record.segment.size() + 1);
    key[1] = uint8_t(record.segment.size());
    std::memcpy(key + 2, record.segment.data(), record.segment.size());
  }
  int32_t RecordSetGetPosition(HostRecordSet* set) override { return reinterpret_cast<Set*>(set)->position; }
  int32_t GetRecordModCount(HostRecordSet* set) override { return Current(set).modCount; }
  int16_t OpenRelatedRecordSet(HostRecordSet* parent, const unsigned char* relationship, int32_t,
                               HostRecordSet** related) override {
    const std::string name(reinterpret_cast<const char*>(relationship + 1), relationship[0]);
    auto set = std::make_unique<Set>();
    // The parent set must stand on a record, since its position less 1 is used as an index without
    // a check.
    set->parent = reinterpret_cast<Set*>(parent)->records[size_t(reinterpret_cast<Set*>(parent)->position - 1)];
    set->relationship = name;
    for (const FakeField& field : document.fields) {
      if (field.relationship != name) continue;
      const auto& values = document.records[size_t(set->parent)].values[field.name];
      // The first field of the relationship decides the number of rows: two user names give two
      // rows. The position stays 0, so a caller has to go to a row before reading.
      set->records.assign(values.size(), set->parent);
      break;
    }
    // The set counts as open even when it turns out empty, so it must be closed after a result of
    // 101 as well.
    ++openSets;
    // As the host does, a parent without related rows gets an empty set and
    // 101 (no current record).
    const bool empty = set->records.empty();
    *related = reinterpret_cast<HostRecordSet*>(set.release());
    return empty ? 101 : 0;
  }

  int16_t LookupRelation(HostDocument*, const unsigned char* relationKey, HostDocument** related,
                         uint8_t matchHere[kHostKeyBytes], uint8_t matchRelated[kHostKeyBytes],
                         uint16_t* options) override {
    // The relation key is read as a Pascal string with the relationship's name, and the match is
    // exact, including case.
    const auto found = document.relations.find(Pascal(relationKey));
    if (found == document.relations.end()) return 103;
    if (found->second.error) return found->second.error;
    *related = Doc();
    *options = found->second.options;
    uint8_t relationKey2[kHostKeyBytes];
    // Both lookups run before the results are combined, so each match key is filled if its own
    // field exists. The temporary from PascalOf lives until the call is over, and the relation
    // keys go to a scratch array.
    const bool here = ResolveFieldName(Doc(), PascalOf(found->second.matchHere).data(), relationKey2, matchHere);
    const bool there = ResolveFieldName(Doc(), PascalOf(found->second.matchRelated).data(), relationKey2, matchRelated);
    return here && there ? 0 : 103;
  }
  static std::vector<unsigned char> PascalOf(const std::string& text) {
    // The length takes a single byte, so the text can have at most 255 characters.
    std::vector<unsigned char> bytes(1, uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  }

  struct Buffer {
    std::string bytes;
    // Borrowed from the record and not copied, so it has to be read before the record or its style
    // runs change.
    const ValueStyleRuns* runs = nullptr;
  };
  HostValueBuffer* NewValueBuffer() override {
    ++openBuffers;
    return reinterpret_cast<HostValueBuffer*>(new Buffer());
  }
  void DisposeValueBuffer(HostValueBuffer* buffer) override {
    delete reinterpret_cast<Buffer*>(buffer);
    --openBuffers;
  }
  int16_t GetFieldValueTranslated(HostRecordSet* set, const FieldRef& reference, HostValueBuffer* buffer) override {
    const FakeField& field = document.fields.at(reference.host.at(0));
    Set* s = reinterpret_cast<Set*>(set);
    std::string& out = reinterpret_cast<Buffer*>(buffer)->bytes;
    // A buffer may be used for several fields. Without this reset, a global or a find request
    // would show the runs of the value read before it.
    reinterpret_cast<Buffer*>(buffer)->runs = nullptr;
    // Globals are handled before the position is looked at, so they can be read without a current
    // record.
    if (field.storageKind == kStorageGlobal) {
      const auto found = document.globals.find(field.name);
      if (found == document.globals.end()) return -1;
      out = found->second;
      return 0;
    }
    if (s->findRequests) {
      if (s->position < 1 || s->position > int32_t(document.findRequests.size())) return 101;
      out = document.findRequests[size_t(s->position - 1)].criteria[field.name];
      return 0;
    }
    if (s->position < 1 || s->position > int32_t(s->records.size())) return 101;
    FakeRecord& record = document.records[size_t(s->records[size_t(s->position - 1)])];
    const auto& values = record.values[field.name];
    // In the document's own fields the repetition selects the value, so repetition 2 reads entry
    // 1. In a related set the row does, so row 3 reads entry 2 whatever repetition is asked for.
    const size_t index = size_t(s->relationship.empty() ? reference.repetition - 1 : s->position - 1);
    // -1 means that there is no such value, and the buffer keeps its earlier bytes. The caller has
    // to look at the result before reading them.
    if (index >= values.size()) return -1;
    out = values[index];
    const auto styled = record.styleRuns.find(field.name);
    // Styles are kept for a field's first value alone, so other repetitions and related rows
    // report none.
    reinterpret_cast<Buffer*>(buffer)->runs =
        index == 0 && s->relationship.empty() && styled != record.styleRuns.end() ? &styled->second : nullptr;
    return 0;
  }
  void ReadValueBytes(HostValueBuffer* buffer, std::string* bytes) override {
    *bytes = reinterpret_cast<Buffer*>(buffer)->bytes;
  }
  bool ReadValueStyleRuns(HostValueBuffer* buffer, ValueStyleRuns* runs) override {
    const ValueStyleRuns* held = reinterpret_cast<Buffer*>(buffer)->runs;
    if (!held) return false;
    *runs = *held;
    return true;
  }
  void DisposeHandle(void*) override { ++disposedHandles; }

  void GetViewSetup(HostDocument*, uint8_t record[23]) override { std::memcpy(record, document.viewSetup, 23); }
  void ListValueListNames(HostDocument*, std::vector<std::string>* names) override {
    *names = document.valueListNames;
  }
  void ListWebSortFields(HostDocument*, std::vector<WebSortEntry>* entries) override {
    *entries = document.webSortFields;
  }
  // The files that open, and every path an open was asked for.
  std::vector<std::string> openablePaths, openedPaths;
  int16_t OpenDocumentByPath(const std::string& path) override {
    // Noted before the answer is known, so failed attempts are in the list too. A successful open
    // does not add a name to openDocumentNames; a test does that itself.
    openedPaths.push_back(path);
    return std::find(openablePaths.begin(), openablePaths.end(), path) != openablePaths.end() ? 0 : 100;
  }

  // The key is a length byte followed by the bytes that the container field holds. The pointer
  // returned leads into the document's table, and null means an unknown container.
  const std::vector<std::pair<uint32_t, std::string>>* Picture(const uint8_t* key) {
    const auto found = document.pictures.find(std::string(reinterpret_cast<const char*>(key + 1), key[0]));
    return found == document.pictures.end() ? nullptr : &found->second;
  }
  int16_t GetFieldPictureBounds(HostDocument*, const uint8_t* key, int16_t bounds[4]) override {
    if (!Picture(key)) {
      // An unknown container gives -1 in each bound along with the error 102.
      for (int i = 0; i < 4; ++i) bounds[i] = -1;
      return 102;
    }
    std::memcpy(bounds, pictureFrame, sizeof pictureFrame);
    return 0;
  }
  // The frame every stored picture gives (left, top, right, bottom).
  int16_t pictureFrame[4] = {0, 0, 40, 30};
  // The host's drawing of a 'PICT' item: "drawn W x H:" and the item's
  // bytes; each frame asked for is kept.
  std::vector<std::vector<int16_t>> drawnFrames;
  bool RenderPictureAsJpeg(HostDocument*, const uint8_t* key, const int16_t frame[4], std::string* jpeg) override {
    // The frame is kept before the lookup, so requests that fail are recorded as well. Width is
    // right less left and height bottom less top: the frame 0, 0, 40, 30 is drawn as "40 x 30".
    drawnFrames.emplace_back(frame, frame + 4);
    const auto* items = Picture(key);
    if (!items) return false;
    for (const auto& item : *items)
      if (item.first == ContainerItemType("PICT") && !item.second.empty()) {
        *jpeg = "drawn " + std::to_string(frame[2] - frame[0]) + " x " + std::to_string(frame[3] - frame[1]) + ":" +
                item.second;
        return true;
      }
    return false;
  }
  bool GetContainerItemTypes(HostDocument*, const uint8_t* key, std::vector<uint32_t>* types) override {
    types->clear();
    const auto* items = Picture(key);
    if (!items) return false;
    // Items with empty bytes are listed here too, though GetContainerItemData refuses them. This
    // lets a test offer a type that then can't be read.
    for (const auto& item : *items) types->push_back(item.first);
    return true;
  }
  // The paths that containers refer to, by the container's key text.
  std::map<std::string, std::string> referencePaths;
  bool GetContainerReferencePath(HostDocument*, const uint8_t* key, std::string* path) override {
    const auto found = referencePaths.find(std::string(reinterpret_cast<const char*>(key) + 1, key[0]));
    if (found == referencePaths.end()) return false;
    *path = found->second;
    return true;
  }
  bool GetContainerItemData(HostDocument*, const uint8_t* key, uint32_t type, std::string* bytes) override {
    const auto* items = Picture(key);
    if (!items) return false;
    for (const auto& item : *items) {
      // Empty items are skipped rather than ending the search, so a later item of the same type
      // can still answer.
      if (item.first == type && !item.second.empty()) {
        *bytes = item.second;
        return true;
      }
    }
    return false;
  }

  std::string GetFontName(HostDocument*, uint16_t font) override {
    const auto found = fontNames.find(font);
    return found == fontNames.end() ? std::string() : found->second;
  }
  // Marks the value by its type so a page shows that the host formatted it
  // ("$" numbers, "D " dates, "T " times), and keeps the style it was given.
  void FormatValueByType(HostDocument*, HostDocument*, unsigned char* value, const uint8_t* fieldStyle,
                         uint8_t dataType) override {
    // Just the pointer is kept, so a test can check which style was passed but must not read
    // through it once the caller's buffer is gone.
    formattedStyle = fieldStyle;
    const char* mark = dataType == 2 ? "$" : dataType == 3 ? "D " : dataType == 4 ? "T " : "";
    std::string text = mark + std::string(reinterpret_cast<const char*>(value + 1), value[0]);
    // The length byte holds at most 255, and the mark makes the text longer: a date text of 254
    // characters becomes 256 with "D " and is cut to 255.
    if (text.size() > 255) text.resize(255);
    value[0] = uint8_t(text.size());
    std::memcpy(value + 1, text.data(), text.size());
  }
  std::map<uint16_t, std::string> fontNames;
  const uint8_t* formattedStyle = nullptr;

  int16_t SetFieldText(HostRecordSet* set, const FieldRef& reference, const std::string& text) override {
    const FakeField& field = document.fields.at(reference.host.at(0));
    Set* s = reinterpret_cast<Set*>(set);
    if (s->findRequests) {
      if (s->position < 1 || s->position > int32_t(document.findRequests.size())) return 101;
      document.findRequests[size_t(s->position - 1)].criteria[field.name] = text;
      return 0;
    }
    // Checked before the value is touched, so a refused text leaves the record as it was.
    if (!field.refusedValue.empty() && text == field.refusedValue) return 500;
    std::vector<std::string>& values = Current(set).values[field.name];
    const size_t index = size_t(s->relationship.empty() ? reference.repetition - 1 : s->position - 1);
    // Missing entries before the target are created empty: writing repetition 3 of a field with
    // one value makes three entries, the second one empty. Resizing never shortens the list here.
    if (values.size() <= index) values.resize(index + 1);
    values[index] = text;
    return 0;
  }
  int16_t RecordSetDeleteCurrent(HostRecordSet* set) override {
    Set* s = reinterpret_cast<Set*>(set);
    if (s->position < 1 || s->position > int32_t(RecordSetCount(set))) return 101;
    if (s->findRequests) {
      document.findRequests.erase(document.findRequests.begin() + (s->position - 1));
    } else {
      // The privilege is needed for records alone; find requests were handled above and can be
      // removed under any password.
      if ((document.passwords[document.currentPassword] & kPrivilegeDelete) == 0) return 200;
      Current(set).deleted = true;
      s->records.erase(s->records.begin() + (s->position - 1));
    }
    // After a deletion the position stands on the record that moved up, unless the last one went:
    // deleting 2 of 3 stays at 2, deleting 3 of 3 goes to 2, and deleting the sole one leaves 0,
    // no current record.
    if (s->position > int32_t(RecordSetCount(set))) s->position = int32_t(RecordSetCount(set));
    return 0;
  }
  // Adds a new request, related row or record, depending on the set's kind, and makes it current
  // in the set. Values are written afterwards with SetFieldText.
  int16_t RecordSetCommit(HostRecordSet* set, bool duplicate, bool) override {
    Set* s = reinterpret_cast<Set*>(set);
    if (s->findRequests) {
      document.findRequests.emplace_back();
      s->position = int32_t(document.findRequests.size());
      return 0;
    }
    if (!s->relationship.empty()) {  // a new related row: the last of the parent's rows
      s->records.push_back(s->parent);
      s->position = int32_t(s->records.size());
      // Each field of the relationship is brought to the new row count, so the new row can be read
      // as empty in all of them.
      for (const FakeField& field : document.fields)
        if (field.relationship == s->relationship) document.records[size_t(s->parent)].values[field.name].resize(s->records.size());
      return 0;
    }
    FakeRecord record;
    // Copied before the new record joins the vector, because growing the vector can move the
    // records that Current refers to. The copy takes the values but neither the style runs nor the
    // modification count.
    if (duplicate) record.values = Current(set).values;
    // The two bytes come from the record count plus 100, high part first with its top bit set.
    // With no records yet that is 0x80 0x64; with 200 it is 300, so 0x81 0x2C. Deleted records
    // still count, so their numbers are not given out again.
    record.segment = {uint8_t(0x80 | (document.records.size() + 100) >> 8), uint8_t(document.records.size() + 100)};
    document.records.push_back(record);
    // The record joins this set alone. The found set and other open sets don't see it until they
    // are built again.
    s->records.push_back(int(document.records.size() - 1));
    s->position = int32_t(s->records.size());
    return 0;
  }
  int16_t RecordSetLockCurrent(HostRecordSet* set) override {
    reinterpret_cast<Set*>(set)->locked = Current(set).values;
    return 0;
  }
  int16_t RecordSetUnlockCurrent(HostRecordSet* set) override {
    // The count rises by 1 when the values differ from those at the lock, however many fields were
    // changed, and stays the same when nothing was changed.
    if (Current(set).values != reinterpret_cast<Set*>(set)->locked) ++Current(set).modCount;
    return 0;
  }
  int16_t RecordSetRevertCurrent(HostRecordSet* set) override {
    // Puts the values back as they were at the lock and leaves the modification count alone.
    Current(set).values = reinterpret_cast<Set*>(set)->locked;
    return 0;
  }
  int16_t SetRecordMark(HostRecordSet* set, bool, bool value) override {
    Set* s = reinterpret_cast<Set*>(set);
    // Omitting is a property of find requests, so other sets are answered with 101, as is a
    // position before the first request.
    if (!s->findRequests || s->position < 1) return 101;
    document.findRequests[size_t(s->position - 1)].omit = value;
    return 0;
  }

  int16_t ShowAllRecords(HostDocument*) override {
    // The found set is built anew in record order, so an earlier sort is lost.
    document.foundSet.clear();
    for (int i = 0; i < int(document.records.size()); ++i)
      if (!document.records[size_t(i)].deleted) document.foundSet.push_back(i);
    return 0;
  }
  // Each criterion matches the start of the first value, ignoring case;
  // "==" the whole value, "*" anywhere. Records of omit requests are left out.
  int16_t PerformFind(HostDocument*) override {
    ++document.finds;
    std::vector<int> found;
    for (int i = 0; i < int(document.records.size()); ++i) {
      FakeRecord& record = document.records[size_t(i)];
      bool matched = false, omitted = false;
      for (const FakeFindRequest& request : document.findRequests) {
        // A request matches when each of its criteria does, and a request without criteria matches
        // by default. An empty criterion makes its request fail, and that test also keeps Matches
        // from getting an empty string.
        bool all = true;
        for (const auto& [name, criterion] : request.criteria)
          all = all && !criterion.empty() && Matches(record.values[name].empty() ? "" : record.values[name][0], criterion);
        // Omission wins whatever the order of the requests. A record is found if some other
        // request matches it and no omit request does, so omit requests on their own find nothing.
        if (all && request.omit) omitted = true;
        if (all && !request.omit) matched = true;
      }
      if (matched && !omitted && !record.deleted) found.push_back(i);
    }
    // Stored even when nothing was found: the result is then 401 and the found set is empty, not
    // the previous one.
    document.foundSet = found;
    return found.empty() ? 401 : 0;
  }
  int16_t ShowRecordAsFoundSet(HostDocument*, const uint8_t* key) override {
    // A key that fits no record leaves the found set unchanged, and the result is still 0.
    for (int i = 0; i < int(document.records.size()); ++i) {
      const FakeRecord& record = document.records[size_t(i)];
      if (key[1] == record.segment.size() && std::memcmp(key + 2, record.segment.data(), key[1]) == 0)
        document.foundSet = {i};
    }
    return 0;
  }
  bool SortWindowFoundSet(HostDocument*, bool unsort, bool) override {
    if (unsort || document.sortOrder.empty()) return false;
    // Entries are tried in order and the first difference decides; full ties keep their order
    // because the sort is stable. The values are compared as text, so "10" comes before "9" when
    // ascending.
    std::stable_sort(document.foundSet.begin(), document.foundSet.end(), [this](int a, int b) {
      for (const FakeSortEntry& entry : document.sortOrder) {
        const std::string x = First(a, entry.field), y = First(b, entry.field);
        if (x != y) return entry.order == 1 ? x > y : x < y;
      }
      return false;
    });
    return true;
  }
  void ClearSortOrder(HostDocument*) override { document.sortOrder.clear(); }
  bool PutSortOrderEntry(HostDocument*, int32_t n, const FieldRef& reference, uint8_t order, uint8_t language,
                         const unsigned char* valueListName) override {
    // Entries must arrive in sequence: after ClearSortOrder the first is 1, then 2. A repeated or
    // skipped number is refused and changes nothing.
    if (n != int32_t(document.sortOrder.size()) + 1) return false;
    document.sortOrder.push_back({document.fields.at(reference.host.at(0)).name, order, language,
                                  Pascal(valueListName)});
    return true;
  }

  int32_t GetLayoutCount(HostDocument*) override { return int32_t(document.layouts.size()); }
  void GetLayoutNameInList(HostDocument*, int32_t n, unsigned char name[256]) override {
    const std::string& text = document.layouts.at(size_t(n - 1));
    name[0] = uint8_t(text.size());
    std::memcpy(name + 1, text.data(), text.size());
  }
  void GetLayoutNameByNumber(HostDocument*, int32_t n, uint8_t key[kHostKeyBytes]) override {
    // What comes back is a key with the layout's number in byte 2, not the name's text. The number
    // is not checked against the list.
    key[0] = 2;
    key[1] = 1;
    key[2] = uint8_t(n);
  }
  bool FindScriptByName(HostDocument*, const unsigned char* name, uint8_t key[kHostKeyBytes]) override {
    for (size_t n = 0; n < document.scripts.size(); ++n) {
      if (SameLetters(document.scripts[n], Pascal(name))) {
        key[0] = 1;
        // Byte 1 is the script's index from 0, and RunScript uses it to find the name again, so
        // the script list must not change between the two calls.
        key[1] = uint8_t(n);
        return true;
      }
    }
    return false;
  }
  bool RunScript(HostDocument*, const uint8_t* key) override {
    // Running a script just logs its name; an index that is out of range throws.
    document.scriptsRun.push_back(document.scripts.at(key[1]));
    return true;
  }
  void ListScriptNames(HostDocument*, std::vector<std::string>* names) override { *names = document.scripts; }
  HostDocument* NextOpenDocument(HostDocument* after) override {
    // Null asks for the first document and any other pointer ends the walk, so one document is
    // seen even when several names are open.
    return after || openDocumentNames.empty() ? nullptr : Doc();
  }
  // Since the names share one document, closing its window drops them all.
  void CloseDocumentWindow(HostDocument*) override { openDocumentNames.clear(); }

  // The number, date and time conversions the host hands on: the engine's
  // own when a test installs them (EngineConversions), else none.
  struct Conversions {
    void (*numberIn)(const uint8_t*, NumRec*, const TFileFormatRec*) = nullptr;
    void (*numberOut)(const NumRec*, uint8_t*, const TFileFormatRec*) = nullptr;
    void (*dateIn)(const uint8_t*, DateRec*, const TFileFormatRec*, uint8_t, uint8_t) = nullptr;
    void (*dateOut)(const DateRec*, uint8_t*, const TFileFormatRec*) = nullptr;
    void (*timeIn)(const uint8_t*, TimeRec*, const TFileFormatRec*, uint8_t) = nullptr;
    void (*timeOut)(const TimeRec*, uint8_t*, const TFileFormatRec*) = nullptr;
    int32_t (*days)(const DateRec*) = nullptr;
    int32_t (*seconds)(const TimeRec*) = nullptr;
  } conversions;
  const TFileFormatRec* GetDocFormatRecord(HostDocument* doc) override {
    // The pointer leads to the document's own record, so a test's change to the formats shows in
    // the next conversion.
    return doc ? &reinterpret_cast<FakeDocument*>(doc)->format : nullptr;
  }
  void Intl_NumStrToNRec(const uint8_t* text, NumRec* number, const TFileFormatRec* format) override {
    if (conversions.numberIn) conversions.numberIn(text, number, format);
  }
  void Intl_NRecToNumStr(const NumRec* number, uint8_t* text, const TFileFormatRec* format) override {
    if (conversions.numberOut) conversions.numberOut(number, text, format);
  }
  void Intl_DateStrToDRec(const uint8_t* text, DateRec* date, const TFileFormatRec* format, uint8_t options) override {
    // The installed function takes one argument more than the host call offers, and it is given as
    // 0. Times are handled the same way below.
    if (conversions.dateIn) conversions.dateIn(text, date, format, options, 0);
  }
  void Intl_DRecToDateStr(const DateRec* date, uint8_t* text, const TFileFormatRec* format) override {
    if (conversions.dateOut) conversions.dateOut(date, text, format);
  }
  void Intl_TimeStrToTRec(const uint8_t* text, TimeRec* time, const TFileFormatRec* format) override {
    if (conversions.timeIn) conversions.timeIn(text, time, format, 0);
  }
  void Intl_TRecToTimeStr(const TimeRec* time, uint8_t* text, const TFileFormatRec* format) override {
    if (conversions.timeOut) conversions.timeOut(time, text, format);
  }
  int32_t Intl_DRecToDays(const DateRec* date) override { return conversions.days ? conversions.days(date) : 0; }
  int32_t Intl_TRecToSeconds(const TimeRec* time) override {
    return conversions.seconds ? conversions.seconds(time) : 0;
  }

 private:
  static std::string Pascal(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
  static std::string Lowered(std::string text) {
    // The cast matters: characters above 127 can be negative as char, and tolower is undefined for
    // such values.
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
  }
  static bool Matches(const std::string& value, const std::string& criterion) {
    const std::string v = Lowered(value);
    // The two-character prefix is tested first. Against "Smith", "smi" matches as a start, "==smi"
    // does not match the whole, and "*mit*" matches inside.
    if (criterion.rfind("==", 0) == 0) return v == Lowered(criterion.substr(2));
    // Reading the first character needs a criterion that is not empty, which PerformFind makes
    // sure of. A lone "*" leaves an empty inner text and so matches any value.
    if (criterion.front() == '*') {
      std::string inner = Lowered(criterion.substr(1));
      if (!inner.empty() && inner.back() == '*') inner.pop_back();
      return v.find(inner) != std::string::npos;
    }
    return v.rfind(Lowered(criterion), 0) == 0;
  }
  std::string First(int record, const std::string& field) {
    // Looking up a field that the record lacks adds an empty entry, which is why the method is not
    // const. Such records sort as empty text.
    const auto& values = document.records[size_t(record)].values[field];
    return values.empty() ? std::string() : values[0];
  }
  static bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
  }
  // Needs a set standing on a record: at position 0 the index wraps to a huge number and at()
  // throws. The reference must not be held while records are added, as the vector may move.
  FakeRecord& Current(HostRecordSet* set) {
    Set* s = reinterpret_cast<Set*>(set);
    return document.records[size_t(s->records.at(size_t(s->position - 1)))];
  }
};

// The plug-in's seams: logged errors, and a client that goes after `checksBeforeDrop` checks.
class FakeSeams : public WebPlugInSeams {
 public:
  // One entry per call, holding list, index and code in that order.
  std::vector<std::vector<int>> logged;
  int checks = 0;
  int checksBeforeDrop = -1;
  std::map<uint32_t, std::string> hostNames;

  void LogErrorCode(int list, int index, int code) override { logged.push_back({list, index, code}); }
  // With the default of -1 the client never goes and the checks are not counted. With 2, the first
  // two checks say it is still there, and the third and later ones say it has gone.
  bool ClientHasGone() override { return checksBeforeDrop >= 0 && ++checks > checksBeforeDrop; }
  bool LookupHostName(uint32_t address, CharBuffer& out) override {
    // An address that is not in the table fails and leaves the output untouched.
    const auto found = hostNames.find(address);
    if (found == hostNames.end()) return false;
    out = found->second.c_str();
    return true;
  }
};

// Installs the seams for one test and removes them after.
struct InstalledSeams {
  // Owned here while the installed pointer merely borrows it. The destructor body runs before
  // members are destroyed, so the pointer is withdrawn first. Use one at a time: the end of an
  // inner one would remove the outer one's seams as well.
  FakeSeams seams;
  InstalledSeams() { InstallWebPlugInSeams(&seams); }
  ~InstalledSeams() { InstallWebPlugInSeams(nullptr); }
};

}  // namespace tabulo::web::testing

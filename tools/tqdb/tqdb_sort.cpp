// sort, addsummary and summary: the found set sorted by the core's sorter
// and summary fields computed over it.
//
//   tqdb sort FILE SPEC...        sorts the found set (all records when the
//                                 file has none) by SPEC = FIELD, FIELD:desc
//                                 or FIELD:list=ITEM,ITEM,... and prints the
//                                 sorted walk: record number, the sort level
//                                 the walk moved at, then "sorted N" and "code C"
//   tqdb lists FILE               the found set [7] as a window left it ("found
//                                 N", then the record ids in hex, as `records`
//                                 shows them, in id order) and the sorted found
//                                 set [8] ("sorted N", then the ids in its order)
//   tqdb addsummary FILE NAME KIND FIELD [--flag] [--second FIELD]
//                                 a summary field (KIND 1 total ... 7 fraction)
//   tqdb summary FILE NAME[,NAME...] [--sort SPEC]... [--by FIELD | --running]
//                                 the summaries over the found set ("NAME
//                                 RESULT" each); that of the first by groups of
//                                 a sort field ("group VALUE = RESULT"), or
//                                 running through the sorted records
#include "tqdb_sort.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "node_cursor.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "relations/relationships.h"
#include "sorting/found_set_sort.h"
#include "sorting/summary_values.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_fields.h"
#include "tqdb_record_file.h"
#include "value_list_catalog.h"
#include "value_list_definition.h"
#include "value_list_items.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
namespace valuelists = tabulo::valuelists;

}  // namespace

// Parses every spec into one in-memory array before anything goes to WriteSortSpecs, so a bad spec
// leaves the stored sort order as it was. A value list stored for an earlier "list=" spec does
// stay behind. Judge by the result: when no handle can be had, false comes back with *problem
// untouched.
bool StoreSortOrder(DocRecord* document, const std::vector<std::string>& specs, std::string* problem, int16_t slot,
                    const uint8_t* listKey) {
  std::vector<SortSpec> order;
  for (std::string spec : specs) {
    SortSpec entry{};
    size_t fieldStart = spec.find("::");
    // The search for the option's colon starts past any "::". For "Rel::Field:desc" the "::" is at
    // 3, the search starts at 5 and finds the colon at 10, leaving "Rel::Field" and "desc". With
    // no colon the whole text is the field.
    size_t colon = spec.find(':', fieldStart == std::string::npos ? 0 : fieldStart + 2);
    std::string option = colon == std::string::npos ? "" : spec.substr(colon + 1);
    spec = spec.substr(0, colon);
    // FIELD, or RELATIONSHIP::FIELD: the field of the first related record.
    StoreKey key;
    // The field is looked up in holder, which is the document itself unless a relationship leads
    // to another one.
    DocRecord* holder = document;
    size_t colons = spec.find("::");
    if (colons != std::string::npos) {
      if (!FindRelationByName(document, spec.substr(0, colons), key) || !ResolveRelation(document, key, true, &holder))
        return (*problem = "no relationship " + spec.substr(0, colons)), false;
      // Copied out at once, because the field lookup below reuses key.
      KeyCopy(entry.relationshipKey, key);
      spec = spec.substr(colons + 2);
    }
    // A key's first byte is its length. A field whose key is longer than 5 bytes is refused with
    // the same message as a field that does not exist.
    if (!FieldKeyByName(holder, spec, key) || key[0] > 5) return (*problem = "no field " + spec), false;
    KeyCopy(entry.fieldKey, key);
    if (option == "desc") {
      entry.options = kSortDescending;
    } else if (option.rfind("list=", 0) == 0) {
      entry.options = kSortByValueList;
      // Sorting by a list writes to the file: the items become a value list in document, even when
      // the field belongs to a related one, and the sort entry refers to it by key.
      if (!StoreValueList(document, option.substr(5), key)) return (*problem = "the value list was not stored"), false;
      KeyCopy(entry.valueListKey, key);
    } else if (!option.empty()) {
      return (*problem = "unknown sort option " + option), false;
    }
    order.push_back(entry);
  }
  XHandle handle = _XNewHandle(XSize(order.size() * sizeof(SortSpec)));
  if (!handle) return false;
  // An empty order is still written, with a handle of size zero. The copy is skipped then because
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!order.empty()) std::memcpy(*handle, order.data(), order.size() * sizeof(SortSpec));
  // A nonzero slot sends the order to the caller's slot under listKey; slot 0 means the document's
  // own sort order, the one SortBy sorts by.
  bool written = slot != 0 ? WriteSortSpecs(handle, slot, listKey, nullptr)
                           : WriteSortSpecs(handle, document->localSlot, kDocumentSortOrderKey, nullptr);
  // The handle stays ours whether or not the write succeeded, so it is disposed of before the
  // result is looked at.
  XDisposeHandle(handle);
  if (!written) *problem = "no sort order";
  return written;
}

// Fills key with the length byte and bytes of the list's key, so the caller's buffer must have
// room for both. The key is only to be used when the result is true.
bool StoreValueList(DocRecord* document, const std::string& commaItems, uint8_t* key, const std::string& name) {
  std::string text = commaItems;
  // Items are stored one per line, separated by carriage returns: "a,b,c" becomes three lines.
  // There is no escape, so an item cannot contain a comma.
  for (char& c : text)
    if (c == ',') c = '\r';
  key[0] = 0;
  // A list of the name is given the new values; without a name the list has none.
  valuelists::ValueListCatalog catalog(document);
  int16_t alert = 0;
  if (!catalog.Load(&alert)) return false;
  uint8_t pascal[256];
  valuelists::NameToPascal(name.empty() ? catalog.UniqueName("Values") : name, pascal);
  // Taken back from the Pascal form so that the lookup and the store work with the same bytes.
  const std::string stored(reinterpret_cast<char*>(pascal + 1), pascal[0]);
  int row = CatalogFindByName(document, kCatalogValueLists, pascal, key) ? catalog.FindRow(key) : -1;
  // The Add branch assigns row too, so KeyAt(row) below holds for a replaced list and a new one
  // alike.
  bool written = row >= 0 ? catalog.Store(row, stored, {}, text) : (row = catalog.Add(stored, {}, text)) >= 0;
  if (written) std::memcpy(key, catalog.KeyAt(row), size_t(catalog.KeyAt(row)[0]) + 1);
  // Close stands first in the condition so that it runs even when nothing was written; the list
  // counts as stored only if both succeeded.
  return catalog.Close() == 0 && written;
}

// Makes a value list in path that takes its values from a list in another file. The definition
// needs two keys: that of the list inside the other file, and that of a file reference stored in
// this one. Both files are therefore open in the same session, and the catalog is loaded only once
// both keys are known.
int DefineOtherFileList(const std::string& path, const std::string& name, const std::string& file,
                        const std::string& list) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  const size_t slash = path.find_last_of('/');
  // The other file is sought beside the first: "dir/a" with file "b" opens "dir/b". Without a
  // slash in path, file is used as given.
  DocRecord* other = session.Open((slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + file);
  if (document == nullptr || other == nullptr) return Fail("cannot open " + (document ? file : path));
  valuelists::ValueListDefinition definition;
  definition.flags = valuelists::kOtherFileList;
  if (!valuelists::FindValueListByName(other, list, definition.secondKey))
    return Fail("no value list " + list + " in " + file);
  // The reference's one use is the list's.
  if (!StoreFileReference(document, file, definition.fileRefKey)) return Fail("no file reference to " + file);
  valuelists::ValueListCatalog catalog(document);
  int16_t alert = 0;
  if (!catalog.Load(&alert)) return Fail("the value lists are locked");
  const int row = catalog.Add(name, definition, "");
  // The catalog is closed before row is checked, so an Add that failed still gets its Close, and
  // an error from Close is the one reported.
  if (int16_t error = catalog.Close()) return Fail(std::string("the value lists' order was not stored: ") + EngineErrorText(error));
  if (row < 0) return Fail("the value list " + name + " was not stored");
  std::printf("value list %s\n", name.c_str());
  return 0;
}

// The found set [7]: all records when the file has none. The document's
// window set shows it, as the sorted copy is kept for the shown list.
RecordSet* PrepareFoundSet(DocRecord* document) {
  // Only an empty found set is filled, by copying the ids of all records into it. One that already
  // has an entry is left alone, so a found set kept in the file survives.
  StoreKey first;
  if (!FirstEntryOf(document->stateSlot, kFoundSetListKey, first)) {
    NodeCursor all(document->stateSlot, kAllRecordsListKey);
    NodeCursor found(document->stateSlot, kFoundSetListKey, NodeCursor::Missing::kCreate);
    StoreKey id;
    if (all.open() && found.open() && all.First(id)) {
      // First has already delivered an id, so it is stored before Next is asked for another.
      do {
        // A found set the disk refused in part counts only what it holds.
        if (StorePutKey(found.slot(), id) != 0) break;
        ++document->foundCount;
      } while (all.Next(id));
    }
  }
  // Skipped when the copy above has counted its records or the document already carries a count;
  // counting again would add to that number.
  if (document->foundCount == 0) {
    // A found set the file already holds: its count, as opening a window counts it.
    NodeCursor found(document->stateSlot, kFoundSetListKey);
    StoreKey id;
    for (bool more = found.open() && found.First(id); more; more = found.Next(id)) ++document->foundCount;
  }
  RecordSet* shown = nullptr;
  if (!OpenRecordSetAtIndex(document, 1, kFoundSetListKey, false, &shown)) return nullptr;
  document->mainRecordSet = shown;
  return shown;
}

// Returns -1 when the order could not be stored, otherwise the sorter's own code. Success is
// kSortDone only. The caller needs PrepareFoundSet first, since the found set is what gets sorted.
int16_t SortBy(DocRecord* document, const std::vector<std::string>& specs, std::string* problem) {
  if (!StoreSortOrder(document, specs, problem)) return -1;
  return SortFoundSet(document, kDocumentSortOrderKey, kFoundSetListKey);
}

namespace {

// Walks the sorted found set: each record's id and the level the walk moved at.
template <typename Visit>
uint32_t WalkSorted(DocRecord* document, Visit visit) {
  uint8_t walker = 0;
  // Without a walker the result is 0, the same as for an empty sorted set. Once acquired, the
  // walker has to be released, so the loop has no early exit.
  if (!TempListAcquire(&walker)) return 0;
  StoreKey id;
  uint32_t count = 0;
  int16_t level = 1;
  for (bool more = TempListFind(document->stateSlot, kSortedFoundSetKey, walker, id); more;
       more = TempListNext(walker, 0, &level, id)) {
    ++count;
    // TempListFind reports no level, so the first record is given 1, as if the outermost sort
    // field had changed. The id buffer is overwritten by the next step: a visitor that keeps ids
    // must copy them.
    visit(id, count == 1 ? int16_t(1) : level);
  }
  TempListRelease(walker);
  return count;
}

}  // namespace

int SortRecordsOf(const std::string& path, const std::vector<std::string>& specs) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  RecordSet* shown = PrepareFoundSet(document);
  if (!shown) return Fail("no record set free");
  std::string problem;
  int16_t code = SortBy(document, specs, &problem);
  // A spec that cannot be used ends here with its message. A sort that ran and failed leaves
  // problem empty and goes on to have its code printed.
  if (!problem.empty()) return Fail(problem);
  PrintSortedWalk(document, code);
  return code == kSortDone ? 0 : 1;
}

// Any code other than kSortDone skips the walk and prints "sorted 0", so a sorted set left from
// before is not shown as this sort's result.
void PrintSortedWalk(DocRecord* document, int16_t code) {
  uint32_t count = 0;
  if (code == kSortDone)
    count = WalkSorted(document, [](const uint8_t* id, int16_t level) {
      std::printf("%llu %d\n", (unsigned long long)SerialKeyToNumber(id), level);
    });
  std::printf("sorted %u\ncode %d\n", count, code);
}

// Reads both lists as they stand. Unlike the sorting commands it does not call PrepareFoundSet, so
// a file without a found set prints "found 0" instead of being given one.
int ListFoundAndSorted(const std::string& path) {
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  DocRecord* document = file.document();
  std::vector<std::string> found;
  NodeCursor list(document->stateSlot, kFoundSetListKey);
  StoreKey id;
  // Byte 0 is the key's length and byte 1 the number of id bytes that follow: a key of 2, 1, 5
  // prints as one byte, 05. Ids are gathered first because the count is printed ahead of them.
  for (bool more = list.open() && list.First(id); more; more = list.Next(id)) found.push_back(ToHex(id + 2, id[1]));
  std::printf("found %zu\n", found.size());
  for (const std::string& hex : found) std::printf("%s\n", hex.c_str());
  std::vector<std::string> sorted;
  WalkSorted(document, [&sorted](const uint8_t* record, int16_t) { sorted.push_back(ToHex(record + 2, record[1])); });
  std::printf("sorted %zu\n", sorted.size());
  for (const std::string& hex : sorted) std::printf("%s\n", hex.c_str());
  return 0;
}

// Prints one tab-separated line per list in stored order: position, name, key, definition and
// values, the last three in hex. "-" stands for empty bytes and "missing" for an item that could
// not be read.
int ListValueLists(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  auto hex = [](const std::string& bytes) {
    std::string text;
    char pair[3];
    // The unsigned type matters: a negative char would widen to eight hex digits, and the
    // three-byte buffer would keep only the leading "FF".
    for (unsigned char c : bytes) {
      std::snprintf(pair, sizeof pair, "%02X", c);
      text += pair;
    }
    return text.empty() ? std::string("-") : text;
  };
  int position = 0;
  for (const valuelists::ValueListId& id : valuelists::StoredValueListOrder(document)) {
    XHandle data = nullptr;
    int32_t length = 0;
    std::string definition = "missing", values;
    // The bytes are copied into a string here, before the handle is disposed of.
    if (CatalogGetObjectData(document, kCatalogValueLists, id.key, valuelists::DefinitionItemType(), &data, &length))
      definition = hex(std::string(*data, size_t(length)));
    XDisposeHandle(data);
    if (!valuelists::ReadValueListText(document, id.key, &values)) values = "missing";
    std::printf("%d\t%s\t%s\t%s\t%s\n", position++, valuelists::ValueListName(document, id.key).c_str(),
                hex(std::string(reinterpret_cast<const char*>(id.key + 1), id.key[0])).c_str(), definition.c_str(),
                values == "missing" ? "missing" : hex(values).c_str());
  }
  valuelists::ListView view = valuelists::kCreationOrder;
  bool ascending = true;
  if (valuelists::ReadValueListView(document, &view, &ascending)) std::printf("view %d %d\n", int(view), ascending ? 1 : 0);
  return 0;
}

// Works in three steps that each open the file: look up the summarized fields, add the new field,
// then store its options under the key it was given. A failure in the last step leaves the field
// in place without options.
int AddSummaryField(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) return Fail("addsummary FILE NAME KIND FIELD [--flag] [--second FIELD]");
  int kind = std::atoi(arguments[1].c_str());
  // atoi turns text that is no number into 0, which this range refuses as well.
  if (kind < kSummaryTotal || kind > kSummaryFraction) return Fail("the kind is 1 to 7");
  // Layout: byte 0 the kind, byte 1 the flag, from 2 the summarized field's key, from 18 the
  // second field's. Each key has 16 bytes, one for its length and up to 15 more, hence the limit
  // of 15 below. Without a second field its length stays 0.
  uint8_t record[kSummaryOptionsBytes] = {};
  record[0] = uint8_t(kind);
  std::string second;
  for (size_t i = 3; i < arguments.size(); ++i) {
    if (arguments[i] == "--flag") record[1] = 1;
    else if (arguments[i] == "--second" && i + 1 < arguments.size()) second = arguments[++i];
    else return Fail("unknown option " + arguments[i]);
  }
  uint8_t type = kNumberType;
  {
    // The inner block ends this session before AddField opens the same path for itself.
    DocumentSession session;
    DocRecord* document = session.Open(path);
    if (!document) return Fail("cannot open " + path);
    StoreKey key;
    if (!FieldKeyByName(document, arguments[2], key) || key[0] > 15) return Fail("no field " + arguments[2]);
    std::memcpy(record + 2, key, size_t(key[0]) + 1);
    if (!second.empty()) {
      if (!FieldKeyByName(document, second, key) || key[0] > 15) return Fail("no field " + second);
      std::memcpy(record + 18, key, size_t(key[0]) + 1);
    }
    FieldDocument area = FieldDocumentOf(document);
    uint8_t summarizedKind = 0, summarizedType = 0;
    GetFieldTypeAndKind(&area, record + 2, &summarizedKind, &summarizedType);
    bool keepsType = kind == kSummaryTotal || kind == kSummaryAverage || kind == kSummaryMinimum ||
                     kind == kSummaryMaximum || kind == kSummaryDeviation;
    // A total, average, minimum, maximum or deviation of a date or time field is given that type;
    // every other combination stays a number.
    if (keepsType && (summarizedType == kDateType || summarizedType == kTimeType)) type = summarizedType;
  }
  if (int status = AddField(path, arguments[0], kSummaryField, type, 1)) return status;
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  StoreKey key;
  uint8_t pascal[256];
  pascal[0] = uint8_t(arguments[0].size());
  std::memcpy(pascal + 1, arguments[0].data(), pascal[0]);
  // Called for its side result: when the name is taken, key receives the field's key. A name still
  // free means that AddField made no such field.
  if (IsFieldNameFree(file.document(), pascal, key)) return Fail("the summary field was not made");
  if (int16_t error = PutFieldSummaryOptions(file.document(), key, record))
    return Fail(std::string("the summary options were not stored: ") + EngineErrorText(error));
  return 0;
}

// Has two modes. Plain, it computes each named summary once; with --by or --running it walks the
// sorted records and uses the first name only. If both are given, the groups decide which records
// are computed and the line takes the running form.
int Summarize(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("summary FILE NAME [--sort SPEC]... [--by FIELD | --running]");
  std::vector<std::string> specs;
  std::string by;
  bool running = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--sort" && i + 1 < arguments.size()) specs.push_back(arguments[++i]);
    else if (arguments[i] == "--by" && i + 1 < arguments.size()) by = arguments[++i];
    else if (arguments[i] == "--running") running = true;
    else return Fail("unknown option " + arguments[i]);
  }
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  std::vector<std::vector<uint8_t>> summaryKeys;
  std::vector<std::string> names;
  // "A,B" yields "A" with start moving to 2, then "B" with start moving to 4, past the size of 3,
  // which ends the loop.
  for (size_t start = 0; start <= arguments[0].size();) {
    size_t comma = arguments[0].find(',', start);
    if (comma == std::string::npos) comma = arguments[0].size();
    names.push_back(arguments[0].substr(start, comma - start));
    start = comma + 1;
  }
  for (const std::string& name : names) {
    StoreKey key;
    if (!FieldKeyByName(document, name, key)) return Fail("no field " + name);
    // Copied because key is reused for the next name, while the requests below point at these
    // bytes.
    summaryKeys.emplace_back(key, key + key[0] + 1);
  }
  StoreKey byKey;
  if (!by.empty() && !FieldKeyByName(document, by, byKey)) return Fail("no field " + by);
  RecordSet* shown = PrepareFoundSet(document);
  if (!shown) return Fail("no record set free");
  std::string problem;
  // Without --sort nothing is sorted here, and the walk further down follows whatever sorted found
  // set the document already holds.
  if (!specs.empty() && SortBy(document, specs, &problem) != kSortDone)
    return Fail(problem.empty() ? "the sort failed" : problem);
  FieldDocument area = FieldDocumentOf(document);
  SummaryRequest request;
  uint8_t text[256];
  if (by.empty() && !running) {
    for (size_t i = 0; i < names.size(); ++i) {
      uint8_t kind = 0, type = 0;
      GetFieldTypeAndKind(&area, summaryKeys[i].data(), &kind, &type);
      request.summaryFieldKey = summaryKeys[i].data();
      request.resultType = type;
      request.recordKey = shown->currentKey;
      ComputeSummary(document, request, text);
      // The result is a Pascal string with no terminator to rely on, so its length byte sets the
      // precision.
      std::printf("%s %.*s\n", names[i].c_str(), text[0], reinterpret_cast<char*>(text + 1));
    }
    return 0;
  }
  uint8_t kind = 0, type = 0;
  GetFieldTypeAndKind(&area, summaryKeys[0].data(), &kind, &type);
  request.summaryFieldKey = summaryKeys[0].data();
  request.resultType = type;
  SummaryBreak summaryBreak{3, byKey};
  // byKey is filled only when --by was given, so the break is attached only then.
  if (!by.empty()) request.summaryBreak = &summaryBreak;
  // The field's place among the sort fields, compared below with the level of each step. Below 1
  // it is not sorted by, and its groups would not lie together.
  int16_t byLevel = by.empty() ? 0 : SortLevelOfField(document, byKey);
  if (!by.empty() && byLevel < 1) return Fail(by + " is not a sort field");
  std::vector<std::vector<uint8_t>> ids;
  std::vector<int16_t> levels;
  // Ids and levels are collected first, so the walker is released before any summary is computed.
  WalkSorted(document, [&](const uint8_t* id, int16_t level) {
    ids.emplace_back(id, id + id[0] + 1);
    levels.push_back(level);
  });
  for (size_t i = 0; i < ids.size(); ++i) {
    // A level above byLevel means only a finer sort field changed. With byLevel 1 and levels 1, 2,
    // 2, 1, the first and fourth records start groups and the two between are skipped.
    if (!by.empty() && i > 0 && levels[i] > byLevel) continue;  // still the same group
    request.recordKey = ids[i].data();
    ComputeSummary(document, request, text);
    std::string result(reinterpret_cast<char*>(text + 1), text[0]);
    if (running) {
      std::printf("%llu %s\n", (unsigned long long)SerialKeyToNumber(ids[i].data()), result.c_str());
    } else {
      // FieldText reads from the set's current record, so that is moved to the group's first
      // record to print the group's value.
      KeyCopy(shown->currentKey, ids[i].data());
      std::printf("group %s = %s\n", FieldText(shown, byKey).c_str(), result.c_str());
    }
  }
  return 0;
}

}  // namespace tqdb

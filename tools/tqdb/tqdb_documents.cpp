// relate, related and delete: commands over files joined by relationships.
//
//   tqdb relate FILE NAME MATCH RELATEDFILE RELATEDMATCH [--delete] [--create] [--sort FIELD[:desc|:list=A,B]]...
//       a relationship from FILE's field MATCH to the field RELATEDMATCH of
//       RELATEDFILE (a file beside FILE; "-" for FILE itself), deleting
//       related records with their parent (--delete), sorted by fields of
//       the related file
//   tqdb related FILE RECORD NAME [FIELD | RELATIONSHIP::FIELD]...
//       the records related to record RECORD (position from 1) through the
//       relationship NAME, in their order: id and the fields' values (a
//       field of the related file, or one read on through a relationship of
//       that file: its first related record's value)
//   tqdb delete FILE RECORD
//       deletes record RECORD with the related records relationships delete along
#include "tqdb_documents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog_list_model.h"
#include "file_refs.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "indexes/index_work_records.h"
#include "operations/record_operations.h"
#include "records/record_set_codes.h"
#include "records/related_record_set.h"
#include "relations/related_lists.h"
#include "relations/relationships.h"
#include "script_list_models.h"
#include "stored_print_options.h"
#include "doc_preferences.h"
#include "stored_values.h"
#include "tqdb_core.h"
#include "tqdb_export.h"
#include "tqdb_find.h"
#include "tqdb_sort.h"
#include "calc_compiler.h"
#include "calc_packed_record.h"
#include "rules/dependency_store.h"
#include "rules/related_formula_document.h"
#include "rules/lookups.h"
#include "sorting/summary_values.h"
#include "values/field_value_read.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

DocumentSession* gSession = nullptr;
std::vector<DocRecord*> gOpenDocuments;
std::vector<std::string> gFolders;

std::vector<DocRecord*> SessionDocuments() { return gOpenDocuments; }

DocRecord* OpenBeside(DocRecord* document, const uint8_t*, const std::string& name) {
  for (size_t i = 0; i < gOpenDocuments.size(); ++i)
    if (gOpenDocuments[i] == document) return gSession ? gSession->Open(gFolders[i] + name) : nullptr;
  return nullptr;
}

const DocumentFiles kSessionFiles = {SessionDocuments, OpenBeside};


bool ParsePosition(const std::string& text, long* position) {
  char* end = nullptr;
  *position = std::strtol(text.c_str(), &end, 10);
  return end && !*end && *position >= 1;
}

}  // namespace

// Paths come in the system's form (with backslashes) as often as in
// Unix form: both separators end the folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

const DocumentFiles& SessionFiles() { return kSessionFiles; }

DocumentSession::DocumentSession() {
  gSession = this;
  ready_ = InitIndexWorkRecords();
}

DocumentSession::~DocumentSession() {
  for (OpenFile& open : files_) UnloadRelationTable(open.file->document());
  // Related sets close before the sets they were opened from.
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) it->file.reset();
  files_.clear();
  gOpenDocuments.clear();
  gFolders.clear();
  DisposeIndexWorkRecords();
  gSession = nullptr;
}

DocRecord* DocumentSession::Open(const std::string& path) {
  for (OpenFile& open : files_)
    if (open.path == path) return open.file->document();
  auto file = std::make_unique<RecordFile>(path, false);
  if (!file->open()) return nullptr;
  DocRecord* document = file->document();
  files_.push_back({path, std::move(file)});
  gOpenDocuments.push_back(document);
  gFolders.push_back(FolderOf(path));
  LoadRelationTable(document);
  // The scratch slot is the file itself here: related lists gathered in an
  // earlier run are a stale cache.
  PurgeUnusedRecordLists(document);
  return document;
}

void UseFileFormats(DocRecord* document, TFileFormatRec* formats) {
  StoreKey formatsKey;
  KeyJoin2(formatsKey, KeyOfByte(2), KeyOfByte(13));
  uint8_t formatBytes[256] = {};
  if (document->formats == nullptr && StoreGet(document->localSlot, formatsKey, formatBytes) && formatBytes[0] > 4) {
    std::memcpy(formats, formatBytes, std::min(sizeof *formats, size_t(formatBytes[0]) + 1));
    document->formats = formats;
  }
}

bool FieldKeyByName(DocRecord* document, const std::string& name, uint8_t* fieldKey) {
  if (name.empty() || name.size() > 255) return false;
  FieldDocument area = FieldDocumentOf(document);
  uint8_t pascalName[256];
  pascalName[0] = uint8_t(name.size());
  std::memcpy(pascalName + 1, name.data(), name.size());
  return !IsFieldNameFree(&area, pascalName, fieldKey);
}

std::string FieldText(RecordSet* set, const uint8_t* fieldKey, const uint8_t* relationKey) {
  FieldRef reference;
  if (!FieldRefMake(set->document, relationKey, fieldKey, &reference)) return "";
  XHandle handle = _XNewHandle(0);
  FieldValue value;
  FieldValueInit(&value, nullptr, handle, 0);
  std::string text;
  if (GetFieldValue(set, &reference, &value, false) == 0 && value.length > 0 && FieldValueBytes(&value))
    text.assign(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length > 255 ? 255 : value.length));
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return text;
}

int DefineRelation(const std::string& path, const std::vector<std::string>& arguments, uint8_t* keyOut) {
  if (arguments.size() < 4) return Fail("relate FILE NAME MATCH RELATEDFILE RELATEDMATCH [options]");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  const std::string& relatedFile = arguments[2];
  DocRecord* related = relatedFile == "-" ? document : session.Open(FolderOf(path) + relatedFile);
  if (!related) return Fail("cannot open " + relatedFile);
  RelationRecord record;
  StoreKey key;
  if (!FieldKeyByName(document, arguments[1], key) || key[0] > 5) return Fail("no field " + arguments[1]);
  KeyCopy(record.matchHere, key);
  if (!FieldKeyByName(related, arguments[3], key) || key[0] > 5) return Fail("no field " + arguments[3]);
  KeyCopy(record.matchRelated, key);
  std::vector<SortSpec> order;
  std::string zone;
  bool zoned = false;
  for (size_t i = 4; i < arguments.size(); ++i) {
    if (arguments[i] == "--zone" && i + 1 < arguments.size()) {
      zone = arguments[++i];
      zoned = true;
    } else if (arguments[i] == "--delete") {
      record.options |= kRelationDeleteRelated;
    } else if (arguments[i] == "--create") {
      record.options |= kRelationAllowCreation;
    } else if (arguments[i] == "--sort" && i + 1 < arguments.size()) {
      std::string field = arguments[++i];
      SortSpec spec{};
      // FIELD:list=A,B,C sorts by a value list of the related file holding those items.
      std::string listItems;
      const size_t list = field.find(":list=");
      if (list != std::string::npos) {
        listItems = field.substr(list + 6);
        field.resize(list);
        spec.options = kSortByValueList;
      } else if (field.size() > 5 && field.compare(field.size() - 5, 5, ":desc") == 0) {
        spec.options = kSortDescending;
        field.resize(field.size() - 5);
      }
      if (!FieldKeyByName(related, field, key) || key[0] > 5) return Fail("no field " + field);
      KeyCopy(spec.fieldKey, key);
      if (list != std::string::npos) {
        if (!StoreValueList(related, listItems, key)) return Fail("the value list of " + field + " was not stored");
        KeyCopy(spec.valueListKey, key);
      }
      order.push_back(spec);
    } else {
      return Fail("unknown option " + arguments[i]);
    }
  }
  if (!DefineRelationship(document, arguments[0], record, relatedFile == "-" ? "" : relatedFile, order, key))
    return Fail("the relationship " + arguments[0] + " was not stored");
  if (zoned) {
    // The related file named as a file another copy hosts in that zone.
    const RelationEntry* entry = FindRelationEntry(document, key);
    tabulo::documents::RemoteFile hosted;
    hosted.fileName = relatedFile;
    hosted.zoneName = zone;
    if (entry == nullptr || !tabulo::documents::UpdateRemoteFileRef(document, hosted, entry->record.fileReference))
      return Fail("the reference to " + relatedFile + " in zone " + zone + " was not stored");
  }
  std::printf("relationship %s\n", ToHex(key + 2, key[1]).c_str());
  if (keyOut != nullptr) KeyCopy(keyOut, key);
  return 0;
}

int DefineLookup(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) return Fail("lookup FIELD RELATIONSHIP SOURCE");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  StoreKey field, source, relationKey;
  if (!FieldKeyByName(document, arguments[0], field) || field[0] > 5) return Fail("no field " + arguments[0]);
  if (!FindRelationByName(document, arguments[1], relationKey)) return Fail("no relationship " + arguments[1]);
  DocRecord* related = nullptr;
  uint8_t matchHere[6] = {}, matchRelated[6] = {};
  uint16_t options = 0;
  if (LookupRelation(document, relationKey, &related, matchHere, matchRelated, &options) != 0 || related == nullptr)
    return Fail("the relationship " + arguments[1] + " leads to no open file");
  if (!FieldKeyByName(related, arguments[2], source) || source[0] > 5) return Fail("no field " + arguments[2]);
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, field, &definition);
  if (definition.storageKind != kStandardField) return Fail(arguments[0] + " takes no looked-up values");
  LookupSettings settings;
  KeyCopy(settings.sourceField, source);
  KeyCopy(settings.relationKey, relationKey);
  uint8_t record[kLookupRecordBytes] = {};
  LookupSettingsToRecord(settings, record);
  const uint8_t noDefault[1] = {0};
  definition.optionFlags = uint16_t((definition.optionFlags | kLookupOption) & ~kAutoEnterFormulaOption);
  if (int16_t error = PutFieldDef(&fields, field, definition))
    return Fail(std::string("the lookup was not stored: ") + EngineErrorText(error));
  if (int16_t error = PutFieldLookupOptions(&fields, field, record, noDefault))
    return Fail(std::string("the lookup was not stored: ") + EngineErrorText(error));
  if (!RebuildDependencyLists(document)) return Fail("the lookup makes a circle");
  return 0;
}

int ListRelated(const std::string& path, const std::vector<std::string>& arguments) {
  long position = 0;
  if (arguments.size() < 2 || !ParsePosition(arguments[0], &position)) return Fail("related FILE RECORD NAME [FIELD...]");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  StoreKey relationKey;
  if (!FindRelationByName(document, arguments[1], relationKey)) return Fail("no relationship " + arguments[1]);
  RecordSet* parent = nullptr;
  if (!OpenRecordSetAtIndex(document, int32_t(position), kAllRecordsListKey, false, &parent) || !parent)
    return Fail("no record " + arguments[0]);
  RecordSet* related = nullptr;
  int16_t code = OpenRelatedRecordSet(parent, relationKey, kFirstRelated, &related);
  uint32_t count = 0;
  if (related && code == kRecordOk) {
    // FIELD of the related file, or RELATIONSHIP::FIELD read on through
    // one of its relationships.
    std::vector<std::vector<uint8_t>> fields, through;
    for (size_t i = 2; i < arguments.size(); ++i) {
      std::string field = arguments[i];
      StoreKey key, onward;
      onward[0] = 0;
      size_t colons = field.find("::");
      DocRecord* holder = related->document;
      if (colons != std::string::npos) {
        if (!FindRelationByName(holder, field.substr(0, colons), onward) ||
            !ResolveRelation(holder, onward, true, &holder))
          return Fail("no relationship " + field.substr(0, colons));
        field = field.substr(colons + 2);
      }
      if (!FieldKeyByName(holder, field, key)) return Fail("no field " + field);
      fields.emplace_back(key, key + key[0] + 1);
      through.emplace_back(onward, onward + onward[0] + 1);
    }
    count = RecordSetCount(related);
    for (uint32_t i = 1; i <= count; ++i) {
      if (!(i == 1 ? RecordSetGoToIndex(related, 1) : RecordSetMoveBy(related, 1))) break;
      std::string line = ToHex(related->currentKey + 2, related->currentKey[1]);
      for (size_t f = 0; f < fields.size(); ++f)
        line += "|" + FieldText(related, fields[f].data(), through[f][0] ? through[f].data() : nullptr);
      std::printf("%s\n", line.c_str());
    }
  }
  std::printf("related %u\ncode %d\n", count, code);
  if (related) CloseRecordSet(&related);
  CloseRecordSet(&parent);
  return 0;
}

int DeleteRecord(const std::string& path, const std::string& record) {
  long position = 0;
  if (!ParsePosition(record, &position)) return Fail("delete FILE RECORD");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  RecordSet* set = nullptr;
  if (!OpenRecordSetAtIndex(document, int32_t(position), kAllRecordsListKey, false, &set) || !set)
    return Fail("no record " + record);
  int16_t code = RecordSetDeleteCurrent(set);
  std::printf("code %d\n", code);
  CloseRecordSet(&set);
  return code == 0 ? 0 : 1;
}

int ListRelationships(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  auto hex = [](const uint8_t* bytes, size_t length) { return length == 0 ? std::string("-") : ToHex(bytes, length); };
  auto item = [&](int16_t kind, const uint8_t* id, const char* type) {
    XHandle data = nullptr;
    int32_t length = 0;
    std::string text = "-";
    if (CatalogGetObjectData(document, kind, id, FourCharCode(type), &data, &length))
      text = hex(reinterpret_cast<const uint8_t*>(*data), size_t(length));
    XDisposeHandle(data);
    return text;
  };
  // Every object of a kind in key (creation) order.
  auto objects = [&](int16_t kind) {
    std::vector<std::vector<uint8_t>> ids;
    NodeCursor cursor = CatalogOpenObjects(document, kind, CatalogCopy::kLocal);
    StoreKey id;
    if (cursor.open())
      for (bool more = cursor.First(id); more; more = cursor.Next(id))
        if (id[0] != 0 && id[0] <= 5) ids.emplace_back(id, id + id[0] + 1);
    return ids;
  };
  for (const std::vector<uint8_t>& id : objects(kCatalogRelationships)) {
    uint8_t name[256] = {};
    CatalogGetNameEntryEx(document, kCatalogRelationships, id.data(), name);
    std::printf("relationship\t%s\t%.*s\t%s\t%s\n", hex(id.data() + 1, id[0]).c_str(), int(name[0]), name + 1,
                item(kCatalogRelationships, id.data(), "QVRL").c_str(), item(kCatalogRelationships, id.data(), "SORT").c_str());
  }
  int position = 0;
  for (const tabulo::catalog_list::CatalogId& id : tabulo::catalog_list::StoredCatalogOrder(document, kCatalogRelationships))
    std::printf("order\t%d\t%s\n", position++, hex(id.key + 1, id.key[0]).c_str());
  int view = -1;
  bool ascending = true;
  if (tabulo::catalog_list::ReadCatalogView(document, kCatalogRelationships, 127, &view, &ascending))
    std::printf("view\t%d\t%d\n", view, ascending ? 1 : 0);
  for (const std::vector<uint8_t>& id : objects(kCatalogFileReferences)) {
    ItemList list;
    long uses = CatalogGetItems(document, kCatalogFileReferences, id.data(), &list) ? long(list.useCount) : -1;
    if (uses >= 0) ItemListDispose(&list);
    std::string name, items;
    ResolveFileReference(document, id.data(), &name);
    // Then every item in stored order, as TYPE=HEX.
    ItemList entry;
    if (CatalogGetItems(document, kCatalogFileReferences, id.data(), &entry)) {
      for (int i = 0; i < entry.itemCount; ++i) {
        const uint32_t type = entry.items[i].type;
        for (const char* known : {"FPTH", "SPAT", "RPTH", "SRPT", "ZONE", "NAME", "MARI", "WSPC", "MSPC"})
          if (FourCharCode(known) == type)
            items += std::string("\t") + known + "=" + item(kCatalogFileReferences, id.data(), known);
      }
      ItemListDispose(&entry);
    }
    std::printf("reference\t%s\t%ld\t%s%s\n", hex(id.data() + 1, id[0]).c_str(), uses, name.c_str(), items.c_str());
  }
  return 0;
}


namespace {

// The settings kept with a script that its steps' lines give.
struct KeptSettings {
  std::vector<std::string> imports, sorts, finds, exports, groupBy;
  std::string exportSetting;  // the 7 bytes of an export setting, when given
  std::string profile;        // an import filter module's stored profile, when given
  bool printOptions = false;  // print options kept, with these:
  tabulo::browse::PrintOptionsRecord print{};
  std::vector<uint8_t> deviceMode;
};

// The printer's device settings of kept print options: a 156-byte block in
// the system's layout (little-endian) asking for the orientation alone
// (size at 36, the fields word at 40 naming the orientation, the orientation
// at 44: 1 portrait, 2 landscape); a printer takes the rest from its own.
std::vector<uint8_t> OrientationOnlySettings(bool portrait) {
  std::vector<uint8_t> settings(156, 0);
  settings[36] = 156;
  settings[40] = 1;
  settings[44] = portrait ? 1 : 2;
  return settings;
}

// One step line's words after "step": CODE FLAGS, then field=NAME (a field
// value key at 6, repetition 1 or NAME-N), layout=NAME (a layout name at 6),
// script=NAME (a script id at 6), file=NAME (a reference to the file NAME
// beside this one at 22), choice=TAG:NUMBER (the option block),
// imports=NAME,... (the fields of the import order kept with the script,
// "-" a column left out), sorts=SPEC,... (the sort order kept with it, as
// tqdb sort takes it), finds=TERM,... (its find requests, as tqdb find
// takes them), exports=FIELD,... (its export order, as tqdb export takes
// it) and groupby=FIELD,... (its export's group-by fields, REL::FIELD for a
// related one), exportformat=CODE,CHARSET,FORMATTED (the export setting kept with
// it: a four-character type, "%20" for a space, the output character set
// 0 to 3 and 1 for output formatted by the layout), profile=HEX (an import
// filter module's stored profile kept with it, [2][21] below the script's
// settings), pagesetup=SCALE,ORIENTATION (print options kept with it, the
// defaults at SCALE percent, ORIENTATION portrait or landscape, its page
// 540 x 720 points turned with it and the printer asked for that
// orientation), each into `kept`, and text=TEXT (the rest of the line, "\\r" a line break, attached to the step)
// or calc=TEXT (the rest of the line as the text of a step calculation with
// a text result, packed without code), or item=HEX (the bytes of an item as
// they are, a message's buttons and text for one), with itemfield=OFFSET:NAME
// writing the value key of field NAME into the item at OFFSET.
bool ReadStep(DocRecord* document, const std::string& line,
              const std::vector<std::pair<std::string, tabulo::scripts_dialog::ScriptKey>>& ids,
              tabulo::scripts_dialog::ScriptStep* step, KeptSettings* kept, std::string* error) {
  std::string rest = line;
  std::string text;
  const auto textAt = rest.find(" text="), calcAt = rest.find(" calc=");
  const auto attachedAt = std::min(textAt, calcAt);
  if (attachedAt != std::string::npos) {
    text = rest.substr(attachedAt + 6);
    rest.erase(attachedAt);
    for (std::string::size_type at; (at = text.find("\\r")) != std::string::npos;) text.replace(at, 2, "\r");
  }
  if (attachedAt != std::string::npos && attachedAt == calcAt) {
    // Result type 1, the text's length and offset, the compiled code's
    // length and offset (the text's length), all from byte 18 and
    // big-endian; then the text and the code. A formula that does not
    // compile keeps its text alone, as a step with a broken calculation.
    if (!UseResourceLibrary()) return *error = "the resource library is missing", false;
    FieldDocument fields = FieldDocumentOf(document);
    RelatedFormulaDocument formulas(document, &fields, PlainFileFormat());
    CalcCompileOutcome compiled = CompileFormulaText(formulas, text, nullptr);
    if (!compiled.compiled) return *error = "the calculation does not compile: " + text, false;
    PackedCalc calc;
    calc.text = text;
    calc.code = compiled.code;
    const std::vector<uint8_t> packed = PackCalcRecord(calc);
    text.assign(packed.begin(), packed.end());
  }
  char* end = nullptr;
  const unsigned long code = std::strtoul(rest.c_str(), &end, 10);
  const unsigned long flags = std::strtoul(end, &end, 0);
  if (code < 1 || code > 114) return *error = "step code outside 1 to 114", false;
  step->record[1] = uint8_t(code);
  step->SetFlags(uint32_t(flags));
  auto pascalAt6 = [&](const std::string& name) {
    step->record[6] = uint8_t(std::min<size_t>(name.size(), 31));
    std::memcpy(step->record.data() + 7, name.data(), step->record[6]);
  };
  std::string word;
  std::vector<std::pair<size_t, std::string>> itemFields;
  for (const char* at = end; *at != 0;) {
    while (*at == ' ') ++at;
    const char* stop = std::strchr(at, ' ');
    word.assign(at, stop ? size_t(stop - at) : std::strlen(at));
    at += word.size();
    if (word.empty()) continue;
    const auto equals = word.find('=');
    const std::string key = word.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    // A name with spaces writes each as "%20".
    for (std::string::size_type at; (at = value.find("%20")) != std::string::npos;) value.replace(at, 3, " ");
    if (key == "field") {
      std::string name = value;
      uint16_t repetition = 1;
      const auto dash = name.rfind('-');
      if (dash != std::string::npos && dash + 1 < name.size()) {
        repetition = uint16_t(std::atoi(name.c_str() + dash + 1));
        name.erase(dash);
      }
      uint8_t fieldKey[kStoreKeyBytes] = {}, valueKey[kStoreKeyBytes] = {};
      if (!FieldKeyByName(document, name, fieldKey)) return *error = "no field " + name, false;
      MakeFieldValueKey(nullptr, fieldKey, repetition, valueKey);
      std::memcpy(step->record.data() + 6, valueKey, size_t(valueKey[0]) + 1);
    } else if (key == "layout") {
      pascalAt6(value);
    } else if (key == "script") {
      auto found = std::find_if(ids.begin(), ids.end(), [&](const auto& id) { return id.first == value; });
      if (found == ids.end()) return *error = "no script " + value + " before this one", false;
      std::memcpy(step->record.data() + 6, found->second.data(), size_t(found->second[0]) + 1);
    } else if (key == "choice") {
      const unsigned long tag = std::strtoul(value.c_str(), &end, 10);
      const unsigned long number = *end == ':' ? std::strtoul(end + 1, nullptr, 10) : 0;
      uint8_t* block = step->OptionBlock();
      const uint8_t bytes[6] = {5, uint8_t(tag), uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8),
                                uint8_t(number)};
      std::memcpy(block, bytes, sizeof bytes);
    } else if (key == "block" || key == "second") {
      // Bytes as they are: the block at 6 or the second block at 22 (the
      // partner rows of control steps, or damage for a test).
      std::string bytes;
      const size_t at = key == "block" ? 6 : 22;
      if (!FromHex(value, &bytes) || at + bytes.size() > step->record.size()) return *error = "bad " + key, false;
      std::memcpy(step->record.data() + at, bytes.data(), bytes.size());
    } else if (key == "item") {
      if (!FromHex(value, &text)) return *error = "bad item", false;
    } else if (key == "itemfield") {
      const auto colon = value.find(':');
      if (colon == std::string::npos) return *error = "expected itemfield=OFFSET:NAME", false;
      itemFields.emplace_back(std::strtoul(value.c_str(), nullptr, 10), value.substr(colon + 1));
    } else if (key == "file") {
      if (!StoreFileReference(document, value, step->record.data() + 22)) return *error = "no reference to " + value, false;
    } else if (key == "exportformat") {
      unsigned charset = 0, formatted = 0;
      if (value.size() < 5 || value[4] != ',' || std::sscanf(value.c_str() + 5, "%u,%u", &charset, &formatted) != 2 ||
          charset > 255 || formatted > 255)
        return *error = "expected exportformat=CODE,CHARSET,FORMATTED", false;
      kept->exportSetting = std::string{char(6), char(formatted)} + value.substr(0, 4) + char(charset);
    } else if (key == "pagesetup") {
      unsigned scale = 0;
      char orientation[16] = {};
      if (std::sscanf(value.c_str(), "%u,%15s", &scale, orientation) != 2 || scale == 0 || scale > 400 ||
          (std::strcmp(orientation, "portrait") != 0 && std::strcmp(orientation, "landscape") != 0))
        return *error = "expected pagesetup=SCALE,portrait|landscape", false;
      tabulo::browse::InitPrintOptions(&kept->print, true);
      kept->print.scale = int16_t(scale);
      kept->print.portrait = orientation[0] == 'p';
      if (!kept->print.portrait) {
        kept->print.pageSetup.page[2] = 540;
        kept->print.pageSetup.page[3] = 720;
      }
      kept->deviceMode = OrientationOnlySettings(kept->print.portrait != 0);
      kept->printOptions = true;
    } else if (key == "profile") {
      if (!FromHex(value, &kept->profile) || kept->profile.empty()) return *error = "bad profile", false;
    } else if (key == "imports" || key == "sorts" || key == "finds" || key == "exports" || key == "groupby") {
      std::vector<std::string>& list = key == "imports"   ? kept->imports
                                       : key == "sorts"   ? kept->sorts
                                       : key == "finds"   ? kept->finds
                                       : key == "groupby" ? kept->groupBy
                                                          : kept->exports;
      list.clear();
      for (size_t from = 0; from <= value.size();) {
        const size_t comma = std::min(value.find(',', from), value.size());
        list.push_back(value.substr(from, comma - from));
        from = comma + 1;
      }
    } else {
      return *error = "unknown step option " + key, false;
    }
  }
  // A field's value key written into the item, as its field reference.
  for (const auto& [offset, name] : itemFields) {
    uint8_t fieldKey[kStoreKeyBytes] = {}, valueKey[kStoreKeyBytes] = {};
    if (!FieldKeyByName(document, name, fieldKey)) return *error = "no field " + name, false;
    MakeFieldValueKey(nullptr, fieldKey, 1, valueKey);
    const size_t length = size_t(valueKey[0]) + 1;
    if (offset + length > text.size()) return *error = "itemfield outside the item", false;
    text.replace(offset, length, reinterpret_cast<const char*>(valueKey), length);
  }
  step->attached = text;
  return true;
}

// The field value key of a group-by entry: NAME, or REL::NAME through the
// relationship of that name.
bool GroupByKeyOf(DocRecord* document, const std::string& spec, uint8_t* valueKey) {
  StoreKey relationKey{}, fieldKey{};
  DocRecord* holder = document;
  std::string name = spec;
  const size_t colons = name.find("::");
  if (colons != std::string::npos) {
    if (!FindRelationByName(document, name.substr(0, colons), relationKey) ||
        !ResolveRelation(document, relationKey, true, &holder) || holder == nullptr)
      return false;
    name = name.substr(colons + 2);
  }
  return FieldKeyByName(holder, name, fieldKey) &&
         MakeFieldValueKey(relationKey[0] != 0 ? relationKey : nullptr, fieldKey, 1, valueKey);
}

// The settings kept with a script below [17][5][id]: its sort order [10],
// its find requests [6][5], its export order [12][1] (packed field
// references under numbered keys), its group-by list [12][2] (field value
// keys under numbered keys) and export setting [2][15] (as the
// document keeps its own), and its import order [11], one entry per column
// under serial keys, a mark (1 imported, 0 left out) and the field's key
// (empty when left out).
bool WriteKeptSettings(DocRecord* document, const uint8_t* scriptId, const KeptSettings& settings, std::string* error) {
  StoreKey path, list;
  KeyJoin4(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(10));
  if (!settings.sorts.empty() && !StoreSortOrder(document, settings.sorts, error, document->mainSlot, path)) return false;
  KeyJoin4(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(6));
  KeyJoin2(list, path, KeyOfByte(5));
  if (!settings.finds.empty() && !StoreFindRequests(document, document->mainSlot, list, settings.finds, error))
    return false;
  if (!settings.exports.empty()) {
    KeyJoin4(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(12));
    KeyJoin2(list, path, KeyOfByte(1));
    NodeCursor order(document->mainSlot, list, NodeCursor::Missing::kCreate);
    if (!order.open()) return *error = "cannot make the kept export order", false;
    uint16_t number = 0;
    for (const std::string& field : settings.exports) {
      std::string packed;
      if (!PackedRefOf(document, field, &packed) || packed.size() > 255) return *error = "no field " + field, false;
      StoreKey key;
      uint8_t value[256] = {uint8_t(packed.size())};
      std::memcpy(value + 1, packed.data(), packed.size());
      KeyFromNumber(key, ++number);
      if (StorePut(order.slot(), key, value) != 0) return *error = "the kept export order was not stored", false;
    }
  }
  if (!settings.groupBy.empty()) {
    KeyJoin5(list, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(12), KeyOfByte(2));
    NodeCursor groups(document->mainSlot, list, NodeCursor::Missing::kCreate);
    if (!groups.open()) return *error = "cannot make the kept group-by list", false;
    uint16_t number = 0;
    for (const std::string& field : settings.groupBy) {
      uint8_t value[kStoreKeyBytes] = {};
      if (!GroupByKeyOf(document, field, value)) return *error = "no field " + field, false;
      StoreKey key;
      KeyFromNumber(key, ++number);
      if (StorePut(groups.slot(), key, value) != 0) return *error = "the kept group-by list was not stored", false;
    }
  }
  // The export setting and the import profile lie below [2] of the script's
  // settings, as the document keeps its own.
  KeyJoin4(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(2));
  for (const auto& [item, bytes] : {std::pair<uint8_t, const std::string*>{15, &settings.exportSetting},
                                    std::pair<uint8_t, const std::string*>{21, &settings.profile}}) {
    if (bytes->empty()) continue;
    NodeCursor node(document->mainSlot, path, NodeCursor::Missing::kCreate);
    if (!node.open() || StorePutData(node.slot(), KeyOfByte(item), bytes->data(), int32_t(bytes->size())) != 0)
      return *error = item == 15 ? "the kept export setting was not stored" : "the kept import profile was not stored",
             false;
  }
  // The print options at [2][2] of the script's settings, as the document
  // keeps its own at [2][7].
  KeyJoin5(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(2), KeyOfByte(2));
  if (settings.printOptions &&
      tabulo::browse::WriteStoredPrintSettings(document->mainSlot, path, settings.print, settings.deviceMode) != 0)
    return *error = "the kept print options were not stored", false;
  if (settings.imports.empty()) return true;
  KeyJoin4(path, KeyOfByte(17), KeyOfByte(5), scriptId, KeyOfByte(11));
  NodeCursor kept(document->mainSlot, path, NodeCursor::Missing::kCreate);
  if (!kept.open()) return *error = "cannot make the kept import order", false;
  StoreKey serial{};
  for (const std::string& name : settings.imports) {
    uint8_t fieldKey[kStoreKeyBytes] = {}, value[256] = {};
    if (name != "-" && !FieldKeyByName(document, name, fieldKey)) return *error = "no field " + name, false;
    if (!KeyIncSerial(serial)) return *error = "too many columns", false;
    value[0] = uint8_t(2 + fieldKey[0]);
    value[1] = name == "-" ? 0 : 1;
    std::memcpy(value + 2, fieldKey, size_t(fieldKey[0]) + 1);
    if (StorePut(kept.slot(), serial, value) != 0) return *error = "the kept import order was not stored", false;
  }
  return true;
}

}  // namespace

namespace {

// The file's settings record [2][24] names the scripts performed when the
// file opens (its first reference) and closes (its third), each a script's
// id key in 6 bytes.
bool WriteDocumentScripts(DocRecord* document, const tabulo::scripts_dialog::ScriptKey* opening,
                          const tabulo::scripts_dialog::ScriptKey* closing) {
  static const uint8_t kSettingsKey[] = {4, 1, 2, 1, 24};
  tabulo::shell::DocSettingsRecord record;
  if (!tabulo::shell::GetStoredSettingsRecord(document->mainSlot, kSettingsKey, &record))
    record = tabulo::shell::NewDocSettingsRecord(false);
  for (auto [id, slot] : {std::pair{opening, 0}, std::pair{closing, 2}}) {
    if (id == nullptr) continue;
    if ((*id)[0] > 5) return false;
    std::memset(record.keys[slot], 0, sizeof record.keys[slot]);
    std::memcpy(record.keys[slot], id->data(), size_t((*id)[0]) + 1);
  }
  return tabulo::shell::PutStoredSettingsRecord(document->mainSlot, kSettingsKey, record) == 0;
}

}  // namespace

int WritePrintSetup(const std::string& path, bool standardColours, const std::string& blackOnPrinter) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  tabulo::browse::PrintOptionsRecord options{};
  tabulo::browse::InitPrintOptions(&options, true);
  options.pageSetup.flags = standardColours ? 1 : 0;
  std::vector<uint8_t> settings;
  if (!blackOnPrinter.empty()) {
    // The system's device settings (little-endian): the device name at 0,
    // the size at 36, the fields word at 40 naming the colour choice
    // (0x800), the colour choice at 60 (1: black only).
    settings.assign(156, 0);
    std::memcpy(settings.data(), blackOnPrinter.data(), std::min<size_t>(blackOnPrinter.size(), 31));
    settings[36] = 156;
    settings[41] = 0x08;
    settings[60] = 1;
  }
  if (tabulo::browse::WriteStoredPrintSettings(document->mainSlot, tabulo::core::kPrintOptionsKey, options, settings) != 0)
    return Fail("the print options were not stored");
  return 0;
}

int WriteScripts(const std::string& path, const std::vector<ScriptLines>& scripts, const std::string& opening,
                 const std::string& closing) {
  if (scripts.empty()) return opening.empty() && closing.empty() ? 0 : Fail("no script to open or close with");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  std::vector<std::pair<std::string, tabulo::scripts_dialog::ScriptKey>> ids;
  for (const ScriptLines& script : scripts) {
    tabulo::scripts_dialog::ScriptKey id{};
    if (int16_t made = tabulo::scripts_dialog::CreateScript(document, script.name, script.inMenu, &id))
      return Fail("cannot make the script " + script.name + " (error " + std::to_string(made) + ")");
    ids.emplace_back(script.name, id);
    tabulo::scripts_dialog::CStepListDataSpec steps(document);
    KeptSettings kept;
    std::string error;
    for (const std::string& line : script.steps) {
      tabulo::scripts_dialog::ScriptStep step;
      if (!ReadStep(document, line, ids, &step, &kept, &error)) return Fail(script.name + ": step " + line + ": " + error);
      steps.InsertRow(steps.RowCount(), "", step);
    }
    if (int16_t saved = script.steps.empty() ? int16_t(0) : steps.SaveSteps(ids.back().second.data(), true))
      return Fail("cannot store the steps of " + script.name + " (error " + std::to_string(saved) + ")");
    if (!WriteKeptSettings(document, ids.back().second.data(), kept, &error)) return Fail(script.name + ": " + error);
  }
  if (opening.empty() && closing.empty()) return 0;
  auto idOf = [&](const std::string& name) -> const tabulo::scripts_dialog::ScriptKey* {
    for (const auto& id : ids)
      if (id.first == name) return &id.second;
    return nullptr;
  };
  const auto* openingId = opening.empty() ? nullptr : idOf(opening);
  const auto* closingId = closing.empty() ? nullptr : idOf(closing);
  if ((!opening.empty() && openingId == nullptr) || (!closing.empty() && closingId == nullptr))
    return Fail("no script " + (openingId == nullptr && !opening.empty() ? opening : closing));
  if (!WriteDocumentScripts(document, openingId, closingId)) return Fail("the opening and closing scripts were not stored");
  return 0;
}

}  // namespace tqdb

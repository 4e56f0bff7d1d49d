// records and set: the file is opened as a local document whose five slots
// are the file itself (opening it finishes an unfinished change of its field
// definitions), and edits run in direct mode (straight into the file,
// as batch work on a local document does), so no scratch file is needed.
#include "tqdb_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "catalog/catalog.h"
#include "container_pictures.h"
#include "container_values.h"
#include "editing/record_editing.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "operations/record_operations.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "rules/field_rules.h"
#include "storage_facade.h"
#include "tqdb_engine.h"
#include "tqdb_record_file.h"
#include "values/field_value_read.h"
#include "values/record_cursors.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

// The index work records for one command.
class IndexWork {
 public:
  IndexWork() : ready_(InitIndexWorkRecords()) {}
  ~IndexWork() { DisposeIndexWorkRecords(); }
  IndexWork(const IndexWork&) = delete;
  IndexWork& operator=(const IndexWork&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

struct FieldInfo {
  std::vector<uint8_t> key;
  std::string name;
  int repetitions;
};

// The fields in their stored order.
std::vector<FieldInfo> FieldsInOrder(DocRecord* document) {
  std::vector<FieldInfo> fields;
  FieldDocument area = FieldDocumentOf(document);
  NodeCursor orderCursor;
  const int16_t order = orderCursor.slot();
  StoreKey orderPath;
  KeyJoin2(orderPath, KeyOfByte(3), KeyOfByte(3));
  if (StoreDescend(document->localSlot, orderPath, order)) {
    StoreSeekFirst(order);
    StoreKey entry, fieldKey;
    while (StoreNext(order, entry, fieldKey)) {
      uint8_t name[256];
      GetFieldName(&area, fieldKey, name);
      fields.push_back({std::vector<uint8_t>(fieldKey, fieldKey + fieldKey[0] + 1),
                        std::string(reinterpret_cast<char*>(name + 1), name[0]),
                        GetFieldRepetitions(&area, fieldKey)});
    }
  }
  return fields;
}

bool ReadValueText(const std::string& value, std::string* bytes) {
  if (value.empty() || value[0] != '@') {
    *bytes = value;
    return true;
  }
  std::ifstream in(value.substr(1), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A container value as the items of the catalog object it names:
// "container TYPE:BYTES ...", or its id when the object cannot be read.
std::string ShownContainer(DocRecord* document, const uint8_t* id, int32_t length) {
  StoreKey key;
  key[0] = uint8_t(length);
  std::memcpy(key + 1, id, size_t(length));
  std::string shown = "container";
  ItemList list;
  if (!CatalogGetItems(document, kCatalogContainerData, key, &list)) return shown + " id " + ToHex(id, size_t(length));
  for (uint16_t item = 0; item < list.itemCount; ++item) {
    const uint32_t type = list.items[item].type;
    char code[4];
    std::memcpy(code, &type, sizeof code);  // the type's bytes in memory spell it
    shown += " " + std::string(code, 4) + ":";
    XHandle data = nullptr;
    int32_t size = 0;
    if (!CatalogGetObjectData(document, kCatalogContainerData, key, type, &data, &size)) {
      shown += "(missing)";
      continue;
    }
    shown += ShownBytes(reinterpret_cast<const uint8_t*>(*data), size);
    XDisposeHandle(data);
  }
  return shown;
}

// The items a container field's value names, each a four-character type and
// its bytes: "TYPE:DATA" one item; "reference:PATH" a JPEG or GIF file referred
// to by its path, as the program stores an inserted picture it does not keep
// (the path, then the reference holding the picture's frame and kind);
// "movie:PATH" a movie file by its path, as the program stores an inserted
// movie without its poster. False for any other value or an unreadable picture.
bool ContainerItemsOf(const std::string& value, std::vector<std::pair<std::string, std::string>>* items) {
  static const std::string kReference = "reference:", kMovie = "movie:";
  if (value.rfind(kReference, 0) == 0 || value.rfind(kMovie, 0) == 0) {
    const bool movie = value.rfind(kMovie, 0) == 0;
    const std::string path = value.substr(movie ? kMovie.size() : kReference.size());
    if (path.empty()) return false;
    items->emplace_back("FPTH", path);
    if (movie) {
      items->emplace_back("PATH", std::string(4, '\0'));
      return true;
    }
    std::string file;
    if (!ReadValueText("@" + path, &file) || file.size() < 4) return false;
    const bool gif = file.compare(0, 4, "GIF8") == 0;
    if (!gif && (uint8_t(file[0]) != 0xFF || uint8_t(file[1]) != 0xD8)) return false;
    const tabulo::browse::PixelRect frame =
        tabulo::browse::FrameOfData(std::vector<uint8_t>(file.begin(), file.end()), gif);
    if (frame.Empty()) return false;
    const std::vector<uint8_t> reference =
        tabulo::browse::PictureFileRef(frame, gif ? tabulo::browse::kRefGif : tabulo::browse::kRefJpeg);
    items->emplace_back("PTFR", std::string(reference.begin(), reference.end()));
    return true;
  }
  std::string data;
  if (value.size() < 5 || value[4] != ':' || !ReadValueText(value.substr(5), &data)) return false;
  items->emplace_back(value.substr(0, 4), data);
  return true;
}

// A container field's value (ContainerItemsOf) as a new catalog object of
// its items; the bytes of its id, or false.
bool PutContainerValue(DocRecord* document, const std::string& value, std::string* id) {
  std::vector<std::pair<std::string, std::string>> items;
  if (!ContainerItemsOf(value, &items)) return false;
  ItemList list;
  ItemListClear(&list);
  for (const auto& [type, data] : items) {
    XHandle handle = _XNewHandle(XSize(data.size()));
    if (!handle) {
      ItemListDispose(&list);
      return false;
    }
    std::memcpy(*handle, data.data(), data.size());
    ItemListAdd(&list, FourCharCode(type.c_str()), handle, false);
  }
  StoreKey key;
  KeyClear(key);
  const bool stored = CatalogPutItems(document, kCatalogContainerData, key, &list, CatalogStore::kShare,
                                      ContentIndex::kKeep);
  ItemListDispose(&list);
  if (stored) id->assign(reinterpret_cast<const char*>(key + 1), key[0]);
  return stored;
}

void PrintRecord(RecordSet* set, const std::vector<FieldInfo>& fields, int32_t position) {
  std::printf("record %d id %s\n", position, ToHex(set->currentKey + 2, set->currentKey[1]).c_str());
  for (const FieldInfo& field : fields) {
    for (int16_t repetition = 1; repetition <= field.repetitions; ++repetition) {
      FieldRef reference;
      if (!FieldRefMake(set->document, nullptr, field.key.data(), &reference) ||
          !FieldRefSetRepetition(&reference, repetition))
        continue;
      XHandle handle = _XNewHandle(0);
      FieldValue value;
      FieldValueInit(&value, nullptr, handle, 0);
      int16_t code = GetFieldValue(set, &reference, &value, false);
      if (code == 0 && value.length > 0) {
        std::string name = field.name + (repetition > 1 ? "-" + std::to_string(repetition) : "");
        const std::string shown = reference.definition.dataType == kContainerType
                                      ? ShownContainer(set->document, FieldValueBytes(&value), value.length)
                                      : ShownBytes(FieldValueBytes(&value), value.length);
        std::printf("  %s = %s\n", name.c_str(), shown.c_str());
      } else if (code != 0 && code != kErrNoFormula) {
        std::printf("  %s: error %d\n", field.name.c_str(), code);
      }
      FieldValueDispose(&value);
      XDisposeHandle(value.handle);
    }
  }
}


}  // namespace

int ListRecords(const std::string& path) {
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  std::vector<FieldInfo> fields = FieldsInOrder(file.document());
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(file.document(), nullptr, kAllRecordsListKey, false, &set)) return Fail("no record set free");
  uint32_t count = RecordSetCount(set);
  for (uint32_t position = 1; position <= count; ++position) {
    bool reached = position == 1 ? RecordSetGoToIndex(set, 1) : RecordSetMoveBy(set, 1);
    if (!reached) return Fail("record " + std::to_string(position) + " cannot be reached");
    PrintRecord(set, fields, int32_t(position));
  }
  std::printf("%u records\n", count);
  return 0;
}

struct RecordValueWriter::Open {
  explicit Open(const std::string& path) : file(path, false) {}
  ~Open() { CloseRecordSet(&set); }
  // Unique and existing-value checks search indexes, with the index work
  // records; opening the file may finish a field definition change with them.
  IndexWork work;
  RecordFile file;
  // The all-records set stays open between values, standing on the record
  // last written: the next value of that record needs no walk to it (a walk
  // from the first record for every value made building a file quadratic).
  RecordSet* set = nullptr;
};

RecordValueWriter::RecordValueWriter(const std::string& path) : path_(path), open_(new Open(path)) {}
RecordValueWriter::~RecordValueWriter() = default;

int SetRecordField(const std::string& path, const std::string& record, const std::string& field,
                   const std::string& value, int repetition) {
  return RecordValueWriter(path).Set(record, field, value, repetition);
}

int RecordValueWriter::Set(const std::string& record, const std::string& field, const std::string& value,
                           int repetition) {
  return Store(record, field, value, repetition, std::string(), 0);
}

int RecordValueWriter::SetStyled(const std::string& record, const std::string& field, const std::string& value,
                                 const std::string& runs, uint16_t styleInfo) {
  return Store(record, field, value, 1, runs, styleInfo);
}

int RecordValueWriter::Store(const std::string& record, const std::string& field, const std::string& value,
                             int repetition, const std::string& runs, uint16_t styleInfo) {
  std::string bytes;
  if (!ReadValueText(value, &bytes)) return Fail("cannot read " + value.substr(1));
  if (field.size() > 255 || repetition < 1 || repetition > 32000) return Fail("bad field or repetition");
  if (!open_->work.ready() || !open_->file.open()) return Fail("cannot open " + path_);
  DocRecord* document = open_->file.document();
  FieldDocument area = FieldDocumentOf(document);
  uint8_t name[256];
  name[0] = uint8_t(field.size());
  std::copy(field.begin(), field.end(), name + 1);
  StoreKey fieldKey;
  if (IsFieldNameFree(&area, name, fieldKey)) return Fail("no field " + field);
  FieldRef reference;
  if (!FieldRefMake(document, nullptr, fieldKey, &reference) || !FieldRefSetRepetition(&reference, int16_t(repetition)))
    return Fail("field " + field + " has no repetition " + std::to_string(repetition));
  RecordSet*& set = open_->set;
  if (set == nullptr) {
    if (!OpenRecordSetAt(document, nullptr, kAllRecordsListKey, false, &set)) return Fail("no record set free");
    set->flags |= kSetDirect;
  }
  // A value that fails leaves the set closed, so the next one starts afresh.
  struct SetCloser {
    RecordSet*& set;
    bool keep = false;
    ~SetCloser() {
      if (!keep) CloseRecordSet(&set);
    }
  } closer{set};
  int16_t code = 0;
  if (record == "new") {
    code = RecordSetNewRecord(set, false, false);
  } else {
    char* end = nullptr;
    long index = std::strtol(record.c_str(), &end, 10);
    if (!end || *end || index < 1) return Fail("no record " + record);
    const bool there = set->position == int32_t(index) && set->currentKey[0] != 0;
    if (!there && !RecordSetGoToIndex(set, int32_t(index))) return Fail("no record " + record);
    code = RecordSetLockCurrent(set, false);
  }
  if (code) return Fail("the record cannot be edited (code " + std::to_string(code) + ")");
  // A container field's value becomes a catalog object, which the value
  // names by its id and whose one use it takes over.
  const bool container = reference.definition.dataType == kContainerType;
  if (container && !PutContainerValue(document, bytes, &bytes))
    return Fail("a container value is TYPE:DATA (four characters, a colon, the item's bytes), reference:PATH "
                "(a JPEG or GIF file) or movie:PATH");
  FieldValue fieldValue;
  FieldValueInit(&fieldValue, nullptr, nullptr, 0);
  FieldValueSetBytes(&fieldValue, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
  fieldValue.document = container ? nullptr : document;
  if (!runs.empty() && !container) {
    if (!_XPtrToHand(runs.data(), &fieldValue.styleRuns, int32_t(runs.size()))) return Fail("out of memory");
    fieldValue.runsNative = 1;
    fieldValue.styleInfo = styleInfo;
  }
  // The value is entered as a user enters it: converted and validated,
  // the fields that follow it following, the record checked when it is left.
  code = SetFieldValueFromBuffer(set, &reference, &fieldValue, true, nullptr);
  FieldValueDispose(&fieldValue);
  XDisposeHandle(fieldValue.handle);
  if (code == 0) code = CommitCurrentRecord(set, FieldErrorHandler{});
  if (code) {
    // A refused change is undone; a refused new record does not stay.
    int16_t undone = RecordSetRevertCurrent(set);
    undone = FirstFailure(undone, RecordSetUnlockCurrent(set));
    if (record == "new") undone = FirstFailure(undone, RecordSetDeleteCurrent(set));
    if (undone) Fail("the refused change could not be undone (code " + std::to_string(undone) + ")");
    return Fail("the value was not stored (code " + std::to_string(code) + ")");
  }
  std::printf("record %d\n", RecordSetGetPosition(set));
  closer.keep = true;
  return 0;
}

}  // namespace tqdb

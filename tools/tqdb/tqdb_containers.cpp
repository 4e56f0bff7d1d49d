// items and setitems: container values through the browse library's
// container reading and storing, on the file opened as a local document.
#include "tqdb_containers.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "container_values.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "records/record_set.h"
#include "values/field_ref.h"
#include "tqdb_engine.h"
#include "tqdb_record_file.h"

namespace tqdb {
namespace {

using namespace tabulo;

// The field object a container command works on, and the set on the record.
struct Target {
  // Built in memory by FindTarget, not taken from a layout; it carries just the object type and
  // the field's key.
  layout::LayoutObjectRecord object{};
  core::RecordSet* set = nullptr;
};

// Resolves the field first and the record second, so an unknown field is refused before a set is
// opened or a new record made. Returns 0 with both members of target filled, or the status of the
// failure it has reported.
int FindTarget(RecordFile& file, const std::string& record, const std::string& field, Target* target) {
  core::FieldDocument area = core::FieldDocumentOf(file.document());
  uint8_t name[256];
  if (field.size() > 255) return Fail("bad field name");
  name[0] = uint8_t(field.size());
  std::memcpy(name + 1, field.data(), field.size());
  core::StoreKey fieldKey;
  // The name test doubles as the lookup: a name that is not free belongs to a field, whose key is
  // then in fieldKey. Byte 0 of a key is its length, and one above 5 is refused before the copy
  // below relies on it.
  if (core::IsFieldNameFree(&area, name, fieldKey) || fieldKey[0] > 5) return Fail("no field " + field);
  std::memset(&target->object, 0, sizeof target->object);
  target->object.objectType = layout::kFieldObject;
  // The length byte is copied along with the key, hence the + 1: a key of length 2 takes 3 bytes.
  std::memcpy(target->object.tail.field.fieldKey, fieldKey, fieldKey[0] + 1);
  if (!core::OpenRecordSetAt(file.document(), nullptr, core::kAllRecordsListKey, false, &target->set))
    return Fail("no record set free");
  target->set->flags |= core::kSetDirect;
  if (record == "new") {
    if (core::RecordSetNewRecord(target->set, false, false) != 0) return Fail("no new record");
    return 0;
  }
  char* end = nullptr;
  long index = std::strtol(record.c_str(), &end, 10);
  // The whole text must be a number of 1 or more. "12x" stops at the x and is refused, and an
  // empty text reads as 0 and fails the lower bound.
  if (!end || *end || index < 1 || !core::RecordSetGoToIndex(target->set, int32_t(index)))
    return Fail("no record " + record);
  return 0;
}

// Needs at least four characters, which ReadItemFiles checks before it calls. The text is taken by
// value, so the blanks replace the underscores in a copy: "AB__" becomes "AB" and two blanks.
uint32_t TagOf(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return browse::Tag({text[0], text[1], text[2], text[3], '\0'});
}

// The items "TAG=PATH" read from their files; 0 or the failure's status.
int ReadItemFiles(const std::vector<std::string>& itemTexts, std::vector<browse::ContainerItem>* items) {
  for (const std::string& text : itemTexts) {
    // Six characters are the least that can hold a four-character tag, the "=" and a path of one
    // character. Only position 4 is tested, so the path may contain "=" itself.
    if (text.size() < 6 || text[4] != '=') return Fail("expected TAG=PATH: " + text);
    std::ifstream in(text.substr(5), std::ios::binary);
    if (!in) return Fail("cannot read " + text.substr(5));
    items->push_back({TagOf(text.substr(0, 4)), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
  }
  return 0;
}

}  // namespace

int ListContainerItems(const std::string& path, const std::string& record, const std::string& field,
                       const std::string& outDir) {
  RecordFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  Target target;
  if (int failed = FindTarget(file, record, field, &target)) return failed;
  uint8_t id[8] = {};
  // The value yields the key of an object, and that key, not the record, is what the item calls
  // below read by.
  if (!browse::ContainerValueId(target.set, target.object, 1, id)) return Fail("the value is empty");
  std::vector<browse::ContainerItemInfo> items;
  if (!browse::ReadContainerItemInfo(file.document(), id, &items)) return Fail("the value's object cannot be read");
  // Each line is printed before the item's data is read, so a failure part way leaves the earlier
  // lines and files in place.
  for (const browse::ContainerItemInfo& item : items) {
    std::string tag = browse::TagText(item.tag);
    std::printf("%s %u\n", tag.c_str(), unsigned(item.size));
    if (outDir.empty()) continue;
    std::vector<uint8_t> data;
    if (!browse::ReadContainerItem(file.document(), id, item.tag, &data)) return Fail("item " + tag + " cannot be read");
    // Changed only after the tag has been printed: the listing shows the blank, the file name has
    // "_".
    for (char& c : tag)
      if (c == ' ') c = '_';
    std::ofstream out(outDir + "/" + tag, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // The open is not tested apart: a stream that could not open fails the write too and is
    // reported here.
    if (!out) return Fail("cannot write " + outDir + "/" + tag);
  }
  return 0;
}

int SetContainerItems(const std::string& path, const std::string& record, const std::string& field,
                      const std::vector<std::string>& itemTexts) {
  std::vector<browse::ContainerItem> items;
  // The item files are read before the database is opened, so a bad path leaves it untouched.
  if (int failed = ReadItemFiles(itemTexts, &items)) return failed;
  if (!core::InitIndexWorkRecords()) return Fail("no index work records");
  // From here failures go into result instead of returning, so that the work records are disposed
  // of on each path. The inner block makes the file close before that happens.
  int result = 0;
  {
    RecordFile file(path, false);
    Target target;
    if (!file.open()) result = Fail("cannot open " + path);
    else if ((result = FindTarget(file, record, field, &target)) == 0) {
      int16_t code = browse::StoreContainerItems(target.set, target.object, 1, items);
      if (code != 0) result = Fail("the value was not stored (code " + std::to_string(code) + ")");
      else std::printf("record %d\n", core::RecordSetGetPosition(target.set));
    }
  }
  core::DisposeIndexWorkRecords();
  return result;
}

int StorePictureObjectItems(const std::string& path, const std::vector<std::string>& itemTexts, uint8_t* id) {
  std::vector<browse::ContainerItem> items;
  if (int failed = ReadItemFiles(itemTexts, &items)) return failed;
  // Refused here, before the database is opened.
  if (items.empty()) return Fail("a picture object needs items");
  if (!core::InitIndexWorkRecords()) return Fail("no index work records");
  int result = 0;
  {
    // Same order as in SetContainerItems: the block ends, and the file closes, before the index
    // work records go. id is checked last, since the store call fills it; a length byte outside 1
    // to 5 counts as a failure even when the call returned 0.
    RecordFile file(path, false);
    if (!file.open()) result = Fail("cannot open " + path);
    else if (int16_t code = browse::PutContainerItems(file.document(), items, id))
      result = Fail("the picture's items were not stored (code " + std::to_string(code) + ")");
    else if (id[0] == 0 || id[0] > 5) result = Fail("the picture's object has no key");
  }
  core::DisposeIndexWorkRecords();
  return result;
}

}  // namespace tqdb

// fields and addfield: the file's field area read and written through the
// core's field functions.
#include "tqdb_fields.h"

#include <cstdio>
#include <cstring>

#include "fields/field_listing.h"
#include "fields/field_options.h"
#include "storage_facade.h"
#include "tqdb_engine.h"

namespace tqdb {
namespace {

}  // namespace

int ListFieldsOf(const std::string& path) {
  FieldFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  std::fputs(tabulo::core::ListFields(file.document(), true).c_str(), stdout);
  return 0;
}

int AddField(const std::string& path, const std::string& name, int kind, int type, int repetitions) {
  using namespace tabulo::core;
  if (name.size() > 255 || kind < 1 || kind > 5 || type < 1 || type > 5 || repetitions < 1 || repetitions > 32000)
    return Fail("bad field: kind and type are 1 to 5, repetitions 1 to 32000");
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  uint8_t pascal[256];
  pascal[0] = uint8_t(name.size());
  memcpy(pascal + 1, name.data(), name.size());
  int16_t code = ValidateFieldName(file.document(), pascal, nullptr, nullptr);
  if (code) return Fail("the name is refused (alert " + std::to_string(code) + ")");
  TFieldDefinition definition{uint8_t(kind), uint8_t(type), 0, 0, 0, 1,
                              uint16_t(repetitions > 1 ? kRepeatingOption : 0), 0, uint16_t(repetitions)};
  FieldEntryOptions options{};
  options.requiredType = kNumberType;
  options.number16 = 1;
  StoreKey key;
  if (!CreateField(file.document(), pascal, definition, options, key)) return Fail("the field was not created");
  return 0;
}

}  // namespace tqdb

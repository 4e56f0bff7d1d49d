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
// The file is opened read-only, and FieldFile closes it on return. The listing goes through fputs,
// not printf, so a percent sign in a field name is printed as it is.
int ListFieldsOf(const std::string& path) {
  FieldFile file(path, true);
  if (!file.open()) return Fail("cannot open " + path);
  std::fputs(tabulo::core::ListFields(file.document(), true).c_str(), stdout);
  return 0;
}

int AddField(const std::string& path, const std::string& name, int kind, int type, int repetitions) {
  using namespace tabulo::core;
  // These limits also protect the narrowing below: the name length must fit the single length byte
  // of a Pascal string, and the repetitions a uint16_t.
  if (name.size() > 255 || kind < 1 || kind > 5 || type < 1 || type > 5 || repetitions < 1 || repetitions > 32000)
    return Fail("bad field: kind and type are 1 to 5, repetitions 1 to 32000");
  FieldFile file(path, false);
  if (!file.open()) return Fail("cannot open " + path);
  uint8_t pascal[256];
  pascal[0] = uint8_t(name.size());
  memcpy(pascal + 1, name.data(), name.size());
  // The name is checked against the open file before anything is written; a non-zero code is the
  // alert to report, and no field is then created.
  int16_t code = ValidateFieldName(file.document(), pascal, nullptr, nullptr);
  if (code) return Fail("the name is refused (alert " + std::to_string(code) + ")");
  // The repeating option goes with a count above 1: repetitions 1 leaves the option flags at 0,
  // while 3 sets kRepeatingOption and stores 3.
  TFieldDefinition definition{uint8_t(kind), uint8_t(type), 0, 0, 0, 1,
                              uint16_t(repetitions > 1 ? kRepeatingOption : 0), 0, uint16_t(repetitions)};
  FieldEntryOptions options{};
  options.requiredType = kNumberType;
  options.number16 = 1;
  StoreKey key;
  if (int16_t error = CreateField(file.document(), pascal, definition, options, key))
    return Fail("the field was not created: " + ErrorText(error));
  return 0;
}

namespace {

// Reads the definition of the field named in a file opened for writing;
// non-zero (reported) when the file or the field is missing.
int ReadDefinition(FieldFile& file, const std::string& path, const std::string& name, tabulo::core::StoreKey key,
                   TFieldDefinition* definition) {
  using namespace tabulo::core;
  if (!file.open()) return Fail("cannot open " + path);
  uint8_t pascal[256];
  // Callers must have limited the name to 255 bytes: the copy below has no check of its own, and
  // the buffer holds one length byte plus 255.
  pascal[0] = uint8_t(name.size());
  memcpy(pascal + 1, name.data(), name.size());
  // The name check serves as the lookup: a name that is not free belongs to a field, whose key is
  // left in key. StoreKey is an array, so the parameter points at the caller's own key, which the
  // caller then uses to write the definition back.
  if (IsFieldNameFree(file.document(), pascal, key)) return Fail("no field " + name);
  *definition = TFieldDefinition{};
  GetFieldDef(file.document(), key, definition);
  return 0;
}

}  // namespace

namespace {

// Changes one field's definition in place: `change` answers an error text
// (empty when it changed the definition).
template <typename Change>
int ChangeDefinition(const std::string& path, const std::string& name, Change change) {
  using namespace tabulo::core;
  // Checked before ReadDefinition, which copies the name into a fixed buffer.
  if (name.size() > 255) return Fail("a field name has at most 255 characters");
  FieldFile file(path, false);
  StoreKey key;
  TFieldDefinition definition;
  if (int status = ReadDefinition(file, path, name, key, &definition)) return status;
  // The change works on a local copy, so a refusal leaves the file's definition as it was. The
  // refusal text begins with a space because it is appended to the field name in the message.
  const std::string refused = change(definition);
  if (!refused.empty()) return Fail(name + refused);
  if (int16_t error = PutFieldDef(file.document(), key, definition))
    return Fail(name + " was not changed: " + EngineErrorText(error));
  return 0;
}

}  // namespace

int KeepDatesAsTyped(const std::string& path, const std::string& name) {
  using namespace tabulo::core;
  return ChangeDefinition(path, name, [](TFieldDefinition& definition) -> std::string {
    // Both must hold: a date field of another storage kind is refused as well, since nothing is
    // typed into it.
    if (definition.dataType != kDateType || definition.storageKind != kStandardField)
      return " is no date field taking entered values";
    definition.optionFlags |= kKeepDatesAsTypedOption;
    return "";
  });
}

int MakeValidationStrict(const std::string& path, const std::string& name) {
  using namespace tabulo::core;
  return ChangeDefinition(path, name, [](TFieldDefinition& definition) -> std::string {
    if (definition.storageKind != kStandardField) return " takes no entered values";
    constexpr uint16_t kNotOverridden = 0x0004;  // of the validation options
    // Added with OR so that the field's other checks stay: flags of 0x0008 become 0x000C.
    definition.validationFlags |= kNotOverridden;
    return "";
  });
}

int RequireValue(const std::string& path, const std::string& name) {
  using namespace tabulo::core;
  // Shares its flag word with MakeValidationStrict but sets another bit, so the two commands can
  // be run in either order with the same result.
  return ChangeDefinition(path, name, [](TFieldDefinition& definition) -> std::string {
    if (definition.storageKind != kStandardField) return " takes no entered values";
    constexpr uint16_t kNotEmpty = 0x0008;  // of the validation options
    definition.validationFlags |= kNotEmpty;
    return "";
  });
}

int SetFieldRange(const std::string& path, const std::string& name, const std::string& low, const std::string& high) {
  using namespace tabulo::core;
  // Each bound has a slot of 64 bytes, one for the length and 63 for the text, hence the limit.
  if (name.size() > 255 || low.empty() || high.empty() || low.size() > 63 || high.size() > 63)
    return Fail("a range has two bounds of 1 to 63 characters");
  // Opens the file itself instead of using ChangeDefinition, because the definition and the range
  // are two separate writes made while the same file is open.
  FieldFile file(path, false);
  StoreKey key;
  TFieldDefinition definition;
  if (int status = ReadDefinition(file, path, name, key, &definition)) return status;
  if (definition.storageKind != kStandardField) return Fail(name + " takes no entered values");
  definition.validationFlags |= kRangeValidation;
  if (int16_t error = PutFieldDef(file.document(), key, definition))
    return Fail(name + " was not changed: " + EngineErrorText(error));
  // The low bound has its length at byte 2 and text from byte 3; the high bound has its length at
  // 66 and text from 67. A low bound of 63 characters ends at byte 65, just before the high one.
  // For 10 to 250, byte 2 is 2, bytes 3 and 4 hold "10", byte 66 is 3 and bytes 67 to 69 hold
  // "250". Unused bytes stay zero.
  uint8_t range[kValidationRangeBytes] = {};
  range[2] = uint8_t(low.size());
  memcpy(range + 3, low.data(), low.size());
  range[66] = uint8_t(high.size());
  memcpy(range + 67, high.data(), high.size());
  if (int16_t error = PutFieldValidationRange(file.document(), key, range))
    return Fail("the range of " + name + " was not stored: " + EngineErrorText(error));
  return 0;
}

}  // namespace tqdb

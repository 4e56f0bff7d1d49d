// Fields of a document: keys, names, definitions and lists in the field area.
#include "field_area.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "conversion/language_map.h"
#include "field_texts.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::core {
namespace {

// Layout under [3] in the local slot: [1][folded name] holds a field key, [2][class][field key] is
// a bare key, [3][number] holds a field key, [4] holds the count, [5][field key][1] holds the name
// as typed, and [15][field key] is a bare key for container fields. kIndexRoots is different: it
// is the top-level [1] of the main slot, with one bare key for each field.
constexpr uint8_t kFieldRoot = 3;
constexpr uint8_t kNameIndex = 1;
constexpr uint8_t kClassLists = 2;
constexpr uint8_t kFieldOrder = 3;
constexpr uint8_t kFieldCountKey = 4;
constexpr uint8_t kFieldAreas = 5;
constexpr uint8_t kContainerList = 15;
constexpr uint8_t kNameSubKey = 1;
constexpr uint8_t kIndexRoots = 1;

// [3][a][b]... built from one-byte keys and whole keys.
void AreaPath(uint8_t* path, uint8_t part, const uint8_t* rest = nullptr, const uint8_t* tail = nullptr) {
  KeyJoin2(path, KeyOfByte(kFieldRoot), KeyOfByte(part));
  if (rest) KeyAppend(path, rest);
  if (tail) KeyAppend(path, tail);
}

// The folded name as a one-segment key.
void NameKey(const uint8_t* name, uint8_t* key) {
  uint8_t folded[256];
  FoldFieldName(name, folded);
  // The key needs a total length in front of the segment's own length, which is the folded name's
  // length byte. "Name" becomes 5, 4, N, A, M, E.
  key[0] = uint8_t(folded[0] + 1);
  memcpy(key + 1, folded, size_t(folded[0]) + 1);
}

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// Gives the number of the class list a field belongs to: standard fields use their data type 1 to
// 5, both calculation kinds share 6, summaries are 7 and globals 8 whatever their data type. 0
// means that the field is filed in no class list. CheckFieldLists creates exactly the lists 1 to
// 8, so a new class must be added there too.
uint8_t ClassOf(const TFieldDefinition& definition) {
  switch (definition.storageKind) {
    case kStandardField:
      return definition.dataType >= 1 && definition.dataType <= 5 ? definition.dataType : 0;
    case kStoredCalculation:
    case kUnstoredCalculation:
      return 6;
    case kSummaryField:
      return 7;
    case kGlobalField:
      return 8;
    default:
      return 0;
  }
}

[[nodiscard]] int16_t StoreFieldCount(FieldDocument* document, int32_t count) {
  uint8_t key[8];
  AreaPath(key, kFieldCountKey);
  // The count is stored high byte first, so 258 is written as 0, 0, 1, 2; GetFieldCount reads it
  // in the same order.
  uint8_t bytes[4] = {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)};
  return StorePutData(document->localSlot, key, bytes, 4);
}

// A missing count reads as 0, so the first field added to a document without one stores 1.
[[nodiscard]] int16_t AdjustFieldCount(FieldDocument* document, int32_t change) {
  return StoreFieldCount(document, GetFieldCount(document) + change);
}

// The stand-in tokenizer check: a plain name starts with a letter or an
// underscore-like character, holds no operator or separator, and is no
// reserved word.
bool ReadsAsPlainName(const uint8_t* name, int length) {
  static const char kOperators[] = "+-*/^&=<>(),;\":[]{}";
  if (length == 0) return false;
  uint8_t first = name[1];
  // Only a digit or a period is refused at the start, beyond what the loop below refuses anywhere:
  // "2nd" fails here, while a byte above 0x7F passes.
  if ((first >= '0' && first <= '9') || first == '.') return false;
  for (int i = 1; i <= length; ++i)
    if (name[i] < 0x20 || strchr(kOperators, name[i])) return false;
  static const char* const kReserved[] = {"AND", "OR", "NOT", "XOR"};
  for (const char* word : kReserved) {
    if (int(strlen(word)) != length) continue;
    bool same = true;
    // Clearing bit 0x20 turns a lower case ASCII letter into upper case, so "and" and "And" both
    // match "AND". The length test before it lets "Android" pass.
    for (int i = 0; i < length && same; ++i) same = (name[i + 1] & ~0x20) == word[i];
    if (same) return false;
  }
  return true;
}

}  // namespace

// The answer is true when the defaults were filled in, and false when FD_GetFieldDefinition
// supplied the definition, so it must not be read as a success flag. Either way the definition can
// be used afterwards, which is why the callers here ignore the answer.
bool GetFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition* definition) {
  StoreKey key;
  KeyCopy(key, fieldKey);
  if (key[0] > 0 && key[1] > 0) KeyNormSerial(key);
  int16_t cursor = LocalEngineCursor(document->localSlot);
  if (cursor != kNoSlot && key[0] > 1 && FD_GetFieldDefinition(cursor, key, definition)) return false;
  *definition = TFieldDefinition{};
  // The defaults follow the document's language and code set and describe a field with a single
  // repetition; the remaining members keep their initial values.
  definition->indexLanguage = ValidIndexLanguage(document->language);
  definition->codeSet = document->codeSet;
  definition->access = 1;
  definition->repetitions = 1;
  return true;
}

int16_t PutFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition definition) {
  // The definition was passed by value, so the document's code set replaces the one in this copy
  // and the caller's definition stays as it was.
  definition.codeSet = document->codeSet;
  int16_t cursor = LocalEngineCursor(document->localSlot);
  if (cursor == kNoSlot) return kErrBadParameter;  // definitions live in local files only
  return FD_PutFieldDefinition(cursor, fieldKey, &definition);
}

// The kind comes before the type in the parameters, the reverse of the order in the name. Both are
// byte pointers, so the compiler does not notice when they are swapped.
void GetFieldTypeAndKind(FieldDocument* document, const uint8_t* fieldKey, uint8_t* kind, uint8_t* type) {
  TFieldDefinition definition;
  GetFieldDef(document, fieldKey, &definition);
  *kind = definition.storageKind;
  *type = definition.dataType;
}

uint16_t GetFieldRepetitions(FieldDocument* document, const uint8_t* fieldKey) {
  TFieldDefinition definition;
  GetFieldDef(document, fieldKey, &definition);
  // The stored number counts only while the repeating option is set; without the option a field
  // has one repetition even if its definition holds a larger number.
  return (definition.optionFlags & kRepeatingOption) ? definition.repetitions : 1;
}

// Upper case (ASCII letters), leading and trailing blanks cut, inner runs of
// blanks collapsed to one space.
void FoldFieldName(const uint8_t* name, uint8_t* folded) {
  int out = 0;
  bool pendingBlank = false;
  for (int i = 1; i <= name[0]; ++i) {
    uint8_t c = name[i];
    if (IsBlank(c)) {
      // A blank is only remembered here and written when another character follows, so trailing
      // blanks vanish; with nothing written yet it is dropped, which cuts leading ones. "  First
      // name " becomes "FIRST NAME". The result is never longer than the input.
      pendingBlank = out > 0;
      continue;
    }
    if (pendingBlank) folded[++out] = ' ';
    pendingBlank = false;
    folded[++out] = (c >= 'a' && c <= 'z') ? uint8_t(c - 0x20) : c;
  }
  folded[0] = uint8_t(out);
}

bool GetFieldName(FieldDocument* document, const uint8_t* fieldKey, uint8_t* name) {
  // Writes a substitute text and answers false, so a false answer from GetFieldName does not mean
  // that the name is empty. Only a null or empty field key leaves it empty.
  auto placeholder = [name](int16_t list, int16_t index) {
    const char* text = FieldResourceText(list, index);
    name[0] = uint8_t(strlen(text));
    memcpy(name + 1, text, name[0]);
    return false;
  };
  name[0] = 0;
  if (fieldKey == nullptr || fieldKey[0] == 0) return false;
  if (document == nullptr) return placeholder(1004, 15);
  StoreKey path;
  AreaPath(path, kFieldAreas, fieldKey, KeyOfByte(kNameSubKey));
  if (!StoreGet(document->localSlot, path, name)) return placeholder(1004, 16);
  return true;
}

bool GetFieldDisplayName(FieldDocument* document, const uint8_t* valueKey, uint8_t* name) {
  StoreKey relationship, fieldKey;
  uint16_t repetition = 1;
  name[0] = 0;
  if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) return false;
  bool found = true;
  std::string text;
  // A field reached through a relationship is not looked up: the name is put together from two
  // resource texts and the answer is false.
  if (relationship[0]) {
    text = std::string(FieldResourceText(1004, 15)) + "::" + FieldResourceText(1016, 17);
    found = false;
  } else {
    uint8_t plain[256];
    found = GetFieldName(document, fieldKey, plain);
    text.assign(reinterpret_cast<const char*>(plain + 1), plain[0]);
  }
  // The first repetition gets no suffix; repetition 3 of "Price" reads "Price-3".
  if (repetition >= 2) text += "-" + std::to_string(repetition);
  // The length must fit in one byte. The cut is made at the end, so a text that is too long loses
  // its repetition suffix first.
  if (text.size() > 255) text.resize(255);
  name[0] = uint8_t(text.size());
  memcpy(name + 1, text.data(), text.size());
  return found;
}

bool FieldKeyOfName(FieldDocument* document, const std::string& name, uint8_t* fieldKey) {
  // The length test also protects the copy into the fixed buffer below.
  if (name.empty() || name.size() > size_t(kMaxFieldNameLength)) return false;
  uint8_t pascal[256];
  pascal[0] = uint8_t(name.size());
  std::memcpy(pascal + 1, name.data(), name.size());
  uint8_t folded[256];
  FoldFieldName(pascal, folded);
  StoreKey found;
  // A name made only of blanks folds to nothing and is turned away before the lookup.
  // IsFieldNameFree fills in the key only when the name is taken, so fieldKey is written only on
  // success.
  if (folded[0] == 0 || IsFieldNameFree(document, pascal, found)) return false;
  KeyCopy(fieldKey, found);
  return true;
}

// Names are compared in folded form through the name index, so "price" and " PRICE " count as the
// same name. The holder may be null and is written only when the name is taken.
bool IsFieldNameFree(FieldDocument* document, const uint8_t* name, uint8_t* holder) {
  StoreKey nameKey, path;
  NameKey(name, nameKey);
  AreaPath(path, kNameIndex, nameKey);
  StoreKey found;
  if (!StoreGet(document->localSlot, path, found)) return true;
  if (holder) KeyCopy(holder, found);
  return false;
}

// Does not check whether another field holds the name. The caller must do so first, as
// DuplicateField does, or the index entry will point to this field instead of the other one.
int16_t SetFieldName(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* name) {
  StoreKey namePath, old;
  AreaPath(namePath, kFieldAreas, fieldKey, KeyOfByte(kNameSubKey));
  // The old index entry can be found only through the old name, so it is removed before the new
  // name is stored. This order also suits a change of case alone: the same folded key is deleted
  // and then written again.
  if (StoreGet(document->localSlot, namePath, old)) {
    StoreKey oldKey, indexPath;
    NameKey(old, oldKey);
    AreaPath(indexPath, kNameIndex, oldKey);
    if (int16_t error = IgnoreMissing(StoreDelete(document->localSlot, indexPath))) return error;
  }
  // An empty name only takes the field out of the name index; the name in the field's area stays
  // until the area is deleted, as RemoveFieldFromArea does.
  if (name[0] == 0) return kEngineNoErr;
  if (int16_t error = StorePut(document->localSlot, namePath, name)) return error;
  StoreKey nameKey, indexPath;
  NameKey(name, nameKey);
  AreaPath(indexPath, kNameIndex, nameKey);
  return StorePut(document->localSlot, indexPath, fieldKey);
}

void RaiseFieldAlert(FieldDocument* document, const uint8_t* fieldKey, int16_t* code, const uint8_t* text,
                     FieldAlertCallback alert) {
  // The alert gets the code by address and can set it to 0 to accept the name. Without an alert
  // the code stands.
  if (*code != 0 && alert) alert(document, fieldKey, code, text);
}

// The checks run in the order length, taken, form, and the first code that the alert leaves
// nonzero is returned. An alert that clears one code lets the later checks run, so one call can
// raise several alerts. A null renamedField stands for a new field.
int16_t ValidateFieldName(FieldDocument* document, const uint8_t* name, FieldAlertCallback alert,
                          const uint8_t* renamedField) {
  static const uint8_t kNoText[1] = {0};
  uint8_t folded[256];
  FoldFieldName(name, folded);
  int16_t code = 0;
  if (name[0] > kMaxFieldNameLength || folded[0] == 0) {
    code = kFieldNameLengthAlert;
    RaiseFieldAlert(document, renamedField, &code, kNoText, alert);
    if (code) return code;
  }
  StoreKey holder;
  // A field being renamed may keep its own name or change only its case or blanks, since the
  // holder found is then the field itself.
  if (!IsFieldNameFree(document, name, holder) && (renamedField == nullptr || KeyDiffers(holder, renamedField))) {
    code = kFieldNameTakenAlert;
    RaiseFieldAlert(document, renamedField, &code, name, alert);
    if (code) return code;
  }
  int length = name[0];
  while (length > 0 && IsBlank(name[length])) --length;
  bool hasScope = false;
  // Stopping one short of the length keeps name[i + 1] inside the trimmed name.
  for (int i = 1; i < length; ++i) hasScope |= name[i] == ':' && name[i + 1] == ':';
  if (length == 0 || hasScope || !ReadsAsPlainName(name, length)) {
    code = kFieldNameFormAlert;
    RaiseFieldAlert(document, renamedField, &code, kNoText, alert);
    if (code) return code;
  }
  return 0;
}

// Creates the field's area, name, index root and count, but files it in neither the order list nor
// a class list; DuplicateField calls FileFieldInLists for that afterwards. With a null source the
// area starts with just the name.
int16_t AllocateField(FieldDocument* document, const uint8_t* source, uint8_t* newKey, const uint8_t* name) {
  int16_t local = document->localSlot;
  NodeCursor root(local, KeyOfByte(kFieldRoot), NodeCursor::Missing::kCreate);
  if (!root.open()) return root.error();
  if (int16_t error = StoreNextSerial(newKey, root.slot())) return error;
  if (newKey[0] == 0) return kErrBadParameter;  // every field key is taken
  StoreKey areaPath;
  AreaPath(areaPath, kFieldAreas, newKey);
  NodeCursor area(local, areaPath, NodeCursor::Missing::kCreate);
  if (!area.open()) return area.error();
  if (source) {
    StoreKey sourcePath;
    AreaPath(sourcePath, kFieldAreas, source);
    NodeCursor from(local, sourcePath);
    StoreKey subKey;
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (from.open()) {
      StoreSeekFirst(from.slot());
      while (StoreNextData(from.slot(), subKey, bytes, &length)) {
        // The source's name is left out of the copy. If it were copied, SetFieldName would take it
        // for the new field's old name and delete the source's entry from the name index.
        if (!KeyDiffers(subKey, KeyOfByte(kNameSubKey))) continue;
        if (int16_t error = StorePutData(area.slot(), subKey, bytes, length)) return error;
      }
    }
  }
  if (int16_t error = SetFieldName(document, newKey, name)) return error;
  StoreKey indexRoot;
  KeyJoin2(indexRoot, KeyOfByte(kIndexRoots), newKey);
  if (int16_t error = StorePutKey(document->mainSlot, indexRoot)) return error;
  return AdjustFieldCount(document, 1);
}

int16_t RemoveFieldFromArea(FieldDocument* document, const uint8_t* fieldKey) {
  const uint8_t noName[1] = {0};
  // This must come before the area is deleted: SetFieldName reads the stored name there to find
  // the index entry that has to go.
  if (int16_t error = SetFieldName(document, fieldKey, noName)) return error;
  if (int16_t error = FileFieldInLists(document, fieldKey, false)) return error;
  if (int16_t error = AdjustFieldCount(document, -1)) return error;
  StoreKey areaPath, indexRoot;
  AreaPath(areaPath, kFieldAreas, fieldKey);
  if (int16_t error = IgnoreMissing(StoreDelete(document->localSlot, areaPath))) return error;
  KeyJoin2(indexRoot, KeyOfByte(kIndexRoots), fieldKey);
  return IgnoreMissing(StoreDelete(document->mainSlot, indexRoot));
}

int16_t FileFieldInLists(FieldDocument* document, const uint8_t* fieldKey, bool add) {
  int16_t local = document->localSlot;
  StoreKey orderPath;
  AreaPath(orderPath, kFieldOrder);
  // Adding creates a missing order list, while removing treats it as having nothing to remove and
  // goes on to the class lists.
  NodeCursor order(local, orderPath, add ? NodeCursor::Missing::kCreate : NodeCursor::Missing::kFail);
  if (add && !order.open()) return order.error();
  if (order.open()) {
    StoreKey entry, value;
    uint16_t last = 0;
    StoreSeekFirst(order.slot());
    while (StoreNext(order.slot(), entry, value)) {
      if (!add && !KeyDiffers(value, fieldKey)) {
        // Only the first matching entry is deleted and the others keep their numbers, so the order
        // list may have gaps.
        if (int16_t error = IgnoreMissing(StoreDelete(order.slot(), entry))) return error;
        break;
      }
      last = KeyToNumber(entry);
    }
    if (add) {
      // The new entry follows the last number visited, not the number of entries: after 1, 2 and 5
      // comes 6, and an empty list starts with 1.
      KeyFromNumber(entry, uint16_t(last + 1));
      if (int16_t error = StorePut(order.slot(), entry, fieldKey)) return error;
    }
  }
  return FileFieldInClass(document, fieldKey, add);
}

// The class comes from the definition as it is stored at the moment of the call. To change a
// field's kind or type, remove it from its class before the new definition is stored and add it
// afterwards; otherwise the old entry stays behind.
int16_t FileFieldInClass(FieldDocument* document, const uint8_t* fieldKey, bool add) {
  int16_t local = document->localSlot;
  TFieldDefinition definition;
  GetFieldDef(document, fieldKey, &definition);
  uint8_t fieldClass = ClassOf(definition);
  if (fieldClass == 0) return kEngineNoErr;
  StoreKey classPath, containerPath;
  AreaPath(classPath, kClassLists, KeyOfByte(fieldClass), fieldKey);
  AreaPath(containerPath, kContainerList, fieldKey);
  // The container list is kept in addition to the class list and goes by data type alone, so a
  // global container field is filed both under class 8 and here.
  bool container = definition.dataType == kContainerType;
  if (add) {
    if (int16_t error = StorePutKey(local, classPath)) return error;
    if (container) {
      if (int16_t error = StorePutKey(local, containerPath)) return error;
      // These flags are only raised here; removing the last container field does not clear them.
      document->hasContainerFields = true;
      if (definition.storageKind != kGlobalField) document->hasStoredContainerFields = true;
    }
  } else {
    if (int16_t error = IgnoreMissing(StoreDelete(local, classPath))) return error;
    if (container) return IgnoreMissing(StoreDelete(local, containerPath));
  }
  return kEngineNoErr;
}

// Writes the entries 1 to count over the existing ones and deletes none. The caller must therefore
// pass the whole order, or old entries with higher numbers remain.
int16_t RewriteFieldOrder(FieldDocument* document, const uint8_t* const* fieldKeys, int count) {
  StoreKey orderPath;
  AreaPath(orderPath, kFieldOrder);
  NodeCursor order(document->localSlot, orderPath, NodeCursor::Missing::kCreate);
  if (!order.open()) return order.error();
  // Entry numbers have 16 bits, so the loop ends after entry 65535 at the latest.
  for (int i = 0; i < count && i < 0xFFFF; ++i) {
    StoreKey entry;
    KeyFromNumber(entry, uint16_t(i + 1));
    if (int16_t error = StorePut(order.slot(), entry, fieldKeys[i])) return error;
  }
  return kEngineNoErr;
}

int16_t DuplicateField(FieldDocument* document, const uint8_t* source, uint8_t* newKey) {
  uint8_t name[256];
  GetFieldName(document, source, name);
  // A free name: the source's name followed by " 2", " 3" ..., the source's
  // part cut so that the whole stays within the longest field name.
  uint8_t candidate[256];
  // A copy of "Price" becomes "Price 2", or "Price 3" if that is taken; a copy of "Price 2"
  // becomes "Price 2 2".
  for (int number = 2;; ++number) {
    char suffix[16];
    int suffixLength = snprintf(suffix, sizeof suffix, " %d", number);
    int keep = name[0];
    // The cut is worked out again for each number because the suffix grows. A name one character
    // short of the limit loses one character to " 2" and two to " 10".
    if (keep + suffixLength > kMaxFieldNameLength) keep = kMaxFieldNameLength - suffixLength;
    candidate[0] = uint8_t(keep + suffixLength);
    memcpy(candidate + 1, name + 1, size_t(keep));
    memcpy(candidate + 1 + keep, suffix, size_t(suffixLength));
    if (IsFieldNameFree(document, candidate, nullptr)) break;
  }
  if (int16_t error = AllocateField(document, source, newKey, candidate)) return error;
  return FileFieldInLists(document, newKey, true);
}

int32_t GetFieldCount(FieldDocument* document) {
  StoreKey key;
  AreaPath(key, kFieldCountKey);
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  // A count that is missing or shorter than four bytes reads as 0.
  if (!StoreGetData(document->localSlot, key, bytes, &length) || length < 4) return 0;
  return int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
}

// Packs a field, its repetition and optionally a relationship into a key of one segment. Field key
// 2, 1, 5 with repetition 3 gives 3, 2, 5, 3. With relationship 2, 1, 7 and repetition 1 it gives
// 6, 5, 0, 1, 7, 1, 5, where the 0 marks a related field. SplitFieldValueKey takes such keys apart
// again.
bool MakeFieldValueKey(const uint8_t* relationship, const uint8_t* fieldKey, uint16_t repetition,
                       uint8_t* valueKey) {
  // The field key must be a single segment, so its total length is one more than the segment's
  // length.
  if (fieldKey[0] < 2 || fieldKey[1] + 1 != fieldKey[0]) return false;
  uint8_t content[256];
  int at = 0;
  if (relationship && relationship[0] >= 2) {
    content[at++] = 0;
    memcpy(content + at, relationship + 1, relationship[0]);
    at += relationship[0];
    memcpy(content + at, fieldKey + 1, fieldKey[0]);
    at += fieldKey[0];
  } else {
    memcpy(content + at, fieldKey + 2, fieldKey[1]);
    at += fieldKey[1];
  }
  // Repetitions 0 and 1 add no byte, 2 to 127 add one, and from 128 on two are added with the high
  // bit set in the first. 1000 minus 128 is 872, stored as 0x83, 0x68.
  if (repetition >= 128) {
    content[at++] = uint8_t(0x80 + ((repetition - 128) >> 8));
    content[at++] = uint8_t((repetition - 128) & 0xFF);
  } else if (repetition >= 2) {
    content[at++] = uint8_t(repetition);
  }
  // With its two length bytes the finished key then takes at most 255 bytes. Nothing has been
  // written to valueKey when this fails.
  if (at > 253) return false;
  valueKey[0] = uint8_t(at + 1);
  valueKey[1] = uint8_t(at);
  memcpy(valueKey + 2, content, size_t(at));
  return true;
}

// The outputs are valid only when the answer is true, since a malformed key may be found after
// some of them have been written. A field without a relationship leaves the relationship empty.
bool SplitFieldValueKey(const uint8_t* valueKey, uint8_t* relationship, uint8_t* fieldKey,
                        uint16_t* repetition) {
  if (valueKey[0] < 2 || valueKey[1] + 1 != valueKey[0] || valueKey[1] == 0) return false;
  const uint8_t* content = valueKey + 2;
  int length = valueKey[1];
  int at = 0;
  relationship[0] = 0;
  if (content[0] == 0 && length >= 3) {
    int part = content[1];
    if (2 + part >= length) return false;
    relationship[0] = uint8_t(part + 1);
    memcpy(relationship + 1, content + 1, size_t(part) + 1);
    at = 2 + part;
    if (at >= length || content[at] + at + 1 > length) return false;
    ++at;  // the field key's own length byte
  }
  if (at >= length) return false;
  // A field without a relationship has no length byte in the content, so the serial's first byte
  // tells how long it is. Whatever follows the serial is the repetition.
  int serial = SerialLengthFor(content[at]);
  if (at + serial > length) return false;
  fieldKey[0] = uint8_t(serial + 1);
  fieldKey[1] = uint8_t(serial);
  memcpy(fieldKey + 2, content + at, size_t(serial));
  at += serial;
  int rest = length - at;
  // No byte left means repetition 1. For two bytes, 32640 is 0x8000 less 128, which undoes both
  // the high bit and the offset: 0x83, 0x68 is 33640, and that gives 1000.
  if (rest == 0) *repetition = 1;
  else if (rest == 1) *repetition = content[at];
  else if (rest == 2) *repetition = uint16_t(content[at] * 256 + content[at + 1] - 32640);
  else return false;
  return true;
}

// Rebuilds the field lists from the field areas unless the order list, the count and the class
// lists are all present. Fields already in the order list keep their place and unlisted ones are
// added at the end.
int16_t CheckFieldLists(FieldDocument* document) {
  int16_t local = document->localSlot;
  StoreKey orderPath, countPath, classPath, containerPath, areasPath;
  AreaPath(orderPath, kFieldOrder);
  AreaPath(countPath, kFieldCountKey);
  AreaPath(classPath, kClassLists);
  AreaPath(containerPath, kContainerList);
  AreaPath(areasPath, kFieldAreas);
  bool orderExisted = StoreKeyExists(local, orderPath);
  if (orderExisted && StoreKeyExists(local, countPath) && StoreKeyExists(local, classPath)) return kEngineNoErr;
  if (document->readOnly) return kErrFileLocked;
  // FileFieldInClass only adds entries below, so the old lists go first; otherwise entries of
  // fields that no longer exist would survive.
  if (int16_t error = IgnoreMissing(StoreDelete(local, containerPath))) return error;
  if (int16_t error = IgnoreMissing(StoreDelete(local, classPath))) return error;
  // All eight class nodes are made even if they stay empty, so that a document without fields also
  // passes the test above next time.
  for (uint8_t fieldClass = 1; fieldClass <= 8; ++fieldClass) {
    StoreKey path;
    AreaPath(path, kClassLists, KeyOfByte(fieldClass));
    NodeCursor made(local, path, NodeCursor::Missing::kCreate);
    if (!made.open()) return made.error();
  }
  NodeCursor order(local, orderPath, NodeCursor::Missing::kCreate);
  if (!order.open()) return order.error();
  NodeCursor areas(local, areasPath, NodeCursor::Missing::kCreate);
  if (!areas.open()) return areas.error();
  // Entries whose field has gone are dropped; the others counted.
  int32_t listed = 0;
  uint16_t last = 0;
  StoreKey entry, fieldKey;
  StoreSeekFirst(order.slot());
  while (StoreNext(order.slot(), entry, fieldKey)) {
    if (StoreKeyExists(areas.slot(), fieldKey)) {
      ++listed;
      // Only entries that are kept move this number on. With entries 1 and 3 kept and 2 dropped,
      // the first unlisted field gets 4.
      last = KeyToNumber(entry);
    } else if (int16_t error = IgnoreMissing(StoreDelete(order.slot(), entry))) {
      return error;
    }
  }
  int32_t fields = 0;
  StoreSeekFirst(areas.slot());
  while (StoreNextKey(areas.slot(), fieldKey)) ++fields;
  // The search for unlisted fields goes through the order list once for each field, so it runs
  // only when the two counts differ.
  if (fields != listed) {
    StoreSeekFirst(areas.slot());
    while (StoreNextKey(areas.slot(), fieldKey)) {
      bool found = false;
      StoreKey value;
      StoreSeekFirst(order.slot());
      while (!found && StoreNext(order.slot(), entry, value)) found = !KeyDiffers(value, fieldKey);
      if (found) continue;
      KeyFromNumber(entry, ++last);
      if (int16_t error = StorePut(order.slot(), entry, fieldKey)) return error;
    }
  }
  // Filing every field again fills the class and container lists and also raises the document's
  // container flags.
  StoreSeekFirst(areas.slot());
  while (StoreNextKey(areas.slot(), fieldKey))
    if (int16_t error = FileFieldInClass(document, fieldKey, true)) return error;
  return StoreFieldCount(document, fields);
}

// Hashes the bytes of the field key, not the field's name. The first byte, the total length, is
// left out: key 2, 1, 5 gives 1 * 33 + 5 = 38. An empty key gives 0, and large values wrap around
// at 32 bits.
uint32_t FieldNameHash(const uint8_t* fieldKey) {
  uint32_t hash = 0;
  for (int i = 1; i <= fieldKey[0]; ++i) hash = hash * 33 + fieldKey[i];
  return hash;
}

}  // namespace tabulo::core

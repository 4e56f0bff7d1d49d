// The in-memory formula document of the calculation tests.
#include "calc_test_document.h"

#include <cstring>

namespace tabulo::core::testing {
namespace {

// Answers questions about fields and relationships from two fixed tables: the relationships below
// and the fields filled in by the constructor. A typed name is turned into three-byte keys, and
// later calls find the same entry again from the serial in the last byte. A field is known by its
// relationship name together with its serial, so one serial may occur under several relationships.
// Display names of related fields are collected for a test to inspect.
struct TestRelationship {
  const char* name;
  uint8_t serial;
  // Names a field of the document itself: LookupRelation turns it into a key through FieldKey,
  // which skips fields of a relationship.
  const char* matchField;
  bool sameDocument;
  // When false, LookupRelation fails although names and definitions still resolve, so Lost::Amount
  // gets keys but no match field.
  bool resolvable;
};

// The names must be spelled exactly as in the constructor's field table, because Find compares
// them without folding.
const TestRelationship kRelationships[] = {
    {"Lines", 1, "Order ID", false, true},
    {"Self", 2, "Order ID", true, true},
    {"Lost", 3, "Order ID", false, false},
};

std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name) {
    // Drops leading blanks and shortens a run to one, so "  first   name " becomes "FIRST NAME"
    // once the loop below has removed the blank left at the end.
    if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

void SetKey(uint8_t* key, uint8_t serial) {
  key[0] = 2;
  key[1] = 1;
  key[2] = serial;
}

const TestRelationship* RelationshipNamed(const std::string& name) {
  for (const TestRelationship& relationship : kRelationships)
    if (Folded(relationship.name) == Folded(name)) return &relationship;
  return nullptr;
}

const TestRelationship* RelationshipOfKey(const uint8_t* key) {
  for (const TestRelationship& relationship : kRelationships)
    if (key[0] == 2 && key[2] == relationship.serial) return &relationship;
  return nullptr;
}

}  // namespace

TestFormulaDocument::TestFormulaDocument() {
  format_.recordLength = kFileFormatRecordLength;
  format_.listSeparator = ',';
  format_.thousandsSeparator = ',';
  format_.decimalSeparator = '.';
  // Self repeats the serials of the document's own Price (1) and Tax (6), while Amount under Lines
  // and Lost reuses 1 for another field; the relationship column keeps them apart.
  fields_ = {
      {"Price", 1, kStandardField, kNumberType, ""},
      {"Quantity", 2, kStandardField, kNumberType, ""},
      {"First Name", 3, kStandardField, kTextType, ""},
      {"Total", 4, kSummaryField, kNumberType, ""},
      {"Region", 5, kStandardField, kTextType, ""},
      {"Tax", 6, kStoredCalculation, kNumberType, ""},
      {"Grand Total", 7, kSummaryField, kNumberType, ""},
      {"Band", 8, kStandardField, kTextType, ""},
      {"Sales", 9, kStandardField, kNumberType, ""},
      {"Costs", 10, kStandardField, kNumberType, ""},
      {"Net", 11, kUnstoredCalculation, kNumberType, ""},
      {"Gross", 12, kUnstoredCalculation, kNumberType, ""},
      {"Margin", 13, kUnstoredCalculation, kNumberType, ""},
      {"Order ID", 14, kStandardField, kNumberType, ""},
      {"Broken", 15, kStandardField, kNumberType, "", true},
      {"Rate", 16, kGlobalField, kNumberType, ""},
      {"Amount", 1, kStandardField, kNumberType, "Lines"},
      {"Price", 1, kStandardField, kNumberType, "Self"},
      {"Tax", 6, kStoredCalculation, kNumberType, "Self"},
      {"Amount", 1, kStandardField, kNumberType, "Lost"},
  };
}

std::vector<uint8_t> TestFormulaDocument::FieldKey(const std::string& name) const {
  for (const TestField& field : fields_)
    if (field.relationship.empty() && Folded(field.name) == Folded(name)) return {2, 1, field.serial};
  // An unknown name gives an empty key, a single zero length byte.
  return {0};
}

const TestField* TestFormulaDocument::Find(const std::string& relationship, uint8_t serial) const {
  for (const TestField& field : fields_)
    if (field.relationship == relationship && field.serial == serial) return &field;
  return nullptr;
}

bool TestFormulaDocument::ResolveFieldName(const uint8_t* name, uint8_t* relationshipKey, uint8_t* fieldKey) {
  std::string typed(reinterpret_cast<const char*>(name + 1), name[0]);
  std::string relationship;
  size_t scope = typed.find("::");
  // A zero length byte marks a field of the document itself; SetKey overwrites it when a known
  // relationship is typed.
  relationshipKey[0] = 0;
  if (scope != std::string::npos) {
    const TestRelationship* known = RelationshipNamed(typed.substr(0, scope));
    if (known == nullptr) return false;
    // Takes the table's spelling, since the comparison with field.relationship below is exact:
    // "lines::amount" yields Lines, relationship key 2 1 1 and field key 2 1 1.
    relationship = known->name;
    SetKey(relationshipKey, known->serial);
    typed = typed.substr(scope + 2);
  }
  for (const TestField& field : fields_) {
    if (field.relationship == relationship && Folded(field.name) == Folded(typed)) {
      SetKey(fieldKey, field.serial);
      return true;
    }
  }
  return false;
}

bool TestFormulaDocument::GetFieldDefinition(const uint8_t* relationshipKey, const uint8_t* fieldKey,
                                             TFieldDefinition* definition) {
  const TestRelationship* relationship = relationshipKey[0] ? RelationshipOfKey(relationshipKey) : nullptr;
  const TestField* field = Find(relationship ? relationship->name : "", fieldKey[2]);
  // Broken is stopped here although ResolveFieldName finds it, which gives a field with a valid
  // name and no definition.
  if (field == nullptr || field->unreadable) return false;
  *definition = TFieldDefinition{field->storageKind, field->dataType, 0, 0, 0, 1, 0, 0, 1};
  return true;
}

bool TestFormulaDocument::LookupRelation(const uint8_t* relationshipKey, uint8_t* matchFieldKey,
                                         bool* sameDocument) {
  const TestRelationship* relationship = RelationshipOfKey(relationshipKey);
  if (relationship == nullptr || !relationship->resolvable) return false;
  std::vector<uint8_t> match = FieldKey(relationship->matchField);
  std::memcpy(matchFieldKey, match.data(), match.size());
  *sameDocument = relationship->sameDocument;
  return true;
}

bool TestFormulaDocument::AddCalcDependency(const uint8_t* formulaField, const uint8_t* field) {
  return dependencies_.Add(formulaField, field);
}

void TestFormulaDocument::NoteRelatedField(const uint8_t*, const uint8_t* valueKey) {
  uint8_t name[256];
  GetFieldDisplayName(valueKey, name);
  // A key that matches no field is still noted, under the placeholder text.
  relatedFieldsNoted.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool TestFormulaDocument::GetFieldDisplayName(const uint8_t* valueKey, uint8_t* name) {
  uint8_t relationshipKey[256], fieldKey[256];
  uint16_t repetition = 0;
  std::string text = "<Unknown>";
  bool found = false;
  if (SplitFieldValueKey(valueKey, relationshipKey, fieldKey, &repetition)) {
    const TestRelationship* relationship = relationshipKey[0] ? RelationshipOfKey(relationshipKey) : nullptr;
    if (const TestField* field = Find(relationship ? relationship->name : "", fieldKey[2])) {
      text = relationship ? std::string(relationship->name) + "::" + field->name : field->name;
      found = true;
    }
    // The first repetition goes unmarked; the second of Lines::Amount reads Lines::Amount-2.
    if (repetition >= 2) text += "-" + std::to_string(repetition);
  }
  name[0] = uint8_t(text.size());
  std::memcpy(name + 1, text.data(), text.size());
  return found;
}

std::string TestFieldNamer(const uint8_t* valueKey, void* document) {
  uint8_t name[256];
  // The pointer must have been a TestFormulaDocument pointer when it became void, because the cast
  // back makes no adjustment for a base class pointer.
  static_cast<TestFormulaDocument*>(document)->GetFieldDisplayName(valueKey, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

}  // namespace tabulo::core::testing

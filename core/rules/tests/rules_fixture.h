// A document with the US formats for the field-rule tests, and fields whose
// definition options and entry options a test sets. The core runs with the
// relationship table, as the programs' cores do: lookups find their match
// through it.
#pragma once
#include <string>

#include "fields/field_options.h"
#include "index_fixture.h"
#include "relations/relationships.h"

namespace tabulo::core::testing {

inline Bytes Pascal(const std::string& text) {
  Bytes bytes{uint8_t(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

class RulesTest : public IndexTest {
 protected:
  void ChooseServices(CoreServices* services) override { services->relationships = &TableRelationships(); }
  void SetUp() override {
    IndexTest::SetUp();
    doc_.formats = &format_;
  }
  // A standard field with the option and validation flags and entry options.
  Bytes RuleField(const std::string& name, uint8_t type, uint16_t optionFlags, uint16_t validationFlags,
                  FieldEntryOptions entry = {}, uint16_t repetitions = 1) {
    Bytes key = MakeField(name, kStandardField, type, repetitions);
    FieldDocument fields = FieldDocumentOf(&doc_);
    TFieldDefinition definition = Definition(key);
    definition.optionFlags = uint16_t(definition.optionFlags | optionFlags);
    definition.validationFlags = validationFlags;
    EXPECT_EQ(StoreFieldDef(&fields, key.data(), definition, entry), 0);
    return key;
  }
};

}  // namespace tabulo::core::testing

// A database file with a few fields and layouts, a password document on it
// and a scripted prompt that records what the check asks.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "group_access.h"
#include "key_schema.h"
#include "password_check.h"
#include "password_list.h"
#include "storage_fixture.h"

namespace tabulo::passwords::testing {

// Answers the check's questions from a script and records them.
class ScriptedPrompt : public PasswordPrompt {
 public:
  std::deque<std::string> typed;  // one text a dialog; none left means Cancel
  std::deque<bool> again;         // answers of the question alerts; none left means give up
  std::vector<std::string> asked;  // "dialog 1523 blank 0", "alert 3306"

  bool AskPassword(int16_t templateId, uint8_t privilegeNumber, bool blankAllowed, std::string* text) override {
    asked.push_back("dialog " + std::to_string(templateId) + " blank " + std::to_string(blankAllowed ? 1 : 0));
    if (typed.empty()) return false;
    *text = typed.front();
    typed.pop_front();
    return true;
  }
  bool AskAgain(int16_t alert) override {
    asked.push_back("alert " + std::to_string(alert));
    if (again.empty()) return false;
    bool answer = again.front();
    again.pop_front();
    return answer;
  }
};

class AccessTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    document_.fileSlot = NewFile("access.TQ5");
  }
  // A field [3][5][n] with a text definition in a listed language.
  OwnedKey AddField(uint8_t n, uint8_t language = 0) {
    OwnedKey key(core::KeyOfByte(n));
    core::FieldDocument fields{};
    fields.localSlot = document_.fileSlot;
    fields.mainSlot = document_.fileSlot;
    TFieldDefinition definition{};
    definition.storageKind = core::kStandardField;
    definition.dataType = core::kTextType;
    definition.indexLanguage = language;
    definition.access = 1;
    definition.repetitions = 1;
    EXPECT_EQ(core::PutFieldDef(&fields, key.get(), definition), 0);
    return key;
  }
  OwnedKey AddLayout(uint8_t n) {
    OwnedKey key(core::KeyOfByte(n));
    const uint8_t name[4] = {3, 'L', 'a', 'y'};
    EXPECT_EQ(core::StorePut(document_.fileSlot, Joined(LayoutPath(key.get()).get(), core::KeyOfByte(1)).get(), name), 0);
    return key;
  }
  uint8_t FieldAccessByte(const OwnedKey& field) {
    core::FieldDocument fields{};
    fields.localSlot = document_.fileSlot;
    TFieldDefinition definition;
    core::GetFieldDef(&fields, field.get(), &definition);
    return definition.access;
  }
  OwnedKey Create(const std::string& password, uint16_t word) {
    OwnedKey key;
    EXPECT_EQ(CreatePassword(&document_, password, word, key.get()), 0) << password;
    return key;
  }
  // Opens as the password would (no prompt).
  bool OpenAs(const std::string& password) {
    PasswordRequest request;
    request.given = &password;
    request.retry = false;
    return CheckPasswordWithPrompt(&document_, nullptr, request);
  }

  PasswordDocument document_;
};

}  // namespace tabulo::passwords::testing

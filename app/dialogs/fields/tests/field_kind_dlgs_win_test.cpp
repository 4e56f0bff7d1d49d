// The lookup and summary editors on the display, driven by a script inside
// the test's own modal runs, over a file related to itself: a lookup whose
// match field comes back to the field through another lookup is refused
// with 3055 and the dialog stays; the relationship pop-up's last entry runs
// the program's Define Relationships path and shows the relationships as
// they are afterwards; a new summary field (8111) refuses another field's
// name, then subtotals by a field of a related table.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "dialog_script.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "editing_fixture.h"
#include "field_definer.h"
#include "field_edit_record.h"
#include "field_editor_host.h"
#include "field_kind_dlgs.h"
#include "field_options_sheet.h"
#include "relations/relationships.h"
#include "sorting/summary_values.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

using namespace dialog_script;
using namespace tabulo::core;

constexpr int kRelationPopup = 100, kSourceList = 103;
constexpr int kFractionRadio = 106, kOptionCheck = 107, kSecondList = 109, kSecondRelation = 111, kNameEdit = 113;

void ChooseRowNamed(HWND dialog, int list, const std::string& name) {
  std::vector<std::string> rows = Rows(dialog, list);
  for (size_t row = 0; row < rows.size(); ++row)
    if (rows[row] == name) return Choose(dialog, list, int(row));
  ADD_FAILURE() << "no row " << name << " in list " << list;
}

class FieldKindDialogs : public testing::EditingTest {
 protected:
  static void SetUpTestSuite() {
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
  }
  void SetUp() override {
    EditingTest::SetUp();
    DialogModalHostSeams() = DialogModalHost{};
    ASSERT_TRUE(BeginDefiningFields(&doc_));
    code_ = Create("Code", 0);
    price_ = Create("Price", 1);
    label_ = Create("Label", 0);
    FieldEditorHost host;
    host.alert = [this](const std::string&, int16_t* code, const std::string&) { alerts_.push_back(*code); };
    host.defineRelationships = [this](DocRecord* document) {
      ++defined_;
      Relate(document, "ByCode", code_);
    };
    SetFieldEditorHost(host);
  }
  void TearDown() override {
    SetFieldEditorHost(FieldEditorHost{});
    UnloadRelationTable(&doc_);
    EditingTest::TearDown();
  }
  FieldKey Create(const std::string& name, int radio) {
    FieldKey key{};
    EXPECT_EQ(CreateFieldOfRadio(&doc_, name, radio, kNumberType, nullptr, &key), 0) << name;
    return key;
  }
  // A relationship of the file to itself, matching the field with Code.
  std::vector<uint8_t> Relate(DocRecord* document, const std::string& name, const FieldKey& here) {
    RelationRecord record;
    std::memcpy(record.matchHere, here.data(), size_t(here[0]) + 1);
    std::memcpy(record.matchRelated, code_.data(), size_t(code_[0]) + 1);
    uint8_t key[kStoreKeyBytes] = {};
    EXPECT_TRUE(DefineRelationship(document, name, record, "", {}, key)) << name;
    return std::vector<uint8_t>(key, key + key[0] + 1);
  }
  FieldKey code_{}, price_{}, label_{};
  std::vector<int16_t> alerts_;
  int defined_ = 0;
};

TEST_F(FieldKindDialogs, ALookupComingBackIsRefusedAndRelationshipsCanBeDefined) {
  std::vector<uint8_t> byPrice = Relate(&doc_, "ByPrice", price_), byLabel = Relate(&doc_, "ByLabel", label_);
  // Label looks Code up by Price.
  FieldEditRecord label = LoadFieldEdit(&doc_, label_.data());
  label.options.definition.optionFlags |= kLookupOption;
  std::memcpy(label.options.lookup.relationKey, byPrice.data(), byPrice.size());
  std::memcpy(label.options.lookup.sourceField, code_.data(), size_t(code_[0]) + 1);
  int16_t stored94 = 0;
  ASSERT_GT(StoreFieldEdit(label, &stored94)[0], 0);
  EXPECT_EQ(stored94, 0);

  // Price looking up by Label would follow itself.
  FieldEditRecord price = LoadFieldEdit(&doc_, price_.data());
  std::memcpy(price.options.lookup.relationKey, byLabel.data(), byLabel.size());
  const LookupSettings before = price.options.lookup;
  HWND dialog = nullptr;
  Script script{
      [&] {
        dialog = FindDialog("Lookup for Field", kSourceList);
        if (dialog == nullptr) return false;
        EXPECT_EQ(ComboRows(dialog, kRelationPopup),
                  (std::vector<std::string>{"ByPrice", "ByLabel", "Define Relationships..."}));
        EXPECT_EQ(ComboChoice(dialog, kRelationPopup), "ByLabel");
        ChooseRowNamed(dialog, kSourceList, "Code");
        Post(dialog, IDOK);
        return true;
      },
      [&] {
        if (alerts_.empty()) return false;
        EXPECT_EQ(alerts_, std::vector<int16_t>{3055});
        EXPECT_TRUE(::IsWindowVisible(dialog));  // the dialog stays
        // The last entry: the relationships defined meanwhile are listed,
        // the choice before it kept.
        ChooseCombo(dialog, kRelationPopup, 2);
        EXPECT_EQ(defined_, 1);
        EXPECT_EQ(ComboRows(dialog, kRelationPopup),
                  (std::vector<std::string>{"ByPrice", "ByLabel", "ByCode", "Define Relationships..."}));
        EXPECT_EQ(ComboChoice(dialog, kRelationPopup), "ByLabel");
        EXPECT_EQ(SelectedRow(dialog, kSourceList) >= 0, true);
        // Through ByCode the lookup closes no loop.
        ChooseCombo(dialog, kRelationPopup, 2);
        EXPECT_EQ(ComboChoice(dialog, kRelationPopup), "ByCode");
        ChooseRowNamed(dialog, kSourceList, "Label");
        Post(dialog, IDOK);
        return true;
      },
  };
  {
    CLookupDlg lookup(price);
    EXPECT_EQ(lookup.DoModal(), IDOK);
  }
  EXPECT_EQ(alerts_.size(), 1u);
  uint8_t byCode[kStoreKeyBytes] = {};
  ASSERT_TRUE(FindRelationByName(&doc_, "ByCode", byCode));
  EXPECT_EQ(std::memcmp(price.options.lookup.relationKey, byCode, size_t(byCode[0]) + 1), 0);
  EXPECT_EQ(ToFieldKey(price.options.lookup.sourceField), label_);
  EXPECT_NE(std::memcmp(before.relationKey, price.options.lookup.relationKey, sizeof before.relationKey), 0);
}

TEST_F(FieldKindDialogs, ANewSummaryFieldWithItsNameSubtotalledByARelatedField) {
  Relate(&doc_, "ByCode", code_);
  SummaryOptionsRecord record;
  record.bytes[0] = kSummaryTotal;
  std::string name = "PRICE";  // another field's name in other letters
  HWND dialog = nullptr;
  Script script{
      [&] {
        dialog = FindDialog("New Summary Field", kNameEdit);
        if (dialog == nullptr) return false;
        EXPECT_EQ(ItemText(dialog, kNameEdit), "PRICE");
        ChooseRowNamed(dialog, 108, "Price");
        Toggle(dialog, kFractionRadio);
        Toggle(dialog, kOptionCheck);
        EXPECT_TRUE(Shown(dialog, kSecondRelation));
        EXPECT_EQ(ComboRows(dialog, kSecondRelation),
                  (std::vector<std::string>{"Current File", "ByCode", "Define Relationships..."}));
        ChooseCombo(dialog, kSecondRelation, 1);
        ChooseRowNamed(dialog, kSecondList, "Label");
        Post(dialog, IDOK);
        return true;
      },
      [&] {
        if (alerts_.empty()) return false;
        EXPECT_EQ(alerts_, std::vector<int16_t>{3054});
        Type(dialog, kNameEdit, "Share of Price");
        Post(dialog, IDOK);
        return true;
      },
  };
  {
    CSummaryOptionsDlg summary(&doc_, record, &name);
    EXPECT_EQ(summary.DoModal(), IDOK);
  }
  EXPECT_EQ(name, "Share of Price");
  EXPECT_EQ(record.bytes[0], kSummaryFraction);
  EXPECT_EQ(record.bytes[1], 1);
  EXPECT_EQ(ToFieldKey(record.bytes.data() + 2), price_);
  uint8_t relation[256] = {}, field[256] = {}, byCode[kStoreKeyBytes] = {};
  uint16_t repetition = 0;
  ASSERT_TRUE(SplitFieldValueKey(record.bytes.data() + 18, relation, field, &repetition));
  ASSERT_TRUE(FindRelationByName(&doc_, "ByCode", byCode));
  EXPECT_EQ(std::memcmp(relation, byCode, size_t(byCode[0]) + 1), 0);
  EXPECT_EQ(ToFieldKey(field), label_);
}

}  // namespace
}  // namespace tabulo::fields_dialog

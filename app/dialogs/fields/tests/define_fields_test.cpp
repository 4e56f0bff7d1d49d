// The Define Fields dialog's rules and model over a real database file:
// the type radios, the button and default-button table, pending edits, the
// count text and view items; creating, renaming, retyping and deleting
// fields through the core with the alerts they raise; and the list model's
// orders (creation, name, type, descending, custom after a move or an
// order-breaking insertion) with the bytes it stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "define_fields_rules.h"
#include "editing_fixture.h"
#include "field_definer.h"
#include "field_list_model.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "store_key.h"
#include "relations/relationships.h"
#include "rules/field_uses.h"
#include "storage_facade.h"
#ifdef _WIN32
#include "xapp.h"
#endif

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;
using tabulo::core::testing::Bytes;

// The alerts raised, and the answer each gets: a code listed in `gAccepted`
// is cleared (OK), any other stays (Cancel, or a stop alert).
std::vector<int16_t> gAlerts;
std::vector<int16_t> gAccepted;
void RecordAlert(FieldDocument*, const uint8_t*, int16_t* code, const uint8_t*) {
  gAlerts.push_back(*code);
  for (int16_t accepted : gAccepted)
    if (accepted == *code) *code = 0;
}

TEST(DefineFieldsRules, TypeRadios) {
  struct Row {
    uint8_t kind, type;
    int radio;
  } rows[] = {{kStandardField, kTextType, 0},        {kStandardField, kContainerType, 4},
              {kStoredCalculation, kDateType, 5},    {kUnstoredCalculation, kNumberType, 5},
              {kSummaryField, kNumberType, 6},       {kGlobalField, kTimeType, 7},
              {kStandardField, 9, -1},               {9, kTextType, -1}};
  for (const Row& row : rows) EXPECT_EQ(TypeRadioValue(row.kind, row.type), row.radio) << int(row.kind);
  uint8_t kind = 0, type = 0;
  KindAndTypeOfRadio(2, kTextType, &kind, &type);
  EXPECT_EQ(kind, kStandardField);
  EXPECT_EQ(type, kDateType);
  KindAndTypeOfRadio(7, kTimeType, &kind, &type);
  EXPECT_EQ(kind, kGlobalField);
  EXPECT_EQ(type, kTimeType);
  KindAndTypeOfRadio(5, 0, &kind, &type);  // no type chosen yet: number
  EXPECT_EQ(kind, kStoredCalculation);
  EXPECT_EQ(type, kNumberType);
}

TEST(DefineFieldsRules, Buttons) {
  auto freeExceptCity = [](const std::string& name) { return NormalizedFieldName(name) != "city"; };
  struct Row {
    int current, rowRadio;
    const char* rowName;
    int radio;
    const char* edited;
    bool options, save, remove, duplicate;
    int defaultButton;
  } rows[] = {
      {kNoRow, 0, "", 0, "Name", false, false, false, false, kCreateButton},
      {kSeveralRows, 0, "", 0, "", false, false, true, true, kCreateButton},
      {0, 0, "Name", 0, "Name", true, false, true, true, kOptionsButton},
      // A calculation row with the radio set to Text: no Duplicate, Save by default.
      {0, 5, "Total", 0, "Total", false, true, true, false, kSaveButton},
      // Only case and blank runs differ: the same name for this field.
      {0, 0, "Due Date", 0, "due   date", false, true, true, true, kSaveButton},
      {0, 0, "Name", 0, "Title", false, true, true, true, kCreateButton},
      {0, 0, "Name", 0, "CITY", false, false, true, true, kCreateButton},
  };
  for (const Row& row : rows) {
    ButtonState state = ComputeButtons(row.current, row.rowRadio, row.rowName, row.radio, row.edited, freeExceptCity);
    EXPECT_EQ(state.options, row.options) << row.edited;
    EXPECT_EQ(state.save, row.save) << row.edited;
    EXPECT_EQ(state.remove, row.remove) << row.edited;
    EXPECT_EQ(state.duplicate, row.duplicate) << row.edited;
    EXPECT_EQ(state.defaultButton, row.defaultButton) << row.edited;
  }
}

TEST(DefineFieldsRules, PendingEditsCountTextAndViewItems) {
  EXPECT_FALSE(EditsPending(kNoRow, false, 0, "Name", 1, "Other"));
  EXPECT_FALSE(EditsPending(0, true, 0, "Name", 1, "Other"));  // Ctrl drops them
  EXPECT_FALSE(EditsPending(0, false, 0, "Name", 0, ""));
  EXPECT_FALSE(EditsPending(0, false, 0, "Name", 0, "Name"));
  EXPECT_TRUE(EditsPending(0, false, 0, "Name", 0, "Names"));
  EXPECT_TRUE(EditsPending(0, false, 0, "Name", 2, "Name"));

  EXPECT_EQ(CountText("0 field(s) in file \"A2.TQ5\"", 12), "12 field(s) in file \"A2.TQ5\"");
  EXPECT_EQ(CountText("File has 100 fields", 7), "File has 7 fields");
  EXPECT_EQ(CountText("no digits here", 3), "no digits here");

  bool ascending = false;
  for (int item = 0; item < 4; ++item) EXPECT_EQ(ColumnViewItem(ViewItemColumn(item, &ascending)), item);
  EXPECT_EQ(ViewItemColumn(1, &ascending), 0);
  EXPECT_FALSE(ascending);
  EXPECT_EQ(ViewItemColumn(3, &ascending), -1);
  EXPECT_TRUE(ascending);
  uint8_t view = 0;
  EXPECT_FALSE(ColumnToView(2, &view));  // the options column sorts nothing
}

class DefineFields : public testing::EditingTest {
 protected:
  // The column texts come from the resource library beside the program
  // (Windows build) or its table (native build).
  static void SetUpTestSuite() {
#ifdef _WIN32
    XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
    ASSERT_NE(XLoadResourceLibrary(), nullptr);
#endif
  }
  void SetUp() override {
    EditingTest::SetUp();
    gAlerts.clear();
    gAccepted.clear();
    ASSERT_TRUE(BeginDefiningFields(&doc_));
  }
  // The use checks load the relationship table, which the document's
  // closing does not free.
  void TearDown() override {
    UnloadRelationTable(&doc_);
    EditingTest::TearDown();
  }
  FieldKey Create(const std::string& name, int radio) {
    FieldKey key{};
    EXPECT_EQ(CreateFieldOfRadio(&doc_, name, radio, kNumberType, RecordAlert, &key), 0) << name;
    return key;
  }
  std::vector<std::string> Names(const CFieldListDataSpec& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.RowCount(); ++row) names.push_back(model.ItemText(row, 0));
    return names;
  }
  std::string StoredBytes(const uint8_t* key) {
    uint8_t bytes[kMaxStoreData] = {};
    uint16_t length = 0;
    if (!StoreGetData(doc_.localSlot, key, bytes, &length)) return "missing";
    return std::string(reinterpret_cast<char*>(bytes), length);
  }
};

TEST_F(DefineFields, CreatesFieldsOfEachRadioWithTheirDefinitions) {
  FieldKey name = Create("Name", 0), qty = Create("Qty", 1), due = Create("Due", 2);
  // Closing the dialog runs the recorded definitions, which must keep them.
  EXPECT_EQ(EndDefiningFields(&doc_), 0);
  FieldDocument fields = FieldDocumentOf(&doc_);
  struct Row {
    FieldKey key;
    uint8_t type;
  } rows[] = {{name, kTextType}, {qty, kNumberType}, {due, kDateType}};
  for (const Row& row : rows) {
    TFieldDefinition definition;
    EXPECT_FALSE(GetFieldDef(&fields, row.key.data(), &definition));  // stored
    EXPECT_EQ(definition.storageKind, kStandardField);
    EXPECT_EQ(definition.dataType, row.type);
    EXPECT_EQ(definition.repetitions, 1);
    // A new field's entry options are the defaults: no stamp, strict type
    // number, serial increment 1, no value list.
    uint8_t stored[kEntryOptionsBytes] = {}, expected[kEntryOptionsBytes] = {0, kNumberType, 0, 1};
    uint16_t length = 0;
    StoreKey path;
    KeyJoin4(path, KeyOfByte(3), KeyOfByte(5), row.key.data(), KeyOfByte(kEntryOptionsKey));
    ASSERT_TRUE(StoreGetData(doc_.localSlot, path, stored, &length));
    EXPECT_EQ(Bytes(stored, stored + length), Bytes(expected, expected + kEntryOptionsBytes));
  }
  EXPECT_EQ(GetFieldCount(&fields), 3);
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(DefineFields, RefusesNamesWithTheirAlerts) {
  Create("Due Date", 2);
  struct Row {
    std::string name;
    int16_t code;
  } rows[] = {{std::string(61, 'a'), kFieldNameLengthAlert},
              {"", kFieldNameLengthAlert},
              {"due   DATE", kFieldNameTakenAlert},
              {"Price::Total", kFieldNameFormAlert}};
  for (const Row& row : rows) {
    gAlerts.clear();
    FieldKey key{};
    EXPECT_EQ(CreateFieldOfRadio(&doc_, row.name, 0, kNumberType, RecordAlert, &key), row.code) << row.name;
    EXPECT_EQ(gAlerts, std::vector<int16_t>{row.code}) << row.name;
  }
  FieldDocument fields = FieldDocumentOf(&doc_);
  EXPECT_EQ(GetFieldCount(&fields), 1);
  Create(std::string(60, 'a'), 0);  // 60 characters are allowed
}

TEST_F(DefineFields, SavesRenamesAndConfirmedTypeChanges) {
  FieldKey name = Create("Name", 0);
  // Text to number asks 3202; Cancel keeps the field as it was.
  SavedEdits saved = SaveFieldEdits(&doc_, name.data(), "Name", 1, kNumberType, RecordAlert);
  EXPECT_EQ(saved.code, kConfirmTextConversion);
  EXPECT_EQ(FieldRadioOf(&doc_, name.data()), 0);
  gAccepted = {kConfirmTextConversion};
  saved = SaveFieldEdits(&doc_, name.data(), "Title", 1, kNumberType, RecordAlert);
  EXPECT_EQ(saved.code, 0);
  EXPECT_TRUE(saved.typeChanged);
  EXPECT_TRUE(saved.renamed);
  EXPECT_EQ(FieldRadioOf(&doc_, name.data()), 1);
  EXPECT_EQ(FieldNameOf(&doc_, name.data()), "Title");
  EXPECT_TRUE(FieldNameIsFree(&doc_, "Name"));
  EXPECT_FALSE(FieldNameIsFree(&doc_, "TITLE"));
  // Its own name in another case is no conflict.
  EXPECT_EQ(SaveFieldEdits(&doc_, name.data(), "TITLE", 1, kNumberType, RecordAlert).code, 0);
  EXPECT_EQ(EndDefiningFields(&doc_), 0);
  // A change to a container asks 3204, to a global 3206, to a summary 3203.
  struct Row {
    int radio;
    int16_t code;
  } rows[] = {{4, kConfirmContainerChange}, {7, kConfirmGlobalChange}, {6, kConfirmComputedKind}};
  ASSERT_TRUE(BeginDefiningFields(&doc_));
  for (const Row& row : rows) {
    uint8_t kind = 0, type = 0;
    KindAndTypeOfRadio(row.radio, kNumberType, &kind, &type);
    gAlerts.clear();
    EXPECT_EQ(CheckFieldTypeChange(&doc_, name.data(), kind, type, RecordAlert), row.code) << row.radio;
  }
}

TEST_F(DefineFields, DeleteRefusedWhileASummaryUsesTheField) {
  FieldKey name = Create("Name", 0), qty = Create("Qty", 1);
  FieldDocument fields = FieldDocumentOf(&doc_);
  Bytes sum = MakeField("Sum", kSummaryField, kNumberType);
  uint8_t options[kSummaryOptionsBytes] = {1};
  std::memcpy(options + 2, qty.data(), size_t(qty[0]) + 1);
  ASSERT_EQ(PutFieldSummaryOptions(&fields, sum.data(), options), 0);
  CFieldListDataSpec model(&doc_);
  ASSERT_EQ(Names(model), (std::vector<std::string>{"Name", "Qty", "Sum"}));
  EXPECT_EQ(model.DeleteRows({1}, RecordAlert), kAlertFieldUsedByField);
  EXPECT_EQ(gAlerts, std::vector<int16_t>{kAlertFieldUsedByField});
  EXPECT_EQ(model.RowCount(), 3);
  // The confirmation refused: nothing goes; accepted: the row goes.
  gAlerts.clear();
  EXPECT_EQ(model.DeleteRows({0}, RecordAlert), kAlertConfirmDelete);
  EXPECT_EQ(model.RowCount(), 3);
  gAccepted = {kAlertConfirmDelete};
  EXPECT_EQ(model.DeleteRows({0}, RecordAlert), 0);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Qty", "Sum"}));
  EXPECT_EQ(GetFieldCount(&fields), 2);
  EXPECT_TRUE(IsFieldNameFree(&fields, reinterpret_cast<const uint8_t*>("\x04Name"), nullptr));
  (void)name;
}

TEST_F(DefineFields, ModelOrdersAndTheBytesItStores) {
  Create("Qty", 1);
  Create("Name", 0);
  Create("Due", 2);
  FieldKey total = Create("Amount", 1);
  CFieldListDataSpec model(&doc_);
  EXPECT_EQ(model.viewBy(), kCreationOrder);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Qty", "Name", "Due", "Amount"}));
  std::vector<int> views;
  model.onViewChanged = [&](int column) { views.push_back(column); };
  ASSERT_TRUE(model.Sort(0, true));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Amount", "Due", "Name", "Qty"}));
  ASSERT_TRUE(model.Sort(1, true));  // text, number, date
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Name", "Qty", "Amount", "Due"}));
  ASSERT_TRUE(model.Sort(1, false));
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Due", "Amount", "Qty", "Name"}));
  EXPECT_FALSE(model.Sort(2, true));
  EXPECT_EQ(views, (std::vector<int>{0, 1}));
  const uint8_t viewKey[] = {4, 1, 3, 1, 6};
  EXPECT_EQ(StoredBytes(viewKey), std::string("\x02\x00", 2));

  // A move in the name view: the custom order, stored key by key.
  ASSERT_TRUE(model.Sort(0, true));
  model.MoveItem(3, 0);
  EXPECT_EQ(model.viewBy(), kCustomOrder);
  EXPECT_EQ(model.sortColumn(), -1);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Qty", "Amount", "Due", "Name"}));
  EXPECT_EQ(StoredBytes(viewKey), std::string("\x03\x01", 2));
  std::vector<FieldKey> stored = ReadCustomFieldOrder(&doc_);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[1], total);
  CFieldListDataSpec reopened(&doc_);
  EXPECT_EQ(Names(reopened), Names(model));

  // Creation order: a row appended at the end keeps the view, one put
  // elsewhere switches to the custom order.
  ASSERT_TRUE(model.Sort(3, true));
  FieldKey price = Create("Price", 1);
  model.InsertRow(model.RowCount(), price.data());
  EXPECT_EQ(model.viewBy(), kCreationOrder);
  FieldKey cost = Create("Cost", 1);
  model.InsertRow(0, cost.data());
  EXPECT_EQ(model.viewBy(), kCustomOrder);
  EXPECT_EQ(model.FindRowByKey(cost.data()), 0);
  // By name, an insertion at its place keeps the view.
  ASSERT_TRUE(model.Sort(0, true));
  FieldKey zone = Create("Zone", 0);
  model.InsertRow(model.RowCount(), zone.data());
  EXPECT_EQ(model.viewBy(), kByName);
}

TEST_F(DefineFields, ColumnTexts) {
  Create("Name", 0);
  Create("Setting", 7);
  FieldDocument fields = FieldDocumentOf(&doc_);
  Bytes sum = MakeField("Sum", kSummaryField, kNumberType);
  CFieldListDataSpec model(&doc_);
  uint8_t options[kSummaryOptionsBytes] = {1};
  std::memcpy(options + 2, model.RowKey(0).data(), size_t(model.RowKey(0)[0]) + 1);
  ASSERT_EQ(PutFieldSummaryOptions(&fields, sum.data(), options), 0);
  EXPECT_EQ(model.ItemText(0, 1), "Text");
  EXPECT_EQ(model.ItemText(0, 2), "");
  EXPECT_EQ(model.ItemText(1, 1), "Global");
  EXPECT_EQ(model.ItemText(1, 2), "Number");
  EXPECT_EQ(model.ItemText(2, 1), "Summary");
  EXPECT_EQ(model.ItemText(2, 2), "= Total of Name");
  EXPECT_EQ(model.ItemText(9, 0), "");
}

}  // namespace
}  // namespace tabulo::fields_dialog

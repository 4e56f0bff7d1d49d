// The content passes over whole converted files: a file of the release
// before last made by the test writer, converted by blocks and opened, then
// its definitions, formulas, layout objects and scripts read back; and the
// passes every converted file gets.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "calc_compiler.h"
#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"
#include "content_passes.h"
#include "accepting_host.h"
#include "convert_file_dialog.h"
#include "earlier_release_files.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "old_file_refs.h"
#include "old_layout_objects.h"
#include "relations/relationships.h"
#include "password_list.h"
#include "records/record_set.h"
#include "sorting/sort_specs.h"
#include "old_settings.h"
#include "spelling_settings.h"
#include "storage_fixture.h"
#include "value_list_definition.h"

namespace tabulo::documents::convert {
namespace {

using engine::testing::Big16;
using engine::testing::Pascal;
using engine::testing::Seg;

std::string StepKey(uint16_t number) {
  core::StoreKey key;
  core::KeyFromNumber(key, number);
  return std::string(reinterpret_cast<const char*>(key + 2), key[1]);
}

class ContentPasses : public core::testing::StorageTest {
 protected:
  // Converts an old file by blocks and opens the result for writing.
  int16_t ConvertAndOpen(const engine::testing::EarlierReleaseContent& content, const std::string& name) {
    std::string bytes = content.SmallBlockFileBytes();
    EXPECT_FALSE(bytes.empty());
    {
      std::ofstream out(folder_.PathOf(name + ".QV"), std::ios::binary);
      out << bytes;
    }
    testing::AcceptingHost host(folder_.Spec(name + ".TQ5"));
    QVFS spec = folder_.Spec(name + ".QV");
    EXPECT_EQ(ConvertOldFileBlocks(host, &spec, kClassSmallBlocks), 0);
    return OpenFile(name + ".TQ5", false);
  }
  ContentContext Context(int16_t slot) {
    ContentContext context;
    context.slot = slot;
    context.language = 3;
    context.names = {"DateToText", "DateAsText", "CurrentDate", "Today", "FindPosition", "Choose", "MakeDate"};
    context.compile = [this](const std::string& text, std::string* code) {
      core::CalcCompileOutcome outcome = core::CompileFormulaText(formulas_, text, nullptr);
      code->assign(outcome.code.begin(), outcome.code.end());
      return outcome.compiled;
    };
    context.advance = [this] { ++visited_; };
    return context;
  }
  std::string Value(int16_t slot, std::vector<std::string> path) {
    std::string key = engine::testing::PathOf(path);
    uint8_t bytes[1024];
    uint16_t length = 0;
    if (!core::StoreGetData(slot, reinterpret_cast<const uint8_t*>(key.data()), bytes, &length)) return "<missing>";
    return std::string(reinterpret_cast<char*>(bytes), length);
  }
  TFieldDefinition Definition(int16_t slot, uint8_t field) {
    core::FieldDocument document{slot, slot, 3, 0, false, false};
    const uint8_t key[] = {2, 1, field};
    TFieldDefinition definition = {};
    core::GetFieldDef(&document, key, &definition);
    return definition;
  }

  // A kind-3 object as the catalog stores it: items under their type keys,
  // the entry record under [1].
  void StoreRef(int16_t slot, uint8_t id, const RefItems& items, uint32_t uses) {
    core::ItemList list;
    core::ItemListClear(&list);
    for (const RefItem& item : items) {
      XHandle data = _XNewHandle(XSize(item.data.size()));
      std::memcpy(*data, item.data.data(), item.data.size());
      ASSERT_TRUE(core::ItemListAdd(&list, core::FourCharCode(item.type.c_str()), data, false));
    }
    core::ItemListComputeSize(&list);
    list.useCount = uses;
    std::string objectKey = engine::testing::PathOf({Seg(32), Seg(5), Seg(id)});
    core::NodeCursor object(slot, reinterpret_cast<const uint8_t*>(objectKey.data()), core::NodeCursor::Missing::kCreate);
    for (int i = 0; i < list.itemCount; ++i) {
      core::StoreKey typeKey;
      core::ItemTypeKey(list.items[i].type, typeKey);
      ASSERT_EQ(core::StoreBigPut(object.slot(), typeKey, static_cast<XHandle>(list.items[i].data), int32_t(list.items[i].size)), 0);
    }
    uint8_t entry[core::kEntryRecordLimit];
    core::ItemListToEntry(&list, entry);
    ASSERT_EQ(core::StorePut(object.slot(), core::KeyOfByte(1), entry), 0);
    core::ItemListDispose(&list);
  }
  RefItems ReadRef(int16_t slot, uint8_t id, core::ItemList* list) {
    RefItems items;
    std::string objectKey = engine::testing::PathOf({Seg(32), Seg(5), Seg(id)});
    core::NodeCursor object(slot, reinterpret_cast<const uint8_t*>(objectKey.data()));
    uint8_t entry[256];
    if (!core::StoreGet(object.slot(), core::KeyOfByte(1), entry) || !core::ItemListFromEntry(entry, entry[0] + 1, list))
      return items;
    for (int i = 0; i < list->itemCount; ++i) {
      core::StoreKey typeKey;
      core::ItemTypeKey(list->items[i].type, typeKey);
      XHandle data = nullptr;
      int32_t length = 0;
      RefItem item;
      item.type.assign(reinterpret_cast<const char*>(&list->items[i].type), 4);
      if (core::StoreBigGet(object.slot(), typeKey, &data, &length) == 0 && data) item.data.assign(*data, size_t(length));
      XDisposeHandle(data);
      items.push_back(item);
    }
    return items;
  }

  // The passes' context with a document standing on the converted file alone.
  ContentContext DocumentContext(int16_t slot) {
    document_.mainSlot = document_.localSlot = document_.cacheSlot = document_.stateSlot = document_.scratchSlot = slot;
    ContentContext context = Context(slot);
    context.document = &document_;
    return context;
  }

  // A script of the release before last whose steps refer to files: in
  // their options (SALES.QV with the zone "Far", Local.tq3 in "Disk:Old"
  // with this copy's zone "Home", an old typed-item list with an empty
  // zone), at the start of step 57's attached data (Mail.QV), and a step 15
  // (91 now) that starts with a text of its own. The old list under
  // [3][31][5] names Parts.QV in "Disk:Data" (folder number 1) by a 'SPEC',
  // a 'PATH' and an item that is dropped. Every value passes `change` first.
  static constexpr const char* kAttachedKey = "\x02\x01\x05";
  void PutReferringScript(engine::testing::EarlierReleaseContent* content,
                          const std::function<std::string(std::string)>& change) {
    using engine::testing::Big32;
    auto put = [&](std::vector<std::string> path, const std::string& value) { content->Put(path, change(value)); };
    auto referring = [](uint8_t code, const std::string& record, const std::string& zone) {
      std::string text = Pascal("Go");
      text.resize(6, '\0');  // the option text in 6 bytes, the record, the zone
      return engine::testing::Version2Step(code, 0x0808, text + record + Pascal(zone));
    };
    std::string spec(260, '\0');
    spec += Big16(3) + Big32(1) + Seg(8) + "Parts.QV" + Seg(0) + Seg(9) + "Disk:Data";
    spec.resize(363, '\0');
    const std::string path = "Disk:Data:Parts.qv";
    std::string header = Seg(0) + Big32(0) + Big32(1) + Big32(0) + Big16(0) + Big16(3);
    header += "SPEC" + Big32(uint32_t(spec.size())) + "PATH" + Big32(uint32_t(path.size())) + "alis" + Big32(2);
    put({Seg(3), Seg(31), Seg(5), Seg(0x90), Seg(1)}, header);
    put({Seg(3), Seg(31), Seg(5), Seg(0x90), Seg(9)}, spec);
    put({Seg(3), Seg(31), Seg(5), Seg(0x90), Seg(7)}, path);
    put({Seg(3), Seg(31), Seg(5), Seg(0x90), Seg(14)}, "not listed in the header");
    const std::string steps[] = {
        referring(6, engine::testing::Version2FileRef("SALES.QV"), "Far"),
        referring(6, engine::testing::Version2FileRef("Local.tq3", "Disk:Old"), "Home"),
        referring(6, engine::testing::Version2ListFileRef(Seg(2) + Seg(1) + Seg(0x90)), ""),
        engine::testing::Version2Step(57, 0x4000, kAttachedKey),
        engine::testing::Version2Step(15, 0),
    };
    for (uint16_t i = 0; i < 5; ++i) put({Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(i)}, steps[i]);
    put({Seg(17), Seg(5), Seg(0x81), Seg(7), Seg(5)}, engine::testing::Version2FileRef("Mail.QV") + "rest of the data");
  }

  core::testing::TestFormulaDocument formulas_;
  core::DocRecord document_;
  int visited_ = 0;
};

TEST_F(ContentPasses, Version2FileDefinitionsFormulasLayoutsAndScripts) {
  ASSERT_TRUE(core::testing::UseCalcResources());
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 2.0");
  auto field = [&](uint8_t id, const std::string& name, uint8_t type, const std::string& options) {
    content.Put({Seg(3), Seg(5), Seg(id), Seg(1)}, name);
    content.Put({Seg(3), Seg(5), Seg(id), Seg(2)}, Seg(type) + std::string(11, '\0'));
    if (!options.empty()) content.Put({Seg(3), Seg(5), Seg(id), Seg(7)}, options);
  };
  field(0x81, "Amount", 1, Big16(0) + Seg(0) + Seg(1) + Big16(0) + Big16(2));  // shown with 5 repetitions below
  field(0x82, "Due", 7, "");
  content.Put({Seg(3), Seg(5), Seg(0x82), Seg(5)}, "MakeDate(1, 2, 2000)");
  field(0x83, "Broken", 5, "");
  content.Put({Seg(3), Seg(5), Seg(0x83), Seg(5)}, "NoSuchFunction(1");
  // A field with a list of values of its own (option flag 0x0800).
  field(0x84, "Colour", 0, Big16(0x0800) + Seg(0) + Seg(0) + Big16(0) + Big16(1));
  const std::string colours = "Red\rGreen\rBlue";
  content.Put({Seg(3), Seg(5), Seg(0x84), Seg(9)}, colours);
  // Two lookups into SALES.QV and one into the file itself (option flag 0x0400).
  auto lookup = [&](uint8_t id, const std::string& file) {
    field(id, "Look " + std::to_string(id), 0, Big16(0x0400) + Seg(0) + Seg(0) + Big16(0) + Big16(1));
    std::string keys = Pascal("\x81") + std::string(4, '\0') + Pascal("\x05") + std::string(4, '\0');
    content.Put({Seg(3), Seg(5), Seg(id), Seg(8)}, Seg(3) + Seg(0) + keys + engine::testing::Version2FileRef(file));
  };
  lookup(0x85, "SALES.QV");
  lookup(0x86, "SALES.QV");
  lookup(0x87, "Old.QV");
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(2)}, std::string(16, '\x11'));
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(4)},
              engine::testing::Version2LayoutObject(0, Seg(0) + Seg(7) + Big16(5), Pascal("\x81")));
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(15)}, "old");
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(10), Seg(1), Seg(2)}, Seg(4) + std::string(8, '\x02'));
  content.Put({Seg(2), Seg(6)}, std::string(24, '\x01'));
  content.Put({Seg(3), Seg(77)}, "kept under the fields");
  const std::string self = Pascal("\x81");
  const std::string steps[] = {engine::testing::Version2Step(1, 0x200, self), engine::testing::Version2Step(33, 0),
                               engine::testing::Version2Step(1, 0x200, self)};
  for (uint16_t i = 0; i < 3; ++i) content.Put({Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(i)}, steps[i]);
  int16_t slot = ConvertAndOpen(content, "Old");
  ContentContext context = DocumentContext(slot);
  core::DocRecord& document = document_;
  context.valueListSuffix = " list";
  context.oldFileName = "Old.QV";
  // Each stage is named as it begins, with the entries visited before it.
  std::vector<std::pair<int, int>> stages;
  context.stage = [&](int stage) { stages.emplace_back(stage, visited_); };
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPreviousButOne), 0);
  EXPECT_EQ(visited_, 7 * 2 + 1 + 1);
  // The bar ends exactly where the walks end.
  EXPECT_EQ(CountVersion2Entries(slot), visited_);
  EXPECT_EQ(stages, (std::vector<std::pair<int, int>>{{kStageFields, 0}, {kStageLayouts, 14}, {kStageScripts, 15},
                                                      {kStageFlush, 16}}));
  // Lookups: each has a relationship of its own, named after the file; the
  // two into SALES.QV share one reference with two uses; the one into the
  // file itself has none.
  const struct {
    uint8_t field;
    const char* relationship;
    bool referenced;
  } kLookups[] = {{0x85, "\x08SALES.QV", true}, {0x86, "\x09SALES.QV2", true}, {0x87, "\x06Old.QV", false}};
  std::string sharedReference;
  for (const auto& c : kLookups) {
    core::StoreKey relationship;
    ASSERT_TRUE(core::CatalogFindByName(&document, core::kCatalogRelationships,
                                        reinterpret_cast<const uint8_t*>(c.relationship), relationship))
        << c.relationship;
    std::string record = Value(slot, {Seg(3), Seg(5), Seg(c.field), Seg(8)});
    ASSERT_EQ(record.size(), 14u);
    EXPECT_EQ(record.substr(0, 2), Seg(13) + Seg(4));  // old options 3 become 4
    EXPECT_EQ(record.substr(2, size_t(relationship[0]) + 1),
              std::string(reinterpret_cast<const char*>(relationship), relationship[0] + 1));
    XHandle data = nullptr;
    int32_t length = 0;
    ASSERT_TRUE(core::CatalogGetObjectData(&document, core::kCatalogRelationships, relationship,
                                           core::FourCharCode("QVRL"), &data, &length));
    ASSERT_EQ(length, core::kRelationRecordBytes);
    core::RelationRecord carried;
    core::RelationRecordFromBytes(reinterpret_cast<const uint8_t*>(*data), &carried);
    XDisposeHandle(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(carried.matchHere), 2), Pascal("\x81"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(carried.matchRelated), 2), Pascal("\x05"));
    std::string reference(reinterpret_cast<char*>(carried.fileReference), carried.fileReference[0] + 1u);
    if (!c.referenced) {
      EXPECT_EQ(reference, Seg(0));
      continue;
    }
    if (sharedReference.empty()) sharedReference = reference;
    EXPECT_EQ(reference, sharedReference);
  }
  ASSERT_FALSE(sharedReference.empty());
  core::ItemList uses;
  ASSERT_TRUE(core::CatalogGetItems(&document, core::kCatalogFileReferences,
                                    reinterpret_cast<const uint8_t*>(sharedReference.data()), &uses));
  EXPECT_EQ(uses.useCount, 2u);
  core::ItemListDispose(&uses);
  XHandle name = nullptr;
  int32_t nameLength = 0;
  ASSERT_TRUE(core::CatalogGetObjectData(&document, core::kCatalogFileReferences,
                                         reinterpret_cast<const uint8_t*>(sharedReference.data()),
                                         core::FourCharCode("NAME"), &name, &nameLength));
  EXPECT_EQ(std::string(*name, size_t(nameLength)), Pascal("SALES.TQ5"));
  XDisposeHandle(name);
  ASSERT_TRUE(core::CatalogGetObjectData(&document, core::kCatalogFileReferences,
                                         reinterpret_cast<const uint8_t*>(sharedReference.data()),
                                         core::FourCharCode("MARI"), &name, &nameLength));
  EXPECT_EQ(std::string(*name, size_t(nameLength)), Pascal("SALES.QV"));
  XDisposeHandle(name);
  // Colour's list became a value list named after it.
  core::StoreKey list;
  ASSERT_TRUE(core::CatalogFindByName(&document, core::kCatalogValueLists,
                                      reinterpret_cast<const uint8_t*>("\x0B" "Colour list"), list));
  // The note served the conversion only; the list is the first of the
  // value lists' position list, made again after the conversion.
  EXPECT_EQ(Value(slot, {Seg(33), Seg(254), Seg(0x84)}), "<missing>");
  core::StoreKey first;
  ASSERT_TRUE(core::CatalogIdAtPosition(&document, core::kCatalogValueLists, 1, first));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), first[0] + 1u),
            std::string(reinterpret_cast<const char*>(list), list[0] + 1u));
  XHandle data = nullptr;
  int32_t length = 0;
  ASSERT_TRUE(core::CatalogGetObjectData(&document, core::kCatalogValueLists, list, core::FourCharCode("LIST"), &data,
                                         &length));
  EXPECT_EQ(std::string(*data, size_t(length)), colours);
  XDisposeHandle(data);
  ASSERT_TRUE(core::CatalogGetObjectData(&document, core::kCatalogValueLists, list, core::FourCharCode("VDEF"), &data,
                                         &length));
  EXPECT_EQ(std::string(*data, size_t(length)), std::string(40, '\0'));
  XDisposeHandle(data);
  EXPECT_EQ(Value(slot, {Seg(3), Seg(5), Seg(0x84), Seg(9)}), "<missing>");
  EXPECT_EQ(Value(slot, {"\xFF\xFE"}), "");
  // Definitions: the type byte and the option record; the layout raised
  // Amount's repetitions from 2 to 5.
  TFieldDefinition amount = Definition(slot, 0x81);
  EXPECT_EQ(amount.dataType, 2);
  EXPECT_EQ(amount.storageKind, 1);
  EXPECT_EQ(amount.repetitions, 5);
  EXPECT_EQ(amount.indexLanguage, 3);
  EXPECT_EQ(Value(slot, {Seg(3), Seg(5), Seg(0x81), Seg(7)}), Seg(0) + Seg(3) + std::string(20, '\0'));
  EXPECT_EQ(Definition(slot, 0x82).dataType, 3);
  EXPECT_EQ(Definition(slot, 0x82).storageKind, 2);
  // Formulas compiled again; one that no longer compiles gets 05 00.
  std::string dueCode = Value(slot, {Seg(3), Seg(5), Seg(0x82), Seg(6)});
  EXPECT_GT(dueCode.size(), 2u);
  EXPECT_EQ(Value(slot, {Seg(3), Seg(5), Seg(0x83), Seg(6)}), std::string("\x05\x00", 2));
  // The layout: one 50-byte object, a date calculation shown 5 times.
  std::string object = Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(4)});
  ASSERT_EQ(object.size(), kNewObjectBytes);
  EXPECT_EQ(object[37], 3);
  EXPECT_EQ(object[36], 2);
  EXPECT_EQ(Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(15)}), "<missing>");
  std::string settings = Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(2)});
  EXPECT_EQ(settings, Seg(15) + std::string("\x11\x11\x00\x11\x11\x11\x11", 7) + Big16(36) + Big16(36) + Big16(36) + Big16(36));
  // Its part: 32 bytes filled with the light grey of the drawing model.
  std::string part = Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(10), Seg(1), Seg(2)});
  EXPECT_EQ(part, Seg(4) + std::string(8, '\x02') + std::string(16, '\0') + std::string("\x01\x00\xC0\xC0\xC0\x00", 6));
  // The document: opened last by this release, its window frame converted.
  EXPECT_EQ(Value(slot, {Seg(2), Seg(8)}), "Pro 5.0");
  EXPECT_EQ(Value(slot, {Seg(2), Seg(6)}),
            std::string("\x01\x01\x01\x00", 4) + std::string(16, '\x01') + std::string("\x03\x01\x01\x01", 4));
  EXPECT_EQ(Value(slot, {Seg(2), Seg(77)}), "kept under the fields");
  EXPECT_EQ(Value(slot, {Seg(3), Seg(77)}), "<missing>");
  // The script performs itself twice: two code-71 steps open it.
  std::vector<int> codes;
  for (uint16_t i = 0; i < 8; ++i) {
    std::string step = Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(i)});
    if (step == "<missing>") break;
    codes.push_back(uint8_t(step[1]));
  }
  EXPECT_EQ(codes, (std::vector<int>{71, 71, 73, 33, 73}));
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

// The references a version 2 script's steps hold: in their options (with a
// zone, this copy's own named "*", an empty one none; one kept as an old
// typed-item list), and at the start of step 57's attached data; and the
// text a step of code 91 starts with. Each becomes a stored file reference of its own.
TEST_F(ContentPasses, Version2StepsReferToStoredFileReferences) {
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 2.0");
  PutReferringScript(&content, [](std::string value) { return value; });
  const std::string attachedKey = kAttachedKey;
  int16_t slot = ConvertAndOpen(content, "Steps");
  ContentContext context = DocumentContext(slot);
  core::DocRecord& document = document_;
  context.ownZone = "Home";
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPreviousButOne), 0);

  auto stepRecord = [&](uint16_t number) { return Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(number)}); };
  auto item = [&](const std::string& reference, const char* type) {
    XHandle data = nullptr;
    int32_t length = 0;
    if (!core::CatalogGetObjectData(&document, core::kCatalogFileReferences,
                                    reinterpret_cast<const uint8_t*>(reference.data()), core::FourCharCode(type),
                                    &data, &length))
      return std::string("<missing>");
    std::string bytes(*data, size_t(length));
    XDisposeHandle(data);
    return bytes;
  };
  // The reference a step keeps at byte 22 (flag 0x08 set).
  auto referenceOf = [&](const std::string& record) {
    EXPECT_GE(record.size(), 23u);
    if (record.size() < 23) return std::string();
    EXPECT_TRUE(uint8_t(record[5]) & 0x08);
    return record.substr(22, size_t(uint8_t(record[22])) + 1);
  };
  const struct {
    uint16_t step;
    const char* type;
    std::string data;
  } kItems[] = {
      {0, "NAME", Pascal("SALES.TQ5")},
      {0, "MARI", Pascal("SALES.QV")},
      {0, "ZONE", Pascal("Far")},
      {0, "WSPC", "<missing>"},
      {1, "NAME", Pascal("Local.tq5")},
      {1, "MARI", Pascal("Local.tq3")},
      {1, "WSPC", std::string("Disk:Old\\") + std::string(1, '\0')},
      {1, "ZONE", Pascal("*")},
      {2, "NAME", Pascal("Parts.TQ5")},
      {2, "MARI", Pascal("Parts.QV")},
      {2, "MSPC", Big16(3) + engine::testing::Big32(1)},
      {2, "WSPC", std::string("Disk:Data") + std::string(1, '\0')},
      {2, "FPTH", "Disk:Data:Parts.tq5"},  // .qv to .tq3, then as every converted file's
      {2, "ZONE", "<missing>"},
      {2, "alis", "<missing>"},
      {3, "NAME", Pascal("Mail.TQ5")},
      {3, "MARI", Pascal("Mail.QV")},
  };
  std::vector<std::string> references;
  for (uint16_t n = 0; n < 4; ++n) {
    references.push_back(referenceOf(stepRecord(n)));
    EXPECT_GT(references.back().size(), 1u) << n;
  }
  for (const auto& c : kItems) EXPECT_EQ(item(references[c.step], c.type), c.data) << c.step << " " << c.type;
  for (size_t a = 0; a < references.size(); ++a)
    for (size_t b = a + 1; b < references.size(); ++b) EXPECT_NE(references[a], references[b]);
  // The option text stays where the step keeps its options.
  EXPECT_EQ(stepRecord(0).substr(6, 3), Pascal("Go"));
  // Attached items are large values.
  auto attached = [&](const std::string& itemKey) {
    std::string path = engine::testing::PathOf({Seg(17), Seg(5), Seg(0x81), Seg(7)});
    core::NodeCursor items(slot, reinterpret_cast<const uint8_t*>(path.data()));
    XHandle data = nullptr;
    int32_t length = 0;
    if (!items.open() || core::StoreBigGet(items.slot(), reinterpret_cast<const uint8_t*>(itemKey.data()), &data,
                                           &length) != 0 || data == nullptr)
      return std::string("<missing>");
    std::string bytes(*data, size_t(length));
    XDisposeHandle(data);
    return bytes;
  };
  // Step 57's data lost its record and stays under its key.
  EXPECT_EQ(stepRecord(3).substr(6, attachedKey.size()), attachedKey);
  EXPECT_EQ(attached(attachedKey), "rest of the data");
  // Step 15 became 91 with a 270-byte text of its own under a new item key.
  std::string started = stepRecord(4);
  ASSERT_GE(started.size(), 7u);
  EXPECT_EQ(uint8_t(started[1]), 91);
  EXPECT_TRUE(uint8_t(started[4]) & 0x40);
  std::string text = attached(started.substr(6, size_t(uint8_t(started[6])) + 1));
  ASSERT_EQ(text.size(), 270u);
  EXPECT_EQ(text.substr(12, 2), Pascal("1"));
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

// The same script with its steps, attached data and old list damaged (bytes
// changed, values cut): the passes read nothing past a value's end (the
// sanitizers watch), keep every step and store only whole references.
TEST_F(ContentPasses, DamagedStepsListsAndAttachedDataStayWithinBounds) {
  std::mt19937 random(2611);
  auto damage = [&random](std::string value) {
    for (int i = int(random() % 4); i > 0 && !value.empty(); --i) value[random() % value.size()] = char(random());
    if (random() % 3 == 0) value.resize(random() % (value.size() + 1));
    return value;
  };
  int made = 0;
  for (int round = 0; round < 16; ++round) {
    engine::testing::EarlierReleaseContent content;
    content.SetVersion("Pro 2.0");
    PutReferringScript(&content, damage);
    int16_t slot = ConvertAndOpen(content, "Damaged" + std::to_string(round));
    ContentContext context = DocumentContext(slot);
    context.ownZone = "Home";
    ASSERT_EQ(ConvertOldFileContent(context, kVersionPreviousButOne), 0);
    int steps = 0;
    while (Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(uint16_t(steps))}) != "<missing>") ++steps;
    EXPECT_GE(steps, 5) << round;
    core::NodeCursor references =
        core::CatalogOpenObjects(&document_, core::kCatalogFileReferences, core::CatalogCopy::kLocal);
    ASSERT_TRUE(references.open());
    core::StoreKey id;
    for (bool more = references.First(id); more; more = references.Next(id)) {
      core::ItemList items;
      EXPECT_TRUE(core::CatalogLoadItems(&document_, core::kCatalogFileReferences, id, &items)) << round;
      EXPECT_GT(items.itemCount, 0) << round;
      core::ItemListDispose(&items);
      ++made;
    }
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
  }
  // Much is left to convert: the passes ran through the damaged records.
  EXPECT_GT(made, 16);
}

// A file of the last release whose relationships sort by a field's values:
// each such entry gets a value list listing that field in the file the
// relationship reaches, named after the relationship.
TEST_F(ContentPasses, SortedRelationshipsOfTheLastReleaseGetValueLists) {
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 3.0");
  QVFS spec = folder_.Spec("Sorted.tq3");
  ASSERT_EQ(content.WritePreviousReleaseFile(&spec), 0);
  int16_t slot = OpenFile("Sorted.tq3", false);
  ContentContext context = DocumentContext(slot);
  core::DocRecord& document = document_;
  ASSERT_TRUE(core::CatalogCheckKinds(&document));
  StoreRef(slot, 0x81, {{"NAME", Pascal("Items.TQ5")}}, 1);  // the relationship's use
  const std::string itemsFile = Seg(2) + Seg(1) + Seg(0x81);
  auto key = [](uint8_t field) { return Seg(2) + Seg(1) + Seg(field); };
  auto entry = [](uint8_t options, const std::string& field, const std::string& relationship) {
    core::SortSpec sort = {};
    sort.options = options;
    std::memcpy(sort.fieldKey, field.data(), field.size());
    std::memcpy(sort.relationshipKey, relationship.data(), relationship.size());
    return std::string(reinterpret_cast<const char*>(&sort), sizeof sort);
  };
  auto relationship = [&](const std::string& name, uint16_t options, const std::string& file,
                          const std::string& sort) {
    core::RelationRecord record;
    record.options = options;
    std::memcpy(record.fileReference, file.data(), file.size());
    uint8_t bytes[core::kRelationRecordBytes];
    core::RelationRecordToBytes(record, bytes);
    core::ItemList list;
    core::ItemListClear(&list);
    XHandle qvrl = nullptr, order = nullptr;
    EXPECT_TRUE(_XPtrToHand(bytes, &qvrl, XSize(sizeof bytes)));
    EXPECT_TRUE(_XPtrToHand(sort.data(), &order, XSize(sort.size())));
    EXPECT_TRUE(core::ItemListAdd(&list, core::FourCharCode("QVRL"), qvrl, false));
    EXPECT_TRUE(core::ItemListAdd(&list, core::FourCharCode("SORT"), order, false));
    const std::string counted = Pascal(name);
    core::StoreKey id;
    EXPECT_TRUE(core::CatalogAddNamedObject(&document, core::kCatalogRelationships,
                                            reinterpret_cast<const uint8_t*>(counted.data()), &list, id));
    core::ItemListDispose(&list);
    return std::string(reinterpret_cast<const char*>(id), id[0] + 1u);
  };
  // A value list already named as the first new one would be.
  core::ItemList taken;
  core::ItemListClear(&taken);
  core::StoreKey takenId;
  ASSERT_TRUE(core::CatalogAddNamedObject(&document, core::kCatalogValueLists,
                                          reinterpret_cast<const uint8_t*>("\x0B" "Lines order"), &taken, takenId));
  const std::string lines = relationship(
      "Lines", 0x04, itemsFile, entry(0x04, key(0x85), "") + entry(0x02, key(0x86), "") + std::string(7, '\x04'));
  const std::string self = relationship("Self", 0x05, "", entry(0x04, key(0x87), key(0x90)));
  const std::string plainSort = entry(0x04, key(0x88), "");
  const std::string plain = relationship("Plain", 0x01, "", plainSort);
  context.valueListSuffix = " order";
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPrevious), 0);

  auto item = [&](const std::string& id, const char* type) {
    XHandle data = nullptr;
    int32_t length = 0;
    if (!core::CatalogGetObjectData(&document, core::kCatalogRelationships, reinterpret_cast<const uint8_t*>(id.data()),
                                    core::FourCharCode(type), &data, &length))
      return std::string("<missing>");
    std::string bytes(*data, size_t(length));
    XDisposeHandle(data);
    return bytes;
  };
  auto listNamed = [&](const char* counted) {
    core::StoreKey id;
    EXPECT_TRUE(core::CatalogFindByName(&document, core::kCatalogValueLists,
                                        reinterpret_cast<const uint8_t*>(counted), id))
        << counted + 1;
    return std::string(reinterpret_cast<const char*>(id), id[0] + 1u);
  };
  auto withList = [](std::string sortEntry, const std::string& list) {
    sortEntry.replace(14, list.size(), list);
    return sortEntry;
  };
  const std::string linesList = listNamed("\x0D" "Lines order 2"), selfList = listNamed("\x0A" "Self order");
  // The entries that sort by values name their lists; the others, the
  // trailing part of an entry and the unsorted relationship stay as they were.
  EXPECT_EQ(item(lines, "SORT"), withList(entry(0x04, key(0x85), ""), linesList) + entry(0x02, key(0x86), "") +
                                     std::string(7, '\x04'));
  EXPECT_EQ(item(self, "SORT"), withList(entry(0x04, key(0x87), key(0x90)), selfList));
  EXPECT_EQ(item(plain, "SORT"), plainSort);
  const struct {
    std::string list;
    std::string relation;
    uint8_t field;
    std::string file;
  } kLists[] = {{linesList, "", 0x85, itemsFile}, {selfList, key(0x90), 0x87, ""}};
  for (const auto& c : kLists) {
    valuelists::ValueListDefinition definition;
    ASSERT_TRUE(valuelists::ReadValueListDefinition(&document, reinterpret_cast<const uint8_t*>(c.list.data()),
                                                    &definition));
    EXPECT_EQ(definition.flags, valuelists::kFieldValues | valuelists::kSortByFirstField);
    core::StoreKey expected;
    const uint8_t* relation = c.relation.empty() ? nullptr : reinterpret_cast<const uint8_t*>(c.relation.data());
    ASSERT_TRUE(core::MakeFieldValueKey(relation,
                                        reinterpret_cast<const uint8_t*>(key(c.field).data()), 1, expected));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(definition.firstKey), definition.firstKey[0] + 1u),
              std::string(reinterpret_cast<char*>(expected), expected[0] + 1u));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(definition.fileRefKey), definition.fileRefKey[0] + 1u),
              c.file.empty() ? Seg(0) : c.file);
    std::string values = "<missing>";
    EXPECT_TRUE(valuelists::ReadValueListText(&document, reinterpret_cast<const uint8_t*>(c.list.data()), &values));
    EXPECT_EQ(values, "");
  }
  // The new list holds one more use of the file it lists.
  core::ItemList uses;
  RefItems items = ReadRef(slot, 0x81, &uses);
  EXPECT_EQ(uses.useCount, 2u);
  core::ItemList relationUses;
  ASSERT_TRUE(core::CatalogGetItems(&document, core::kCatalogRelationships,
                                    reinterpret_cast<const uint8_t*>(lines.data()), &relationUses));
  EXPECT_EQ(relationUses.useCount, 1u);
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

// What a file of the release before last keeps that this release does not
// use goes; the fields' area gets the keys this release expects.
TEST_F(ContentPasses, Version2KeysThisReleaseDoesNotUse) {
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 2.0");
  const std::string zeroSegment("\0\0", 2);
  const std::vector<std::vector<std::string>> kDropped = {
      {Seg(14)}, {Seg(9)}, {Seg(24)}, {Seg(32), Seg(7)}, {Seg(33), Seg(1)}, {Seg(3), Seg(28)},
      {Seg(3), Seg(31), Seg(5), Seg(0x81), Seg(1)}, {zeroSegment}};
  for (const auto& path : kDropped) content.Put(path, "old");
  content.MakeNode({Seg(7)});
  content.Put({Seg(3), Seg(2), Seg(5)}, "count");
  int16_t slot = ConvertAndOpen(content, "Keys");
  ContentContext context = DocumentContext(slot);
  auto exists = [&](const std::vector<std::string>& path) {
    std::string key = engine::testing::PathOf(path);
    return core::StoreKeyExists(slot, reinterpret_cast<const uint8_t*>(key.data()));
  };
  for (const auto& path : kDropped) ASSERT_TRUE(exists(path)) << engine::testing::PathOf(path).size();
  ASSERT_TRUE(exists({Seg(7)}));
  ASSERT_FALSE(exists({Seg(3), Seg(15)}));
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPreviousButOne), 0);
  for (const auto& path : kDropped) EXPECT_FALSE(exists(path)) << engine::testing::PathOf(path).size();
  EXPECT_FALSE(exists({Seg(3), Seg(31)}));
  EXPECT_FALSE(exists({Seg(7)}));  // it held nothing
  EXPECT_TRUE(exists({Seg(3), Seg(2), Seg(8)}));
  EXPECT_EQ(Value(slot, {Seg(3), Seg(15)}), "count");
  // The catalogs this release keeps there are made anew.
  EXPECT_TRUE(exists({Seg(32)}));
  EXPECT_TRUE(exists({Seg(33)}));
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

TEST_F(ContentPasses, EveryConvertedFileWidensOptionsAndStep84Flags) {
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 3.0");
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(1)}, "Name");
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(7)}, std::string(18, '\x07'));
  std::string step84 = Seg(5) + Seg(84) + engine::testing::Big32(0x20000 | 0x80000);
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(0)}, step84);
  // A layout whose settings carry 0x4000 without 0x0200, with a button of step 84.
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(2)}, Seg(15) + Seg(0) + Big16(0x4001) + std::string(12, '\0'));
  std::string button(50, '\0');
  button[16] = 8;
  button.replace(40, 4, engine::testing::Big32(0x20000));
  button.replace(46, 2, Big16(84));
  content.Put({Seg(4), Seg(5), Seg(0x81), Seg(4)}, button);
  // Import sources of the document and of the script in the old form.
  const std::string source = engine::testing::Big32(7) + Big16(9) + Pascal("Sales") + Pascal("") + Pascal("") + Big16(0);
  content.Put({Seg(2), Seg(21)}, source);
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(2), Seg(21)}, source);
  QVFS spec = folder_.Spec("Three.tq3");
  ASSERT_EQ(content.WritePreviousReleaseFile(&spec), 0);
  int16_t slot = OpenFile("Three.tq3", false);
  // Two stored file references: one to a last-release file, one to a file of this release.
  StoreRef(slot, 0x81, {{"FPTH", "Vol:Data.TQ3"}, {"SPAT", "VOL:DATA.TQ3"}, {"NAME", Pascal("Data.TQ3")}}, 2);
  StoreRef(slot, 0x82, {{"NAME", Pascal("Keep.TQ5")}, {"SRPT", "KEEP.TQ5"}}, 1);
  // A password with access to the entire file, and one without.
  passwords::PasswordDocument access;
  access.fileSlot = slot;
  uint8_t entire[8], other[8];
  ASSERT_EQ(passwords::CreatePassword(&access, "boss", 0x0011, entire), 0);
  ASSERT_EQ(passwords::CreatePassword(&access, "clerk", 0x0003, other), 0);
  ContentContext context = Context(slot);
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPrevious), 0);
  passwords::PasswordEntry entry;
  ASSERT_TRUE(passwords::ReadPasswordEntry(slot, entire, &entry));
  EXPECT_EQ(entry.Privileges(), 0x2011);
  EXPECT_TRUE(passwords::VerifyPassword("BOSS", entry));
  ASSERT_TRUE(passwords::ReadPasswordEntry(slot, other, &entry));
  EXPECT_EQ(entry.Privileges(), 0x0003);
  EXPECT_TRUE(passwords::VerifyPasswordList(slot));
  const std::string typed = std::string("ODBC\x00\x01", 6) + engine::testing::Big32(7) + source.substr(6);
  EXPECT_EQ(typed.size(), source.size() + 4);
  EXPECT_EQ(Value(slot, {Seg(2), Seg(21)}), typed);
  EXPECT_EQ(Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(2), Seg(21)}), typed);
  EXPECT_EQ(Value(slot, {Seg(3), Seg(5), Seg(0x81), Seg(7)}), std::string(18, '\x07') + std::string(4, '\0'));
  EXPECT_EQ(Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(0)}),
            Seg(5) + Seg(84) + engine::testing::Big32(0x480));
  EXPECT_EQ(visited_, 0);  // the release before last's passes did not run
  EXPECT_EQ(Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(2)}), Seg(15) + Seg(0) + Big16(0x0001) + std::string(12, '\0'));
  std::string converted = Value(slot, {Seg(4), Seg(5), Seg(0x81), Seg(4)});
  ASSERT_EQ(converted.size(), 50u);
  EXPECT_EQ(converted.substr(40, 4), engine::testing::Big32(0x400));
  core::ItemList changed;
  RefItems items = ReadRef(slot, 0x81, &changed);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].type + items[0].data, "FPTHVol:Data.TQ5");
  EXPECT_EQ(items[1].type + items[1].data, "NAME" + Pascal("Data.TQ5"));
  EXPECT_EQ(items[2].type + items[2].data, "MARI" + Pascal("Data.TQ3"));
  EXPECT_EQ(changed.useCount, 2u);
  core::ItemList kept;
  items = ReadRef(slot, 0x82, &kept);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].type, "SRPT");
  EXPECT_EQ(kept.changeCount, 0);
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

}  // namespace
}  // namespace tabulo::documents::convert

namespace tabulo::documents::convert {
namespace {

// The settings the release before last kept for the document and a script:
// start-up options asking for both opening steps and a script become a
// start-up script the settings record names; the spelling settings keep
// their placement, words and dictionaries (names changed, folders with a
// separator); sort entries take the sort language and, for the order of a
// field's values, the value list made of that field's list; page setups
// become print options with the old job's pages and copies.
TEST_F(ContentPasses, Version2DocumentAndScriptSettings) {
  ASSERT_TRUE(core::testing::UseCalcResources());
  engine::testing::EarlierReleaseContent content;
  content.SetVersion("Pro 2.0");
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(1)}, "Colour");
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(2)}, Seg(0) + std::string(11, '\0'));
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(7)}, Big16(0x0800) + Seg(0) + Seg(0) + Big16(0) + Big16(1));
  content.Put({Seg(3), Seg(5), Seg(0x81), Seg(9)}, "Red\rGreen");
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(1)}, "Report");
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(5), StepKey(0)}, engine::testing::Version2Step(33, 0));
  const std::string script = "\x02\x01\x81";  // the script's key, and the field's
  std::string startup = Seg(0x01 | 0x04 | 0x08) + script + std::string(3, '\0') + std::string(6, '\0');
  content.Put({Seg(2), Seg(24)}, startup);
  std::string head = Big16(10) + Big16(20) + Big16(110) + Big16(220) + Big16(6) + Big16(10);
  content.Put({Seg(2), Seg(11), Seg(1)}, head);
  content.Put({Seg(2), Seg(11), Seg(2)}, engine::testing::Version2FileRef("Main.QV", "Dict:Main"));
  content.Put({Seg(2), Seg(11), Seg(3)}, engine::testing::Version2FileRef("Mine.usp"));
  content.Put({Seg(2), Seg(12)}, "5");
  content.Put({Seg(10), StepKey(1)}, Seg(0x02) + script);
  content.Put({Seg(10), StepKey(2)}, Seg(0x04) + script);
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(10), StepKey(1)}, Seg(0x01) + script);
  std::string print(122, '\0');
  print.replace(2 + 62, 6, Big16(3) + Big16(7) + Big16(2));
  content.Put({Seg(2), Seg(2)}, print);
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(2), Seg(2)}, print);
  // Version 7: import type 2 (text), update, option bits 1, character set
  // 2; export type 3 (dBASE), formatted, character set 9 (none such).
  content.Put({Seg(2), Seg(9)}, std::string("\x07\x02\x02\x01\x02\x03\x01\x09", 8));
  // Field orders: entries under keys 5 and 9 (one of a key too long), and a script's.
  content.Put({Seg(11), Seg(5), Seg(1)}, script);
  content.Put({Seg(11), Seg(7), Seg(1)}, std::string("\x07\x01\x81\x01\x01\x01\x01\x01", 8));
  content.Put({Seg(11), Seg(9), Seg(1)}, std::string("\x02\x01\x82", 3));
  content.Put({Seg(17), Seg(5), Seg(0x81), Seg(11), Seg(3), Seg(1)}, script);
  const int16_t slot = ConvertAndOpen(content, "Settings");
  ContentContext context = DocumentContext(slot);
  context.startupScriptName = "Start-up";
  ASSERT_EQ(ConvertOldFileContent(context, kVersionPreviousButOne), 0);

  // The settings record: 53 bytes after its length, the flags 0x08, the
  // new script first.
  std::string record = Value(slot, {Seg(2), Seg(24)});
  ASSERT_EQ(record.size(), 53u);
  EXPECT_EQ(record.substr(1, 2), Big16(0x08));
  const std::string made(record.data() + 3, size_t(uint8_t(record[3])) + 1);
  ASSERT_NE(made, script);
  EXPECT_EQ(Value(slot, {Seg(17), Seg(5), made.substr(2), Seg(1)}), "Start-up");
  const std::string steps[] = {Value(slot, {Seg(17), Seg(5), made.substr(2), Seg(5), StepKey(0)}),
                               Value(slot, {Seg(17), Seg(5), made.substr(2), Seg(5), StepKey(1)}),
                               Value(slot, {Seg(17), Seg(5), made.substr(2), Seg(5), StepKey(2)})};
  const struct {
    uint8_t code;
    uint32_t flags;
  } expected[] = {{29, 0x480}, {31, 0x400}, {1, 0x210}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(steps[i].size(), 6u) << i;
    EXPECT_EQ(uint8_t(steps[i][1]), expected[i].code) << i;
    EXPECT_EQ(engine::testing::Big32(expected[i].flags), steps[i].substr(2, 4)) << i;
  }
  EXPECT_EQ(steps[2].substr(6, script.size()), script);

  // Spelling: the stored settings read back.
  XHandle stored = nullptr;
  int32_t size = 0;
  const uint8_t spellKey[] = {4, 1, 2, 1, 11};
  ASSERT_EQ(core::StoreBigGet(slot, spellKey, &stored, &size), 0);
  ASSERT_EQ(size, 1570);
  const shell::SpellingSettings spelling = shell::DecodeStoredSpellSettings(reinterpret_cast<uint8_t*>(*stored));
  XDisposeHandle(stored);
  EXPECT_EQ(spelling.dialogPlacement.top, 10);
  EXPECT_EQ(spelling.dialogPlacement.right, 220);
  EXPECT_EQ(spelling.typingCheck, 6);
  EXPECT_EQ(spelling.dialogMode, 10);
  EXPECT_EQ(shell::DictionaryName(spelling.mainDictionary), "Main.TQ5");
  EXPECT_STREQ(spelling.mainDictionary.folder, "Dict:Main\\");
  EXPECT_EQ(shell::DictionaryName(spelling.userDictionary), "Mine.usp");

  // Sort entries: language 5, descending; by the field's values with its list.
  EXPECT_EQ(Value(slot, {Seg(2), Seg(12)}), "<missing>");
  const std::string descending = Value(slot, {Seg(10), StepKey(1)});
  EXPECT_EQ(descending, Seg(5) + Seg(0x12) + script + std::string(3, '\0') + std::string(6, '\0') + Seg(0));
  const std::string byValues = Value(slot, {Seg(10), StepKey(2)});
  ASSERT_GT(byValues.size(), 15u);
  EXPECT_EQ(uint8_t(byValues[1]), 0x14);
  const std::string listKey = byValues.substr(14);
  EXPECT_NE(Value(slot, {Seg(33), Seg(5), listKey.substr(2), Seg(1)}), "<missing>");
  EXPECT_EQ(Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(10), StepKey(1)}),
            Seg(5) + Seg(0x11) + script + std::string(3, '\0') + std::string(6, '\0') + Seg(0));

  // Page setups: the job's pages and copies, the page 0, 0, 720, 540.
  for (auto node : {std::vector<std::string>{Seg(2), Seg(7)}, std::vector<std::string>{Seg(17), Seg(5), Seg(0x81), Seg(2), Seg(2)}}) {
    std::vector<std::string> options = node, setup = node;
    options.push_back(Seg(3));
    setup.push_back(Seg(2));
    const std::string kept = Value(slot, options);
    ASSERT_EQ(kept.size(), 24u);
    EXPECT_EQ(kept.substr(12, 6), Big16(3) + Big16(7) + Big16(2));
    XHandle page = nullptr;
    int32_t pageSize = 0;
    std::string key = engine::testing::PathOf(setup);
    ASSERT_EQ(core::StoreBigGet(slot, reinterpret_cast<const uint8_t*>(key.data()), &page, &pageSize), 0);
    ASSERT_EQ(pageSize, 26 + 156);
    EXPECT_EQ(std::string(*page + 1, 8), Big16(0) + Big16(0) + Big16(720) + Big16(540));
    XDisposeHandle(page);
  }
  EXPECT_EQ(Value(slot, {Seg(2), Seg(2)}), "<missing>");

  // Import and export settings: the types from the old type bytes.
  EXPECT_EQ(Value(slot, {Seg(2), Seg(14)}), std::string("\x07\x02TABS\x01\x02", 8));
  EXPECT_EQ(Value(slot, {Seg(2), Seg(15)}), std::string("\x06\x01" "DBF \x00", 7));
  EXPECT_EQ(Value(slot, {Seg(2), Seg(9)}), "<missing>");

  // Field orders: numbered from 1 in order, each the field included.
  EXPECT_EQ(Value(slot, {Seg(11), StepKey(1)}), "\x01" + script);
  EXPECT_EQ(Value(slot, {Seg(11), StepKey(2)}), std::string("\x01\x02\x01\x82", 4));
  EXPECT_EQ(Value(slot, {Seg(11), StepKey(3)}), "<missing>");
  EXPECT_EQ(Value(slot, {Seg(11), Seg(5), Seg(1)}), "<missing>");
  EXPECT_EQ(Value(slot, {Seg(17), Seg(5), Seg(0x81), Seg(11), StepKey(1)}), "\x01" + script);
}

// Start-up options to steps: 0x01 a step 29 (flags 0x480, or 0x80 with
// 0x02), 0x04 a step 31, a named script a step performing it; the flags
// 0x08 and 0x10 kept. Short records, over-long keys and records of this
// release's size are not read.
TEST(OldSettings, StartupOptionsOfEachKind) {
  const std::string script("\x02\x01\x81\0\0\0", 6), none(6, '\0');
  const struct {
    std::string old;
    bool read;
    uint16_t flags;
    std::vector<std::pair<uint8_t, uint32_t>> steps;
  } cases[] = {
      {Seg(0x01 | 0x08) + none + none, true, 0x08, {{29, 0x480}}},
      {Seg(0x01 | 0x02 | 0x04 | 0x10) + script + none, true, 0x10, {{29, 0x80}, {31, 0x400}, {1, 0x210}}},
      {Seg(0x18) + script + script, true, 0x18, {}},
      {Seg(0x01) + none, false, 0, {}},
      {Seg(0x01) + std::string("\x06\x01\x81\0\0\0", 6) + none, false, 0, {}},
      {std::string(53, '\0'), false, 0, {}},
  };
  for (const auto& c : cases) {
    StartupOptions options;
    ASSERT_EQ(ReadVersion2StartupOptions(c.old, &options), c.read);
    if (!c.read) continue;
    EXPECT_EQ(options.flags, c.flags);
    std::vector<std::pair<uint8_t, uint32_t>> steps;
    for (const ConvertedStep& step : options.steps) steps.emplace_back(step.code, step.flags);
    EXPECT_EQ(steps, c.steps);
    if (!steps.empty() && steps.back().first == 1) EXPECT_EQ(options.steps.back().options, script.substr(0, 3));
  }
}

// Older exchange records lack fields, which read as zero: a version 3
// record keeps only its import type; a record shorter than its version
// says converts to nothing.
TEST(OldSettings, ExchangeRecordsOfEachVersion) {
  const struct {
    std::string old;
    bool converted;
    std::string imported, exported;
  } cases[] = {
      {std::string("\x03\x05\x02\x01\x02\x03\x01\x01", 8), true, std::string("\x07\x00" "DBF \x00\x00", 8),
       std::string("\x06\x00TABS\x00", 7)},
      {std::string("\x05\x0B\x01\x07\x02\x02", 6), true, std::string("\x07\x01" "ALL \x03\x02", 8),
       std::string("\x06\x00SYLK\x00", 7)},
      {std::string("\x07\x01\x01", 3), false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string imported, exported;
    EXPECT_EQ(ConvertVersion2ExchangeSettings(c.old, &imported, &exported), c.converted);
    if (!c.converted) continue;
    EXPECT_EQ(imported, c.imported);
    EXPECT_EQ(exported, c.exported);
  }
}

}  // namespace
}  // namespace tabulo::documents::convert

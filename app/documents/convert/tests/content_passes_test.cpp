// The content passes over whole converted files: a file of the release
// before last made by the test writer, converted by blocks and opened, then
// its definitions, formulas, layout objects and scripts read back; and the
// passes every converted file gets.
#include <gtest/gtest.h>

#include <fstream>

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
#include "storage_fixture.h"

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
      core::StoreBigPut(object.slot(), typeKey, static_cast<XHandle>(list.items[i].data), int32_t(list.items[i].size));
    }
    uint8_t entry[core::kEntryRecordLimit];
    core::ItemListToEntry(&list, entry);
    core::StorePut(object.slot(), core::KeyOfByte(1), entry);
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

  core::testing::TestFormulaDocument formulas_;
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
  ContentContext context = Context(slot);
  core::DocRecord document;
  document.mainSlot = document.localSlot = document.cacheSlot = document.stateSlot = document.scratchSlot = slot;
  context.document = &document;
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
  // Colour's list became a value list named after it, noted for the sort
  // orders under [33][254] by the field's key.
  core::StoreKey list;
  ASSERT_TRUE(core::CatalogFindByName(&document, core::kCatalogValueLists,
                                      reinterpret_cast<const uint8_t*>("\x0B" "Colour list"), list));
  EXPECT_EQ(Value(slot, {Seg(33), Seg(254), Seg(0x84)}), std::string(reinterpret_cast<const char*>(list), list[0] + 1));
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
  core::StoreCloseFile(slot);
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
  ASSERT_TRUE(passwords::CreatePassword(&access, "boss", 0x0011, entire));
  ASSERT_TRUE(passwords::CreatePassword(&access, "clerk", 0x0003, other));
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
  core::StoreCloseFile(slot);
  core::StoreFreeCursor(slot);
}

}  // namespace
}  // namespace tabulo::documents::convert

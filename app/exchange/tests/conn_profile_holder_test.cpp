// The connection profile holder over a document and the spreadsheet
// module: acquiring the type held calls nothing, another type unloads the
// module first (its profile deleted before); a stored profile's bytes are
// the module's form (XLS, version 1, flags 7, first row 2, sheet 2,
// "Sales"); a document without one loads false, one of another type or a
// short one loads true but keeps the defaults; the flags follow the run;
// a step's own profile lies under [17][5], the step key and [2][21].
// Specifying a step's import options over a three-sheet workbook: the
// module's sheet question preselects the step's own stored sheet, else the
// document's, else the first; the file is opened (200) and closed (203)
// with every question allowed, and the sheet chosen is what the step's
// profile then stores; a cancelled question opens nothing to close, and a
// type without a module asks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "../../../engine/tests/engine_test_folder.h"
#include "compound_builder.h"

#include "conn_profile_holder.h"
#include "editing_fixture.h"
#include "key_schema.h"
#include "ledger_module.h"
#include "ledger_profile.h"
#include "storage_facade.h"

namespace tabulo::exchange {
namespace {

using namespace tabulo::core;
using tabulo::core::testing::EditingTest;
using importers::CLedgerConnProfile;

class NoDialogs : public importers::LedgerDialogs {
 public:
  int ChooseSheet(const std::string&, const std::vector<std::string>&, int) override { return -1; }
  int ChooseFirstRow(const std::string&, int) override { return 0; }
};

// What the holder did to the modules: loads, calls and unloads in order.
struct ModuleLog {
  std::vector<std::string> events;
};

// The module's questions answered from a table, each noted with what it
// offered first.
class AnsweringDialogs : public importers::LedgerDialogs {
 public:
  int ChooseSheet(const std::string& fileName, const std::vector<std::string>&, int preselected) override {
    asked.push_back("sheet " + fileName + " " + std::to_string(preselected));
    return sheetAnswer;
  }
  int ChooseFirstRow(const std::string& sheetName, int) override {
    asked.push_back("first row " + sheetName);
    return 2;
  }
  int sheetAnswer = 0;
  std::vector<std::string> asked;
};

class LoggedLedger : public FilterModule {
 public:
  explicit LoggedLedger(ModuleLog* log, importers::LedgerDialogs* dialogs = nullptr)
      : log_(log), module_(dialogs != nullptr ? *dialogs : dialogs_, importers::WorkbookLocale{}) {
    log_->events.push_back("load");
  }
  ~LoggedLedger() override { log_->events.push_back("unload"); }
  void Call(importers::TransCallRecord* record) override {
    log_->events.push_back("call " + std::to_string(record->selector));
    module_.Call(record);
  }

 private:
  ModuleLog* log_;
  NoDialogs dialogs_;
  importers::LedgerModule module_;
};

const FileTypeCode kXls = MakeFileTypeCode("XLS ");

class ConnProfileHolderTest : public EditingTest {
 protected:
  FilterModuleLoader Loader() {
    return [this](FileTypeCode type) -> std::unique_ptr<FilterModule> {
      if (type != kXls) return nullptr;
      return std::make_unique<LoggedLedger>(&log_);
    };
  }
  std::string Stored(const uint8_t* key) {
    uint8_t bytes[kMaxStoreData] = {};
    uint16_t length = 0;
    if (!StoreGetData(doc_.localSlot, key, bytes, &length)) return "(none)";
    return std::string(reinterpret_cast<char*>(bytes), length);
  }
  void Put(const uint8_t* key, const std::string& bytes) {
    ASSERT_EQ(StorePutData(doc_.localSlot, key, bytes.data(), int32_t(bytes.size())), 0);
  }
  static void DocumentKey(uint8_t* key) { KeyJoin2(key, KeyOfByte(2), KeyOfByte(21)); }
  ModuleLog log_;
};

TEST_F(ConnProfileHolderTest, AcquireKeepsTheTypeHeldAndReleasesInOrder) {
  ConnProfileHolder holder(Loader());
  ASSERT_TRUE(holder.Acquire(kXls));
  EXPECT_EQ(log_.events, (std::vector<std::string>{"load", "call 100"}));
  ASSERT_TRUE(holder.Acquire(kXls));
  EXPECT_EQ(log_.events.size(), 2u) << "the type held was made again";
  // No module for the type: the held profile and its module go, nothing is held.
  EXPECT_FALSE(holder.Acquire(MakeFileTypeCode("ODBC")));
  EXPECT_EQ(log_.events.back(), "unload");
  EXPECT_EQ(holder.profile(), nullptr);
  EXPECT_EQ(holder.module(), nullptr);
  EXPECT_FALSE(holder.LoadFromDocument(&doc_, {}));
  EXPECT_EQ(holder.SaveToDocument(&doc_), -1);
}

TEST_F(ConnProfileHolderTest, StoredBytesAndLoads) {
  ConnProfileHolder holder(Loader());
  ASSERT_TRUE(holder.Acquire(kXls));
  auto* ledger = static_cast<CLedgerConnProfile*>(holder.profile());
  // Nothing stored: false, the flags set all the same.
  ledger->SetFlag(7, 0);
  EXPECT_FALSE(holder.LoadFromDocument(&doc_, {}));
  EXPECT_EQ(ledger->GetFlag(1) + ledger->GetFlag(2) + ledger->GetFlag(4), 3);
  ledger->firstRowChoice = 2;
  ledger->sheetIndex = 2;
  ledger->sheetName = "Sales";
  ASSERT_EQ(holder.SaveToDocument(&doc_), 0);
  StoreKey key;
  DocumentKey(key);
  EXPECT_EQ(Stored(key), std::string("XLS \x00\x01\x00\x00\x00\x07\x02\x02\x00\x05Sales", 19));

  struct Case {
    const char* what;
    std::string bytes;
    uint8_t choice;
    int16_t sheet;
    const char* name;
  } cases[] = {
      {"its own form", std::string("XLS \x00\x01\x00\x00\x00\x03\x01\x01\x00\x03One", 17), 1, 1, "One"},
      {"another type", std::string("ODBC\x00\x01\x00\x00\x00\x07\x02\x02\x00\x05Sales", 19), 0, 0, ""},
      {"shorter than it says", std::string("XLS \x00\x01\x00\x00\x00\x07\x02\x02\x00\x09Sal", 17), 0, 0, ""},
      {"cut in the base", std::string("XLS \x00", 5), 0, 0, ""},
  };
  for (const Case& c : cases) {
    Put(key, c.bytes);
    ledger->firstRowChoice = 2, ledger->sheetIndex = 5, ledger->sheetName = "kept";
    EXPECT_TRUE(holder.LoadFromDocument(&doc_, {})) << c.what;
    EXPECT_EQ(ledger->firstRowChoice, c.choice) << c.what;
    EXPECT_EQ(ledger->sheetIndex, c.sheet) << c.what;
    EXPECT_EQ(ledger->sheetName, c.name) << c.what;
  }
}

TEST_F(ConnProfileHolderTest, FlagsFollowTheRun) {
  ConnProfileHolder holder(Loader());
  ASSERT_TRUE(holder.Acquire(kXls));
  struct Case {
    ProfileRunFacts facts;
    int mayAsk, bit2, reportMissing;
  } cases[] = {
      {{false, true, true}, 1, 1, 1},   // no script: all three
      {{true, false, false}, 1, 0, 1},  // a step with its dialog, errors not captured
      {{true, true, false}, 0, 0, 1},
      {{true, false, true}, 1, 0, 0},
      {{true, true, true}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    (void)holder.LoadFromDocument(&doc_, c.facts);
    EXPECT_EQ(holder.profile()->GetFlag(1), c.mayAsk);
    EXPECT_EQ(holder.profile()->GetFlag(2), c.bit2);
    EXPECT_EQ(holder.profile()->GetFlag(4), c.reportMissing);
  }
}

TEST_F(ConnProfileHolderTest, StepProfileUnderItsStepKey) {
  ConnProfileHolder holder(Loader());
  ASSERT_TRUE(holder.Acquire(kXls));
  EXPECT_FALSE(holder.FindStepProfile(&doc_)) << "no step key yet";
  EXPECT_NE(holder.SaveStepProfile(&doc_), 0) << "stored without a step key";
  // A script id as the scripts make them: one segment holding a number.
  StoreKey step;
  KeyFromNumber(step, 7);
  holder.SetStepKey(std::string(reinterpret_cast<char*>(step), step[0] + 1));
  EXPECT_FALSE(holder.FindStepProfile(&doc_));
  EXPECT_FALSE(holder.LoadStepProfile(&doc_, {}));
  static_cast<CLedgerConnProfile*>(holder.profile())->sheetName = "Step";
  ASSERT_EQ(holder.SaveStepProfile(&doc_), 0);
  EXPECT_TRUE(holder.FindStepProfile(&doc_));
  StoreKey key;
  KeyJoin5(key, KeyOfByte(17), KeyOfByte(5), step, KeyOfByte(2), KeyOfByte(21));
  EXPECT_EQ(Stored(key).substr(14), "Step");
  StoreKey documentKey;
  DocumentKey(documentKey);
  EXPECT_EQ(Stored(documentKey), "(none)") << "the step's profile went to the document's";
  // A step key whose length byte lies names no step.
  holder.SetStepKey(std::string("\x09\x00", 2));
  EXPECT_FALSE(holder.FindStepProfile(&doc_));
}

// A workbook of three sheets (One, Two, Sales), each one cell.
std::string ThreeSheets() {
  using namespace importers::testing;
  const std::string globals = Rec(0x00E0, U16(0) + U16(0) + std::string(16, '\0'));
  const std::string sheet = Biff8Dimensions(0, 1, 1) + Rec(0x0203, At(0, 0) + F64(1));
  return CompoundFileBytes("Workbook", Biff8Workbook(globals, {{"One", sheet}, {"Two", sheet}, {"Sales", sheet}}));
}

TEST_F(ConnProfileHolderTest, SpecifyImportOptionsAsksTheModuleOverTheFile) {
  engine::testing::ScratchFolder folder;
  std::ofstream(folder.PathOf("Book.xls"), std::ios::binary) << ThreeSheets();
  StoreKey step;
  KeyFromNumber(step, 3);
  const std::string stepKey(reinterpret_cast<char*>(step), step[0] + 1);
  struct Case {
    const char* what;
    const char* documentSheet;  // null: none stored
    const char* stepSheet;
    int answer;
    const char* preselected;
    bool closed;
    const char* stored;  // the sheet the step's profile names afterwards
  } cases[] = {
      {"the step's own profile first", "Two", "Sales", 0, "2", true, "One"},
      {"else the document's", "Two", nullptr, 2, "1", true, "Sales"},
      {"else the module's first", nullptr, nullptr, 1, "0", true, "Two"},
      {"a cancelled question", "Two", "One", -1, "0", false, "One"},
  };
  for (const Case& c : cases) {
    AnsweringDialogs dialogs;
    dialogs.sheetAnswer = c.answer;
    ModuleLog log;
    ConnProfileHolder holder([&](FileTypeCode type) -> std::unique_ptr<FilterModule> {
      return type == kXls ? std::make_unique<LoggedLedger>(&log, &dialogs) : nullptr;
    });
    holder.SetStepKey(stepKey);
    StoreKey key;
    DocumentKey(key);
    ASSERT_EQ(IgnoreMissing(StoreDelete(doc_.localSlot, key)), 0);
    KeyJoin5(key, KeyOfByte(17), KeyOfByte(5), step, KeyOfByte(2), KeyOfByte(21));
    ASSERT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, key)), 0);
    ASSERT_TRUE(holder.Acquire(kXls));
    auto* ledger = static_cast<CLedgerConnProfile*>(holder.profile());
    const auto choose = [&](const std::string& sheet) {
      ledger->sheetName = sheet;
      ledger->sheetIndex = int16_t(sheet == "One" ? 0 : sheet == "Two" ? 1 : 2);
    };
    if (c.documentSheet) {
      choose(c.documentSheet);
      ASSERT_EQ(holder.SaveToDocument(&doc_), 0);
    }
    if (c.stepSheet) {
      choose(c.stepSheet);
      ASSERT_EQ(holder.SaveStepProfile(&doc_), 0);
    }
    holder.Release();
    log.events.clear();

    QVFS spec = folder.Spec("Book.xls");
    EXPECT_TRUE(holder.SpecifyImportOptions(&doc_, &spec, kXls)) << c.what;
    ASSERT_FALSE(dialogs.asked.empty()) << c.what;
    EXPECT_EQ(dialogs.asked[0], std::string("sheet Book.xls ") + c.preselected) << c.what;
    const bool opened = std::find(log.events.begin(), log.events.end(), "call 200") != log.events.end();
    const bool closed = std::find(log.events.begin(), log.events.end(), "call 203") != log.events.end();
    EXPECT_TRUE(opened) << c.what;
    EXPECT_EQ(closed, c.closed) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name), spec.nameLength), "Book.xls") << c.what;
    ASSERT_EQ(holder.SaveStepProfile(&doc_), 0);
    const std::string stored = Stored(key);
    EXPECT_EQ(stored.substr(stored.size() - std::strlen(c.stored)), c.stored) << c.what;
  }
  // A type no module reads: nothing held, nothing asked.
  ConnProfileHolder none(Loader());
  QVFS spec = folder.Spec("Book.xls");
  EXPECT_FALSE(none.SpecifyImportOptions(&doc_, &spec, MakeFileTypeCode("ODBC")));
  EXPECT_TRUE(log_.events.empty());
}

}  // namespace
}  // namespace tabulo::exchange

// The four import actions over a model target (records as maps of field
// values, a found set, records another user holds): add into a non-empty
// found set leaves exactly the new records in source order, with empty
// records for skipped source records; replace with more and fewer source
// records (3902, 3903 naming the count); update and update-and-add, an
// empty match value adding nothing, "*", "..." and "<5" matching only
// themselves; a held record counted in 2002; no privilege 714; the
// repetitions of a source whose columns repeat split into records when the
// options dialog chooses it.
#include <gtest/gtest.h>

#include <map>

#include <cstring>

#include "import_options.h"
#include "import_run.h"
#include "import_type_setting.h"

namespace tabulo::exchange {
namespace {

class ModelTarget : public ImportTarget {
 public:
  std::map<std::string, std::map<std::string, std::string>> records;  // id -> "key/rep" -> value
  std::vector<ImportRecordId> found;
  std::vector<ImportRecordId> held;
  bool mayCreate = true, mayEdit = true;
  bool codeHasEntryOptions = false;
  int entryOptionsApplied = -1;  // -1 never told
  int nextId = 1;
  ImportRecordId current;

  bool MayCreateRecords() override { return mayCreate; }
  bool MayEditRecords() override { return mayEdit; }
  ImportFieldFacts FieldFacts(const std::string& key) override {
    ImportFieldFacts facts;
    facts.exists = key == "name" || key == "code" || key == "tags";
    facts.repetitions = key == "tags" ? 2 : 1;
    facts.entryOptions = key == "code" && codeHasEntryOptions;
    return facts;
  }
  std::vector<ImportRecordId> FoundSet() override { return found; }
  int16_t NewRecord(ImportRecordId* id) override {
    *id = current = "r" + std::to_string(nextId++);
    records[current];
    return 0;
  }
  int16_t EditRecord(const ImportRecordId& id) override {
    if (std::find(held.begin(), held.end(), id) != held.end()) return 301;
    current = id;
    return 0;
  }
  int16_t PutValue(const std::string& key, int16_t repetition, const std::string& text) override {
    if (repetition <= FieldFacts(key).repetitions) records[current][key + "/" + std::to_string(repetition)] = text;
    return 0;
  }
  int16_t StoreRecord() override { return 0; }
  bool HoldsValue(const ImportRecordId& id, const std::string& key, int16_t repetition,
                  const std::string& text) override {
    return records[id][key + "/" + std::to_string(repetition)] == text;
  }
  int16_t ShowFoundSet(const std::vector<ImportRecordId>& ids) override {
    found = ids;
    return 0;
  }
  void ApplyEntryOptions(bool on) override { entryOptionsApplied = on ? 1 : 0; }
  std::vector<std::string> progress;  // "message maximum", "done N", "end"
  uint32_t abortAfter = 0;            // 0: never
  void BeginProgress(int16_t message, const std::string& name, int32_t maximum) override {
    progress.push_back(std::to_string(message) + " " + name + " " + std::to_string(maximum));
  }
  bool UserAborted(uint32_t done) override {
    progress.push_back("done " + std::to_string(done));
    return abortAfter != 0 && done >= abortAfter;
  }
  void EndProgress() override { progress.push_back("end"); }
  std::string Value(const std::string& id, const std::string& key) { return records[id][key + "/1"]; }
};

class RecordedAlerts : public ImportAlerts {
 public:
  std::vector<std::string> shown;
  void Alert(int16_t code, const std::string& parameter) override {
    shown.push_back(std::to_string(code) + " " + parameter);
  }
  void AlertWithNumber(int16_t code, const std::string& parameter, int32_t number) override {
    shown.push_back(std::to_string(code) + " " + parameter + " " + std::to_string(number));
  }
  bool Ask(int16_t code) override {
    shown.push_back("ask " + std::to_string(code));
    return true;
  }
  // The options dialog's answer: cancelled, or OK with these bits.
  bool optionsCancelled = false;
  uint8_t optionsChosen = 0;
  bool RunImportOptionsDialog(bool repetitionChoice, bool entryOptionsPresent, uint8_t* options) override {
    shown.push_back("options " + std::to_string(repetitionChoice) + std::to_string(entryOptionsPresent) + " " +
                    std::to_string(*options));
    if (optionsCancelled) return false;
    *options = optionsChosen;
    return true;
  }
};

struct Imported {
  ImportOutcome outcome;
  std::vector<std::string> alerts;
};

// `samplesRead`: the source read through first, as the mapping dialog's
// samples read it.
Imported Import(ModelTarget& target, const std::string& csv, const std::vector<ImportOrderEntry>& order,
                ImportAction action, FileTypeCode type = kComsType, bool samplesRead = false) {
  auto reader = CreateImportReader(type, ImportReaderSettings{});
  reader->Open(std::make_unique<MemoryByteSource>(csv));
  HostTransferRecord sample;
  reader->SkipToFirstRecord();
  while (samplesRead && reader->NextValue(&sample)) continue;
  RecordedAlerts alerts;
  ImportRun run(target, *reader, alerts, "src.csv", type, true);
  Imported result;
  result.outcome = run.Run(order, action);
  result.alerts = alerts.shown;
  return result;
}

const std::vector<ImportOrderEntry> kNameCode = {{kImported, "name"}, {kImported, "code"}};
const std::vector<ImportOrderEntry> kMatchCode = {{kImported, "name"}, {kMatchField, "code"}};

ModelTarget ThreeRecords() {
  ModelTarget target;
  for (const char* row : {"Ann,1", "Bob,*", "Cy,<5"}) {
    ImportRecordId id;
    (void)target.NewRecord(&id);
    const std::string text = row;
    target.records[id]["name/1"] = text.substr(0, text.find(','));
    target.records[id]["code/1"] = text.substr(text.find(',') + 1);
    target.found.push_back(id);
  }
  return target;
}

TEST(ImportRun, AddShowsExactlyTheNewRecordsInOrder) {
  ModelTarget target = ThreeRecords();
  const Imported result = Import(target, "Dee,7\r\nEve,8\r\n", kNameCode, kImportAdd);
  ASSERT_EQ(target.found, (std::vector<ImportRecordId>{"r4", "r5"}));
  EXPECT_EQ(target.Value("r4", "name"), "Dee");
  EXPECT_EQ(target.Value("r5", "code"), "8");
  EXPECT_TRUE(result.alerts.empty());
  EXPECT_EQ(result.outcome.added, 2u);
}

TEST(ImportRun, ReplaceTellsMoreAndFewerSourceRecords) {
  struct Case {
    std::string csv;
    std::vector<std::string> alerts;
    std::string lastName;
  } cases[] = {
      {"A,1\r\nB,2\r\nC,3\r\nD,4\r\n", {"3902 src.csv 0"}, "C"},
      {"A,1\r\nB,2\r\n", {"3903 src.csv 2"}, "Cy"},
      {"A,1\r\nB,2\r\nC,3\r\n", {}, "C"},
  };
  for (const Case& c : cases) {
    ModelTarget target = ThreeRecords();
    const Imported result = Import(target, c.csv, kNameCode, kImportReplace);
    EXPECT_EQ(result.alerts, c.alerts) << c.csv;
    EXPECT_EQ(target.Value("r1", "name"), "A");
    EXPECT_EQ(target.Value("r3", "name"), c.lastName) << c.csv;
    EXPECT_EQ(target.records.size(), 3u);
  }
}

TEST(ImportRun, UpdateMatchesValuesNeverFindOperators) {
  struct Case {
    ImportAction action;
    std::string csv;
    std::vector<std::string> names;  // r1.. after the pass
    std::vector<ImportRecordId> found;
  } cases[] = {
      {kImportUpdate, "X,1\r\n", {"X", "Bob", "Cy"}, {"r1"}},
      {kImportUpdate, "X,*\r\n", {"Ann", "X", "Cy"}, {"r2"}},
      {kImportUpdate, "X,<5\r\nY,...\r\n", {"Ann", "Bob", "X"}, {"r3"}},
      {kImportUpdate, "X,\r\n", {"Ann", "Bob", "Cy"}, {}},
      {kImportUpdateAndAdd, "X,\r\n", {"Ann", "Bob", "Cy"}, {}},
      {kImportUpdateAndAdd, "X,1\r\nNew,9\r\n", {"X", "Bob", "Cy", "New"}, {"r1", "r4"}},
  };
  for (const Case& c : cases) {
    ModelTarget target = ThreeRecords();
    Import(target, c.csv, kMatchCode, c.action);
    std::vector<std::string> names;
    for (auto& record : target.records) names.push_back(record.second["name/1"]);
    EXPECT_EQ(names, c.names) << c.csv;
    EXPECT_EQ(target.found, c.found) << c.csv;
  }
}

TEST(ImportRun, HeldRecordsAndPrivileges) {
  ModelTarget target = ThreeRecords();
  target.held = {"r2"};
  Imported result = Import(target, "A,1\r\nB,2\r\nC,3\r\n", kNameCode, kImportReplace);
  EXPECT_EQ(result.alerts, (std::vector<std::string>{"2002 src.csv 1"}));
  EXPECT_EQ(target.Value("r2", "name"), "Bob");
  EXPECT_EQ(target.Value("r3", "name"), "C");

  ModelTarget locked = ThreeRecords();
  locked.mayCreate = false;
  result = Import(locked, "A,1\r\n", kNameCode, kImportAdd);
  EXPECT_EQ(result.alerts, (std::vector<std::string>{"714 src.csv"}));
  EXPECT_EQ(locked.records.size(), 3u);
}

TEST(ImportRun, RepetitionsBeyondTheFieldJoinItsLast) {
  // Nothing of a source value is dropped: what lies beyond a field's
  // repetitions joins its last one after the separator, each joined value
  // counted; the update pass reads them the same way.
  const std::string gs(1, char(29));
  struct Case {
    std::string source;
    std::vector<ImportOrderEntry> order;
    ImportAction action;
    std::map<std::string, std::string> values;  // "key/rep" -> value in the new record
    uint32_t joined;
  } cases[] = {
      {"a" + gs + "b" + gs + "c\r\n", {{kImported, "tags"}}, kImportAdd, {{"tags/1", "a"}, {"tags/2", "b" + gs + "c"}}, 1},
      {"Ann,p" + gs + "q" + gs + "\r\n", kNameCode, kImportAdd, {{"name/1", "Ann"}, {"code/1", "p" + gs + "q" + gs}}, 2},
      {"Dee,7" + gs + "8\r\n", kMatchCode, kImportUpdateAndAdd, {{"name/1", "Dee"}, {"code/1", "7" + gs + "8"}}, 1},
  };
  for (const Case& c : cases) {
    ModelTarget target;
    const Imported result = Import(target, c.source, c.order, c.action);
    EXPECT_EQ(target.records["r1"], c.values) << c.source;
    EXPECT_EQ(result.outcome.valuesJoined, c.joined) << c.source;
  }
}

TEST(ImportRun, APassCountsOnlyItsOwnValues) {
  // A value over 64,000 bytes, and Windows letters the stored set lacks
  // (S caron, one half: they arrive as the characters they are paired
  // with), counted once each whether or not the source was read before the
  // pass; a letter past the cut is dropped, not counted as replaced.
  const std::string source = "\x8a" + std::string(70000, 'v') + "\x8a,\xbd\r\nx,\xbd\x8a\r\n";
  for (bool samplesRead : {false, true}) {
    ModelTarget target;
    const Imported result = Import(target, source, kNameCode, kImportAdd, kComsType, samplesRead);
    EXPECT_EQ(result.outcome.records, 2u) << samplesRead;
    EXPECT_EQ(result.outcome.valuesCut, 1u) << samplesRead;
    EXPECT_EQ(result.outcome.charactersReplaced, 4u) << samplesRead;
  }
}

TEST(ImportRun, LineFeedsInsideValuesOfAFileOfReturns) {
  // Lines end with a return and a line feed: a lone line feed is a line
  // break of its value (stored as a return), in tab-separated and
  // comma-separated text alike; a file of line feeds ends its lines with them.
  struct Case {
    FileTypeCode type;
    std::string source;
    std::vector<std::string> names;
  } cases[] = {
      {kTabsType, "Ann\t1\r\nthree\nfour\t2\r\nCy\t3\r\n", {"Ann", "three\rfour", "Cy"}},
      {kComsType, "\"Ann\",1\r\n\"three\nfour\",2\r\nCy,3\r\n", {"Ann", "three\rfour", "Cy"}},
      {kTabsType, "Ann\t1\rthree\nfour\t2\r", {"Ann", "three\rfour"}},
      {kTabsType, "Ann\t1\nBob\t2\n", {"Ann", "Bob"}},
  };
  for (const Case& c : cases) {
    ModelTarget target;
    const Imported result = Import(target, c.source, kNameCode, kImportAdd, c.type);
    ASSERT_EQ(result.outcome.added, c.names.size()) << c.source;
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(target.Value("r" + std::to_string(i + 1), "name"), c.names[i]) << c.source;
  }
}

}  // namespace
}  // namespace tabulo::exchange

namespace tabulo::exchange {
namespace {

// The stored import setting: packed and read back, and the defaults for
// missing, short or foreign bytes (an action or character set out of range
// falls back alone).
TEST(ImportTypeSetting, PackedAndDefaults) {
  ImportTypeSetting setting;
  setting.action = kImportUpdateAndAdd;
  setting.code = kDifType;
  setting.options = 2;
  setting.characterSet = kImportWhole;
  uint8_t bytes[kImportTypeSettingSize];
  PackImportTypeSetting(setting, bytes);
  const uint8_t expected[] = {7, 3, 'D', 'I', 'F', ' ', 2, 3};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
  const ImportTypeSetting back = UnpackImportTypeSetting(bytes, sizeof bytes);
  EXPECT_EQ(back.action, setting.action);
  EXPECT_EQ(back.code, setting.code);
  EXPECT_EQ(back.options, setting.options);
  EXPECT_EQ(back.characterSet, setting.characterSet);

  EXPECT_EQ(UnpackImportTypeSetting(nullptr, 0).code, kAnyFileType);
  EXPECT_EQ(UnpackImportTypeSetting(bytes, 5).action, kImportAdd);
  const uint8_t odd[] = {7, 9, 'T', 'A', 'B', 'S', 0, 8};
  const ImportTypeSetting read = UnpackImportTypeSetting(odd, sizeof odd);
  EXPECT_EQ(read.action, kImportAdd);
  EXPECT_EQ(read.code, kTabsType);
  EXPECT_EQ(read.characterSet, kImportWindows);
}

}  // namespace
}  // namespace tabulo::exchange

namespace tabulo::exchange {
namespace {

// The options dialog: asked (without the repetition choice) only when a
// mapped field has entry options and dialogs may be shown; its cancel
// imports nothing; its bit 1 turns the target's entry options on, and
// without it they are off.
TEST(ImportRun, OptionsDialogBeforeAPassIntoFieldsWithEntryOptions) {
  const struct {
    bool entryOptions, withoutDialogs, cancel;
    uint8_t stored, chosen;
    const char* asked;  // the dialog's call, "" when not shown
    int applied;        // what the target was told
    size_t added;
  } cases[] = {
      {false, false, false, 2, 0, "", 1, 2},
      {true, false, false, 2, 0, "options 01 2", 0, 2},
      {true, false, false, 0, 2, "options 01 0", 1, 2},
      {true, false, true, 2, 2, "options 01 2", -1, 0},
      {true, true, false, 0, 2, "", 0, 2},
  };
  for (const auto& c : cases) {
    ModelTarget target;
    target.codeHasEntryOptions = c.entryOptions;
    auto reader = CreateImportReader(kComsType, ImportReaderSettings{});
    reader->Open(std::make_unique<MemoryByteSource>("Dee,7\r\nEve,8\r\n"));
    RecordedAlerts alerts;
    alerts.optionsCancelled = c.cancel;
    alerts.optionsChosen = c.chosen;
    ImportRun run(target, *reader, alerts, "src.csv", kComsType, c.withoutDialogs);
    const ImportOutcome outcome = run.Run(kNameCode, kImportAdd, c.stored);
    const std::string asked = alerts.shown.empty() ? "" : alerts.shown.front();
    EXPECT_EQ(asked, c.asked) << c.asked;
    EXPECT_EQ(target.entryOptionsApplied, c.applied) << c.asked;
    EXPECT_EQ(outcome.added, c.added) << c.asked;
  }
}

// A source whose second column repeats twice, as a database source gives
// its values: every repetition of every column of a record in turn.
class RepeatingSource : public ImportReader {
 public:
  explicit RepeatingSource(std::vector<std::vector<std::string>> rows)
      : ImportReader(ImportReaderSettings{}), rows_(std::move(rows)) {}
  bool Count(ImportCounts* counts) override {
    counts->fields = 2, counts->records = int32_t(rows_.size());
    return true;
  }
  void Rewind() override { next_ = 0; }
  bool NextValue(HostTransferRecord* value) override {
    // Each row: the name, then the two repetitions of the tags.
    if (next_ >= rows_.size() * 3) return false;
    const size_t row = next_ / 3, item = next_ % 3;
    ++next_;
    value->recordNumber = int32_t(row + 1);
    value->fieldNumber = item == 0 ? 1 : 2;
    value->repetition = int16_t(item == 0 ? 1 : item);
    value->value = rows_[row][item];
    return true;
  }
  int16_t SourceRepetitions(int32_t column) const override { return column == 2 ? 2 : 1; }

 private:
  std::vector<std::vector<std::string>> rows_;
  size_t next_ = 0;
};

// Splitting repetitions: offered when a mapped source column repeats (and
// only then), the choice made in the options dialog or stored; a split
// record for the first repetition always and for a further one only when a
// mapped repeating column holds a value there, the name copied into each.
TEST(ImportRun, RepetitionsSplitIntoRecords) {
  const std::vector<std::vector<std::string>> rows = {{"A", "t1", "t2"}, {"B", "u1", ""}, {"C", "", "v2"}};
  const std::vector<ImportOrderEntry> mapped = {{kImported, "name"}, {kImported, "tags"}};
  const std::vector<ImportOrderEntry> tagsLeftOut = {{kImported, "name"}, {kNotImported, "tags"}};
  const struct {
    const char* name;
    const std::vector<ImportOrderEntry>* order;
    bool withoutDialogs;
    uint8_t stored, chosen;
    const char* asked;
    std::vector<std::string> records;  // name/tags 1/tags 2 of each record added
  } cases[] = {
      {"split chosen", &mapped, false, 0, kSplitRepetitionsOption, "options 10 0",
       {"A/t1/", "A/t2/", "B/u1/", "C//", "C/v2/"}},
      {"kept together", &mapped, false, kSplitRepetitionsOption, 0, "options 10 1", {"A/t1/t2", "B/u1/", "C//v2"}},
      {"split stored, no dialog", &mapped, true, kSplitRepetitionsOption, 0, "",
       {"A/t1/", "A/t2/", "B/u1/", "C//", "C/v2/"}},
      {"repeating column not mapped", &tagsLeftOut, false, kSplitRepetitionsOption, kSplitRepetitionsOption, "",
       {"A//", "B//", "C//"}},
  };
  for (const auto& c : cases) {
    ModelTarget target;
    RepeatingSource reader(rows);
    RecordedAlerts alerts;
    alerts.optionsChosen = c.chosen;
    ImportRun run(target, reader, alerts, "src.TQ5", MakeFileTypeCode("QVPR"), c.withoutDialogs);
    const ImportOutcome outcome = run.Run(*c.order, kImportAdd, c.stored);
    EXPECT_EQ(alerts.shown.empty() ? "" : alerts.shown.front(), c.asked) << c.name;
    std::vector<std::string> added;
    for (const ImportRecordId& id : target.found)
      added.push_back(target.records[id]["name/1"] + "/" + target.records[id]["tags/1"] + "/" +
                      target.records[id]["tags/2"]);
    EXPECT_EQ(added, c.records) << c.name;
    EXPECT_EQ(outcome.records, 3u) << c.name;
    EXPECT_EQ(outcome.added, c.records.size()) << c.name;
  }
}

// The progress window: 2300 up to a known count, 2310 without one, told the
// records done; the user's stop ends the pass with the records imported.
TEST(ImportRun, ProgressAndTheUsersStop) {
  const struct {
    int32_t count;
    uint32_t abortAfter;
    std::vector<std::string> progress;
    uint32_t added;
  } cases[] = {
      {3, 0, {"2300 src.csv 3", "done 1", "done 2", "done 3", "end"}, 3},
      {0, 0, {"2310 src.csv 0", "done 1", "done 2", "done 3", "end"}, 3},
      {3, 2, {"2300 src.csv 3", "done 1", "done 2", "end"}, 2},
  };
  for (const auto& c : cases) {
    ModelTarget target;
    target.abortAfter = c.abortAfter;
    auto reader = CreateImportReader(kComsType, ImportReaderSettings{});
    reader->Open(std::make_unique<MemoryByteSource>("a,1\r\nb,2\r\nc,3\r\n"));
    RecordedAlerts alerts;
    ImportRun run(target, *reader, alerts, "src.csv", kComsType, true);
    run.SetSourceRecordCount(c.count);
    const ImportOutcome outcome = run.Run(kNameCode, kImportAdd);
    EXPECT_EQ(target.progress, c.progress) << c.count << " " << c.abortAfter;
    EXPECT_EQ(outcome.added, c.added);
    EXPECT_EQ(target.found.size(), c.added);
  }
}

TEST(ImportOptions, ChoicesFollowWhatIsOffered) {
  ImportOptionsChoice neither(kSplitRepetitionsOption | kApplyEntryOptionsOption, false, false);
  EXPECT_EQ(neither.repetitionChoice(), 0);  // not offered: shown as kept together
  neither.ChooseRepetitions(1);
  neither.SetApplyEntryOptions(false);
  EXPECT_EQ(neither.OptionsToStore(), kApplyEntryOptionsOption);
  ImportOptionsChoice both(0, true, true);
  both.ChooseRepetitions(1);
  both.SetApplyEntryOptions(true);
  EXPECT_EQ(both.OptionsToStore(), kSplitRepetitionsOption | kApplyEntryOptionsOption);
}

// What a pass changed on the way in: the reader's replaced characters reach
// the outcome, and the alert's text takes the three counts in order (a ^
// followed by a digit beyond them, or by no digit, stays as it stands).
TEST(ImportRun, ChangesOnTheWayInAreCountedForTheAlert) {
  class ReplacingSource : public RepeatingSource {
   public:
    using RepeatingSource::RepeatingSource;
    uint32_t charactersReplaced() const override { return 7; }
  };
  ModelTarget target;
  ReplacingSource reader({{"A", "t1", "t2"}});
  RecordedAlerts alerts;
  ImportRun run(target, reader, alerts, "src.TQ5", MakeFileTypeCode("QVPR"), true);
  const ImportOutcome outcome = run.Run({{kImported, "name"}, {kImported, "tags"}}, kImportAdd);
  EXPECT_EQ(outcome.charactersReplaced, 7u);
  EXPECT_TRUE(outcome.changed());
  struct Case {
    uint32_t cut, joined, replaced;
    bool changed;
    const char* text;
  } cases[] = {
      {0, 0, 0, false, "0 cut, 0 joined, 0 made ?, ^3 ^x ^"},
      {2, 0, 0, true, "2 cut, 0 joined, 0 made ?, ^3 ^x ^"},
      {0, 1, 0, true, "0 cut, 1 joined, 0 made ?, ^3 ^x ^"},
      {4, 5, 6, true, "4 cut, 5 joined, 6 made ?, ^3 ^x ^"},
  };
  for (const Case& c : cases) {
    ImportOutcome counted;
    counted.valuesCut = c.cut, counted.valuesJoined = c.joined, counted.charactersReplaced = c.replaced;
    EXPECT_EQ(counted.changed(), c.changed) << c.text;
    EXPECT_EQ(ImportChangesText("^0 cut, ^1 joined, ^2 made ?, ^3 ^x ^", counted), c.text);
  }
}

}  // namespace
}  // namespace tabulo::exchange

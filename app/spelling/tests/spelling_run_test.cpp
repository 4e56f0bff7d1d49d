/*
 * Drives a spelling run over a host kept in memory, so that walking, replacing, refusing, stopping
 * and converting can be checked without a window. The fake host owns the texts, and the run
 * reaches them by place: an object, a repetition and a portal row. A small word list wrapped as a
 * finder decides which words are questionable. The tests call Next and, while its word is still
 * the current one, Replace; then they compare the host's texts and the run's counts with what is
 * expected.
 */
#include "spelling_run.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "word_list.h"

namespace tabulo::browse {
namespace {

// Records of fields: field 0 plain, field 1 with two repetitions, field 2
// in a portal whose rows are the record's related texts.
struct FakeRecord {
  std::string name;
  std::string notes[2];
  std::vector<std::string> related;
};

// Serves the run from plain strings. Read, Store and Show all go through Text, so a replacement is
// seen at once by whatever reads that place next.
class FakeHost : public SpellWalkHost {
 public:
  std::vector<FakeRecord> records;
  int32_t current = 0;
  bool readOnlyNotes = false;
  int stops = -1;  // Stopped() after this many records
  std::vector<std::string> shown;

  int32_t RecordCount() override { return int32_t(records.size()); }
  // Positions count from 1. One outside the found set is refused and leaves the current record as
  // it was.
  bool GoToRecord(int32_t position) override {
    if (position < 1 || position > RecordCount()) return false;
    current = position;
    return true;
  }
  std::vector<SpellPlace> Places() override {
    // Row 0 marks a place outside the portal, while portal rows count from 1. A record with no
    // related texts therefore has just these three places.
    std::vector<SpellPlace> places = {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}};
    for (int32_t row = 1; row <= int32_t(Record().related.size()); ++row) places.push_back({2, 1, row});
    return places;
  }
  bool Read(const SpellPlace& place, std::string* text) override {
    *text = Text(place);
    return true;
  }
  int16_t Store(const SpellPlace& place, const std::string& text) override {
    Text(place) = text;
    return 0;
  }
  bool MayReplace(const SpellPlace& place) override { return !(readOnlyNotes && place.object == 1); }
  void Show(const SpellPlace& place, size_t start, size_t length) override {
    // Notes each shown word as record:object/repetition/row and the word, so "1:2/1/1 teh" is
    // record 1, the portal field, first repetition, first row. The word is cut from the text as it
    // stands before any replacement.
    shown.push_back(std::to_string(current) + ":" + std::to_string(place.object) + "/" +
                    std::to_string(place.repetition) + "/" + std::to_string(place.row) + " " +
                    Text(place).substr(start, length));
  }
  // With stops at -1 the first test fails and a run is never stopped.
  bool Stopped() override { return stops >= 0 && current >= stops; }
  // Before the first GoToRecord the position is 0, which is read as the first record, so that
  // size_t(0 - 1) is never used as an index.
  FakeRecord& Record() { return records[size_t(current == 0 ? 0 : current - 1)]; }
  std::string& Text(const SpellPlace& place) {
    FakeRecord& r = Record();
    if (place.object == 0) return r.name;
    if (place.object == 1) return r.notes[place.repetition - 1];
    return r.related[size_t(place.row - 1)];
  }
};

speller::WordList Words() {
  speller::WordList words;
  for (const char* w : {"the", "cat", "sat", "on", "mat", "a", "dog", "don't", "caf\xE9"}) words.AddMainWord(w);
  return words;
}

// The finder keeps a reference to the list and not a copy, so the list must outlive each run made
// with it.
BadWordFinder FinderOver(const speller::WordList& words) {
  return [&words](const std::string& text, int32_t* scanned, size_t* offset, size_t* length) {
    return words.FindBadWord(text, 0, scanned, offset, length);
  };
}

TEST(SpellingRun, AFoundSetRunVisitsEveryRecordRepetitionAndPortalRowAndReplacesEachWord) {
  speller::WordList words = Words();
  FakeHost host;
  // "teh" stands in six places: the name, second note and first related text of record 1, the
  // first note of record 2, and both related texts of record 3. Empty texts lie between them and
  // must be passed over.
  host.records = {{"teh cat", {"", "a teh"}, {"teh dog", "the mat"}}, {"cat", {"sat teh", ""}, {}},
                  {"", {"", ""}, {"on teh", "teh"}}};
  SpellingRun run(host, kSpellFoundSet, FinderOver(words));
  std::string word, context;
  int32_t offset = 0;
  int found = 0;
  while (run.Next(&word, &context, &offset)) {
    EXPECT_EQ(word, "teh");
    EXPECT_EQ(context.substr(size_t(offset), 3), "teh");
    EXPECT_EQ(run.Replace("the", false), 0);
    ++found;
  }
  EXPECT_EQ(found, 6);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"1:0/1/0 teh", "1:1/2/0 teh", "1:2/1/1 teh", "2:1/1/0 teh",
                                                   "3:2/1/1 teh", "3:2/1/2 teh"}));
  EXPECT_EQ(host.records[0].name, "the cat");
  EXPECT_EQ(host.records[0].notes[1], "a the");
  EXPECT_EQ(host.records[0].related[0], "the dog");
  EXPECT_EQ(host.records[1].notes[0], "sat the");
  EXPECT_EQ(host.records[2].related[0], "on the");
  EXPECT_EQ(host.records[2].related[1], "the");
  // A replaced word is not counted again. The scanned words add up as 2+2+2+2+1+2+2+1 = 14, and
  // six of them were questionable.
  EXPECT_EQ(run.misspelled(), 6);
  // Words: teh cat | a teh | teh dog | the mat | cat | sat teh | on teh | teh.
  EXPECT_EQ(run.scanned(), 14);
  EXPECT_TRUE(run.finished());
}

TEST(SpellingRun, ARecordRunStaysOnTheCurrentRecordAndAnIgnoredWordIsLeft) {
  speller::WordList words = Words();
  FakeHost host;
  host.records = {{"teh teh", {"", ""}, {}}, {"teh", {"", ""}, {}}};
  host.current = 1;
  SpellingRun run(host, kSpellRecord, FinderOver(words));
  std::string word, context;
  int32_t offset = 0;
  ASSERT_TRUE(run.Next(&word, &context, &offset));  // the first is ignored
  ASSERT_TRUE(run.Next(&word, &context, &offset));
  // Calling Next again without Replace ignores a word. The second "teh" starts at 4, after three
  // letters and a space, and it alone is changed.
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(run.Replace("the", false), 0);
  EXPECT_FALSE(run.Next(&word, &context, &offset));
  EXPECT_EQ(host.records[0].name, "teh the");
  EXPECT_EQ(host.records[1].name, "teh");
  EXPECT_EQ(host.current, 1);
}

TEST(SpellingRun, AWordOfAFieldThatMayNotChangeIsRefused) {
  speller::WordList words = Words();
  FakeHost host;
  host.readOnlyNotes = true;
  host.records = {{"", {"teh", ""}, {"teh"}}};
  SpellingRun run(host, kSpellFoundSet, FinderOver(words));
  std::string word, context;
  int32_t offset = 0;
  ASSERT_TRUE(run.Next(&word, &context, &offset));
  EXPECT_TRUE(run.refused());
  // A word that may not change is still handed over, but Replace answers 200 and leaves the text
  // alone. The run then goes on to the next place as usual.
  EXPECT_EQ(run.Replace("the", false), 200);
  EXPECT_EQ(host.records[0].notes[0], "teh");
  ASSERT_TRUE(run.Next(&word, &context, &offset));
  EXPECT_FALSE(run.refused());
  EXPECT_EQ(run.Replace("the", false), 0);
  EXPECT_EQ(host.records[0].related[0], "the");
}

TEST(SpellingRun, ReplacementsAreStoredInTheMacintoshSetWithSmartQuotesWhenAsked) {
  speller::WordList words = Words();
  for (bool smart : {false, true}) {
    FakeHost host;
    host.records = {{"dont cafe \x8E" "te", {"", ""}, {}}};  // "\x8E" is é in the Macintosh set
    SpellingRun run(host, kSpellFoundSet, FinderOver(words));
    std::string word, context;
    int32_t offset = 0;
    ASSERT_TRUE(run.Next(&word, &context, &offset));
    EXPECT_EQ(run.Replace("don't", smart), 0);
    ASSERT_TRUE(run.Next(&word, &context, &offset));
    EXPECT_EQ(word, "cafe");
    EXPECT_EQ(run.Replace("caf\xE9", smart), 0);  // é in the Windows set
    ASSERT_TRUE(run.Next(&word, &context, &offset));
    // The stored byte 8E arrives here as E9: the texts are converted before they reach the finder
    // and the caller, and converted back when a replacement is stored.
    EXPECT_EQ(word, "\xE9te");  // handed over in the Windows set
    EXPECT_FALSE(run.Next(&word, &context, &offset));
    // With smart quotes the straight apostrophe of "don't" is stored as D5, the curly one of the
    // Macintosh set. The third word was never replaced and keeps its bytes.
    EXPECT_EQ(host.records[0].name, std::string(smart ? "don\xD5t" : "don't") + " caf\x8E \x8E" "te");
  }
}

TEST(SpellingRun, TheStopEndsAFoundSetRun) {
  speller::WordList words = Words();
  FakeHost host;
  host.records = {{"teh", {"", ""}, {}}, {"teh", {"", ""}, {}}};
  // Stopped() is true as soon as record 1 is current, yet the word of that record is still handed
  // over. The run ends before record 2 is entered.
  host.stops = 1;
  SpellingRun run(host, kSpellFoundSet, FinderOver(words));
  std::string word, context;
  int32_t offset = 0;
  EXPECT_TRUE(run.Next(&word, &context, &offset));
  EXPECT_FALSE(run.Next(&word, &context, &offset));
  EXPECT_EQ(host.current, 1);
}

TEST(SpellingRun, TheSelectionIsCheckedAlone) {
  speller::WordList words = Words();
  FakeHost host;
  host.records = {{"teh cat teh", {"", ""}, {}}};
  host.current = 1;
  SpellingRun run(host, kSpellSelection, FinderOver(words));
  // The run works on the text given here, the last seven characters of the field, so the context
  // is the selection alone and the first "teh" is not counted.
  run.SetSelection({0, 1, 0}, "cat teh");
  std::string word, context;
  int32_t offset = 0;
  ASSERT_TRUE(run.Next(&word, &context, &offset));
  EXPECT_EQ(context, "cat teh");
  EXPECT_FALSE(run.Next(&word, &context, &offset));
  EXPECT_EQ(run.scanned(), 2);
}

TEST(SpellingRun, TheContextStartsAtMost26CharactersBeforeTheWord) {
  int32_t offset = 0;
  // The word starts at 41, after 40 letters and a space, so the context starts at 41 - 26 = 15.
  // From there 330 of the 345 characters are left, and they are cut to 255.
  const std::string text = std::string(40, 'x') + " teh " + std::string(300, 'y');
  std::string context = SpellContext(text, 41, &offset);
  EXPECT_EQ(offset, 26);
  EXPECT_EQ(context.size(), 255u);
  EXPECT_EQ(context.substr(26, 3), "teh");
  EXPECT_EQ(SpellContext("teh", 0, &offset), "teh");
  EXPECT_EQ(offset, 0);
}

}  // namespace
}  // namespace tabulo::browse

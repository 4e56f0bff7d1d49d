// The assistant's model without windows: the first page's rows and the
// generation kind each leads to, the pages each kind shows and how Next,
// Back and a double click move through them with the buttons each page
// offers, the view flags Finish gives, the theme row a page starts on,
// the name rules, a return to the
// report row, and the field page's Move, Move All, Clear, Clear All and
// reordering of the chosen list; fields moved in through a relationship.
#include <gtest/gtest.h>

#include <utility>


#include <string>
#include <vector>

#include "fields/field_area.h"
#include "layout_assistant_model.h"

namespace tabulo::assistant {
namespace {

using P = AssistantPage;

// Kind not set shares generation kind 1 with the standard form, so the generation kind alone
// cannot tell an unset choice from a real one; KindIsBuilt is what separates them. The bare report
// row answers -1, since a report has a generation kind only once a subtype is chosen. Rows 6 and
// -1 check both sides of the six valid rows.
TEST(AssistantKinds, RowsKindsAndGenerationKinds) {
  const struct {
    int32_t row, kind, generation;
    bool built;
  } cases[] = {{0, kKindStandardForm, 1, true}, {1, kKindReport, -1, true}, {2, kKindTableView, 9, true},
               {3, kKindLabels, 5, true},      {4, kKindEnvelope, 6, true}, {5, kKindBlank, 2, true},
               {6, kKindNotSet, 1, false},      {-1, kKindNotSet, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FirstPageKind(c.row), c.kind) << c.row;
    EXPECT_EQ(GenerationKindOf(c.kind), c.generation) << c.row;
    EXPECT_EQ(KindIsBuilt(c.kind), c.built) << c.row;
    // The way back from kind to row is skipped for the unset kind, because rows 6 and -1 both lead
    // to it and neither could be the one expected.
    if (c.kind != kKindNotSet) {
      EXPECT_EQ(FirstPageRow(c.kind), c.row);
    }
  }
  // The report subtypes the report layout page sets.
  const struct {
    // Kinds 11, 12 and 13 all generate as 8: they differ in the pages they show, not in the
    // generation kind. Kinds 10 and 14 have no generation kind and answer -1, as the bare report
    // does.
    int32_t kind, generation;
  } reports[] = {{7, 3}, {8, 4}, {9, 7}, {10, -1}, {11, 8}, {12, 8}, {13, 8}, {14, -1}};
  for (const auto& c : reports) EXPECT_EQ(GenerationKindOf(c.kind), c.generation) << c.kind;
}

// The report kind page's picture of each kind; the other kinds show none.
TEST(AssistantKinds, ReportKindPictures) {
  // Zero stands for no picture. Kind 10 is in the table as a number between the report subtypes
  // that do have one, so a lookup by range alone would fail here.
  const std::pair<int32_t, int32_t> cases[] = {
      {kKindFittedColumns, 165}, {kKindColumns, 154},          {kKindGrouped, 150},
      {kKindGroupedSubTotals, 151}, {kKindGroupedGrandTotals, 152}, {kKindGroupedBothTotals, 153},
      {kKindReport, 0},         {kKindStandardForm, 0},       {10, 0}, {kKindEnvelope, 0}};
  for (const auto& [kind, picture] : cases) EXPECT_EQ(ReportKindPicture(kind), picture) << kind;
}

// The page set holds what follows the first page, and for reports what follows the report layout
// page; neither of those two is listed in a set. A kind with nothing to ask, such as blank, has an
// empty set, and so have the bare report and the unset kind.
TEST(AssistantPageSets, EachKindsPagesInOrder) {
  // The last four pages are the same for the six report subtypes in the table, so their rows spell
  // out only the pages before these.
  const std::vector<P> reportTail = {P::kStyle, P::kHeaderFooter, P::kScript, P::kFinish};
  // The head is taken by value, so the tail is appended to a copy and each table row gets its own
  // list.
  auto report = [&](std::vector<P> head) {
    head.insert(head.end(), reportTail.begin(), reportTail.end());
    return head;
  };
  const struct {
    int32_t kind;
    std::vector<P> pages;
    // The finish page appears under three dialog numbers: 5118 for the table view, 5119 for labels
    // and envelopes, 5113 for reports. The standard form ends on the style page, whose entry must
    // hold 0. For the empty sets the 0 is only a filler and is not compared.
    uint16_t lastDialog;
  } cases[] = {
      {kKindStandardForm, {P::kFieldOrder, P::kStyle}, 0},
      {kKindTableView, {P::kFieldOrder, P::kStyle, P::kFinish}, 5118},
      {kKindLabels, {P::kLabelSetup, P::kLabelContent, P::kFinish}, 5119},
      {kKindEnvelope, {P::kLayoutContent, P::kFinish}, 5119},
      {kKindFittedColumns, report({P::kFieldOrder, P::kSortOrder}), 5113},
      {kKindColumns, report({P::kFieldOrder, P::kSortOrder}), 5113},
      {kKindGrouped, report({P::kFieldOrder, P::kGroupRecords, P::kSortOrder}), 5113},
      {kKindGroupedSubTotals, report({P::kFieldOrder, P::kGroupRecords, P::kSortOrder, P::kTotals}), 5113},
      {kKindGroupedGrandTotals, report({P::kFieldOrder, P::kGroupRecords, P::kSortOrder, P::kTotals}), 5113},
      {kKindGroupedBothTotals,
       report({P::kFieldOrder, P::kGroupRecords, P::kSortOrder, P::kTotals, P::kTotals}), 5113},
      {kKindBlank, {}, 0},
      {kKindReport, {}, 0},
      {kKindNotSet, {}, 0},
  };
  for (const auto& c : cases) {
    const std::vector<AssistantPageEntry> set = PageSetOf(c.kind);
    std::vector<P> pages;
    for (const AssistantPageEntry& entry : set) pages.push_back(entry.page);
    EXPECT_EQ(pages, c.pages) << c.kind;
    // An empty set has no front or back, and reading them would be undefined.
    if (!set.empty()) {
      // Comparing the two truths checks both directions: a set starting with the field order page
      // must give it dialog 5114, and a set starting with another page, as labels and envelopes
      // do, must not use that number.
      EXPECT_EQ(set.front().page == P::kFieldOrder, set.front().dialog == 5114) << c.kind;
      EXPECT_EQ(set.back().dialog, c.lastDialog) << c.kind;
    }
  }
}

// Steps on a fresh model, the page and buttons after each.
struct Step {
  // The number after "row" and "dblclick" is a first page row, while the one after "kind" is the
  // kind itself and goes to the model without FirstPageKind.
  const char* action;  // "row N", "kind N" (the report layout page's choice), "next", "back", "dblclick N"
  P page;
  uint32_t buttons;
  // A double click answers true only when it finishes the assistant: on row 0 it goes on to the
  // field page and answers false, on row 5 it stays on the first page and answers true. Steps that
  // set a kind have no answer and are written as true.
  bool moved;  // what Next, Back or the double click answered
};

// The steps build on each other, so each expectation depends on all steps before it. The checks do
// not stop the run; after a first failure the later ones in the same case may only be its
// consequence, and the step index in the message shows where it began.
void RunSteps(LayoutAssistantModel* model, const std::vector<Step>& steps, const std::string& name) {
  int index = 0;
  for (const Step& step : steps) {
    const std::string action = step.action;
    bool moved = true;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the substring then begins just after the blank.
    if (action.rfind("row ", 0) == 0) {
      model->SetLayoutKind(FirstPageKind(std::stoi(action.substr(4))));
    } else if (action.rfind("kind ", 0) == 0) {
      model->SetLayoutKind(std::stoi(action.substr(5)));
    } else if (action == "next") {
      moved = model->Next();
    } else if (action == "back") {
      moved = model->Back();
    } else if (action.rfind("dblclick ", 0) == 0) {
      moved = model->DoubleClickRow(std::stoi(action.substr(9)));
    }
    EXPECT_EQ(moved, step.moved) << name << " step " << index << " " << action;
    EXPECT_EQ(model->activePage(), step.page) << name << " step " << index << " " << action;
    EXPECT_EQ(model->Buttons(), step.buttons) << name << " step " << index << " " << action;
    ++index;
  }
}

constexpr uint32_t kNext = kButtonNext, kBack = kButtonBack, kFinish = kButtonFinish;

// Next on the last page and Back on the first answer false and leave page and buttons alone. Kind
// 13 shows the totals page twice in a row, so the model's place cannot be told from the page
// alone: the first Next there must stay on the same page value and still answer true. The report
// case without a "kind" step shows that a report left as it is still gets pages, field order and
// then sort order.
TEST(AssistantFlow, NextBackAndButtonsByKind) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"standard form: Next to the fields, the style page finishes, Back twice to the first page",
       {{"row 0", P::kFirst, kNext, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kStyle, kBack | kFinish, true},
        {"next", P::kStyle, kBack | kFinish, false},
        {"back", P::kFieldOrder, kNext | kBack, true},
        {"back", P::kFirst, kNext, true},
        {"back", P::kFirst, kNext, false}}},
      {"table view: fields, style, then the finish page",
       {{"row 2", P::kFirst, kNext, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kStyle, kNext | kBack, true},
        {"next", P::kFinish, kBack | kFinish, true},
        {"back", P::kStyle, kNext | kBack, true}}},
      {"blank: Finish only, Next goes nowhere",
       {{"row 5", P::kFirst, kFinish, true}, {"next", P::kFirst, kFinish, false}}},
      {"labels: the set-up page, the contents page, then the finish page",
       {{"row 3", P::kFirst, kNext, true},
        {"next", P::kLabelSetup, kNext | kBack, true},
        {"next", P::kLabelContent, kNext | kBack, true},
        {"next", P::kFinish, kBack | kFinish, true},
        {"back", P::kLabelContent, kNext | kBack, true}}},
      {"report: the report layout page, then the pages of the kind chosen there, Back through them",
       {{"row 1", P::kFirst, kNext, true},
        {"next", P::kReportLayout, kNext | kBack, true},
        {"kind 13", P::kReportLayout, kNext | kBack, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kGroupRecords, kNext | kBack, true},
        {"next", P::kSortOrder, kNext | kBack, true},
        {"next", P::kTotals, kNext | kBack, true},
        {"next", P::kTotals, kNext | kBack, true},
        {"next", P::kStyle, kNext | kBack, true},
        {"next", P::kHeaderFooter, kNext | kBack, true},
        {"next", P::kScript, kNext | kBack, true},
        {"next", P::kFinish, kBack | kFinish, true},
        {"back", P::kScript, kNext | kBack, true},
        {"back", P::kHeaderFooter, kNext | kBack, true}}},
      {"report: another kind on the report layout page changes the pages; the first page's report row comes back to it",
       {{"row 1", P::kFirst, kNext, true},
        {"next", P::kReportLayout, kNext | kBack, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kSortOrder, kNext | kBack, true},
        {"back", P::kFieldOrder, kNext | kBack, true},
        {"back", P::kReportLayout, kNext | kBack, true},
        {"back", P::kFirst, kNext, true},
        {"row 0", P::kFirst, kNext, true},
        {"row 1", P::kFirst, kNext, true},
        {"next", P::kReportLayout, kNext | kBack, true},
        {"kind 9", P::kReportLayout, kNext | kBack, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kGroupRecords, kNext | kBack, true}}},
      {"envelope: the contents page, then the finish page; Back from the contents returns to the first page",
       {{"row 4", P::kFirst, kNext, true},
        {"next", P::kLayoutContent, kNext | kBack, true},
        {"next", P::kFinish, kBack | kFinish, true},
        {"back", P::kLayoutContent, kNext | kBack, true},
        {"back", P::kFirst, kNext, true}}},
      {"a kind changed after Back gets its own pages",
       {{"next", P::kFieldOrder, kNext | kBack, true},
        {"back", P::kFirst, kNext, true},
        {"row 2", P::kFirst, kNext, true},
        {"next", P::kFieldOrder, kNext | kBack, true},
        {"next", P::kStyle, kNext | kBack, true}}},
      {"double clicks: a form's row moves on, the blank row finishes",
       {{"dblclick 0", P::kFieldOrder, kNext | kBack, false},
        {"back", P::kFirst, kNext, true},
        {"dblclick 5", P::kFirst, kFinish, true}}},
  };
  for (const auto& c : cases) {
    // A new model for each case keeps a report subtype remembered in one case from changing the
    // pages of the next. It starts as a standard form, which the cases beginning with "next" rely
    // on.
    LayoutAssistantModel model("Layout #3");
    RunSteps(&model, c.steps, c.name);
  }
}

// The same call has two results, depending on what went before: with no subtype chosen yet the
// kind stays the bare report, but once sub totals were chosen, leaving for the standard form and
// coming back gives sub totals again, with generation kind 8 instead of -1.
TEST(AssistantFlow, ReportRowRestoresTheLastSubtype) {
  LayoutAssistantModel model("Layout #1");
  EXPECT_EQ(model.layoutKind(), kKindStandardForm);
  model.SetLayoutKind(kKindReport);
  EXPECT_EQ(model.layoutKind(), kKindReport);
  model.SetLayoutKind(kKindGroupedSubTotals);
  model.SetLayoutKind(kKindStandardForm);
  model.SetLayoutKind(kKindReport);
  EXPECT_EQ(model.layoutKind(), kKindGroupedSubTotals);
  EXPECT_EQ(model.generationKind(), 8);
}

// Being left out of the menu adds 0x2000 to whatever the kind gives: 9 goes from 0x4200 to 0x6200,
// and 1 from 0 to 0x2000.
TEST(AssistantFinishFlags, ViewFlagsByGenerationKind) {
  const struct {
    int32_t generation;
    bool inMenu;
    uint16_t expected;
  } cases[] = {{1, true, 0x0000}, {2, true, 0x0000}, {3, true, 0x0A00}, {4, true, 0x0A00}, {5, true, 0x0D00},
               {6, true, 0x0000}, {7, true, 0x0800}, {8, true, 0x0800}, {9, true, 0x4200}, {9, false, 0x6200},
               {1, false, 0x2000}};
  for (const auto& c : cases)
    EXPECT_EQ(FinishedViewFlags(0, c.generation, c.inMenu), c.expected) << c.generation << " " << c.inMenu;
  // Flags already set on the layout survive: 0x0080 joined with 0x4200 gives 0x4280.
  EXPECT_EQ(FinishedViewFlags(0x0080, 9, true), 0x4280);
}

// Only whether themes were found matters, not how many: one and four both start on row 2.
TEST(AssistantThemes, NoThemesFoundChoosesStandardElseTheFirstTheme) {
  const struct {
    size_t found;
    int32_t row;
  } cases[] = {{0, 1}, {1, 2}, {4, 2}};
  for (const auto& c : cases) EXPECT_EQ(InitialThemeRow(c.found), c.row) << c.found;
}

TEST(AssistantName, EmptyIsOneBlankAndLongNamesAreCut) {
  const struct {
    std::string given, stored;
  } cases[] = {{"Quick form", "Quick form"}, {"", " "}, {std::string(70, 'x'), std::string(63, 'x')}};
  // The model already has a name when the empty one is set, so the single blank shows that an
  // empty name replaces the old one rather than being ignored. Of 70 characters the first 63 stay.
  for (const auto& c : cases) {
    LayoutAssistantModel model("Layout #2");
    EXPECT_EQ(model.layoutName(), "Layout #2");
    model.SetLayoutName(c.given);
    EXPECT_EQ(model.layoutName(), c.stored) << c.given;
  }
}

// The first byte of a key counts the bytes after it, so {2, 1, 3} is a key of two bytes. Each call
// builds the same list anew, which lets the tests use it both as input and as the expected keys.
std::vector<SourceField> ThreeFields() {
  return {{{2, 1, 1}, "Customer"}, {{2, 1, 2}, "City"}, {{2, 1, 3}, "Amount"}};
}

std::vector<std::string> Names(const LayoutAssistantModel& model) {
  std::vector<std::string> names;
  for (const ChosenField& field : model.chosenFields()) names.push_back(field.name);
  return names;
}

TEST(AssistantFields, MoveClearAndReorder) {
  const struct {
    const char* name;
    // Rows are counted from 0 in the list as it stands at that step. The two rows of "order" are
    // read as single characters at fixed places, so they must be one digit each.
    std::vector<std::string> steps;  // "all", "move I", "clear I", "clearall", "order F T"
    std::vector<std::string> chosen;
  } cases[] = {
      {"Move All", {"all"}, {"Customer", "City", "Amount"}},
      {"Move All twice chooses every field twice", {"all", "all"},
       {"Customer", "City", "Amount", "Customer", "City", "Amount"}},
      {"Move All, one cleared, one moved first", {"all", "clear 0", "order 1 0"}, {"Amount", "City"}},
      {"Move one by one, rows past the end ignored", {"move 2", "move 0", "move 7"}, {"Amount", "Customer"}},
      {"Clear All", {"all", "clearall"}, {}},
      {"a clear past the end and a reorder past the end change nothing", {"all", "clear 5", "order 0 3"},
       {"Customer", "City", "Amount"}},
  };
  // Moving copies: the source list keeps its fields, and the same one can be chosen again. In the
  // third case clearing row 0 leaves City, Amount, and moving row 1 to 0 then gives Amount, City.
  // With three rows chosen, 3 is already past the end as a target.
  for (const auto& c : cases) {
    LayoutAssistantModel model("Layout #2");
    model.SetSourceFields(ThreeFields());
    for (const std::string& step : c.steps) {
      // Zero means no alert. A row past the end also answers 0, so it is dropped silently and does
      // not count as a failure.
      if (step == "all") EXPECT_EQ(model.MoveAllFields(), 0);
      else if (step == "clearall") model.ClearAllFields();
      else if (step.rfind("move ", 0) == 0) EXPECT_EQ(model.MoveFields({size_t(std::stoi(step.substr(5)))}), 0);
      else if (step.rfind("clear ", 0) == 0) model.ClearFields({size_t(std::stoi(step.substr(6)))});
      else if (step.rfind("order ", 0) == 0)
        model.MoveChosenField(size_t(step[6] - '0'), size_t(step[8] - '0'));
    }
    EXPECT_EQ(Names(model), c.chosen) << c.name;
  }
  // A chosen row carries the field value key of the field alone at
  // repetition 1, which is the field key itself.
  LayoutAssistantModel model("Layout #2");
  model.SetSourceFields(ThreeFields());
  ASSERT_EQ(model.MoveFields({1}), 0);
  ASSERT_EQ(model.chosenFields().size(), 1u);
  EXPECT_EQ(model.chosenFields()[0].valueKey, ThreeFields()[1].fieldKey);
}

// A field takes the relationship in force when it is moved, and later changes of the source list
// leave chosen rows alone. Both source lists hold the same names and keys, so only the
// relationship can make the middle row differ.
TEST(AssistantFields, RelatedFieldsCarryTheirRelationship) {
  LayoutAssistantModel model("Layout #2");
  model.SetSourceFields(ThreeFields());
  ASSERT_EQ(model.MoveFields({0}), 0);
  const std::vector<uint8_t> town = {2, 1, 4};
  model.SetRelatedSourceFields(town, "Town", ThreeFields());
  // The row shown in the source list has just the "::" mark, while the full name with the
  // relationship is the one the chosen list takes over.
  EXPECT_EQ(model.SourceRowText(1), "::City");
  EXPECT_EQ(model.QualifiedSourceName(1), "Town::City");
  ASSERT_EQ(model.MoveFields({1}), 0);
  // Back to the file's own fields: the rows move in without a relationship.
  model.SetSourceFields(ThreeFields());
  EXPECT_EQ(model.SourceRowText(1), "City");
  ASSERT_EQ(model.MoveFields({2}), 0);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Customer", "Town::City", "Amount"}));
  const std::vector<ChosenField>& chosen = model.chosenFields();
  EXPECT_EQ(chosen[0].valueKey, ThreeFields()[0].fieldKey);
  EXPECT_EQ(chosen[2].valueKey, ThreeFields()[2].fieldKey);
  // The related one names the relationship and the field, at repetition 1.
  uint8_t relation[256] = {}, field[256] = {};
  uint16_t repetition = 0;
  // Each buffer has room for a count byte and the 255 bytes it can announce. The test stops here
  // if the split fails, since the buffers would then hold nothing worth comparing.
  ASSERT_TRUE(core::SplitFieldValueKey(chosen[1].valueKey.data(), relation, field, &repetition));
  // The count byte is included on both sides, hence the one added to the length.
  EXPECT_EQ(std::vector<uint8_t>(relation, relation + relation[0] + 1), town);
  EXPECT_EQ(std::vector<uint8_t>(field, field + field[0] + 1), ThreeFields()[1].fieldKey);
  EXPECT_EQ(repetition, 1);
}

TEST(AssistantFields, ClearingSeveralRowsKeepsTheOthersInOrder) {
  LayoutAssistantModel model("Layout #2");
  model.SetSourceFields(ThreeFields());
  ASSERT_EQ(model.MoveAllFields(), 0);
  ASSERT_EQ(model.MoveAllFields(), 0);
  // The rows are out of order and one is given twice. All of them mean positions before anything
  // is cleared: 0, 2 and 4 go from the six, leaving City, Customer, Amount. Cleared one after
  // another as the list shrinks, the same numbers would leave only City and Amount.
  model.ClearFields({4, 0, 2, 2});
  EXPECT_EQ(Names(model), (std::vector<std::string>{"City", "Customer", "Amount"}));
}

TEST(AssistantFields, TheListStopsAtItsLimitWithTheAlert) {
  LayoutAssistantModel model("Layout #2");
  model.SetSourceFields(ThreeFields());
  // The second condition ends the loop should the alert never come, so a missing limit fails the
  // checks below instead of running on forever.
  int16_t alert = 0;
  while (alert == 0 && model.chosenFields().size() < kChosenFieldLimit + 10) alert = model.MoveAllFields();
  EXPECT_EQ(alert, kTooManyRowsAlert);
  // The list must be filled exactly to the limit, wherever that falls within the three fields each
  // call adds.
  EXPECT_EQ(model.chosenFields().size(), kChosenFieldLimit);
}

}  // namespace
}  // namespace tabulo::assistant

// The part definition dialog's rules over lists of parts built here: the
// kinds each mode and place allow, the page options each kind offers, the
// boxes' clicks, and what OK writes (flags, count, kind, break field) or
// why it keeps the dialog open. Each test says what it checks.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "layout_parts.h"
#include "part_actions.h"
#include "part_break_field.h"
#include "part_definition.h"

namespace tabulo::layout {
namespace {

PartRecord PartOf(uint8_t type, const char* breakName = nullptr, int16_t height = 40) {
  PartRecord p;
  InitPartRecord(&p, type);
  p.height = height;
  if (breakName != nullptr) {
    p.breakField[0] = uint8_t(std::strlen(breakName));
    std::memcpy(p.breakField + 1, breakName, p.breakField[0]);
  }
  return p;
}

std::vector<PartRecord> Parts(const std::vector<PartRecord>& list) {
  std::vector<PartRecord> parts = list;
  RecomputePartTops(&parts);
  return parts;
}

std::set<int> EnabledRadios(const PartDialogState& s) {
  std::set<int> on;
  for (int r = kFirstKindRadio; r <= kLastKindRadio; ++r)
    if (s.Enabled(r)) on.insert(r);
  return on;
}

std::set<int> EnabledOptions(const PartDialogState& s) {
  std::set<int> on;
  for (int id = kCountEdit; id <= kBreakFieldList; ++id)
    if (s.Enabled(id)) on.insert(id);
  return on;
}

class Host : public PartDefinitionHost {
 public:
  int16_t CheckBreakField(const uint8_t*) override {
    ++checks;
    return fieldError;
  }
  int AskSubsummaryKind() override {
    ++asked;
    return answer;
  }
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  int16_t fieldError = 0;
  int answer = 1;
  int asked = 0, checks = 0;
  std::vector<int16_t> alerts;
};

const std::vector<PartRecord> kHeaderBodyFooter = Parts({PartOf(kHeader), PartOf(kBody), PartOf(kFooter)});

// The kind radios at opening: a new part may not repeat a kind the layout
// has (sub-summaries may); a changed or inserted part keeps the order of
// kinds between its neighbours; the radio checked.
TEST(PartDefinition, KindRadiosFollowTheModeAndTheNeighbours) {
  struct Case {
    const char* what;
    std::vector<PartRecord> parts;
    PartDefinitionMode mode;
    int16_t index;
    uint8_t type;
    std::set<int> enabled;
    int checked;
  };
  const std::vector<PartRecord> full =
      Parts({PartOf(kTitleHeader), PartOf(kHeader), PartOf(kBody), PartOf(kFooter), PartOf(kTitleFooter)});
  const Case cases[] = {
      {"new beside header, body, footer", kHeaderBodyFooter, kNewPartMode, -1, kUnreadablePart,
       {100, 102, 104, 105, 107}, 100},
      {"new in an empty layout", {}, kNewPartMode, -1, kUnreadablePart, {100, 101, 102, 103, 104, 105, 106, 107}, 100},
      {"the body changed", kHeaderBodyFooter, kChangePartMode, 1, kBody, {102, 103, 104, 105}, 103},
      {"the footer changed", kHeaderBodyFooter, kChangePartMode, 2, kFooter, {104, 105, 106, 107}, 106},
      {"the header changed", kHeaderBodyFooter, kChangePartMode, 0, kHeader, {100, 101, 102, 104}, 101},
      {"inserted over the body", kHeaderBodyFooter, kInsertPartMode, 1, kHeader, {102, 104}, 102},
      {"inserted over the header", kHeaderBodyFooter, kInsertPartMode, 0, kHeader, {100}, 100},
      {"appended after a footer", kHeaderBodyFooter, kInsertPartMode, -1, kHeader, {107}, 107},
      {"inserted over the footer", kHeaderBodyFooter, kInsertPartMode, 2, kHeader, {104, 105}, 104},
      {"appended after a title footer", full, kInsertPartMode, -1, kHeader, {}, 0},
      {"inserted over a header under a title header", full, kInsertPartMode, 1, kHeader, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartRecord descriptor = PartOf(c.type);
    const PartDialogState s = OpenPartDefinition(c.parts, c.mode, c.index, descriptor);
    EXPECT_EQ(EnabledRadios(s), c.enabled);
    EXPECT_EQ(s.radio, c.checked);
    for (int r = kFirstKindRadio; r <= kLastKindRadio; ++r) EXPECT_EQ(s.Checked(r), r == c.checked) << r;
    EXPECT_EQ(PartDefinitionMayFinish(s), c.checked != 0 && c.checked != kSubsummaryRadio);
  }
  // A deleted neighbour does not count: with the footer deleted, the body
  // may become a footer.
  std::vector<PartRecord> parts = kHeaderBodyFooter;
  parts[2].flags |= kPartDeleted;
  EXPECT_TRUE(OpenPartDefinition(parts, kChangePartMode, 1, parts[1]).Enabled(106));
}

// The page options each kind offers (with 110 and 112 checked, so that 108
// and 113 may follow them), and each box a kind does not offer cleared.
TEST(PartDefinition, EachKindOffersItsPageOptions) {
  struct Case {
    int radio;
    std::set<int> enabled;
  };
  const Case cases[] = {
      {100, {111}},
      {101, {111}},
      {102, {108, 110, 111, 112, 113, 115}},
      {103, {108, 109, 110, 111, 112, 113, 115}},
      {104, {108, 109, 110, 111, 112, 113, 114, 115, 116}},
      {105, {108, 109, 110, 112, 113, 115}},
      {106, {111}},
      {107, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    PartRecord descriptor = PartOf(RadioPartKind(c.radio));
    descriptor.flags = kPartBreakEveryFlag | kPartRestartNumbersFlag | kPartMayBreakFlag | kPartNoColumnSplitFlag;
    descriptor.breakCount = 3;
    const PartDialogState s = OpenPartDefinition({}, kChangePartMode, -1, descriptor);
    EXPECT_EQ(EnabledOptions(s), c.enabled);
    for (int box = kBreakBeforeBox; box <= kNoColumnSplitBox; ++box)
      EXPECT_TRUE(s.Enabled(box) || !s.Checked(box)) << box;
    EXPECT_EQ(s.count, 3);
  }
}

// Boxes 109 and 110 exclude each other; the count follows 110, 113 follows
// 112; leaving the sub-summary radio gives up its field; OK waits for a
// field while the sub-summary radio is on.
TEST(PartDefinition, OptionClicksFollowEachOther) {
  PartDialogState s = OpenPartDefinition(kHeaderBodyFooter, kChangePartMode, 1, kHeaderBodyFooter[1]);
  ClickPartOption(&s, kBreakEveryBox);
  EXPECT_TRUE(s.Checked(kBreakEveryBox));
  EXPECT_TRUE(s.Enabled(kCountEdit));
  ClickPartOption(&s, kBreakBeforeBox);
  EXPECT_TRUE(s.Checked(kBreakBeforeBox));
  EXPECT_FALSE(s.Checked(kBreakEveryBox));
  EXPECT_FALSE(s.Enabled(kCountEdit));
  ClickPartOption(&s, kBreakEveryBox);
  EXPECT_FALSE(s.Checked(kBreakBeforeBox));
  EXPECT_FALSE(s.Enabled(kNoColumnSplitBox));
  ClickPartOption(&s, kMayBreakBox);
  EXPECT_TRUE(s.Enabled(kNoColumnSplitBox));
  ClickPartOption(&s, kNoColumnSplitBox);
  ClickPartOption(&s, kMayBreakBox);
  EXPECT_FALSE(s.Enabled(kNoColumnSplitBox));
  EXPECT_FALSE(s.Checked(kNoColumnSplitBox));
  ChoosePartKind(&s, kSubsummaryRadio);
  EXPECT_FALSE(PartDefinitionMayFinish(s));
  ChooseBreakField(&s, true);
  EXPECT_TRUE(PartDefinitionMayFinish(s));
  ChoosePartKind(&s, 103);
  ChoosePartKind(&s, kSubsummaryRadio);
  EXPECT_FALSE(s.fieldChosen);
  ChoosePartKind(&s, 100);  // disabled between the header and the footer
  EXPECT_EQ(s.radio, kSubsummaryRadio);
}

// What OK writes: a change writes every flag as the boxes stand (an
// unchecked 109 or 110 clears its flag and the count); a new part keeps
// the flags the boxes leave unchecked; the count; the break field only for
// a sub-summary.
TEST(PartDefinition, OkWritesTheFlagsAsTheModeSays) {
  struct Case {
    PartDefinitionMode mode;
    uint16_t before;
    std::vector<int> clicks;
    uint16_t after;
    int16_t count;
  };
  const Case cases[] = {
      {kChangePartMode, kPartBreakBeforeFlag, {kBreakBeforeBox}, 0, 0},
      {kNewPartMode, kPartBreakBeforeFlag, {kBreakBeforeBox}, kPartBreakBeforeFlag, 7},
      {kChangePartMode, kPartBreakEveryFlag, {kBreakEveryBox}, 0, 0},
      {kNewPartMode, kPartBreakEveryFlag, {kBreakEveryBox}, kPartBreakEveryFlag, 7},
      {kChangePartMode, 0, {kBreakEveryBox, kRestartNumbersBox, kMayBreakBox, kNoColumnSplitBox},
       kPartBreakEveryFlag | kPartRestartNumbersFlag | kPartMayBreakFlag | kPartNoColumnSplitFlag, 5},
      {kChangePartMode, kPartRestartNumbersFlag | kPartMayBreakFlag, {kRestartNumbersBox, kMayBreakBox}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.before);
    // A new part's radio is the first kind the layout lacks: the body here.
    const std::vector<PartRecord> parts = c.mode == kNewPartMode
                                              ? Parts({PartOf(kTitleHeader), PartOf(kHeader), PartOf(kLeadingGrandSummary)})
                                              : Parts({PartOf(kBody)});
    PartRecord descriptor = PartOf(kBody);
    descriptor.flags = c.before;
    descriptor.breakCount = 7;
    PartDialogState s = OpenPartDefinition(parts, c.mode, 0, descriptor);
    ASSERT_EQ(s.radio, 103);
    for (int box : c.clicks) ClickPartOption(&s, box);
    if (s.Checked(kBreakEveryBox) && !(c.before & kPartBreakEveryFlag)) s.count = 5;
    Host host;
    ASSERT_TRUE(SavePartDefinition(parts, c.mode, 0, &s, nullptr, &descriptor, host));
    EXPECT_EQ(descriptor.flags, c.after);
    EXPECT_EQ(descriptor.breakCount, c.count);
    EXPECT_EQ(descriptor.type, kBody);
    EXPECT_EQ(descriptor.breakField[0], 0);
    EXPECT_EQ(host.checks + host.asked, 0);
  }
}

// Whether a sub-summary leads or trails the body where it is defined, or
// the user is asked (0).
TEST(PartDefinition, SubsummaryKindFollowsItsPlace) {
  const std::vector<PartRecord> noBody =
      Parts({PartOf(kHeader), PartOf(kLeadingSubsummary, "A"), PartOf(kHeader), PartOf(kTrailingSubsummary, "B"),
             PartOf(kFooter)});
  struct Case {
    const char* what;
    const std::vector<PartRecord>* parts;
    PartDefinitionMode mode;
    int16_t index;
    uint8_t kind;
  };
  const Case cases[] = {
      {"new", &kHeaderBodyFooter, kNewPartMode, -1, 0},
      {"the header changed", &kHeaderBodyFooter, kChangePartMode, 0, kLeadingSubsummary},
      {"the body changed", &kHeaderBodyFooter, kChangePartMode, 1, 0},
      {"the footer changed", &kHeaderBodyFooter, kChangePartMode, 2, kTrailingSubsummary},
      {"inserted over the body", &kHeaderBodyFooter, kInsertPartMode, 1, kLeadingSubsummary},
      {"inserted over the footer", &kHeaderBodyFooter, kInsertPartMode, 2, kTrailingSubsummary},
      {"appended", &kHeaderBodyFooter, kInsertPartMode, -1, kTrailingSubsummary},
      {"no body: after a trailing one", &noBody, kChangePartMode, 4, kTrailingSubsummary},
      {"no body: before a leading one", &noBody, kChangePartMode, 0, kLeadingSubsummary},
      {"no body: between", &noBody, kChangePartMode, 2, 0},
      {"no body: inserted over a header", &noBody, kInsertPartMode, 2, kLeadingSubsummary},
      {"no body: inserted after a trailing one", &noBody, kInsertPartMode, 4, kTrailingSubsummary},
      {"no body: appended after a footer", &noBody, kInsertPartMode, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecidedSubsummaryKind(*c.parts, c.mode, c.index), c.kind);
  }
}

// OK on the sub-summary radio: a field that cannot break one keeps the
// dialog open with the choice cleared; the question's answers give
// trailing, leading, or no OK; a second sub-summary of the same kind on the
// same field gives 3751; a key too long for the part gives 3058.
TEST(PartDefinition, OkOnASubsummaryChecksItsField) {
  const std::vector<PartRecord> parts =
      Parts({PartOf(kHeader), PartOf(kBody), PartOf(kTrailingSubsummary, "City"), PartOf(kFooter)});
  const uint8_t city[] = {4, 'C', 'i', 't', 'y'}, amount[] = {6, 'A', 'm', 'o', 'u', 'n', 't'};
  uint8_t tooLong[20] = {16};
  struct Case {
    const char* what;
    PartDefinitionMode mode;
    int16_t index;
    const uint8_t* key;
    int16_t fieldError;
    int answer;
    bool saved;
    uint8_t kind;
    std::vector<int16_t> alerts;
    int asked;
  };
  const Case cases[] = {
      {"a summary field", kInsertPartMode, 1, amount, kBadBreakField, 1, false, 0, {}, 0},
      {"new, answered trailing", kNewPartMode, -1, amount, 0, 1, true, kTrailingSubsummary, {}, 1},
      {"new, answered leading", kNewPartMode, -1, city, 0, 3, true, kLeadingSubsummary, {}, 1},
      {"new, cancelled", kNewPartMode, -1, amount, 0, 2, false, 0, {}, 1},
      {"a second trailing one by City", kNewPartMode, -1, city, 0, 1, false, 0, {kDuplicateSubsummaryAlert}, 1},
      {"inserted over the body by City", kInsertPartMode, 1, city, 0, 1, true, kLeadingSubsummary, {}, 0},
      {"the same part changed", kChangePartMode, 2, city, 0, 1, true, kTrailingSubsummary, {}, 0},
      {"the footer changed to City", kChangePartMode, 3, city, 0, 1, false, 0, {kDuplicateSubsummaryAlert}, 0},
      {"a key too long", kInsertPartMode, 1, tooLong, 0, 1, false, 0, {kBadBreakField}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PartRecord descriptor = c.mode == kChangePartMode ? parts[size_t(c.index)] : PartOf(kHeader);
    PartDialogState s = OpenPartDefinition(parts, c.mode, c.index, descriptor);
    ChoosePartKind(&s, kSubsummaryRadio);
    ASSERT_EQ(s.radio, kSubsummaryRadio);
    ChooseBreakField(&s, true);
    Host host;
    host.fieldError = c.fieldError;
    host.answer = c.answer;
    EXPECT_EQ(SavePartDefinition(parts, c.mode, c.index, &s, c.key, &descriptor, host), c.saved);
    EXPECT_EQ(host.alerts, c.alerts);
    EXPECT_EQ(host.asked, c.asked);
    if (!c.saved) {
      // Cancelling the question keeps the field; the other refusals give it up.
      EXPECT_EQ(s.fieldChosen, c.answer == 2 && c.alerts.empty() && c.fieldError == 0);
      continue;
    }
    EXPECT_EQ(descriptor.type, c.kind);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(descriptor.breakField), c.key[0] + 1u),
              std::string(reinterpret_cast<const char*>(c.key), c.key[0] + 1u));
  }
}

}  // namespace
}  // namespace tabulo::layout

// The part definition dialog's rules.
#include "part_definition.h"

#include <algorithm>
#include <cstring>

#include "layout_parts.h"
#include "part_actions.h"
#include "part_break_field.h"

namespace tabulo::layout {
namespace {

// Radio 100 + i stands for kRadioKinds[i]; the sub-summary radio for both kinds.
constexpr uint8_t kRadioKinds[8] = {kTitleHeader, kHeader, kLeadingGrandSummary, kBody,
                                    kTrailingSubsummary, kTrailingGrandSummary, kFooter, kTitleFooter};

bool Counted(const PartRecord& part) { return !(part.flags & kPartDeleted); }
bool IsSubsummary(uint8_t type) { return type == kLeadingSubsummary || type == kTrailingSubsummary; }

// The type of the counted part before `index` (before the end with -1),
// and of the counted part from `from` on; -1 when there is none.
int CountedTypeBefore(const std::vector<PartRecord>& parts, int16_t index) {
  // A negative index scans back from the last part, and one past the end is cut to the size, so
  // the loop starts inside the vector.
  const int16_t end = index < 0 ? int16_t(parts.size()) : std::min<int16_t>(index, int16_t(parts.size()));
  for (int16_t i = int16_t(end - 1); i >= 0; --i)
    if (Counted(parts[size_t(i)])) return parts[size_t(i)].type;
  return -1;
}
int CountedTypeFrom(const std::vector<PartRecord>& parts, int16_t from) {
  // An insertion at the end comes with -1 and has no part after it. Without this test the cast to
  // size_t would make it a huge index.
  if (from < 0) return -1;
  for (size_t i = size_t(from); i < parts.size(); ++i)
    if (Counted(parts[i])) return parts[i].type;
  return -1;
}

bool OneOf(int radio, std::initializer_list<int> radios) {
  return std::find(radios.begin(), radios.end(), radio) != radios.end();
}

}  // namespace

// A control turned off also loses its check whatever `check` says, so a Checked() test on it is
// false from then on.
void PartDialogState::Set(int id, bool on, bool check) {
  if (id < 100 || id > 116) return;
  enabled[id - 100] = on;
  checked[id - 100] = on && check;
}

int PartKindRadio(uint8_t type) {
  // The table holds only the trailing kind, so a leading sub-summary has to be caught before the
  // search or it would give 0.
  if (IsSubsummary(type)) return kSubsummaryRadio;
  for (int i = 0; i < 8; ++i)
    if (kRadioKinds[i] == type) return kFirstKindRadio + i;
  return 0;
}

uint8_t RadioPartKind(int radio) {
  if (radio < kFirstKindRadio || radio > kLastKindRadio) return kUnreadablePart;
  return kRadioKinds[radio - kFirstKindRadio];
}

// Enables the kind radios first, picks one, then loads the boxes from the flags. UpdatePartOptions
// comes last because it reads the radio and the checks to clear what the kind does not offer.
PartDialogState OpenPartDefinition(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index,
                                   const PartRecord& descriptor) {
  PartDialogState state;
  for (int radio = kFirstKindRadio; radio <= kLastKindRadio; ++radio) state.enabled[radio - 100] = true;
  if (mode == kNewPartMode) {
    // A kind the layout has already is not made twice; sub-summaries may be.
    for (int radio = kFirstKindRadio; radio <= kLastKindRadio; ++radio)
      if (radio != kSubsummaryRadio && FindPartByType(parts, RadioPartKind(radio)) >= 0)
        state.enabled[radio - 100] = false;
  } else {
    // Between its neighbours a part keeps the order of kinds.
    const int previous = CountedTypeBefore(parts, index);
    // A changed part is not its own neighbour, so the search starts after it. An inserted part
    // pushes the one at `index` down, which makes that one the next.
    const int next = mode == kChangePartMode ? CountedTypeFrom(parts, index < 0 ? int16_t(-1) : int16_t(index + 1))
                                             : CountedTypeFrom(parts, index);
    for (int radio = kFirstKindRadio; radio <= kLastKindRadio; ++radio) {
      // This radio stands for two kinds, so one comparison cannot judge it; it has its own test
      // after the loop.
      if (radio == kSubsummaryRadio) continue;
      const int type = RadioPartKind(radio);
      // The comparisons take in equality: with a body above, a second body is off along with every
      // kind of a lower value.
      if ((previous >= 0 && type <= previous) || (next >= 0 && type >= next)) state.enabled[radio - 100] = false;
    }
    // A sub-summary stands between the headers and the footers.
    if (previous >= kTrailingGrandSummary || (next >= 0 && next <= kLeadingGrandSummary))
      state.enabled[kSubsummaryRadio - 100] = false;
  }
  int radio = 0;
  // A changed part shows its own kind even when the loop above turned that radio off. Otherwise
  // the first enabled radio is taken, and 0 remains when there is none.
  if (mode == kChangePartMode) {
    radio = PartKindRadio(descriptor.type);
  } else {
    for (int r = kFirstKindRadio; r <= kLastKindRadio && radio == 0; ++r)
      if (state.enabled[r - 100]) radio = r;
  }
  if (radio != 0) state.checked[radio - 100] = true;
  state.radio = radio;
  const uint16_t flags = descriptor.flags;
  state.checked[kBreakBeforeBox - 100] = (flags & kPartBreakBeforeFlag) != 0;
  state.checked[kBreakEveryBox - 100] = (flags & kPartBreakEveryFlag) != 0;
  state.checked[kRestartNumbersBox - 100] = (flags & kPartRestartNumbersFlag) != 0;
  state.checked[kMayBreakBox - 100] = (flags & kPartMayBreakFlag) != 0;
  state.checked[kNoColumnSplitBox - 100] = (flags & kPartNoColumnSplitFlag) != 0;
  // The stored count is shown only with its flag and from 1 up: the flag with a count of 0 shows
  // 1, and so does a count of 5 without the flag.
  state.count = (flags & kPartBreakEveryFlag) && descriptor.breakCount >= 1 ? descriptor.breakCount : int16_t(1);
  state.fieldChosen = radio == kSubsummaryRadio && descriptor.breakField[0] != 0;
  UpdatePartOptions(&state);
  return state;
}

// Each page option box passes its present check back to Set, so an offered box keeps it and a
// withdrawn one drops it. The order matters: boxes 112 and 110 are settled before 113 and the
// count edit, which depend on them.
void UpdatePartOptions(PartDialogState* s) {
  const int r = s->radio;
  const bool sub = r == kSubsummaryRadio;
  // Radio 0 offers nothing. The title header, header, footer and title footer do not get this box.
  s->Set(kMayBreakBox, r != 0 && !OneOf(r, {100, 101, 106, 107}), s->Checked(kMayBreakBox));
  s->Set(kNoColumnSplitBox, s->Checked(kMayBreakBox), s->Checked(kNoColumnSplitBox));
  s->Set(kRestartNumbersBox, r != 0 && !OneOf(r, {105, 107}), s->Checked(kRestartNumbersBox));
  s->Set(kBreakBeforeBox, OneOf(r, {103, 104, 105}), s->Checked(kBreakBeforeBox));
  const bool counted = OneOf(r, {102, 103, 104, 105});
  s->Set(kBreakEveryBox, counted, s->Checked(kBreakEveryBox));
  s->Set(kCountCaption, counted, false);
  // Reads the box just settled: going from the body (103) to the header (101) clears 110, and that
  // closes the count edit too.
  s->Set(kCountEdit, s->Checked(kBreakEveryBox), false);
  s->Set(kRelationshipPopup, sub, false);
  s->Set(kBreakFieldList, sub, false);
  if (!sub) s->fieldChosen = false;
}

void ChoosePartKind(PartDialogState* state, int radio) {
  // A disabled radio or an id outside 100 to 107 changes nothing, so the choice made before
  // stands.
  if (!state->Enabled(radio) || radio < kFirstKindRadio || radio > kLastKindRadio) return;
  for (int r = kFirstKindRadio; r <= kLastKindRadio; ++r) state->checked[r - 100] = r == radio;
  state->radio = radio;
  UpdatePartOptions(state);
}

void ClickPartOption(PartDialogState* state, int box) {
  if (!state->Enabled(box) || box < kBreakBeforeBox || box > kNoColumnSplitBox) return;
  bool& checked = state->checked[box - 100];
  checked = !checked;
  // Only turning a box on clears the other; both may be off together.
  if (checked && box == kBreakBeforeBox) state->checked[kBreakEveryBox - 100] = false;
  if (checked && box == kBreakEveryBox) state->checked[kBreakBeforeBox - 100] = false;
  // Needed for the controls that hang on these boxes: checking 110 opens the count edit, and
  // unchecking 112 clears and disables 113.
  UpdatePartOptions(state);
}

void ChooseBreakField(PartDialogState* state, bool chosen) {
  state->fieldChosen = chosen && state->radio == kSubsummaryRadio;
}

bool PartDefinitionMayFinish(const PartDialogState& state) {
  return state.radio != 0 && (state.radio != kSubsummaryRadio || state.fieldChosen);
}

// With a body, the side of the body decides. Without one, a neighbouring sub-summary does, and
// where that settles nothing the result is 0.
uint8_t DecidedSubsummaryKind(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index) {
  const bool hasBody = FindPartByType(parts, kBody) >= 0;
  switch (mode) {
    case kChangePartMode: {
      if (index < 0 || index >= int16_t(parts.size())) return 0;
      if (hasBody) {
        const uint8_t own = parts[size_t(index)].type;
        // The kind the part has now tells its side. The body itself is on neither side, so turning
        // it into a sub-summary asks the user.
        return own < kBody ? kLeadingSubsummary : own == kBody ? 0 : kTrailingSubsummary;
      }
      // What follows a trailing sub-summary must trail as well, and what precedes a leading one
      // must lead.
      if (CountedTypeBefore(parts, index) == kTrailingSubsummary) return kTrailingSubsummary;
      if (CountedTypeFrom(parts, int16_t(index + 1)) == kLeadingSubsummary) return kLeadingSubsummary;
      return 0;
    }
    case kInsertPartMode: {
      const int at = CountedTypeFrom(parts, index);
      // Inserting at the body's own index puts the part above it, hence leading. At the end `at`
      // is -1, hence trailing.
      if (hasBody) return at >= 0 && at <= kBody ? kLeadingSubsummary : kTrailingSubsummary;
      if (at >= 0 && at < kBody) return kLeadingSubsummary;
      if (CountedTypeBefore(parts, index) == kTrailingSubsummary) return kTrailingSubsummary;
      return 0;
    }
    default:
      // A part from the menu has no index to judge by, so its kind is left to the user.
      return 0;
  }
}

// Everything that can fail comes before the first write to descriptor, so a false result leaves
// the part's bytes as they were; only the dialog state may have changed.
bool SavePartDefinition(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index,
                        PartDialogState* state, const uint8_t* breakKey, PartRecord* descriptor,
                        PartDefinitionHost& host) {
  if (!PartDefinitionMayFinish(*state)) return false;
  uint8_t type = RadioPartKind(state->radio);
  const bool sub = state->radio == kSubsummaryRadio;
  if (sub) {
    if (breakKey == nullptr || breakKey[0] == 0) return false;
    // A key the part's 16 bytes cannot hold breaks nothing.
    const bool fits = breakKey[0] < sizeof descriptor->breakField;
    // The length byte takes one of the 16, so a key of 15 bytes fits and one of 16 does not. The
    // host is not asked about a key that is too long, so its alert is raised here.
    if (!fits) host.ShowAlert(kBadBreakField);
    if (!fits || host.CheckBreakField(breakKey) != 0) {
      ChooseBreakField(state, false);
      return false;
    }
    type = DecidedSubsummaryKind(parts, mode, index);
    if (type == 0) {
      // Any answer but 1 or 3 keeps the dialog open, and here the field choice stays, unlike after
      // a refused field.
      const int answer = host.AskSubsummaryKind();
      if (answer == 1) type = kTrailingSubsummary;
      else if (answer == 3) type = kLeadingSubsummary;
      else return false;
    }
    // Has to wait until the kind is decided, since the same field may serve one leading and one
    // trailing sub-summary.
    if (IsDuplicateSubsummary(parts, type, mode == kChangePartMode ? index : int16_t(-1), breakKey)) {
      ChooseBreakField(state, false);
      host.ShowAlert(kDuplicateSubsummaryAlert);
      return false;
    }
  }
  // Starts from the part's present flags, so bits the dialog does not handle pass through
  // unchanged.
  uint16_t flags = descriptor->flags;
  auto follow = [&](uint16_t bit, bool on) { flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit); };
  follow(kPartRestartNumbersFlag, state->Checked(kRestartNumbersBox));
  // Outside a change, what the boxes leave unchecked stays as it came.
  if (state->Checked(kBreakBeforeBox)) flags |= kPartBreakBeforeFlag;
  else if (mode == kChangePartMode) flags &= uint16_t(~kPartBreakBeforeFlag);
  follow(kPartMayBreakFlag, state->Checked(kMayBreakBox));
  follow(kPartNoColumnSplitFlag, state->Checked(kNoColumnSplitBox));
  if (state->Checked(kBreakEveryBox)) {
    flags |= kPartBreakEveryFlag;
    // A typed count of 0 or less is stored as 1.
    descriptor->breakCount = std::clamp<int16_t>(state->count, 1, kLargestBreakCount);
  } else if (mode == kChangePartMode) {
    flags &= uint16_t(~kPartBreakEveryFlag);
    descriptor->breakCount = 0;
  }
  descriptor->flags = flags;
  descriptor->type = type;
  // All 16 bytes are cleared first, so a shorter key leaves no tail of the former one and a part
  // that is no sub-summary ends with an empty key.
  std::memset(descriptor->breakField, 0, sizeof descriptor->breakField);
  // The length byte is copied along: a key of 5 bytes moves 6.
  if (sub) std::memcpy(descriptor->breakField, breakKey, std::min<size_t>(size_t(breakKey[0]) + 1, 16));
  return true;
}

}  // namespace tabulo::layout

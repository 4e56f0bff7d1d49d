// The import options dialog without its window: before a pass that adds or
// replaces records into fields with entry options (or splits the
// repetitions of a source of the program's own format), the user chooses
// option bit 0 (each repetition of the source a record of its own; offered
// only for such a source) and bit 1 (the target's entry options, such as
// lookups, applied to the imported records; offered only when some mapped
// field has them).
#pragma once
#include <cstdint>

namespace tabulo::exchange {

constexpr uint8_t kSplitRepetitionsOption = 0x01;
constexpr uint8_t kApplyEntryOptionsOption = 0x02;

class ImportOptionsChoice {
 public:
  ImportOptionsChoice(uint8_t options, bool repetitionChoice, bool entryOptionsPresent);

  bool repetitionChoiceEnabled() const { return repetitionChoice_; }
  // The radio button checked: 0 repetitions kept in one record, 1 split.
  int repetitionChoice() const { return split_ ? 1 : 0; }
  bool entryOptionsEnabled() const { return entryOptions_; }
  bool applyEntryOptions() const { return apply_; }

  void ChooseRepetitions(int choice);
  void SetApplyEntryOptions(bool on);
  // The option bits OK stores.
  uint8_t OptionsToStore() const;

 private:
  bool repetitionChoice_;
  bool entryOptions_;
  bool split_;
  bool apply_;
};

}  // namespace tabulo::exchange

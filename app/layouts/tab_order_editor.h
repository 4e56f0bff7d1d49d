// The tab order being edited in layout mode, without the window: one entry
// per repetition of every field taking part, each with its number (above 0
// its place, 0 left out, -1 not yet given). Opening closes the gaps of a
// stored order and numbers the repetitions not set after it in layout
// order; edit mode takes typed numbers (a number another entry holds
// swaps), create mode numbers the clicked entries one after the other (the
// last one clicked again gives its number back; a field of several
// repetitions clicked on its first one is selected, and clicking it again
// numbers the rest of the selection row by row). Closing with OK closes
// the gaps again and says whether entries are left without a number, for
// the question asked before they are added or left out; what is then
// stored is each field's words and the index in number order.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "layout_records.h"
#include "tab_order_index.h"

namespace tabulo::layout {

struct TabOrderEntryState {
  int16_t object = -1;
  int16_t repetition = 1;
  int16_t top = 0, left = 0;  // the repetition's top-left in layout points
  int16_t repetitions = 1;    // how many the field shows
  int16_t stored = -1;        // the word stored when opened
  int16_t number = -1;
};

// What a typed number or a create-mode click did.
enum class TabOrderChange : uint8_t { kNone, kNumbered, kSwapped, kLeftOut, kTakenBack, kSelected, kRowsNumbered, kBeep };

class TabOrderEditor {
 public:
  // The entries, each with its stored word, in object order.
  void Load(std::vector<TabOrderEntryState> entries);

  const std::vector<TabOrderEntryState>& Entries() const { return entries_; }
  int Total() const { return int(entries_.size()); }
  int Numbered() const { return numbered_; }
  int LastAssigned() const { return lastAssigned_; }
  bool CreateMode() const { return createMode_; }
  int Current() const { return current_; }
  void SetCurrent(int index) { current_ = index; }
  int16_t SelectedObject() const { return selected_; }
  // The entry of (object, repetition); -1 when there is none.
  int Find(int16_t object, int16_t repetition) const;
  // The entries in layout order: top, left, object, repetition.
  std::vector<int> LayoutOrder() const;

  // Edit mode: the number typed for entry index (-1 when the text is empty).
  // Empty leaves it out; 0 or above the total beeps; a number another entry
  // holds swaps with it (*other, else -1).
  TabOrderChange Type(int index, int typed, int* other);
  // Create mode: a click on entry index.
  TabOrderChange CreateClick(int index);
  // The dialog's commands: every entry numbered in layout order; edit mode
  // (entries not yet given follow the last given in layout order); create
  // mode (every number taken away).
  void NumberInLayoutOrder();
  void ToEditMode();
  void ToCreateMode();

  // OK: the gaps closed; true when some entry is left without a number.
  bool CloseGaps();
  // The answer to the question: yes numbers them after the others in layout
  // order, no leaves them out (0).
  void Settle(bool addThem);
  // What is stored: each object's words by repetition, and the index.
  std::map<int16_t, std::vector<int16_t>> Words() const;
  std::vector<TabOrderEntry> Index() const;

 private:
  void Assign(int index);
  void EndSelection();

  std::vector<TabOrderEntryState> entries_;
  int numbered_ = 0;
  int lastAssigned_ = 0;
  int current_ = -1;
  bool createMode_ = false;
  int16_t selected_ = -1;
  std::map<int, int16_t> selectedList_;  // the number given to repetition 1, the object
};

// Stores the editor's order with the layout loaded under layoutId: each
// field's words, then its index made anew (so nothing of an earlier, longer
// order stays). False when something could not be written.
[[nodiscard]] bool StoreTabOrder(int16_t slot, const uint8_t* layoutKey, int16_t layoutId,
                                 const TabOrderEditor& editor);
// The editor's entries for the layout loaded under layoutId, with their
// stored words.
std::vector<TabOrderEntryState> TabOrderEntriesOf(int16_t layoutId);

}  // namespace tabulo::layout

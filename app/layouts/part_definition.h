// The rules of the part definition dialog, over a window's parts: which
// kinds a part may take where it stands (or where it is to go), which page
// options each kind offers, and what OK writes into the part's 32 bytes:
// its kind (a sub-summary leading or trailing by where it stands, else as
// the user answers), its page options and, for a sub-summary, the field it
// breaks on (a field that cannot break one, or a second sub-summary of the
// same kind breaking on the same field, keeps the dialog open).
//
// Controls by their ids: kind radios 100 to 107, the count edit 108, the
// page option boxes 109 to 113 (110 with its count and its caption 115),
// the relationship pop-up 114 and the field list 116.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

// Why the dialog is open: an existing part is changed, a new part from the
// menu goes where its kind puts it, or the part tool inserts one at an index.
enum PartDefinitionMode : uint8_t { kChangePartMode = 0, kNewPartMode = 1, kInsertPartMode = 2 };

constexpr int kFirstKindRadio = 100, kSubsummaryRadio = 104, kLastKindRadio = 107;
constexpr int kCountEdit = 108, kBreakBeforeBox = 109, kBreakEveryBox = 110, kRestartNumbersBox = 111,
              kMayBreakBox = 112, kNoColumnSplitBox = 113, kRelationshipPopup = 114, kCountCaption = 115,
              kBreakFieldList = 116;
constexpr int16_t kSubsummaryKindQuestion = 3502;
constexpr int16_t kLargestBreakCount = 32767;

// Flags the dialog writes.
constexpr uint16_t kPartBreakBeforeFlag = 0x0001, kPartBreakEveryFlag = 0x0002, kPartRestartNumbersFlag = 0x0004,
                   kPartMayBreakFlag = 0x0040, kPartNoColumnSplitFlag = 0x0100;

// The radio of a part kind (both sub-summary kinds share 104); 0 for none.
int PartKindRadio(uint8_t type);
// The kind of a radio; the sub-summary radio gives trailing until OK decides.
uint8_t RadioPartKind(int radio);

// The state of the dialog's controls: enabled and checked by id (100 to
// 116), the count, and whether a break field is chosen.
struct PartDialogState {
  bool enabled[17] = {};
  bool checked[17] = {};
  int16_t count = 1;
  bool fieldChosen = false;
  int radio = 0;  // the checked kind radio, 0 none
  bool Enabled(int id) const { return id >= 100 && id <= 116 && enabled[id - 100]; }
  bool Checked(int id) const { return id >= 100 && id <= 116 && checked[id - 100]; }
  void Set(int id, bool on, bool check);
};

// The dialog as it opens on descriptor (the part's 32 bytes): the kinds
// the mode and the neighbours allow, the radio checked, the page options
// from its flags. index: the part changed (mode 0), or where the new one is
// inserted (mode 2, -1 at the end); unused in mode 1.
PartDialogState OpenPartDefinition(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index,
                                   const PartRecord& descriptor);
// The page options the checked kind offers; a box turned off is cleared,
// and leaving the sub-summary radio clears the field choice.
void UpdatePartOptions(PartDialogState* state);
// A kind radio chosen (when enabled).
void ChoosePartKind(PartDialogState* state, int radio);
// A page option box clicked (when enabled): 109 and 110 exclude each other.
void ClickPartOption(PartDialogState* state, int box);
// The break field chosen or given up (the list, or a new relationship).
void ChooseBreakField(PartDialogState* state, bool chosen);
// OK may be pressed unless the sub-summary radio waits for a field.
bool PartDefinitionMayFinish(const PartDialogState& state);

// What OK asks of the window it is in.
class PartDefinitionHost {
 public:
  virtual ~PartDefinitionHost() = default;
  // 0 when the field of the qualified key may break a sub-summary, else
  // its error (shown by the host with the field's name).
  virtual int16_t CheckBreakField(const uint8_t* valueKey) = 0;
  // Question 3502: 1 trailing, 3 leading, 2 cancels the OK.
  virtual int AskSubsummaryKind() = 0;
  virtual void ShowAlert(int16_t code) = 0;
};

// Whether a sub-summary defined here leads (3) or trails (5) the body, or
// 0 when the user is to be asked.
uint8_t DecidedSubsummaryKind(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index);

// OK: writes the kind, the flags, the count and the break field (the
// qualified key of the chosen field; ignored unless a sub-summary) into
// descriptor. False when the dialog stays open: the field cannot break a
// sub-summary (its error shown, the choice cleared), the question was
// cancelled, or the sub-summary would repeat another (3751, the choice
// cleared).
bool SavePartDefinition(const std::vector<PartRecord>& parts, PartDefinitionMode mode, int16_t index,
                        PartDialogState* state, const uint8_t* breakKey, PartRecord* descriptor,
                        PartDefinitionHost& host);

}  // namespace tabulo::layout

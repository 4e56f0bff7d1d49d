// The option panel's rules.
#include "step_option_panel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

// Works out which controls a step's option panel shows, and writes a control's change back into
// the step's record. PanelStepKindFlags gives the row list, the view and the click handler the
// same kind bits, already filtered for button mode. ApplyStepOptionControl builds the view of the
// step as it stands before changing it, so that a click acts on the bit its box was showing.
// Nothing is kept between calls: the step's flags and record hold the state, and the caller runs
// the dialog that a returned action names.
constexpr int16_t kUserTexts = 1011, kScrollChoices = 2030, kZoomChoices = 2031, kRecordChoices = 2033;
// Clears 0x8, 0x200, 0x2000, 0x4000 and 0x10000. The two top bits stay, so the hidden and
// not-on-buttons tests still work on filtered flags.
constexpr uint32_t kButtonKindMask = 0xFFFE9DF7;
constexpr uint8_t kRecordNumberCode = 26;
const std::string kSeparator = "-";

std::string Text(int item) { return ListItem(kOptionTextList, item); }
constexpr int kOtherFileLabel = 62;

// The on/off menus: the items of list 1016 for the four values (both bits,
// only 0x80, only 0x400, neither) as far as the code's menu goes.
std::vector<int> FourWayItems(int code) {
  // The order must match FourWayValue: both bits, only the first, only the second, neither. A menu
  // of three items has no place of its own for neither.
  switch (code) {
    case 31: return {32, 33, 49, 34};
    case 30: return {28, 29, 48, 63};
    case 84: return {40, 64, 39};
    default: return {14, 15, 16};
  }
}

int FourWayValue(bool first, bool second) { return first ? (second ? 1 : 2) : (second ? 3 : 4); }

std::vector<std::string> ListItems(int16_t list, int count) {
  std::vector<std::string> items;
  for (int n = 1; n <= count; ++n) items.push_back(ListItem(list, n));
  return items;
}

// The block starts with its length byte, so its text runs from the second byte and may hold zeros.
std::string BlockText(const uint8_t* block) { return std::string(reinterpret_cast<const char*>(block + 1), block[0]); }

// Writes at most 16 bytes, the length byte included; longer input is cut to 15.
void SetBlock(uint8_t* block, const uint8_t* bytes, size_t length) {
  block[0] = uint8_t(std::min<size_t>(length, 15));
  std::memcpy(block + 1, bytes, block[0]);
}

int LabelOfRestore(int code) {
  switch (code) {
    case 22: case 28: return 6;
    case 33: return 35;
    case 35: return 4;
    case 36: return 5;
    case 39: return 3;
    case 42: return 2;
    case 74: return 1;
    case 80: return 58;
    default: return 36;
  }
}

// The first kind bit that matches decides the menu, so the order of the branches is a precedence.
// With no match the popup stays hidden, with value 0.
void ShowPopup(const ScriptStep& step, int code, uint32_t k, uint32_t f, PanelMode mode, const PanelContext& context,
               StepOptionView* view) {
  PanelPopup& popup = view->popup;
  const bool editor = mode == PanelMode::kEditor;
  if (k & 0x10) {
    // These two rows shift the scripts in editor mode: the first script is item 3 there and item 1
    // on a button. ApplyStepOptionControl subtracts the same 2.
    if (editor) popup.items = {Text(18), kSeparator};
    popup.items.insert(popup.items.end(), context.scriptNames.begin(), context.scriptNames.end());
    int position = 0;
    // The comparison includes the length byte, so a key that is only the beginning of another does
    // not match. An empty stored key matches nothing and leaves the popup without a choice.
    for (size_t n = 0; n < context.scriptIds.size(); ++n)
      if (step.record[6] > 0 && std::memcmp(context.scriptIds[n].data(), step.record.data() + 6, step.record[6] + 1u) == 0)
        position = int(n) + 1;
    if (f & 0x8) popup.value = 1;
    else if (position > 0) popup.value = position + (editor ? 2 : 0);
  } else if (k & 0x4) {
    const int count = int(context.layoutNames.size());
    popup.items = context.layoutNames;
    popup.items.push_back(kSeparator);
    popup.items.push_back(Text(27));
    if (editor) popup.items.push_back(Text(20));
    const std::string stored = BlockText(step.record.data() + 6);
    // With three layouts, item 4 is the separator, item 5 stands for flag 0x1 and item 6, in the
    // editor only, for an empty name. A stored name that no layout bears leaves the value 0.
    if (f & 0x1) popup.value = count + 2;
    else if (stored.empty()) popup.value = editor ? count + 3 : 0;
    else
      for (int n = 0; n < count; ++n)
        if (context.layoutNames[size_t(n)] == stored) popup.value = n + 1;
  } else if (k & 0x80) {
    for (int item : FourWayItems(code)) popup.items.push_back(Text(item));
    // Neither bit gives 4, which a three-item menu shows as its item 3.
    popup.value = std::min<int>(FourWayValue(f & 0x80, f & 0x400), int(popup.items.size()));
  } else if (k & 0x40000) {
    popup.items = ListItems(kScrollChoices, 5);
    popup.value = step.record[7] >= 1 && step.record[7] <= 5 ? step.record[7] : 1;
  } else if (k & 0x800000) {
    popup.items = ListItems(kZoomChoices, 10);
    popup.value = step.record[7] >= 1 && step.record[7] <= 10 ? step.record[7] : 4;
  } else if ((k & 0x2) && code != kRecordNumberCode) {
    popup.items = ListItems(kRecordChoices, editor ? 6 : 5);
    const uint8_t* block = const_cast<ScriptStep&>(step).OptionBlock();
    const int tag = block[0] >= 1 ? block[1] : 0;
    // A tag beyond the menu shows as item 1; that includes tag 6 on a button, whose menu ends at
    // 5.
    popup.value = tag >= 1 && tag <= int(popup.items.size()) ? tag : 1;
  } else {
    return;
  }
  popup.shown = true;
}

}  // namespace

AvailableSteps AvailableStepRows(PanelMode mode, int currentCode) {
  constexpr int kButtonFirstRowText = 50, kButtonPauseText = 45;
  constexpr uint8_t kPauseCode = 62;
  const bool button = mode == PanelMode::kButton;
  AvailableSteps list;
  if (button) list.rows.push_back({Text(kButtonFirstRowText), 0, kAvailableIndent, 0, true});
  const std::vector<uint8_t> order = StepOrder();
  // The last position is not listed.
  for (size_t k = 1; k < order.size(); ++k) {
    // Positions count from 1 as the string list's items do, while the vector counts from 0. Names
    // go by position, not by code.
    const uint8_t code = order[k - 1];
    if (code == 0) {
      list.rows.push_back({ListItem(kStepNameList, int(k)), 0, 0, kBoldRow, false});
      continue;
    }
    const uint32_t kind = PanelStepKindFlags(code, mode);
    if (kind & kHiddenStepKind) continue;
    const std::string name = button && code == kPauseCode ? Text(kButtonPauseText) : ListItem(kStepNameList, int(k));
    list.rows.push_back({name, code, kAvailableIndent, 0, !(button && (kind & kNotOnButtonsKind))});
  }
  if (button) {
    // Row 0 is the button's own row, pushed first, so this choice is valid even when the step
    // order is empty. If a code has several rows, the last one is chosen.
    list.chosen = 0;
    for (size_t row = 0; row < list.rows.size(); ++row)
      if (list.rows[row].code != 0 && list.rows[row].code == currentCode) list.chosen = int(row);
  }
  return list;
}

std::string DocumentKindName(const std::string& path,
                             const std::function<bool(const std::string& key, std::string* value)>& defaultValue) {
  // The file name alone: a dot in a folder's name says nothing of the file.
  const size_t slash = path.find_last_of("\\/:");
  // For "C:\docs.v2\readme" this leaves "readme", which has no dot and so gets the unknown text.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  const std::string unknown = Text(kUnknownItem);
  if (dot == std::string::npos || dot + 1 == name.size()) return unknown;
  // The extension keeps its dot and its case for the lookup; the upper-case copy serves only the
  // comparison with ".EXE".
  std::string extension = name.substr(dot);
  std::string upper = extension;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  if (upper == ".EXE") return name;
  std::string kind, text;
  // Two lookups in a row: the extension gives a class name, and the class name gives the text. An
  // empty answer from the first ends the search before the second.
  if (!defaultValue || !defaultValue(extension, &kind) || kind.empty() || !defaultValue(kind, &text) || text.empty())
    return unknown;
  return text;
}

SpecifyChoice SpecifyChoiceFor(int code) {
  switch (code) {
    case 57: return {SpecifyDialog::kOpenDocument, 1520, true};
    case 61: case 89: return {SpecifyDialog::kText, 5042, false};
    case 62: return {SpecifyDialog::kPause, 5510, false};
    case 63: return {SpecifyDialog::kMail, 5500, true};
    case 64: return {SpecifyDialog::kDDE, 5501, true};
    case 65: return {SpecifyDialog::kDial, 5502, false};
    case 68: case 72: return {SpecifyDialog::kCalculation, 0, false};
    case 76: case 77: return {SpecifyDialog::kTargetCalculation, 0, false};
    case 78: return {SpecifyDialog::kInsertObject, 0, true};
    case 87: return {SpecifyDialog::kMessage, 5511, false};
    case 91: return {SpecifyDialog::kReplace, 2500, false};
    case 111: return {SpecifyDialog::kURL, 5504, true};
    default: return {};
  }
}

// The flag is written before the record length is set, the order ApplyStepOptionControl keeps too.
void NoteStoredReference(ScriptStep* step, const std::string& referenceName) {
  const uint32_t flags = step->flags();
  step->SetFlags(referenceName.empty() ? flags & ~kStepFileRef : flags | kStepFileRef);
  SetStepRecordLength(step);
}

// A code without a case still gets an open dialog, so the answer does not tell whether the step
// has a file option.
StepFileChoice StepFileChoiceFor(int code) {
  constexpr uint32_t kAnyType = 0x414C4C20;       // 'ALL '
  constexpr uint32_t kDatabaseType = 0x51565052;  // 'QVPR'
  switch (code) {
    case 1: case 34: return {StepFileDialog::kOpen, 0, 4, false};
    case 33: return {StepFileDialog::kOpen, kAnyType, 52, true};
    case 35: return {StepFileDialog::kImport, 0, 52, true};
    case 36: return {StepFileDialog::kExport, 0, 0, false};
    case 37: return {StepFileDialog::kSaveACopy, 0, 0, false};
    case 56: return {StepFileDialog::kInsertPicture, 0, 0, false};
    case 59: return {StepFileDialog::kMovie, 0, 0, false};
    case 95: return {StepFileDialog::kOpen, 0, 36, false};
    default: return {StepFileDialog::kOpen, kDatabaseType, 52, false};
  }
}

// For example, kind bits 0x60 on a button come out as 0 for code 22, as 0x20 for code 28 and
// unchanged for code 74. The editor gets the table's flags as they are.
uint32_t PanelStepKindFlags(int code, PanelMode mode) {
  uint32_t k = StepKindFlagsOf(code);
  if (mode == PanelMode::kButton) {
    k &= kButtonKindMask;
    if (code != 74) k &= ~0x40u;
    if (code == 22 || code == 41 || code == 55 || code == 91) k &= ~0x20u;
  }
  return k;
}

StepOptionView ShowStepOptions(const ScriptStep& step, PanelMode mode, const PanelContext& context) {
  StepOptionView view;
  const int code = step.code();
  uint32_t k = PanelStepKindFlags(code, mode);
  const uint32_t f = step.flags();
  if (mode == PanelMode::kEditor && (k & kHiddenStepKind)) {
    view.hiddenStep = true;
    return view;
  }
  // This must come before the record choice below, which reads the popup's value as its tag.
  ShowPopup(step, code, k, f, mode, context, &view);
  // A record choice shows its own options only where its tag has them.
  if ((k & 0x2) && code != kRecordNumberCode) {
    const int tag = view.popup.value;
    if (tag != 5) k &= ~0x20u;
    if (tag != 3 && tag != 4) k &= ~0x2000u;
    // The popup stands in for the field and record boxes. With kind bits 0x2022, tag 3 leaves
    // 0x2000 and tag 5 leaves 0x20, so the option box changes its meaning with the choice.
    k &= ~0x3u;
  }
  if ((k & 0x4000) && !(k & 0x80000)) {
    view.specifyShown = true;
    view.specifyLabel = Text(31);
  }
  auto box = [f](uint32_t bit, int label) { return PanelCheck{true, (f & bit) != 0, Text(label), bit}; };
  if (k & 0x100000) view.extra = box(0x100000, 44);
  if (k & 0x40) view.restore = box(0x40, LabelOfRestore(code));
  else if (k & 0x1000) view.restore = box(0x1000, code == 17 ? 25 : 24);
  // One box serves several kinds, and the first bit present takes it. The bit is kept in the view
  // so that a click changes that same flag.
  if (k & 0x20) view.option = box(0x20, code == 22 || code == 41 || code == 55 ? 23 : 9);
  else if (k & 0x2000) view.option = box(0x2000, 26);
  else if (k & 0x100) view.option = box(0x100, 7);
  else if (k & 0x200) view.option = box(0x200, 8);
  else if (k & 0x1000000) view.option = box(0x1000000, 55);
  if (k & 0x2000) {
    // Exit after last hides the choice box.
  } else if ((k & 0x4018) == 0x8) {
    // Item 20 names the layout a script started on here.
    view.choice = box(0x8, kOtherFileLabel);
  } else if (k & 0x1) {
    view.choice = box(0x1, 19);
  } else if (k & 0x2) {
    // Reached only for code 26, since the record choice above clears 0x2 for the other codes.
    view.choice = box(0x2, 21);
  } else if ((k & 0x4000) && (k & 0x80000)) {
    view.choice = box(0x80000, 57);
  }
  if (k & 0x20000) {
    view.radiosShown = true;
    // The kind bit 0x20000 calls for the radios, but their state is the step flag 0x80000.
    view.radioOn = (f & 0x80000) != 0;
  }
  return view;
}

PanelAction ApplyStepOptionControl(ScriptStep* step, int control, int value, PanelMode mode,
                                   const PanelContext& context) {
  const int code = step->code();
  const uint32_t k = PanelStepKindFlags(code, mode);
  uint32_t f = step->flags();
  PanelAction action = PanelAction::kNone;
  const StepOptionView shown = ShowStepOptions(*step, mode, context);
  const PanelCheck* box = control == kChoiceCheck    ? &shown.choice
                          : control == kOptionCheck  ? &shown.option
                          : control == kRestoreCheck ? &shown.restore
                          : control == kExtraCheck   ? &shown.extra
                                                     : nullptr;
  // Popup, radios and Specify have no box here and pass by. Clearing a box asks for no dialog;
  // only setting one can.
  if (box != nullptr && box->shown && (k & box->bit)) {
    const uint32_t bit = box->bit;
    if (!value) {
      f &= ~bit;
    } else {
      f |= bit;
      if (bit == 0x1) action = PanelAction::kChooseField;
      else if (bit == 0x2) action = PanelAction::kChooseRecord;
      else if (bit == 0x8 && !(k & 0x80000)) action = PanelAction::kChooseFile;
      else if (bit == 0x80000) action = PanelAction::kSpecify;
    }
  }
  step->SetFlags(f);
  if (control == kChoicePopup) {
    const int t = value;
    uint8_t* block = step->record.data() + 6;
    if (k & (0x40000 | 0x800000)) {
      f |= k & (0x40000 | 0x800000);
      block[0] = 1;
      block[1] = uint8_t(t);
    } else if (k & 0x4) {
      // The field flag is dropped first, so choosing a layout or the empty name ends a choice by
      // field. Choosing by field sets it again and leaves the stored name alone.
      f = (f | 0x4) & ~0x1u;
      const int n = int(context.layoutNames.size());
      if (t >= 1 && t <= n) {
        const std::string& name = context.layoutNames[size_t(t - 1)];
        // A name of 248 characters fills the record up to byte 254.
        block[0] = uint8_t(std::min<size_t>(name.size(), 248));
        std::memcpy(block + 1, name.data(), block[0]);
      } else if (t == n + 2) {
        f |= 0x1;
        action = PanelAction::kChooseField;
      } else {
        block[0] = 0;
      }
    } else if (k & 0x10) {
      // In the editor, item 4 is position 2, the second script. Item 1 only asks for the dialog
      // and leaves the stored script as it is; the separator gives position 0 and stores no
      // script.
      const int position = mode == PanelMode::kEditor ? t - 2 : t;
      if (mode == PanelMode::kEditor && t == 1) {
        action = PanelAction::kChooseOtherFileScript;
      } else if (position >= 1 && position <= int(context.scriptIds.size())) {
        const ScriptKey& id = context.scriptIds[size_t(position - 1)];
        SetBlock(block, id.data() + 1, id[0]);
        f &= ~0x8u;
      }
      f |= 0x10;
    } else if (k & 0x80) {
      // Both bits are cleared first, so item 4 needs no case: it leaves neither set.
      f &= ~(0x80u | 0x400u);
      if (t == 1 || t == 2) f |= 0x80;
      if (t == 1 || t == 3) f |= 0x400;
    } else if ((k & 0x2) && code != kRecordNumberCode) {
      f |= 0x2;
      uint8_t* choice = step->OptionBlock();
      // The length is raised to 1 so that the tag counts when read back; a longer block keeps its
      // length.
      if (choice[0] < 1) choice[0] = 1;
      choice[1] = uint8_t(t);
      // Clears the flags whose box the new choice does not show, so no hidden option stays set: 3
      // and 4 keep 0x2000, 5 keeps 0x20.
      if (t == 3 || t == 4) f &= ~0x20u;
      else if (t == 5) f &= ~0x2000u;
      else f &= ~(0x20u | 0x2000u);
      if (t == 5) action = PanelAction::kChooseRecord;
    }
  } else if (control == kRadioOn || control == kRadioOff) {
    f |= 0x20000 | 0x80000;
    if (control == kRadioOff) f &= ~0x80000u;
  } else if (control == kSpecifyButton) {
    action = PanelAction::kSpecify;
  }
  // The boxes' flags were stored above; the popup and the radios changed them after that and need
  // this second store.
  if (control != kChoiceCheck && control != kRestoreCheck && control != kOptionCheck && control != kExtraCheck)
    step->SetFlags(f);
  SetStepRecordLength(step);
  return action;
}

}  // namespace tabulo::scripts_dialog

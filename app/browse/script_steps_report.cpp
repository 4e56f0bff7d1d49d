// The printed steps of a script.
#include "script_steps_report.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "fields/field_area.h"
#include "layout_list.h"
#include "relations/relationships.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using scripts_dialog::ScriptStep;

constexpr uint32_t kStepTable = 0x5652425Fu;  // 'VRB_'
constexpr uint32_t kStepOrder = 0x56524258u;  // 'VRBX'
constexpr int16_t kStepResources = 60;
constexpr int16_t kStepNames = 1060, kOptionTexts = 1016, kChoices2030 = 2030, kChoices2031 = 2031,
                  kRecordChoices = 2033;
// What no list names; a step that goes to the layout current when its
// script started.
constexpr int kUnknown = 17, kOriginalLayout = 20;
constexpr int kStepCount = 114;
constexpr uint32_t kOptionBits = 0x1FFEFFFF;

enum : uint32_t {
  kField = 0x1, kChoice = 0x2, kLayout = 0x4, kFile = 0x8, kScript = 0x10, kNoDialog = 0x20, kRefresh = 0x40,
  kOnOff = 0x80, kNote100 = 0x100, kSubScripts = 0x200, kOffOrCycle = 0x400, kSelectAll = 0x1000,
  kExitAfterLast = 0x2000, kItem = 0x4000, kRelation = 0x8000, kChoice2030 = 0x40000, kNote100000 = 0x100000,
  kChoice2031 = 0x800000, kNote1000000 = 0x1000000
};

// Steps whose options never take brackets, and those after which a raised
// level is lowered again.
constexpr uint8_t kNoBrackets[] = {2, 3, 4, 5, 9, 10, 15, 23, 25, 29, 30, 31, 32,
                                   41, 42, 43, 45, 51, 55, 80, 81, 92, 97, 104, 114};
constexpr uint8_t kLevelChecked[] = {1, 39, 35, 36, 22, 28, 87, 57, 61, 65, 62, 68, 76, 77, 72,
                                     91, 63, 64, 67, 66, 78, 111, 85, 86, 94, 6, 56, 59, 37};
constexpr uint8_t kIf = 68, kElse = 69, kEndIf = 70, kLoop = 71, kEndLoop = 73, kComment = 89;
// Message steps keep their fixed part before the text.
constexpr size_t kMessageHead = 102;

template <size_t N>
bool In(const uint8_t (&codes)[N], uint8_t code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Reads a length-prefixed text from a list, counted from 1, and drops each '&' so that the mark
// does not reach the printed report.
std::string Item(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  std::string item(reinterpret_cast<char*>(text + 1), text[0]);
  item.erase(std::remove(item.begin(), item.end(), '&'), item.end());
  return item;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// An attached text as one line: carriage returns as blanks.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// [length][tag][32-bit number]: the tag, 0 when the block holds none.
uint8_t ChoiceOf(const uint8_t* block) { return block[0] >= 1 ? block[1] : 0; }
// The length byte counts the tag and the four number bytes, so anything below 5 cannot hold a
// number; the output is then left untouched.
bool NumberOf(const uint8_t* block, uint32_t* number) {
  if (block[0] < 5) return false;
  *number = BigEndian32(block + 2);
  return true;
}

// Turns steps into report entries one at a time. The block level is carried from one call to the
// next, so one object must see the steps of a script in their order. The namer is held by
// reference and has to outlive it.
class StepText {
 public:
  explicit StepText(const StepNamer& namer) : namer_(namer) {}

  // The step's paragraphs at the current level; the level after it.
  ReportEntry Compose(ScriptStep step) {
    const uint8_t c = step.code();
    uint32_t f = step.flags();
    const bool closing = c == kEndIf || c == kEndLoop, block = c == kIf || c == kElse || closing || c == kLoop;
    const uint8_t* optionBlock = step.OptionBlock();
    // Brackets need at least one kind flag within kOptionBits. A step outside the table, or a
    // table that cannot be read, gives flags of 0 and so no brackets.
    bool brackets = (StepKindFlags(c) & kOptionBits) != 0 && c != kLoop && c != kElse && c != kComment &&
                    !closing && !In(kNoBrackets, c);
    // Lowered before the entry takes its level, so that Else and the closing steps line up with
    // the step that opened the block. An If at level 0 leaves 1; its Else drops to 0, prints there
    // and raises to 1 again; End If prints at 0. An unmatched closing step stays at 0.
    if ((c == kElse || closing) && level_ > 0) --level_;
    ReportEntry entry;
    entry.level = level_;
    parts_.clear();
    // The field comes first among the bracketed parts, ahead of what Details adds. Its value key
    // starts 6 bytes into the record.
    if ((f & kField) && brackets) {
      std::string name = namer_.field ? namer_.field(step.record.data() + 6) : std::string();
      parts_.push_back({name.empty() ? Item(kOptionTexts, kUnknown) : name, kReferredNameFace});
    }
    // Has to run before the line is put together, since it can add parts and also withdraw the
    // brackets; parts already collected are then not printed.
    Details(step, c, optionBlock, &f, &brackets);
    ReportParagraph line{ReportRun{c == kComment ? "# " : StepName(c), c == kComment ? uint16_t(0) : kStepNameFace}};
    if (c == kComment && (f & kItem)) line.push_back(ReportRun{OneLine(step.attached), 0});
    if (brackets) {
      line.push_back(ReportRun{" [ ", 0});
      for (size_t i = 0; i < parts_.size(); ++i) {
        if (i > 0) line.push_back(ReportRun{", ", 0});
        line.push_back(ReportRun{parts_[i].text, parts_[i].face});
      }
      line.push_back(ReportRun{" ]", 0});
    }
    entry.columns[0].push_back(std::move(line));
    std::vector<std::string> notes = Notes(c, f, optionBlock);
    if (!notes.empty()) {
      std::string text = "[ ";
      for (size_t i = 0; i < notes.size(); ++i) text += (i > 0 ? ", " : "") + notes[i];
      entry.columns[0].push_back(ReportParagraph{ReportRun{text + " ]", 0}});
    }
    // Raised only after the entry is built, so If, Else and Loop themselves stay outside the block
    // they open.
    if (block && !closing) ++level_;
    return entry;
  }

 private:
  void Part(const std::string& text, uint16_t face = 0) { parts_.push_back({text, face}); }

  void Details(const ScriptStep& step, uint8_t c, const uint8_t* optionBlock, uint32_t* f, bool* brackets) {
    uint32_t number = 0;
    switch (c) {
      case 1: {
        std::string name = namer_.script ? namer_.script(step.record.data() + 6) : std::string();
        Part(name.empty() ? Item(kOptionTexts, kUnknown) : Quoted(name), kReferredNameFace);
        break;
      }
      case 6:
        if ((*f & kLayout) && !(*f & kField)) {
          const uint8_t* name = step.record.data() + 6;
          // A name of length zero stands for the layout that was current when the script started.
          if (name[0] == 0) {
            Part(Item(kOptionTexts, kOriginalLayout));
          } else {
            std::string known = namer_.layout ? namer_.layout(name) : std::string();
            // The namer's answer must match the stored name byte for byte, case included;
            // otherwise the unknown text is printed without quotes or emphasis. An empty answer
            // cannot match, because the stored name has at least one character here.
            const bool same = known == std::string(reinterpret_cast<const char*>(name + 1), name[0]);
            Part(same ? Quoted(known) : Item(kOptionTexts, kUnknown), same ? kReferredNameFace : 0);
          }
        }
        break;
      case 16:
      case 26:
      case 99:
        // Step 26 takes the number whatever the tag, while 16 and 99 take it only under tag 5. A
        // block of 5, 5, 0, 0, 1, 2 prints 258. With neither a number nor a field there would be
        // nothing between the brackets, so they are dropped.
        if ((*f & kChoice) && (c == 26 || ChoiceOf(optionBlock) == 5) && NumberOf(optionBlock, &number))
          Part(std::to_string(number));
        else if (!(*f & kField))
          *brackets = false;
        break;
      case 22:
      case 28:
        if (!(*f & kRefresh)) *brackets = false;
        break;
      case 61:
        if (*f & kItem) Part(Quoted(OneLine(step.attached)));
        break;
      case 62:
      case 111:
        // An empty text adds no part here, whereas step 61 prints a pair of empty quotes for one.
        if ((*f & kItem) && !step.attached.empty()) Part(Quoted(OneLine(step.attached)));
        break;
      case 87:
        // The text must be longer than the fixed head, which keeps substr within range and the
        // quoted part from being empty.
        if ((*f & kItem) && step.attached.size() > kMessageHead) Part(Quoted(OneLine(step.attached.substr(kMessageHead))));
        break;
      default:
        break;
    }
  }

  std::vector<std::string> Notes(uint8_t c, uint32_t f, const uint8_t* optionBlock) {
    std::vector<std::string> notes;
    // A list text that comes back empty adds no note, so the joined line gets no stray comma.
    auto note = [&](int16_t list, int item) {
      std::string text = Item(list, item);
      if (!text.empty()) notes.push_back(text);
    };
    if (c == 6 && (f & kField)) note(kRecordChoices, 6);
    // One flag, worded by the step it belongs to; steps without a wording of their own use item
    // 36.
    if (f & kRefresh) {
      int item = 36;
      switch (c) {
        case 22: case 28: item = 6; break;
        case 33: item = 35; break;
        case 35: item = 4; break;
        case 36: item = 5; break;
        case 39: item = 3; break;
        case 42: item = 2; break;
        case 74: item = 1; break;
        case 80: item = 58; break;
        default: break;
      }
      note(kOptionTexts, item);
    }
    // Step 26 is left out because its number already stands in the brackets. Tag 5 has a fixed
    // text, and any other tag serves directly as the item number in the record choices.
    if ((f & kChoice) && c != 26) {
      if (ChoiceOf(optionBlock) == 5) note(kRecordChoices, 5);
      else {
        note(kRecordChoices, ChoiceOf(optionBlock));
        f &= ~kChoice;
      }
    }
    if (f & kNoDialog) note(kOptionTexts, c == 22 || c == 41 || c == 55 ? 23 : 10);
    const bool on = (f & kOnOff) != 0, off = (f & kOffOrCycle) != 0;
    // The first condition that holds supplies the only note of this chain, so its order is a
    // precedence: kSubScripts hides kSelectAll, and both hide the on and off wordings. Steps 29,
    // 92, 30 and 31 reach a wording even with both bits clear; step 30 then takes item 63, and
    // item 48 with kOffOrCycle alone. Other steps need kOnOff, or else fall through to the two
    // choice lists.
    if (f & kSubScripts) note(kOptionTexts, 13);
    else if (f & kSelectAll) note(kOptionTexts, c == 17 ? 25 : 24);
    else if (c == 29 || c == 92) note(kOptionTexts, on ? (off ? 14 : 15) : 16);
    else if (c == 30) note(kOptionTexts, on ? (off ? 28 : 29) : (off ? 48 : 63));
    else if (c == 31) note(kOptionTexts, on ? (off ? 32 : 33) : (off ? 49 : 34));
    else if (on) note(kOptionTexts, off ? 14 : 15);
    else if (f & kChoice2030) note(kChoices2030, optionBlock[1]);
    else if (f & kChoice2031) note(kChoices2031, optionBlock[1]);
    if (f & kExitAfterLast) note(kOptionTexts, 26);
    if (f & kNote100) note(kOptionTexts, 12);
    if (f & kNote100000) note(kOptionTexts, 44);
    if (f & kNote1000000) note(kOptionTexts, 55);
    return notes;
  }

  struct Piece {
    std::string text;
    uint16_t face;
  };
  const StepNamer& namer_;
  std::vector<Piece> parts_;
  int level_ = 0;

 public:
  int level() const { return level_; }
  void set_level(int level) { level_ = level; }
};

}  // namespace

std::string StepName(uint8_t code) {
  XResource order(kStepOrder, kStepResources);
  const auto* bytes = static_cast<const uint8_t*>(order.Lock());
  if (bytes != nullptr && code != 0) {
    const uint32_t size = order.GetSize();
    // The order resource holds one code per byte, and a code's position selects its name: the code
    // in byte 0 has name 1, the one in byte 1 has name 2. Code 0 is not looked up and gets the
    // unknown text.
    for (uint32_t k = 0; k < size; ++k)
      if (bytes[k] == code) return Item(kStepNames, int(k) + 1);
  }
  return Item(kOptionTexts, kUnknown);
}

uint32_t StepKindFlags(uint8_t code) {
  if (code < 1 || code > kStepCount) return 0;
  XResource table(kStepTable, kStepResources);
  const auto* bytes = static_cast<const uint8_t*>(table.Lock());
  // Entries are 6 bytes long and the flags fill the last four. Code 2 has its flags at offsets 8
  // to 11, so requiring code * 6 bytes, here 12, covers the whole read.
  if (bytes == nullptr || table.GetSize() < uint32_t(code) * 6) return 0;
  const uint8_t* entry = bytes + (code - 1) * 6 + 2;  // little-endian, as the resource stores it
  return uint32_t(entry[0]) | uint32_t(entry[1]) << 8 | uint32_t(entry[2]) << 16 | uint32_t(entry[3]) << 24;
}

// The three functions keep the document pointer, so the document must outlive the namer. An empty
// string is their answer for anything that cannot be named.
StepNamer DocumentStepNamer(core::DocRecord* document) {
  StepNamer namer;
  namer.field = [document](const uint8_t* valueKey) {
    uint8_t relationship[256] = {}, fieldKey[256] = {}, name[256] = {};
    uint16_t repetition = 1;
    if (!core::SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) return std::string();
    // An empty relationship is passed as null rather than as an empty name.
    if (!core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, name))
      return std::string();
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    // Only repetitions after the first are shown: a field Price gives "Price" for repetition 1 and
    // "Price-3" for repetition 3.
    return repetition > 1 ? text + "-" + std::to_string(repetition) : text;
  };
  namer.layout = [document](const uint8_t* name) {
    const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    auto folded = [](std::string text) {
      for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    layout::LayoutNameList names;
    // The list is built anew for each lookup, so the names are those the document has at that
    // moment. The search ignores case and returns the listed spelling of the first match.
    layout::RebuildLayoutList(&names, document->mainSlot, {}, std::string(), nullptr);
    for (const layout::LayoutListItem& item : names.items)
      if (folded(item.name) == folded(asked)) return item.name;
    return std::string();
  };
  namer.script = [document](const uint8_t* id) {
    return scripts_dialog::ScriptExists(document, id) ? scripts_dialog::ScriptName(document, id) : std::string();
  };
  return namer;
}

std::vector<ReportEntry> ScriptStepEntries(const std::vector<ScriptStep>& steps, const StepNamer& namer) {
  std::vector<ReportEntry> entries;
  // One composer serves the whole list, which is how the indentation carries over from step to
  // step.
  StepText text(namer);
  for (const ScriptStep& step : steps) {
    const int remembered = text.level();
    entries.push_back(text.Compose(step));
    if (In(kLevelChecked, step.code()) && step.code() != kIf && text.level() > remembered)
      text.set_level(text.level() - 1);
  }
  return entries;
}

}  // namespace tabulo::browse

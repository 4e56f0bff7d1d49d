// Composing a step's line. The options are gathered in a fixed order: the
// per-step option (0x40), select-all (0x1000), the exit, sub-script and
// four-way choices, the no-dialog and plain options, the main option (a
// field, a script, another file, a layout, a record choice, a
// relationship, a switch or a choice of the step's byte 7), then 0x1000000
// and the text or record attached to the step (0x4000).
#include "step_line_text.h"

#include <algorithm>

#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

// Builds the text shown for a script step: its name with the options in brackets. ComposeStepLine
// prepares the name and the place to insert, then a short-lived StepLine reads the step's code,
// flags, record and attachment and joins the options with commas. Names of fields, scripts,
// layouts and files come through the callbacks in StepLineNames, most of them tested before use
// with a fallback for one not set. Text from outside passes through QuotedItem, which limits its
// length, and the finished line is cut once more at kStepLineLimit.
constexpr uint32_t kOptionKindBits = 0x1FFEFFFF;
constexpr int16_t kUserTexts = 1011, kReportTexts = 1013, kScrollChoices = 2030, kZoomChoices = 2031,
                  kRecordChoices = 2033;
constexpr uint8_t kCommentCode = 89, kRecordNumberCode = 26, kOpenDocumentCode = 57;
// A Pascal string's bytes in a step record.
std::string PascalAt(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

uint32_t BigEndian32(const uint8_t* bytes) {
  // The bytes are widened before shifting, so a first byte of 0x80 or more doesn't shift into the
  // sign of an int.
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The first `count` characters of an attached text on one line.
std::string OneLine(const std::string& text, size_t count) {
  // Callers ask for one character more than the limit they give to AddQuoted. That extra one tells
  // QuotedItem that the text goes on: 200 characters become 151 here, then 147 and "..." for a
  // limit of 150.
  std::string line = text.substr(0, count);
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

// A Pascal string at `at` of an attachment, cut where the attachment ends.
std::string PascalIn(const std::string& item, size_t at) {
  if (at >= item.size()) return std::string();
  return item.substr(at + 1, std::min<size_t>(uint8_t(item[at]), item.size() - at - 1));
}

// Gathers the options of one step in `options_`. It holds references to the step and the names, so
// both must outlive it, and since Options appends to what is there, an object serves for one call.
class StepLine {
 public:
  StepLine(const ScriptStep& step, const StepLineNames& names) : step_(step), names_(names) {}

  std::string Options() {
    const uint8_t c = step_.code();
    const uint32_t f = step_.flags();
    PerStepOption(c, f);
    if (f & 0x1000) Add(ListItem(kOptionTextList, c == 17 ? 25 : 30));
    // Within each of these chains only the first flag found counts; the four-way choice is reached
    // only when neither 0x2000 nor 0x200 is set.
    if (f & 0x2000) Add(ListItem(kOptionTextList, 26));
    else if (f & 0x200) Add(ListItem(kOptionTextList, 13));
    else FourWay(c, f);
    if (f & 0x20) Add(ListItem(kOptionTextList, c == 22 || c == 41 || c == 55 ? 23 : 10));
    else if (f & 0x100) Add(ListItem(kOptionTextList, 12));
    else if (f & 0x800) Add(ListItem(kOptionTextList, 56));
    MainOption(c, f);
    if (f & 0x1000000) Add(ListItem(kOptionTextList, 55));
    if ((f & 0x4000) && !step_.attached.empty()) Attachment(c, f);
    return options_;
  }

 private:
  void Add(const std::string& item) {
    if (!options_.empty()) options_ += ", ";
    options_ += item;
  }
  void AddQuoted(const std::string& text, size_t maximum) {
    if (step_.code() != kCommentCode) return Add(QuotedItem(text, maximum));
    const std::string quoted = QuotedItem(text, maximum);  // a comment is cut the same way, never quoted
    // Takes off the first and last byte, which works because QuotedItem adds each quote as a
    // single char.
    Add(quoted.substr(1, quoted.size() - 2));
  }

  void PerStepOption(uint8_t c, uint32_t f) {
    if (!(f & 0x40)) return;
    int item = 36;
    switch (c) {
      case 22: case 28: case 35: case 36: case 39: case 42: item = 11; break;
      case 74: item = 14; break;
      case 80: item = 58; break;
      case 33: item = 35; break;
      default: break;
    }
    Add(ListItem(kOptionTextList, item));
  }

  // The on, off and toggle choices (0x80 and 0x400) of the codes that have them.
  void FourWay(uint8_t c, uint32_t f) {
    const bool b = (f & 0x80) != 0, u = (f & 0x400) != 0;
    int item = 0;
    switch (c) {
      case 31: item = b ? (u ? 32 : 33) : (u ? 49 : 34); break;
      case 30: item = b ? (u ? 28 : 29) : (u ? 48 : 63); break;
      case 84: item = b ? (u ? 40 : 64) : 39; break;
      case 29: case 92: item = b ? (u ? 14 : 15) : 16; break;
      default: item = b ? (u ? 14 : 15) : 0; break;
    }
    if (item != 0) Add(ListItem(kOptionTextList, item));
  }

  // The flags are tried in a fixed order and the first match decides, so the order of the branches
  // matters when a step has several set. Offset 6 of the record is where the key or name for these
  // options begins.
  void MainOption(uint8_t c, uint32_t f) {
    const uint8_t* block = step_.record.data() + 6;
    if (f & 0x1) {
      std::string name;
      int repetition = 1;
      if (names_.field && names_.field(block, &name, &repetition)) {
        AddQuoted(name, 32);
        // Goes straight onto the text, after the closing quote and without a comma; repetition 1
        // is not shown.
        if (repetition != 1) options_ += "-" + std::to_string(repetition);
      } else {
        // When the lookup fails, whatever the callback left in `name` is shown without quotes.
        Add(name);
      }
    } else if (f & 0x10) {
      // With 0x8 as well, the script is in another file, and that file is shown instead of the
      // script's name.
      if (f & 0x8) return ExternalFile(c, f);
      std::string name;
      if (names_.script && names_.script(block, &name)) AddQuoted(name, 32);
      else Add(ListItem(kOptionTextList, kUnknownItem));
    } else if ((f & 0x8) && c != 63 && c != 64 && c != 78) {
      ExternalFile(c, f);
    } else if (f & 0x4) {
      const std::string stored = PascalAt(block);
      std::string name;
      // The layout a script started on: the list's item for no layout
      // (the user list's second item names the guest user here).
      if (stored.empty()) Add(ListItem(kOptionTextList, 20));
      else if (names_.layout && names_.layout(stored, &name)) AddQuoted(name, 32);
      else Add(ListItem(kOptionTextList, kUnknownItem));
    } else if (f & 0x2) {
      const uint8_t* choice = const_cast<ScriptStep&>(step_).OptionBlock();
      // The first byte counts the bytes that follow. The number is read from the four bytes at 2,
      // so 00 00 01 02 gives 258.
      if (c == kRecordNumberCode) Add(choice[0] < 2 ? std::string() : std::to_string(BigEndian32(choice + 2)));
      else Add(ListItem(kRecordChoices, choice[0] >= 1 ? choice[1] : 0));
    } else if (f & 0x8000) {
      AddQuoted(names_.relationship ? names_.relationship(block) : std::string(), 32);
    } else if (f & 0x20000) {
      Add(ListItem(kOptionTextList, (f & 0x80000) ? 40 : 39));
    } else if (f & 0x40000) {
      Add(ListItem(kScrollChoices, step_.record[7]));
    } else if (f & 0x800000) {
      Add(ListItem(kZoomChoices, step_.record[7]));
    } else if (f & 0x100000) {
      Add(ListItem(kOptionTextList, 44));
    }
  }

  void ExternalFile(uint8_t c, uint32_t f) {
    const std::string& item = step_.attached;
    // Bytes 9 and 12 of the Open Document item mark a field or a typed target, and then no file is
    // named. The sizes are tested first because an attachment may be shorter than its layout.
    if (c == kOpenDocumentCode && ((item.size() > 9 && item[9] != 0) || (item.size() > 12 && item[12] != 0))) return;
    std::string name, host;
    if (names_.file) names_.file(step_, &name, &host);
    // The separator is added here and not through Add, since the list text and the file name after
    // it form one option without a comma between them.
    if (!options_.empty()) options_ += ", ";
    if (f & 0x10) options_ += ListItem(kOptionTextList, 22);
    options_ += QuotedItem(name, 32);
    // Put in before the closing quote. The name was already cut to 32 characters, so the host
    // comes on top of that limit.
    if (!host.empty()) options_.insert(options_.size() - 1, " (" + host + ")");
  }

  std::string Formula(const std::string& packed, size_t count) {
    std::string text;
    if (names_.formula && names_.formula(packed, &text)) return OneLine(text, count);
    return std::string();
  }

  void Attachment(uint8_t c, uint32_t f) {
    const std::string& item = step_.attached;
    switch (c) {
      case 57:
        // Shows the item's first two groups of four characters, such as "aevt" and "odoc", as
        // separate options.
        AddQuoted(item.substr(0, std::min<size_t>(item.size(), 4)), 4);
        AddQuoted(item.size() > 4 ? item.substr(4, 4) : std::string(), 4);
        break;
      case 61: AddQuoted(OneLine(item, 151), 150); break;
      case 62: {
        const std::string text = names_.pauseText ? names_.pauseText(item) : std::string();
        if (!text.empty()) AddQuoted(text, 32);
        break;
      }
      case 63: AddQuoted(names_.mailText ? names_.mailText(item) : std::string(), 150); break;
      case 64: {
        std::string text;
        if (item.size() >= 2) {
          // The first two bytes are the service's source, zero for a field. The text at 2 is then
          // a key, which gets its length byte back before the display name is looked up.
          const bool typed = item[0] != 0 || item[1] != 0;
          text = PascalIn(item, 2);
          if (!typed) {
            uint8_t key[256] = {uint8_t(text.size())};
            std::copy(text.begin(), text.end(), key + 1);
            text = names_.fieldDisplayName ? names_.fieldDisplayName(key) : std::string();
          }
        }
        AddQuoted(text, 150);
        break;
      }
      case 65:
      case 111: {
        std::string text;
        if (item.size() > 272 && item[272] != 0) {
          uint8_t key[256] = {};
          std::copy_n(item.begin(), std::min<size_t>(16, item.size()), key);
          // Keeps the key's length within its 16-byte slot, whatever the stored byte says.
          key[0] = std::min<uint8_t>(key[0], 15);
          text = names_.fieldDisplayName ? names_.fieldDisplayName(key) : std::string();
        } else {
          text = PascalIn(item, 16);
        }
        // Only code 111 loses its line breaks here; they are removed, not turned into blanks.
        if (c == 111) text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                                 text.end());
        AddQuoted(text, 32);
        break;
      }
      case 68: case 72: case 76: case 77: AddQuoted(Formula(item, 130), 129); break;
      case 78:
        if (f & 0x80000) AddQuoted(names_.objectDescription ? names_.objectDescription(step_) : std::string(), 32);
        break;
      case 87:
        // The message starts after three button slots of 34 bytes, and an empty one adds no option
        // at all.
        if (item.size() > 102) AddQuoted(OneLine(item.substr(102), 200), 199);
        break;
      case kCommentCode: AddQuoted(OneLine(item, 240), 239); break;
      case 91: ReplaceOption(item); break;
      default: break;
    }
  }

  // A replace: byte 1 the kind (2 a calculation, stored from 268 with its
  // length at 8; 0 current contents, 1 serial numbers).
  void ReplaceOption(const std::string& item) {
    const uint8_t kind = item.size() > 1 ? uint8_t(item[1]) : 0;
    if (kind == 2) {
      constexpr size_t kCalcAt = 268;
      const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
      const uint32_t length = item.size() >= 12 ? BigEndian32(bytes + 8) : 0;
      std::string packed;
      // The size is tested before 268 is subtracted, which would otherwise wrap. In an item of 300
      // bytes a length up to 32 is accepted; a larger one leaves `packed` empty.
      if (item.size() >= kCalcAt && length <= item.size() - kCalcAt) packed = item.substr(kCalcAt, length);
      AddQuoted(Formula(packed, 130), 129);
    } else {
      AddQuoted(ListItem(kReportTexts, kind == 0 ? 34 : kind == 1 ? 35 : 46), 149);
    }
  }

  const ScriptStep& step_;
  const StepLineNames& names_;
  std::string options_;
};

}  // namespace

std::string QuotedItem(const std::string& text, size_t maximum) {
  std::string cut = text;
  // The dots count towards the limit but the quotes don't: 40 characters with a limit of 32 become
  // 29 and "...", 34 with the quotes.
  if (cut.size() > maximum) cut = cut.substr(0, maximum >= 3 ? maximum - 3 : 0) + "...";
  return std::string(1, char(kOpenQuote)) + cut + char(kCloseQuote);
}

// `kindFlags` only decides whether a line without a bracket gets a pair; the options themselves
// come from the step's own flags.
std::string ComposeStepLine(const std::string& line, const ScriptStep& step, uint32_t kindFlags,
                            const StepLineNames& names) {
  const uint8_t c = step.code();
  std::string text = line;
  size_t insertAt;
  const size_t bracket = text.find('[');
  if (c != kCommentCode && bracket != std::string::npos) {
    // Keep the name up to the "[" and the closing character.
    const size_t keepLast = text.size() > bracket + 1 ? 1 : 0;
    text.erase(bracket + 1, text.size() - (bracket + 1) - keepLast);
    insertAt = bracket + 1;
  } else {
    // A line without brackets whose kind has no option bits stays as it is, apart from the length
    // limit.
    if ((kindFlags & kOptionKindBits) == 0) return text.substr(0, kStepLineLimit);
    text = c == kCommentCode ? "# " : text + " []";
    insertAt = text.size() - 1;
  }
  text.insert(insertAt, StepLine(step, names).Options());
  return text.substr(0, kStepLineLimit);
}

}  // namespace tabulo::scripts_dialog

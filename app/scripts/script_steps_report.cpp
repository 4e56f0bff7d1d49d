// The printed steps of a script.
#include "script_steps_report.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "calc_formula_record.h"
#include "conn_profile_holder.h"
#include "export_order.h"
#include "fields/field_area.h"
#include "layout_list.h"
#include "node_cursor.h"
#include "relations/relationships.h"
#include "sort_order_store.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "step_resources.h"
#include "store_key.h"
#include "value_text.h"
#include "values/field_ref.h"
#include "values/value_translation.h"
#include "xresource.h"

namespace tabulo::scripts {

using browse::ReportEntry;

namespace {

using browse::ReportParagraph;
using browse::ReportRun;
using browse::ReportText;

using scripts_dialog::ScriptStep;

constexpr uint32_t kStepTable = 0x5652425Fu;  // 'VRB_'
constexpr uint32_t kStepOrder = 0x56524258u;  // 'VRBX'
constexpr int16_t kStepResources = 60;
constexpr int16_t kStepNames = 1060, kOptionTexts = 1016, kChoices2030 = 2030, kChoices2031 = 2031,
                  kRecordChoices = 2033, kReportTexts = 1013, kObjectTexts = 1059, kUserTexts = 1011,
                  kMailTexts = 1055, kExecuteTexts = 1056, kTypeNames = 1002, kExchangeTexts = 1600;
constexpr int kCalculationType = 6, kSummaryType = 7, kGlobalType = 9, kByItem = 15;
// Items of the option texts and of the user's texts.
constexpr int kButtonsItem = 43, kIndefinitelyItem = 21;
// Items of the report texts.
enum : int {
  kAscendingItem = 9, kDescendingItem = 10, kCustomOrderItem = 11, kRequestItem = 12, kOmitItem = 13,
  kSortOrderItem = 14, kImportOrderItem = 15, kNoFileItem = 22, kNumberItem = 29, kDialingItem = 30, kReplaceItem = 33,
  kCurrentContentsItem = 34, kSerialNumbersItem = 35, kInitialValueItem = 37, kIncrementItem = 38,
  kUpdateEntryItem = 39, kEntryOptionsItem = 40, kCustomValuesItem = 41, kMessageItem = 18,
  kExportOrderItem = 16, kOpenDocumentItem = 42, kPrintDocumentItem = 43, kFromFieldItem = 44, kMinimisedItem = 45
};
// The kinds of copy a Save a Copy step makes are named from this string on.
constexpr uint32_t kCopyKindTexts = 2014;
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
constexpr uint8_t kSaveCopy = 37, kReplace = 91, kImportRecords = 35;
// Message steps keep their fixed part before the text.
constexpr size_t kMessageHead = 102;

template <size_t N>
bool In(const uint8_t (&codes)[N], uint8_t code) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

std::string Item(int16_t list, int index) { return scripts_dialog::ListItem(list, index); }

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
bool NumberOf(const uint8_t* block, uint32_t* number) {
  if (block[0] < 5) return false;
  *number = BigEndian32(block + 2);
  return true;
}

// A step's packed calculation: result type, a reserved byte, then the
// text's length and offset and the code's length and offset (offsets from
// byte 18, numbers big-endian), the stored text and the compiled code.
bool UnpackStepCalc(const std::string& packed, std::string* text, std::vector<uint8_t>* code) {
  constexpr size_t kHead = 18;
  if (packed.size() < kHead) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
  const size_t rest = packed.size() - kHead;
  const uint32_t textLength = BigEndian32(bytes + 2), textAt = BigEndian32(bytes + 6),
                 codeLength = BigEndian32(bytes + 10), codeAt = BigEndian32(bytes + 14);
  if (textAt > rest || textLength > rest - textAt || codeAt > rest || codeLength > rest - codeAt) return false;
  text->assign(packed, kHead + textAt, textLength);
  code->assign(bytes + kHead + codeAt, bytes + kHead + codeAt + codeLength);
  return true;
}

// Replace options: the choice at 1 (0 current contents, 1 serial numbers,
// 2 a calculation), update (2) and use (3) of the entry options, the
// increment at 4 and the calculation's length at 8 (big-endian), the start
// value at 12 and the packed calculation at 268.
constexpr size_t kReplaceCalcAt = 268;

// A dialled number: a field reference (0-15), a typed number (Pascal at
// 16), "take it from the field" at 272 and "apply the dialling
// preferences" at 273.
constexpr size_t kValueFromField = 272, kDialPreferences = 273;
// A pause: its kind (0 until continued, 1 a field's time, 2 a fixed time),
// the field reference at 2, hours, minutes and seconds at 18 (big-endian)
// with the time's status and precision at 24.
constexpr size_t kPauseFieldAt = 2, kPauseTimeAt = 18, kPauseSize = 27;
// Mail: To, CC and Subject each a from-the-field byte, a field reference
// and a typed text; the attachment mark; the message's field reference,
// its typed length (-1: from the field) and text.
constexpr size_t kMailParts[3][3] = {{0, 2, 18}, {274, 276, 292}, {548, 550, 566}};
constexpr size_t kMailAttachment = 822, kMailMessageField = 828, kMailMessageLength = 844, kMailMessageAt = 846;
// Sending commands: service, topic and commands, each a 16-bit source
// (0 a field) and then a field reference or the typed value; a topic of
// source 1 is the step's file; typed commands have their length at 266.
constexpr size_t kExecuteService = 0, kExecuteTopic = 132, kExecuteCommands = 264;
// A document command: event class and event (open "odoc", print "pdoc"),
// the target from a field (9) or typed (12), the window shown (11), the
// data's length at 18 and the data at 20.
constexpr size_t kDocFromField = 9, kDocShown = 11, kDocTyped = 12, kDocLength = 18, kDocData = 20;

class StepText {
 public:
  explicit StepText(const StepNamer& namer) : namer_(namer) {}

  // The step's paragraphs at the current level; the level after it.
  ReportEntry Compose(ScriptStep step) {
    const uint8_t c = step.code();
    uint32_t f = step.flags();
    const bool closing = c == kEndIf || c == kEndLoop, block = c == kIf || c == kElse || closing || c == kLoop;
    const uint8_t* optionBlock = step.OptionBlock();
    bool brackets = (StepKindFlags(c) & kOptionBits) != 0 && c != kLoop && c != kElse && c != kComment &&
                    !closing && !In(kNoBrackets, c);
    if ((c == kElse || closing) && level_ > 0) --level_;
    ReportEntry entry;
    entry.level = level_;
    parts_.clear();
    if ((f & kField) && brackets) {
      std::string name = namer_.field ? namer_.field(step.record.data() + 6) : std::string();
      parts_.push_back({name.empty() ? Item(kOptionTexts, kUnknown) : name, kReferredNameFace});
    }
    Details(step, c, optionBlock, &f, &brackets);
    if (f & kFile) ReferencedFile(step);
    ReportParagraph line{ReportRun{c == kComment ? "# " : StepName(c), c == kComment ? uint16_t(0) : kStepNameFace}};
    // A comment's text stands in quotes, as an inserted text's does.
    if (c == kComment && (f & kItem)) line.push_back(ReportRun{Quoted(OneLine(step.attached)), 0});
    if (brackets) {
      line.push_back(ReportRun{" [ ", 0});
      for (size_t i = 0; i < parts_.size(); ++i) {
        if (i > 0) line.push_back(ReportRun{", ", 0});
        line.push_back(ReportRun{parts_[i].text, parts_[i].face});
      }
      line.push_back(ReportRun{" ]", 0});
    }
    entry.columns[0].push_back(std::move(line));
    // Notes go on one line in brackets; a text that stands on a line of
    // its own ends the bracketed line before it.
    std::string text;
    auto flush = [&] {
      if (!text.empty()) entry.columns[0].push_back(ReportParagraph{ReportRun{text + " ]", 0}});
      text.clear();
    };
    for (const Note& note : Notes(step, c, f, optionBlock)) {
      if (note.ownLine) {
        flush();
        entry.columns[0].push_back(ReportParagraph{ReportRun{note.text, 0}});
      } else {
        text += (text.empty() ? "[ " : ", ") + note.text;
      }
    }
    flush();
    if (block && !closing) ++level_;
    return entry;
  }

 private:
  void Part(const std::string& text, uint16_t face = 0) { parts_.push_back({text, face}); }

  // A packed calculation as shown; false when its bytes do not hold one.
  bool Formula(const std::string& packed, std::string* shown) {
    std::string text;
    std::vector<uint8_t> code;
    if (!UnpackStepCalc(packed, &text, &code)) return false;
    *shown = OneLine(namer_.formula ? namer_.formula(text, code) : text);
    return true;
  }

  // The file a step refers to: the name its stored reference holds, in
  // quotes, with the copy hosting it in parentheses for a file hosted
  // elsewhere; empty when the step holds none.
  std::string FileText(const ScriptStep& step) {
    const uint8_t* key = step.record.data() + 22;
    if ((step.flags() & scripts_dialog::kStepOptionInSecond) || key[0] == 0 || !namer_.fileReference)
      return std::string();
    std::string name = namer_.fileReference(key);
    if (name.empty()) return name;
    if (step.code() == kImportRecords && namer_.importFileName) {
      const uint8_t* type = step.record.data() + 7;
      const std::string shown =
          namer_.importFileName(uint32_t(type[0]) << 24 | uint32_t(type[1]) << 16 | uint32_t(type[2]) << 8 | type[3], name);
      if (!shown.empty()) name = shown;
    }
    const std::string host = namer_.fileHost ? namer_.fileHost(key) : std::string();
    return Quoted(name) + (host.empty() ? std::string() : " (" + host + ")");
  }

  // The file, or the text for a step that holds none; the file's text,
  // empty for none.
  std::string ReferencedFile(const ScriptStep& step) {
    std::string file = FileText(step);
    Part(file.empty() ? Item(kReportTexts, kNoFileItem) : file, file.empty() ? 0 : kReferredNameFace);
    return file;
  }

  // The field named by a stored value key, or the unknown text.
  std::string FieldName(const uint8_t* valueKey) {
    std::string name = namer_.field ? namer_.field(valueKey) : std::string();
    return name.empty() ? Item(kOptionTexts, kUnknown) : name;
  }

  void FindRequests() {
    const std::vector<KeptFindRequest> requests = namer_.findRequests ? namer_.findRequests() : std::vector<KeptFindRequest>();
    std::string text;
    for (size_t n = 0; n < requests.size(); ++n) {
      if (n > 0) text += "; ";
      text += ReportText(Item(kReportTexts, kRequestItem), {std::to_string(n + 1)});
      if (requests[n].omit) text += Item(kReportTexts, kOmitItem);
      for (size_t k = 0; k < requests[n].criteria.size(); ++k)
        text += (k > 0 ? ", " : "") + requests[n].criteria[k].first + " " + requests[n].criteria[k].second;
    }
    if (!text.empty()) Part(text);
  }

  void SortOrder() {
    const std::vector<KeptSortField> order = namer_.sortOrder ? namer_.sortOrder() : std::vector<KeptSortField>();
    if (order.empty()) return;
    std::string text = Item(kReportTexts, kSortOrderItem);
    for (size_t k = 0; k < order.size(); ++k) {
      const int direction = (order[k].options & core::kSortByValueList)   ? kCustomOrderItem
                            : (order[k].options & core::kSortDescending) ? kDescendingItem
                                                                          : kAscendingItem;
      text += (k > 0 ? "; " : "") + order[k].name + " " + Item(kReportTexts, direction);
    }
    Part(text);
  }

  // Each field with its type: an exported summary listed per break field
  // names it; an imported global field is named as global.
  void KeptOrder(const std::function<std::vector<KeptExportField>()>& kept, int heading, bool imported) {
    const std::vector<KeptExportField> order = kept ? kept() : std::vector<KeptExportField>();
    if (order.empty()) return;
    std::string text = Item(kReportTexts, heading);
    for (size_t k = 0; k < order.size(); ++k) {
      const KeptExportField& field = order[k];
      std::string type;
      switch (field.storageKind) {
        case core::kStoredCalculation:
        case core::kUnstoredCalculation: type = Item(kTypeNames, kCalculationType); break;
        case core::kSummaryField:
          type = Item(kTypeNames, kSummaryType);
          if (!field.breakField.empty()) type += Item(kExchangeTexts, kByItem) + field.breakField;
          break;
        case core::kGlobalField:
          type = Item(kTypeNames, imported ? kGlobalType : field.dataType);
          break;
        default: type = Item(kTypeNames, field.dataType); break;
      }
      text += (k > 0 ? "; " : "") + field.name + " (" + type + ")";
    }
    Part(text);
  }

  void ReplaceOptions(const std::string& options) {
    if (options.size() < 12 + 1) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(options.data());
    const std::string with = Item(kReportTexts, kReplaceItem);
    switch (bytes[1]) {
      case 0:
        Part(with + Item(kReportTexts, kCurrentContentsItem));
        break;
      case 1: {
        Part(with + Item(kReportTexts, kSerialNumbersItem));
        Part(Item(kReportTexts, bytes[3] ? kEntryOptionsItem : kCustomValuesItem));
        const size_t startLength = std::min<size_t>(bytes[12], options.size() - 13);
        Part(Item(kReportTexts, kInitialValueItem) + options.substr(13, startLength));
        Part(Item(kReportTexts, kIncrementItem) + std::to_string(int32_t(BigEndian32(bytes + 4))));
        if (bytes[2]) Part(Item(kReportTexts, kUpdateEntryItem));
        break;
      }
      case 2: {
        const uint32_t length = BigEndian32(bytes + 8);
        std::string formula;
        if (options.size() >= kReplaceCalcAt && length <= options.size() - kReplaceCalcAt &&
            Formula(options.substr(kReplaceCalcAt, length), &formula))
          Part(with + formula);
        break;
      }
      default:
        break;
    }
  }

  // A Pascal string at `at` of an item, cut where the item ends.
  static std::string PascalAt(const std::string& item, size_t at) {
    if (at >= item.size()) return std::string();
    return item.substr(at + 1, std::min<size_t>(uint8_t(item[at]), item.size() - at - 1));
  }

  // A value from a field (its name) or typed (in quotes).
  std::string ValueText(const std::string& item, size_t fieldAt, size_t textAt, size_t fromFieldAt) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
    if (fromFieldAt < item.size() && bytes[fromFieldAt]) return FieldName(bytes + fieldAt);
    return Quoted(OneLine(PascalAt(item, textAt)));
  }

  void DialledNumber(const std::string& item) {
    if (item.size() <= kValueFromField) return;
    Part(Item(kReportTexts, kNumberItem) + ValueText(item, 0, 16, kValueFromField));
    if (item.size() > kDialPreferences && item[kDialPreferences]) Part(Item(kReportTexts, kDialingItem));
  }

  // How long a pause lasts: a field's time, a fixed time, or until the
  // user continues.
  void PauseLength(const std::string& item) {
    std::string text;
    if (item.size() >= kPauseSize) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
      auto at = [&](size_t k) { return int16_t(uint16_t(bytes[k] << 8 | bytes[k + 1])); };
      if (bytes[0] == 1) text = FieldName(bytes + kPauseFieldAt);
      else if (bytes[0] == 2 && namer_.time)
        text = namer_.time(at(kPauseTimeAt), at(kPauseTimeAt + 2), at(kPauseTimeAt + 4), bytes[kPauseTimeAt + 6],
                           bytes[kPauseTimeAt + 7]);
    }
    Part(text.empty() ? Item(kUserTexts, kIndefinitelyItem) : text);
  }

  void MailParts(const std::string& item) {
    if (item.size() < kMailMessageAt) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
    for (int part = 0; part < 3; ++part) {
      const size_t* at = kMailParts[part];
      if (bytes[at[0]] || bytes[at[2]] > 0) Part(Item(kMailTexts, 2 + part) + ValueText(item, at[1], at[2], at[0]));
    }
    const int16_t length = int16_t(uint16_t(bytes[kMailMessageLength] << 8 | bytes[kMailMessageLength + 1]));
    if (length < 0)
      Part(Item(kMailTexts, 5) + FieldName(bytes + kMailMessageField));
    else if (length > 0)
      Part(Item(kMailTexts, 5) + Quoted(OneLine(item.substr(kMailMessageAt, size_t(length)))));
    if (bytes[kMailAttachment] > 0) Part(Item(kMailTexts, 6));
  }

  void ExecuteParts(const ScriptStep& step, uint32_t* f) {
    const std::string& item = step.attached;
    if (item.size() < kExecuteCommands + 4) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
    auto source = [&](size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); };
    auto value = [&](size_t at) {
      return source(at) == 0 ? FieldName(bytes + at + 2) : Quoted(OneLine(PascalAt(item, at + 2)));
    };
    Part(Item(kExecuteTexts, 1) + value(kExecuteService));
    if (source(kExecuteTopic) == 1) {
      // The topic is the step's file.
      const std::string file = (*f & kFile) ? FileText(step) : std::string();
      Part(Item(kExecuteTexts, 2) + (file.empty() ? Item(kReportTexts, kNoFileItem) : file));
    } else {
      Part(Item(kExecuteTexts, 2) + value(kExecuteTopic));
    }
    if (source(kExecuteCommands) == 0) {
      Part(Item(kExecuteTexts, 3) + FieldName(bytes + kExecuteCommands + 2));
    } else {
      const size_t length = std::min<size_t>(source(kExecuteCommands + 2), item.size() - (kExecuteCommands + 4));
      Part(Item(kExecuteTexts, 3) + Quoted(OneLine(item.substr(kExecuteCommands + 4, length))));
    }
    *f &= ~kFile;  // the file is the topic
  }

  // Open or print a document: the action, then the target when it is a
  // field's value or typed (else the step's file follows), and a window
  // started minimised.
  void DocumentCommand(const std::string& item, uint32_t* f) {
    if (item.size() < kDocData) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
    Part(Item(kReportTexts, item.compare(4, 4, "pdoc") == 0 ? kPrintDocumentItem : kOpenDocumentItem));
    const size_t length = std::min<size_t>(uint16_t(bytes[kDocLength] << 8 | bytes[kDocLength + 1]), item.size() - kDocData);
    if (bytes[kDocFromField]) {
      Part(Item(kReportTexts, kFromFieldItem) + FieldName(bytes + kDocData));
      *f &= ~kFile;
    } else if (bytes[kDocTyped]) {
      Part(Quoted(OneLine(item.substr(kDocData, length))));
      *f &= ~kFile;
    }
    if (!bytes[kDocShown]) Part(Item(kReportTexts, kMinimisedItem));
  }

  // Its buttons (those with a text) and its text.
  void Message(const std::string& item) {
    if (item.size() < kMessageHead) return;
    std::string buttons;
    for (size_t at = 0; at < kMessageHead; at += kMessageHead / 3) {
      std::string text = PascalAt(item, at);
      if (!text.empty()) buttons += (buttons.empty() ? "" : ", ") + Quoted(text);
    }
    if (!buttons.empty()) Part(Item(kOptionTexts, kButtonsItem) + buttons);
    if (item.size() > kMessageHead)
      Part(Item(kReportTexts, kMessageItem) + Quoted(OneLine(item.substr(kMessageHead))));
  }

  // An inserted object: new or from a file (0x04), shown as an icon (0x10),
  // linked to its file (0x08, with 0x04).
  void InsertedObject(const std::string& item) {
    if (item.size() < 4) return;
    const uint32_t flags = BigEndian32(reinterpret_cast<const uint8_t*>(item.data()));
    const bool fromFile = (flags & 0x04) != 0;
    Part(Item(kObjectTexts, fromFile ? 2 : 1));
    if (flags & 0x10) Part(Item(kObjectTexts, 3));
    if (fromFile && (flags & 0x08)) Part(Item(kObjectTexts, 4));
  }

  void Details(const ScriptStep& step, uint8_t c, const uint8_t* optionBlock, uint32_t* f, bool* brackets) {
    uint32_t number = 0;
    switch (c) {
      case 1: {
        if (*f & kFile) {
          // The file, then the script's name as that file knows it.
          const bool named = !ReferencedFile(step).empty();
          *f &= ~kFile;
          std::string name;
          if (named && namer_.otherScript) name = namer_.otherScript(step.record.data() + 22, step.record.data() + 6);
          Part(name.empty() ? Item(kOptionTexts, kUnknown) : Quoted(name), name.empty() ? 0 : kReferredNameFace);
          break;
        }
        std::string name = namer_.script ? namer_.script(step.record.data() + 6) : std::string();
        Part(name.empty() ? Item(kOptionTexts, kUnknown) : Quoted(name), kReferredNameFace);
        break;
      }
      case 6:
        if ((*f & kLayout) && !(*f & kField)) {
          const uint8_t* name = step.record.data() + 6;
          if (name[0] == 0) {
            Part(Item(kOptionTexts, kOriginalLayout));
          } else {
            std::string known = namer_.layout ? namer_.layout(name) : std::string();
            const bool same = known == std::string(reinterpret_cast<const char*>(name + 1), name[0]);
            Part(same ? Quoted(known) : Item(kOptionTexts, kUnknown), same ? kReferredNameFace : 0);
          }
        }
        break;
      case 16:
      case 26:
      case 99:
        if ((*f & kChoice) && (c == 26 || ChoiceOf(optionBlock) == 5) && NumberOf(optionBlock, &number))
          Part(std::to_string(number));
        else if (!(*f & kField))
          *brackets = false;
        break;
      case 22:
      case 28:
        if (!(*f & kRefresh)) *brackets = false;
        else FindRequests();
        break;
      case 39:
        if (!(*f & kRefresh)) *brackets = false;
        else SortOrder();
        break;
      case 35:
      case 36:
        if (*f & kFile) {
          ReferencedFile(step);
          *f &= ~kFile;
        }
        if (*f & kRefresh) {
          if (c == 35) KeptOrder(namer_.importOrder, kImportOrderItem, true);
          else KeptOrder(namer_.exportOrder, kExportOrderItem, false);
        }
        break;
      case 65:
        if (*f & kItem) DialledNumber(step.attached);
        break;
      case 68:
      case 72:
      case 76:
      case 77:
        if (std::string formula; (*f & kItem) && Formula(step.attached, &formula)) Part(formula);
        break;
      case 74:
        if (*f & kRelation) {
          std::string name = namer_.relationship ? namer_.relationship(step.record.data() + 6) : std::string();
          Part(name.empty() ? Item(kOptionTexts, kUnknown) : Quoted(name), name.empty() ? 0 : kReferredNameFace);
        }
        break;
      case 78:
        if (*f & kItem) InsertedObject(step.attached);
        break;
      case kReplace:
        if (*f & kItem) ReplaceOptions(step.attached);
        break;
      case 61:
        if (*f & kItem) Part(Quoted(OneLine(step.attached)));
        break;
      case 57:
        if (*f & kItem) DocumentCommand(step.attached, f);
        break;
      case 62:
        if (*f & kItem) PauseLength(step.attached);
        break;
      case 63:
        if (*f & kItem) MailParts(step.attached);
        break;
      case 64:
        if (*f & kItem) ExecuteParts(step, f);
        break;
      case 87:
        if (*f & kItem) Message(step.attached);
        break;
      case 111:
        if ((*f & kItem) && step.attached.size() > kValueFromField) Part(ValueText(step.attached, 0, 16, kValueFromField));
        break;
      default:
        break;
    }
  }

  struct Note {
    std::string text;
    bool ownLine;
  };

  std::vector<Note> Notes(const ScriptStep& step, uint8_t c, uint32_t f, const uint8_t* optionBlock) {
    std::vector<Note> notes;
    auto note = [&](int16_t list, int item) {
      std::string text = Item(list, item);
      if (!text.empty()) notes.push_back({text, false});
    };
    if (c == 6 && (f & kField)) note(kRecordChoices, 6);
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
    if ((f & kChoice) && c != 26) {
      if (ChoiceOf(optionBlock) == 5) note(kRecordChoices, 5);
      else {
        note(kRecordChoices, ChoiceOf(optionBlock));
        f &= ~kChoice;
      }
    }
    if (f & kNoDialog) note(kOptionTexts, c == 22 || c == 41 || c == 55 ? 23 : 10);
    const bool on = (f & kOnOff) != 0, off = (f & kOffOrCycle) != 0;
    if (f & kSubScripts) note(kOptionTexts, 13);
    else if (f & kSelectAll) note(kOptionTexts, c == 17 ? 25 : 24);
    else if (c == 29 || c == 92) note(kOptionTexts, on ? (off ? 14 : 15) : 16);
    else if (c == 30) note(kOptionTexts, on ? (off ? 28 : 29) : (off ? 48 : 63));
    else if (c == 31) note(kOptionTexts, on ? (off ? 32 : 33) : (off ? 49 : 34));
    else if (c == kSaveCopy) {
      XCString kind;
      if (XLoadString(kind, kCopyKindTexts + step.record[7]) && !kind.IsEmpty())
        notes.push_back({std::string(static_cast<const char*>(kind)), true});
    }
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
    for (uint32_t k = 0; k < size; ++k)
      if (bytes[k] == code) return Item(kStepNames, int(k) + 1);
  }
  return Item(kOptionTexts, kUnknown);
}

uint32_t StepKindFlags(uint8_t code) {
  if (code < 1 || code > kStepCount) return 0;
  XResource table(kStepTable, kStepResources);
  const auto* bytes = static_cast<const uint8_t*>(table.Lock());
  if (bytes == nullptr || table.GetSize() < uint32_t(code) * 6) return 0;
  const uint8_t* entry = bytes + (code - 1) * 6 + 2;  // little-endian, as the resource stores it
  return uint32_t(entry[0]) | uint32_t(entry[1]) << 8 | uint32_t(entry[2]) << 16 | uint32_t(entry[3]) << 24;
}

namespace {

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string QualifiedFieldName(core::DocRecord* document, const uint8_t* relationship, const uint8_t* fieldKey) {
  uint8_t name[256] = {};
  if (!core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, name))
    return std::string();
  return PascalText(name);
}

// A list a script keeps below its entry: [17][5][id][setting], and [list]
// below that unless it is 0.
core::NodeCursor KeptList(core::DocRecord* document, const uint8_t* scriptId, uint8_t setting, uint8_t list) {
  core::StoreKey path;
  core::KeyJoin4(path, core::KeyOfByte(17), core::KeyOfByte(5), scriptId, core::KeyOfByte(setting));
  if (list != 0) core::KeyAppend(path, core::KeyOfByte(list));
  return core::NodeCursor(document->mainSlot, path);
}

// Each value (its length byte first) of such a list, in key order.
void EachKeptValue(core::DocRecord* document, const uint8_t* scriptId, uint8_t setting, uint8_t list,
                   const std::function<void(const uint8_t* value)>& each) {
  core::NodeCursor kept = KeptList(document, scriptId, setting, list);
  if (!kept.open()) return;
  core::StoreKey key;
  uint8_t value[256];
  core::StoreSeekFirst(kept.slot());
  while (core::StoreNext(kept.slot(), key, value)) each(value);
}

// A kept field by its key in the file that holds it: its name and kind;
// false, with the field named as unknown, when it is gone.
bool KeptField(core::DocRecord* document, const uint8_t* relationship, const uint8_t* fieldKey,
               core::DocRecord* holder, KeptExportField* field) {
  field->name = Item(kOptionTexts, kUnknown);
  core::FieldDocument area = core::FieldDocumentOf(holder);
  TFieldDefinition definition{};
  if (core::GetFieldDef(&area, fieldKey, &definition)) return false;  // true when missing
  std::string name = QualifiedFieldName(document, relationship, fieldKey);
  if (!name.empty()) field->name = name;
  field->dataType = definition.dataType;
  field->storageKind = definition.storageKind;
  return true;
}

// The find requests a script keeps: [17][5][id][6][5], one sub-tree per
// request, the omit mark (0) first in it, then each field value key with
// its criterion.
std::vector<KeptFindRequest> KeptFindRequests(core::DocRecord* document, const uint8_t* scriptId,
                                              const StepNamer& namer) {
  std::vector<KeptFindRequest> requests;
  core::NodeCursor kept = KeptList(document, scriptId, 6, 5);
  if (!kept.open()) return requests;
  core::StoreKey requestKey, key;
  uint8_t bytes[core::kMaxStoreData];
  uint16_t length = 0;
  for (bool more = kept.First(requestKey); more; more = kept.Next(requestKey)) {
    core::NodeCursor request(kept.slot(), requestKey);
    if (!request.open()) continue;
    KeptFindRequest shown;
    shown.omit = core::StoreKeyExists(request.slot(), core::KeyOfByte(0));
    core::StoreSeekFirst(request.slot());
    while (core::StoreNextData(request.slot(), key, bytes, &length)) {
      if (key[0] == 2 && key[1] == 1 && key[2] == 0) continue;  // the omit mark
      std::string criterion(reinterpret_cast<const char*>(bytes), std::min<uint16_t>(length, 255));
      if (criterion.empty()) continue;
      std::string name = namer.field(key);
      shown.criteria.push_back({name.empty() ? Item(kOptionTexts, kUnknown) : name, OneLine(criterion)});
    }
    requests.push_back(std::move(shown));
  }
  return requests;
}

// The export order a script keeps: [17][5][id][12][1], its entries packed
// field references in key order. An entry whose field is gone is named as
// unknown.
std::vector<KeptExportField> KeptExportOrder(core::DocRecord* document, const uint8_t* scriptId) {
  std::vector<KeptExportField> order;
  EachKeptValue(document, scriptId, 12, 1, [&](const uint8_t* value) {
    exchange::PackedFieldRef parts;
    KeptExportField field;
    field.name = Item(kOptionTexts, kUnknown);
    if (exchange::SplitPackedFieldRef(std::string(reinterpret_cast<const char*>(value + 1), value[0]), &parts)) {
      core::StoreKey relationship{};
      core::DocRecord* holder = document;
      const bool related = !parts.relationshipName.empty();
      if (!related || (core::FindRelationByName(document, parts.relationshipName, relationship) &&
                       core::ResolveRelation(document, relationship, true, &holder) && holder != nullptr)) {
        const auto* fieldKey = reinterpret_cast<const uint8_t*>(parts.fieldKey.data());
        if (KeptField(document, relationship, fieldKey, holder, &field) && !parts.breakFieldKey.empty()) {
          std::string breakName =
              QualifiedFieldName(document, relationship, reinterpret_cast<const uint8_t*>(parts.breakFieldKey.data()));
          field.breakField = breakName.empty() ? Item(kOptionTexts, kUnknown) : breakName;
        }
      }
    }
    order.push_back(std::move(field));
  });
  return order;
}

// The import order a script keeps: [17][5][id][11], one entry per source
// column in key order, each a mark (0 not imported, 1 imported, 2 match
// field) and the target field's key (empty for a column left out).
std::vector<KeptExportField> KeptImportOrder(core::DocRecord* document, const uint8_t* scriptId) {
  std::vector<KeptExportField> order;
  EachKeptValue(document, scriptId, 11, 0, [&](const uint8_t* value) {
    // A key whose length byte runs past the entry is no field.
    if (value[0] < 2 || value[1] == 0 || value[2] == 0 || value[2] > value[0] - 2) return;
    core::StoreKey fieldKey{}, ownFile{};
    std::memcpy(fieldKey, value + 2, size_t(value[2]) + 1);
    KeptExportField field;
    KeptField(document, ownFile, fieldKey, document, &field);
    order.push_back(std::move(field));
  });
  return order;
}

}  // namespace

std::string ProfileFileName(const importers::CConnProfile& profile, const std::string& storedName) {
  std::string prompt, display;
  profile.GetDisplayNamePrompt(&prompt, 2);
  profile.GetDisplayName(&display, 2);
  std::string name = prompt + (display.empty() ? storedName : display);
  if (name.size() > 255) name.resize(255);
  return name;
}

StepNamer DocumentStepNamer(core::DocRecord* document, const uint8_t* scriptId, exchange::FilterModuleLoader modules) {
  StepNamer namer;
  namer.field = [document](const uint8_t* valueKey) {
    uint8_t relationship[256] = {}, fieldKey[256] = {};
    uint16_t repetition = 1;
    if (!core::SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition)) return std::string();
    std::string text = QualifiedFieldName(document, relationship, fieldKey);
    return repetition > 1 && !text.empty() ? text + "-" + std::to_string(repetition) : text;
  };
  namer.layout = [document](const uint8_t* name) {
    const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    auto folded = [](std::string text) {
      for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
      return text;
    };
    layout::LayoutNameList names;
    layout::RebuildLayoutList(&names, document->mainSlot, {}, std::string(), nullptr);
    for (const layout::LayoutListItem& item : names.items)
      if (folded(item.name) == folded(asked)) return item.name;
    return std::string();
  };
  namer.script = [document](const uint8_t* id) {
    return scripts_dialog::ScriptExists(document, id) ? scripts_dialog::ScriptName(document, id) : std::string();
  };
  namer.relationship = [document](const uint8_t* key) {
    uint8_t name[256] = {};
    return key[0] > 0 && core::GetRelationName(document, key, name) ? PascalText(name) : std::string();
  };
  namer.fileReference = [document](const uint8_t* key) {
    std::string name;
    return core::ResolveFileReference(document, key, &name) ? name : std::string();
  };
  namer.time = [document](int16_t hours, int16_t minutes, int16_t seconds, uint8_t status, uint8_t precision) {
    const TimeRec time{hours, minutes, seconds, status, precision};
    uint8_t text[256] = {};
    Intl_TRecToTimeStr(&time, text, document->formats != nullptr ? document->formats : core::AppFormatRec());
    return PascalText(text);
  };
  namer.formula = [document](const std::string& storedText, const std::vector<uint8_t>& code) {
    return fields_dialog::FormulaDisplayText(document, storedText, code);
  };
  if (scriptId == nullptr || scriptId[0] == 0) return namer;
  const scripts_dialog::ScriptKey id = scripts_dialog::ToScriptKey(scriptId);
  namer.sortOrder = [document, id] {
    std::vector<KeptSortField> order;
    core::StoreKey key;
    sort_dialog::KeptSortOrderKey(id.data(), key);
    for (const sort_dialog::SortRow& row : sort_dialog::ReadSortRows(document->mainSlot, key)) {
      std::string name = QualifiedFieldName(document, row.spec.relationshipKey, row.spec.fieldKey);
      order.push_back({name.empty() ? Item(kOptionTexts, kUnknown) : name, row.spec.options});
    }
    return order;
  };
  const StepNamer fields = namer;
  namer.findRequests = [document, id, fields] { return KeptFindRequests(document, id.data(), fields); };
  namer.exportOrder = [document, id] { return KeptExportOrder(document, id.data()); };
  namer.importOrder = [document, id] { return KeptImportOrder(document, id.data()); };
  if (modules)
    namer.importFileName = [document, id, modules](uint32_t type, const std::string& storedName) {
      exchange::ConnProfileHolder holder(modules);
      if (!holder.Acquire(type)) return std::string();
      holder.SetStepKey(std::string(reinterpret_cast<const char*>(id.data()), size_t(id[0]) + 1));
      // A profile that does not read names the stored file as the step keeps it.
      (void)holder.LoadStepProfile(document, exchange::ProfileRunFacts{});
      return ProfileFileName(*holder.profile(), storedName);
    };
  return namer;
}

std::vector<ReportEntry> ScriptStepEntries(const std::vector<ScriptStep>& steps, const StepNamer& namer) {
  std::vector<ReportEntry> entries;
  StepText text(namer);
  for (const ScriptStep& step : steps) {
    const int remembered = text.level();
    entries.push_back(text.Compose(step));
    if (In(kLevelChecked, step.code()) && step.code() != kIf && text.level() > remembered)
      text.set_level(text.level() - 1);
  }
  return entries;
}

}  // namespace tabulo::scripts

// The design functions, which describe the open files (their layouts, value
// lists, scripts, relationships and fields), and the external function,
// which calls a function offered by a plug-in. Both answer through the
// calculation environment (calc_environment.h).
//
// A file is named by the first line of its argument and found among the
// open documents with case ignored; an unknown file, layout, value list,
// relationship or field gives the empty text. Lists are joined by returns.
#include <cstdlib>

#include "calc_builtins.h"
#include "calc_environment.h"
#include "intl/xintl.h"

namespace tabulo::core {
namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string Folded(std::string text) {
  if (!text.empty()) XIUChangeCase(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), 0, 0, 0);
  return text;
}

// The position (from 0) of the name in the list, case ignored; -1 when absent.
int FindName(const std::vector<std::string>& names, const std::string& name) {
  const std::string folded = Folded(name);
  for (size_t i = 0; i < names.size(); ++i) {
    if (Folded(names[i]) == folded) return static_cast<int>(i);
  }
  return -1;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\r';
    joined += lines[i];
    if (joined.size() > size_t(kCalcTextLimit)) break;
  }
  return joined;
}

const char* const kStorageWords[] = {"", "Standard ", "StoredCalc ", "Summary ", "UnstoredCalc ", "Global "};
const char* const kTypeWords[] = {"", "Text ", "Number ", "Date ", "Time ", "Container "};
const char* const kStyleWords[] = {"Standard",  "Popuplist ", "Popupmenu ", "Checkbox ",
                                   "RadioButton ", "Scrolling", "Selectlist "};

class DesignQuery {
 public:
  DesignQuery(CalcRun& run, CalcEnvironment& environment) : run_(run), environment_(environment) {}

  // The answer of a design function; the arguments are the texts given.
  std::string Answer(uint32_t opcode, const std::vector<std::string>& arguments) {
    if (opcode == FnOpenFileNames) return Join(environment_.OpenFileNames());
    const int file = FindName(environment_.OpenFileNames(), FirstLine(arguments[0]));
    if (file < 0) return {};
    switch (opcode) {
      case FnLayoutNames: return Join(environment_.LayoutNames(file));
      case FnValueListNames: return Join(environment_.ValueListNames(file));
      case FnScriptNames: return Join(environment_.ScriptNames(file));
      case FnRelationshipNames: return Join(environment_.RelationshipNames(file));
      case FnLayoutFieldNames: {
        const int layout = LayoutNumber(file, arguments[1]);
        return layout < 0 ? std::string() : Join(environment_.LayoutFieldNames(file, layout));
      }
      case FnValueListItems: {
        std::vector<std::string> items;
        return environment_.ValueListItems(file, arguments[1], &items) ? Join(items) : std::string();
      }
      case FnRelationshipInfo: return RelationshipInfo(file, arguments[1]);
      case FnFieldType: return FieldType(file, arguments[1]);
      default: return FieldObject(opcode, file, arguments[1], arguments[2]);
    }
  }

 private:
  // The layout of that name (from 1), 0 for the empty name (every field),
  // -1 when the file has none of that name.
  int LayoutNumber(int file, const std::string& name) {
    if (name.empty()) return 0;
    const int found = FindName(environment_.LayoutNames(file), name);
    return found < 0 ? -1 : found + 1;
  }

  std::string RelationshipInfo(int file, const std::string& name) {
    CalcRelationshipDesign design;
    if (!environment_.RelationshipInfo(file, name, &design)) return {};
    std::string options;
    const char* const kOptions[] = {"Delete", "Create", "Sorted"};
    for (int bit = 0; bit < 3; ++bit) {
      if ((design.options & (1 << bit)) == 0) continue;
      if (!options.empty()) options += ' ';
      options += kOptions[bit];
    }
    return Join({design.relatedFileName, design.matchFieldName, design.relatedMatchFieldName, options});
  }

  std::string FieldType(int file, const std::string& name) {
    CalcFieldDesign design;
    if (!environment_.FieldInfo(file, name, &design)) return {};
    const char* storage = design.storageKind <= 5 ? kStorageWords[design.storageKind] : "";
    const char* type = design.dataType <= 5 ? kTypeWords[design.dataType] : "";
    return std::string(storage) + type + (design.indexed ? "Indexed " : "Unindexed ") +
           std::to_string(design.repetitions < 1 ? 1 : design.repetitions);
  }

  std::string FieldObject(uint32_t opcode, int file, const std::string& layoutName, const std::string& field) {
    const int layout = LayoutNumber(file, layoutName);
    CalcFieldObjectDesign design;
    if (layout < 0 || !environment_.FieldObject(file, layout, field, &design)) return {};
    if (opcode == FnFieldStyle) {
      if (design.displayStyle > 6) return {};
      std::string style = kStyleWords[design.displayStyle];
      if (design.displayStyle != 0 && design.displayStyle != 5) style += design.valueListName;
      return style;
    }
    if (opcode == FnFieldRepetitions) {
      return std::to_string(std::abs(design.repetitionCount)) + (design.repetitionCount < 0 ? " horizontal" : " vertical");
    }
    return std::to_string(design.left) + ' ' + std::to_string(design.top) + ' ' + std::to_string(design.right) + ' ' +
           std::to_string(design.bottom) + ' ' + std::to_string(design.rotationTenths / 10);
  }

  CalcRun& run_;
  CalcEnvironment& environment_;
};

int DesignArgumentCount(uint32_t opcode) {
  switch (opcode) {
    case FnOpenFileNames: return 0;
    case FnLayoutNames:
    case FnValueListNames:
    case FnScriptNames:
    case FnRelationshipNames: return 1;
    case FnLayoutFieldNames:
    case FnValueListItems:
    case FnRelationshipInfo:
    case FnFieldType: return 2;
    default: return 3;
  }
}

}  // namespace

// 125 to 136: the result is text in state Constant.
void FnDesignHandler(CalcRun& run) {
  const uint32_t opcode = run.fields.opcode;
  const int count = DesignArgumentCount(opcode);
  std::vector<std::string> arguments(3);
  for (int i = 0; i < count; ++i) arguments[size_t(i)] = CalcTextOf(run, CalcBelowTop(run, count - 1 - i));
  if (run.context.failed) return;
  DesignQuery query(run, *run.environment);
  const std::string answer = query.Answer(opcode, arguments);
  if (count == 0) CalcPush(run.context);
  const int16_t first = CalcBelowTop(run, count == 0 ? 0 : count - 1);
  while (run.context.top > first) CalcPop(run.context);
  if (!CalcSetText(run, first, answer)) return;
  CalcEntry(run, first).state = CalcState::Constant;
}

constexpr size_t kExternalResultLimit = 64000;

// 124: function name, parameter.
void FnExternalHandler(CalcRun& run) {
  const std::string parameter = CalcTextOf(run, run.context.top);
  const int16_t first = CalcBelowTop(run, 1);
  const std::string name = FirstLine(CalcTextOf(run, first));
  if (run.context.failed) return;
  std::string result;
  bool found = run.environment->CallExternal(name, parameter, 0, &result);
  CalcPop(run.context);
  // A plug-in's answer longer than a text value may be is an error, not a value.
  if (result.size() > kExternalResultLimit) found = false;
  if (!found) result.clear();
  if (!CalcSetText(run, first, result)) return;
  CalcTop(run).state = found ? CalcState::Constant : CalcState::Invalid;
}

}  // namespace tabulo::core

// What the built-in functions ask of the world beyond the record evaluated:
// the names of days and months and the clock, the state of the application
// and its document window for the status function, the open files and
// their design for the design functions, and the plug-ins that offer
// external functions.
//
// The evaluator takes one CalcEnvironment with each call (CalcRequest); the
// assembled application gives the one that answers from its documents,
// windows, scripts and plug-in host, tests give their own. Every answer has
// a plain default (English names, the system clock, no script, no window,
// no open file, no plug-in), so a formula evaluated without an environment
// still gives the results that do not depend on one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_field_source.h"

namespace tabulo::core {

struct DocRecord;

// What the status function reads, filled by the environment for one
// selector (it may fill more). Texts are in the document's code set.
struct CalcStatusFacts {
  std::string applicationVersion;  // the version text of the application
  bool scriptRunning = false;
  int32_t lastScriptError = 0;
  int32_t lastMessageButton = 0;  // 1 to 3, of the running script's last message
  std::string scriptName;         // of the running script; empty without one
  // Browse mode's two active-field state bytes and what they point at.
  uint8_t activeFieldState[2] = {0, 0};
  std::string activeFieldName;
  int32_t activeRepetition = 0;
  int32_t portalRow = 0;
  std::string fileName;
  int64_t fileSize = 0;  // the answer of the copy that holds the file
  int32_t userCount = 1;
  std::string hostName;
  std::string languageName;  // of the application's current language
  int32_t layoutCount = 0;
  std::string layoutName;
  int32_t layoutNumber = 0;
  uint8_t modeByte = 0;         // 0 browse, 1 find, 2 preview, 4 the fourth mode
  bool hasCacheSlot = false;    // the document keeps a separate cache slot
  bool cacheSlotIsMain = false;  // its main and local slots are the same
  int32_t pageNumber = 0;
  uint32_t systemFlags = 0;     // of the system environment; 0x400 on the NT family
  uint16_t windowsVersion = 0;  // the version word: major in the high byte
  char decimalSeparator = '.';
  std::string printerName;
  int32_t foundCount = 0;
  int32_t totalCount = 0;
  int32_t recordPosition = 0;
  int32_t recordId = 0;
  int32_t modificationCount = 0;
  bool findFlag = false;  // the document's find flag
  int32_t findRequestCount = 0;
  int32_t colorDepth = 0;
  int32_t screenHeight = 0;
  int32_t screenWidth = 0;
  int32_t sortState = 0;
  std::string userName;
  std::vector<std::string> privilegeGroups;
  int32_t modifierKeys = 0;  // 1 shift, 2 caps lock, 4 control, 8 alternate
  std::string transportName;
};

// A relationship as the design functions describe it.
struct CalcRelationshipDesign {
  std::string relatedFileName;
  std::string matchFieldName;
  // The related file's placeholder text for a missing field when that file
  // cannot be opened.
  std::string relatedMatchFieldName;
  uint8_t options = 0;  // 1 delete related records, 2 create them, 4 sorted
};

// A field's definition as the design functions describe it.
struct CalcFieldDesign {
  uint8_t storageKind = 1;  // 1 standard, 2 stored calculation, 3 summary, 4 unstored calculation, 5 global
  uint8_t dataType = 1;     // 1 text ... 5 container
  bool indexed = false;
  int32_t repetitions = 1;
};

// A field object of a layout.
struct CalcFieldObjectDesign {
  uint8_t displayStyle = 0;  // 0 standard ... 6 selection list
  std::string valueListName;
  int32_t repetitionCount = 1;  // negative: shown horizontally
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t rotationTenths = 0;  // in tenths of a degree
};

class CalcEnvironment {
 public:
  virtual ~CalcEnvironment() = default;

  // Day names (0 Sunday) and month names (1 January) of the document's
  // international record.
  virtual std::string DayName(DocRecord* document, int weekday);
  virtual std::string MonthName(DocRecord* document, int month);
  // The day number of today (1 January of year 1 is day 1) and the seconds
  // of the time of day.
  virtual int32_t CurrentDay();
  virtual int32_t CurrentSecondOfDay();
  // The random generator's seed, kept for the run; null uses the process's
  // own seed, set from the clock at the first use.
  virtual double* RandomSeed() { return nullptr; }

  // The value text of a summary field over the found set (breakField null),
  // or for the current record's group at the break field's level of the
  // sort order; false when there is none (the found set not sorted by the
  // break field, or no summaries yet). valueDocument: whose formats the
  // text is written in.
  virtual bool SummaryValue(CalcFieldSource* source, const CalcFieldRef& summary, const CalcFieldRef* breakField,
                            std::string* value, DocRecord** valueDocument) {
    return false;
  }

  // The status function's facts for one selector of the document.
  virtual void StatusFacts(DocRecord* document, int selector, CalcStatusFacts* facts) {}

  // The open documents by name, in the order of the open-document list;
  // the design queries take a position in that list.
  virtual std::vector<std::string> OpenFileNames() { return {}; }
  virtual std::vector<std::string> LayoutNames(int file) { return {}; }
  // The display names of the fields on a layout (layoutNumber from 1), or
  // of every field of the file for layout 0.
  virtual std::vector<std::string> LayoutFieldNames(int file, int layoutNumber) { return {}; }
  virtual std::vector<std::string> ValueListNames(int file) { return {}; }
  // False for a value list the file does not have.
  virtual bool ValueListItems(int file, const std::string& name, std::vector<std::string>* items) { return false; }
  virtual std::vector<std::string> ScriptNames(int file) { return {}; }
  virtual std::vector<std::string> RelationshipNames(int file) { return {}; }
  virtual bool RelationshipInfo(int file, const std::string& name, CalcRelationshipDesign* design) { return false; }
  virtual bool FieldInfo(int file, const std::string& fieldName, CalcFieldDesign* design) { return false; }
  // The first field object of the layout showing the field (by name, with
  // its relationship); false when the layout does not show it.
  virtual bool FieldObject(int file, int layoutNumber, const std::string& fieldName, CalcFieldObjectDesign* design) {
    return false;
  }

  // Calls the external function of that name (case ignored) among the
  // loaded and enabled plug-ins with the parameter; false when none offers
  // it. fileNumber names the caller's document to the plug-in.
  virtual bool CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                            std::string* result) {
    return false;
  }
};

// An environment that answers as another one does, for one that changes a
// few answers of the program's (a running script's status facts) and keeps
// the rest.
class CalcEnvironmentOver : public CalcEnvironment {
 public:
  explicit CalcEnvironmentOver(CalcEnvironment& next) : next_(next) {}
  std::string DayName(DocRecord* document, int weekday) override { return next_.DayName(document, weekday); }
  std::string MonthName(DocRecord* document, int month) override { return next_.MonthName(document, month); }
  int32_t CurrentDay() override { return next_.CurrentDay(); }
  int32_t CurrentSecondOfDay() override { return next_.CurrentSecondOfDay(); }
  double* RandomSeed() override { return next_.RandomSeed(); }
  bool SummaryValue(CalcFieldSource* source, const CalcFieldRef& summary, const CalcFieldRef* breakField,
                    std::string* value, DocRecord** valueDocument) override {
    return next_.SummaryValue(source, summary, breakField, value, valueDocument);
  }
  void StatusFacts(DocRecord* document, int selector, CalcStatusFacts* facts) override {
    next_.StatusFacts(document, selector, facts);
  }
  std::vector<std::string> OpenFileNames() override { return next_.OpenFileNames(); }
  std::vector<std::string> LayoutNames(int file) override { return next_.LayoutNames(file); }
  std::vector<std::string> LayoutFieldNames(int file, int layoutNumber) override {
    return next_.LayoutFieldNames(file, layoutNumber);
  }
  std::vector<std::string> ValueListNames(int file) override { return next_.ValueListNames(file); }
  bool ValueListItems(int file, const std::string& name, std::vector<std::string>* items) override {
    return next_.ValueListItems(file, name, items);
  }
  std::vector<std::string> ScriptNames(int file) override { return next_.ScriptNames(file); }
  std::vector<std::string> RelationshipNames(int file) override { return next_.RelationshipNames(file); }
  bool RelationshipInfo(int file, const std::string& name, CalcRelationshipDesign* design) override {
    return next_.RelationshipInfo(file, name, design);
  }
  bool FieldInfo(int file, const std::string& fieldName, CalcFieldDesign* design) override {
    return next_.FieldInfo(file, fieldName, design);
  }
  bool FieldObject(int file, int layoutNumber, const std::string& fieldName, CalcFieldObjectDesign* design) override {
    return next_.FieldObject(file, layoutNumber, fieldName, design);
  }
  bool CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                    std::string* result) override {
    return next_.CallExternal(name, parameter, fileNumber, result);
  }

 private:
  CalcEnvironment& next_;
};

// The environment for evaluations given none: the program's when it has
// installed one, else the one with every default answer.
CalcEnvironment& DefaultCalcEnvironment();
// Installs the program's environment (null: the default answers again).
void SetDefaultCalcEnvironment(CalcEnvironment* environment);

}  // namespace tabulo::core

// The program's calculation environment: what formulas evaluated anywhere in
// the program (browse mode's unstored calculations, stored ones at commit,
// printing) read beyond their record: the file's day and month names, the
// summary values layouts show, the state of the document's window for the
// status function, the open files and their design for the design
// functions, and the plug-ins' external functions.
#pragma once
#include <cstdint>

#include "calc/calc_environment.h"

namespace tabulo::app {

class ProgramCalcEnvironment : public core::CalcEnvironment {
 public:
  // The day and month names a document's file keeps (the name record of
  // the shell), null while it is not open for use.
  using DateNamesOf = const uint8_t* (*)(const core::DocRecord* document);
  explicit ProgramCalcEnvironment(DateNamesOf dateNames) : dateNames_(dateNames) {}

  std::string DayName(core::DocRecord* document, int weekday) override;
  std::string MonthName(core::DocRecord* document, int month) override;
  bool SummaryValue(core::CalcFieldSource* source, const core::CalcFieldRef& summary,
                    const core::CalcFieldRef* breakField, std::string* value,
                    core::DocRecord** valueDocument) override;
  void StatusFacts(core::DocRecord* document, int selector, core::CalcStatusFacts* facts) override;
  std::vector<std::string> OpenFileNames() override;
  std::vector<std::string> LayoutNames(int file) override;
  std::vector<std::string> LayoutFieldNames(int file, int layoutNumber) override;
  std::vector<std::string> ValueListNames(int file) override;
  bool ValueListItems(int file, const std::string& name, std::vector<std::string>* items) override;
  std::vector<std::string> ScriptNames(int file) override;
  std::vector<std::string> RelationshipNames(int file) override;
  bool RelationshipInfo(int file, const std::string& name, core::CalcRelationshipDesign* design) override;
  bool FieldInfo(int file, const std::string& fieldName, core::CalcFieldDesign* design) override;
  bool FieldObject(int file, int layoutNumber, const std::string& fieldName,
                   core::CalcFieldObjectDesign* design) override;
  bool CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                    std::string* result) override;

 private:
  DateNamesOf dateNames_;
};

}  // namespace tabulo::app

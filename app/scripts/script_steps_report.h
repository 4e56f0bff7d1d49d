// The entries of a printed script: one paragraph per step, indented by the
// script's block structure (If, Else, End If, Loop, End Loop): the step's
// name emphasised, its options in brackets, and a line of notes below it,
// in the texts of the resource library. Names the step refers to (fields,
// layouts, scripts) come from the document through the namer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conn_profile.h"
#include "definitions_report.h"
#include "filter_module.h"
#include "script_list_models.h"

namespace tabulo::scripts {

// A step's name from the step list's order and names; item 17 of the
// option texts for a code the list does not hold.
std::string StepName(uint8_t code);
// The step's kind flags from the step table; 0 outside 1..114.
uint32_t StepKindFlags(uint8_t code);

// A field of the sort order a script keeps: its name and its direction
// (0x02 descending, 0x04 by value list, else ascending).
struct KeptSortField {
  std::string name;
  uint8_t options = 0;
};
// A find request a script keeps: omit or find, and each field's name with
// its criterion.
struct KeptFindRequest {
  bool omit = false;
  std::vector<std::pair<std::string, std::string>> criteria;
};

// A field of the export or import order a script keeps: its name, type
// and storage kind (core/fields/field_area.h) and, for a summary exported
// per break field, that field's name.
struct KeptExportField {
  std::string name;
  uint8_t dataType = 1;
  uint8_t storageKind = 1;
  std::string breakField;
};

// Names of what a step refers to; empty when it cannot be named.
struct StepNamer {
  std::function<std::string(const uint8_t* valueKey)> field;   // a field value key
  std::function<std::string(const uint8_t* name)> layout;      // the layout's name as the file knows it
  std::function<std::string(const uint8_t* scriptId)> script;  // a script of this file
  std::function<std::string(const uint8_t* key)> relationship;
  std::function<std::string(const uint8_t* key)> fileReference;  // the name a stored file reference holds
  // The copy hosting a referenced file that is hosted elsewhere; empty for
  // a file of this machine or when no host is known.
  std::function<std::string(const uint8_t* key)> fileHost;
  // A script of a referenced file, that file found open or opened; empty
  // when the file cannot be had or holds no such script.
  std::function<std::string(const uint8_t* fileKey, const uint8_t* scriptId)> otherScript;
  // A fixed time in the document's format.
  std::function<std::string(int16_t hours, int16_t minutes, int16_t seconds, uint8_t status, uint8_t precision)> time;
  // A step's calculation as shown: its stored text and compiled code.
  std::function<std::string(const std::string& storedText, const std::vector<uint8_t>& code)> formula;
  // The settings kept with the script being printed.
  std::function<std::vector<KeptSortField>()> sortOrder;
  std::function<std::vector<KeptFindRequest>()> findRequests;
  std::function<std::vector<KeptExportField>()> exportOrder;
  // The fields the kept import order fills (match fields included), in
  // column order.
  std::function<std::vector<KeptExportField>()> importOrder;
  // The name an import step of a file type (the four characters at bytes
  // 7-10 of its record, in reading order) shows for its file, by the
  // type's connection profile: the profile's prompt and display name, or
  // the stored name after the prompt; empty to show the stored name.
  std::function<std::string(uint32_t type, const std::string& storedName)> importFileName;
};

// Faces of the report's runs: the step's name, and names it refers to.
constexpr uint16_t kStepNameFace = 1, kReferredNameFace = 2;

// The names as the document knows them; the kept settings those of the
// script (none without one).
// With `modules` an import step's file is named through its type's
// connection profile: the one stored with the script, else the module's new one.
StepNamer DocumentStepNamer(core::DocRecord* document, const uint8_t* scriptId = nullptr,
                            exchange::FilterModuleLoader modules = {});

// An import file's name by its profile (context 2): the prompt followed by
// the display name, or by `storedName` when the display name is empty; at
// most 255 characters.
std::string ProfileFileName(const importers::CConnProfile& profile, const std::string& storedName);

std::vector<browse::ReportEntry> ScriptStepEntries(const std::vector<scripts_dialog::ScriptStep>& steps,
                                                   const StepNamer& namer);

}  // namespace tabulo::scripts

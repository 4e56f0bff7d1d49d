// The entries of a printed script: one paragraph per step, indented by the
// script's block structure (If, Else, End If, Loop, End Loop): the step's
// name emphasised, its options in brackets, and a line of notes below it,
// in the texts of the resource library. Names the step refers to (fields,
// layouts, scripts) come from the document through the namer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "definitions_report.h"
#include "script_list_models.h"

namespace tabulo::browse {

// A step's name from the step list's order and names; item 17 of the
// option texts for a code the list does not hold.
std::string StepName(uint8_t code);
// The step's kind flags from the step table; 0 outside 1..114.
uint32_t StepKindFlags(uint8_t code);

// Names of what a step refers to; empty when it cannot be named.
struct StepNamer {
  std::function<std::string(const uint8_t* valueKey)> field;   // a field value key
  std::function<std::string(const uint8_t* name)> layout;      // the layout's name as the file knows it
  std::function<std::string(const uint8_t* scriptId)> script;  // a script of this file
};

// Faces of the report's runs: the step's name, and names it refers to.
constexpr uint16_t kStepNameFace = 1, kReferredNameFace = 2;

// The names as the document knows them.
StepNamer DocumentStepNamer(core::DocRecord* document);

std::vector<ReportEntry> ScriptStepEntries(const std::vector<scripts_dialog::ScriptStep>& steps,
                                           const StepNamer& namer);

}  // namespace tabulo::browse

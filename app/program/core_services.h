// The services the program hands the database core when it starts it: the
// same assembly every program uses (StartCore), with the parts this program
// has so far and the explicit "none" for the parts still to come.
#pragma once
#include <string>

#include "core_assembly.h"

namespace tabulo::app {

tabulo::core::CoreServices ProgramCoreServices();

// Once the core runs: the field rules every record edit goes through
// (conversion and validation, auto-entered values, dependent fields) and
// the finishing of an interrupted field definition change when a document
// opens. userName: what creator and modifier name stamps enter.
void InstallProgramFieldRules(const std::string& userName);
void RemoveProgramFieldRules();

}  // namespace tabulo::app

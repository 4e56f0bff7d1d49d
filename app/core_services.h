// The services the program hands the database core when it starts it: the
// same assembly every program uses (StartCore), with the parts this program
// has so far and the explicit "none" for the parts still to come.
#pragma once
#include "core_assembly.h"

namespace tabulo::app {

tabulo::core::CoreServices ProgramCoreServices();

}  // namespace tabulo::app

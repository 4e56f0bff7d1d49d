// The Preferences command of the running program: the application
// preferences sheet over the program's registry, alerts and menus.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

void RunAppPreferencesCommand(shell::DocRecord* doc);

}  // namespace tabulo::app

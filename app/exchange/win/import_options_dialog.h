// The import options dialog (Windows build), the window of
// `ImportOptionsChoice`.
#pragma once
#include "import_options.h"

namespace tabulo::exchange {

// Runs the dialog modally; true on OK, `choice` then holding the options.
bool RunImportOptionsWindow(ImportOptionsChoice& choice);

}  // namespace tabulo::exchange

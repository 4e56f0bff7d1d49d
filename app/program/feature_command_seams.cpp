// Every feature's dispatched handlers, put in the program's table: see the header.
#include "feature_command_seams.h"

#include "browse/win/browse_command_seams.h"
#include "dialogs/win/definition_command_seams.h"
#include "documents/win/document_command_seams.h"
#include "event_log.h"
#include "hosts/win/hosts_command_seams.h"
#include "layout/win/layout_command_seams.h"
#include "ole/win/ole_command_seams.h"
#include "dialogs/access/win/password_command_seams.h"
#include "program_command_seams.h"
#include "scripts/win/script_command_seams.h"
#include "spelling/win/spelling_command_seams.h"
#include "text/win/text_command_seams.h"

namespace tabulo::app {

// Runs the registrations in table order and stops at the first that fails. Handlers registered
// before the failure stay in the table, so a false result means a partly filled table, not an
// untouched one.
bool RegisterFeatureCommandSeams(shell::SeamHandlerTable& table) {
  using Registration = bool (*)(shell::SeamHandlerTable&, shell::Seam*);
  // All entries share one signature, so a new feature joins by adding its function to this list.
  static const Registration kFeatures[] = {
      RegisterProgramCommandSeams,  RegisterDocumentCommandSeams,   RegisterBrowseCommandSeams,
      RegisterLayoutCommandSeams,   RegisterDefinitionCommandSeams, RegisterScriptCommandSeams,
      RegisterSpellingCommandSeams, RegisterOleCommandSeams,        RegisterTextCommandSeams,
      RegisterHostsCommandSeams,    RegisterPasswordCommandSeams,
  };
  for (Registration registration : kFeatures) {
    // kCount is the starting value until a failing registration writes the seam it could not
    // claim, which the log line then names.
    shell::Seam taken = shell::Seam::kCount;
    if (!registration(table, &taken)) {
      LogEvent("command seam %s claimed twice", shell::SeamName(taken));
      return false;
    }
  }
  return true;
}

}  // namespace tabulo::app

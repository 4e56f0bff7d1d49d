// The access commands the dispatcher reaches: changing the password, the
// privileges editor and the access overview.
#include "password_command_seams.h"

#include "access_dialogs_wiring.h"
#include "password_check_wiring.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

int32_t ChangePassword(shell::DocRecord* given, const SeamCall&) {
  return RunDocumentAccessCommand(CommandTarget(given), 0) ? 0 : 1;
}
// The field being edited is left (and kept) before the passwords change.
int32_t PrivilegesEditor(shell::DocRecord* given, const SeamCall& call) {
  if (!ExitActiveField(true, true)) return 1;
  return RunDocumentAccessCommand(CommandTarget(given), call.a == 1 ? 1 : 2) ? 0 : 1;
}
int32_t Overview(shell::DocRecord* given, const SeamCall&) {
  if (!ExitActiveField(true, true)) return 1;
  return RunDocumentAccessCommand(CommandTarget(given), 3) ? 0 : 1;
}

}  // namespace

bool RegisterPasswordCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::ChangePasswordDialog, ChangePassword},
      {Seam::AccessPrivilegesEditor, PrivilegesEditor},
      {Seam::AccessOverviewDialog, Overview},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void PasswordMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  const PrivilegeFacts privileges = CurrentPrivileges(doc);
  facts.hasPrivilegeBlock = privileges.hasBlock;
  facts.privilegeBlockFirst = privileges.first;
  facts.privileges1 = privileges.privileges1;
  facts.privileges2 = privileges.privileges2;
}

}  // namespace tabulo::app

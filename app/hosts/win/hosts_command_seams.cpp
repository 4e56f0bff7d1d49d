// The sharing and plug-in commands the dispatcher reaches: File > Sharing
// and the plug-ins' menu items.
#include "hosts_command_seams.h"

#include "file_sharing_dialog.h"
#include "subsystem_seams.h"
#include "view_setup_sheet.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

// a 0: the menu command; a script's on or off is not taken here.
int32_t Sharing(shell::DocRecord* given, const SeamCall& call) {
  if (call.a != 0) return 0;
  return RunFileSharingDialog(CommandTarget(given)) ? 0 : 1;
}
int32_t PlugInItem(shell::DocRecord* given, const SeamCall& call) {
  return RunPlugInMenuItem(CommandTarget(given), int(call.a)) ? 0 : 1;
}

}  // namespace

bool RegisterHostsCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::SharingCommand, Sharing},
      {Seam::PluginMenuItem, PlugInItem},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

}  // namespace tabulo::app

// The dispatcher's plug-in menu (plugin_menu.h).
#include "plugin_menu.h"

#include "file_sharing_model.h"

namespace tabulo::hosts {
namespace {

// Plug-ins of version digits '1' and '2' publish nothing the menu could set up.
constexpr uint8_t kFirstMenuVersion = 2;

}  // namespace

// Walks the table once, counting the records that qualify until the count reaches `item`; a
// negative item, or one past the last, leaves `found` false.
PlugInMenuChoice PlugInOfMenuItem(const std::vector<PlugInRecord>& records, int item) {
  PlugInMenuChoice choice;
  if (item < 0) return choice;
  int seen = 0;
  for (size_t index = 0; index < records.size(); ++index) {
    const PlugInRecord& record = records[index];
    if (!record.enabled || record.version < kFirstMenuVersion) continue;
    // The count goes up only for records that passed the filter: with versions 3, 1 and 2 all
    // enabled, item 1 is index 2.
    if (seen++ != item) continue;
    choice.found = true;
    choice.plugIn = index;
    // `version` is zero-based, so 3 becomes the digit '4'.
    choice.configure = SetupRunsPlugInConfiguration(char('1' + record.version));
    break;
  }
  return choice;
}

bool PerformPlugInMenuItem(PlugInHost& host, int item, intptr_t document,
                           const std::function<void(size_t plugIn)>& viewSetup) {
  const PlugInMenuChoice choice = PlugInOfMenuItem(host.records(), item);
  if (!choice.found) return false;
  if (choice.configure)
    host.ConfigurePlugIn(&host.records()[choice.plugIn], false, document);
  else if (viewSetup)
    viewSetup(choice.plugIn);
  return true;
}

}  // namespace tabulo::hosts

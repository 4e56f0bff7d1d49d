// The dispatcher's seams performed through the table each feature filled at
// start-up (the framework's own commands go to the framework), and the
// menus' texts from the resource library.
#include "command_wiring.h"

#include "shell_state.h"
#include "xresource.h"

namespace tabulo::app {

int32_t WindowsCommandSeams::Call(shell::DocRecord* doc, const shell::SeamCall& call) {
  if (call.seam == shell::Seam::FrameworkCommand)
    return fFramework != nullptr && fFramework->OnCmdMsg(UINT(call.a), CN_COMMAND, nullptr, nullptr) ? 1 : 0;
  ShellState* state = Shell();
  const shell::SeamHandler handler = state != nullptr ? state->commandSeams.Find(call.seam) : nullptr;
  return handler != nullptr ? handler(doc, call) : 0;  // a handler of a subsystem not filled in yet
}

int32_t CallCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call) {
  WindowsCommandSeams seams(nullptr);
  return seams.Call(doc, call);
}

std::string ResourceMenuTexts::Item(int16_t list, int index) {
  XString text;
  XGetIndString(text, list, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

}  // namespace tabulo::app

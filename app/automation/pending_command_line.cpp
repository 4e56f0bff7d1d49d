// Taking over a command line handed over through the registry.
#include "pending_command_line.h"

#include "xapp.h"
#include "xresource.h"

namespace tabulo::app::automation {
namespace {
constexpr uint32_t kApplicationSection = 24072, kCommandLineValue = 10043;
}

bool PendingCommandLine::Take() {
  XRegistry* registry = XGetAppRegistry();
  XCString section, value, text;
  if (registry == nullptr || !XLoadString(section, kApplicationSection) || !XLoadString(value, kCommandLineValue))
    return false;
  // The stored value is cleared as it is read, so a text rejected below as too short is used up
  // too.
  registry->ReadAndClear(section, value, text);
  fCopy = std::string(text);
  if (fCopy.size() < 2) return false;
  fPrevious = fApp->m_lpCmdLine;
  // The application now points into fCopy's buffer, so this object must outlive every use of the
  // command line.
  fApp->m_lpCmdLine = fCopy.data();
  fTaken = true;
  return true;
}

PendingCommandLine::~PendingCommandLine() {
  if (fTaken) fApp->m_lpCmdLine = fPrevious;
}

}  // namespace tabulo::app::automation

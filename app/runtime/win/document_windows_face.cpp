// The document windows' calls of subsystem_seams.h and document_windows_face.h,
// through the answers the program put in the shell's state; without them, as
// a program with no document window.
#include "document_windows_face.h"

#include "shell_state.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {
// The document windows' answer `member`, when they gave one.
template <typename Member>
const Member* Answer(Member DocumentWindowCalls::*member) {
  const DocumentWindowCalls* windows = Shell() != nullptr ? &Shell()->documentWindows : nullptr;
  return windows != nullptr && windows->*member ? &(windows->*member) : nullptr;
}
}  // namespace

shell::DocRecord* DocRecordOfWindow(HWND frame) {
  const auto* answer = Answer(&DocumentWindowCalls::recordOfWindow);
  return answer != nullptr ? (*answer)(frame) : nullptr;
}

bool GuestDocumentHost(const shell::DocRecord& record, documents::RemoteFile* remote) {
  const auto* answer = Answer(&DocumentWindowCalls::guestHost);
  return answer != nullptr && (*answer)(record, remote);
}

bool AskNodeForFileName(const uint8_t* address, std::string* name) {
  const auto* answer = Answer(&DocumentWindowCalls::askNodeForFileName);
  return answer != nullptr && (*answer)(address, name);
}

bool ResolveStoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path) {
  const auto* answer = Answer(&DocumentWindowCalls::resolveStoredReferencePath);
  return answer != nullptr && (*answer)(document, kind, reference, path);
}

bool PutBackIntoSharing(shell::DocRecord* record) {
  const auto* answer = Answer(&DocumentWindowCalls::putBackIntoSharing);
  return answer != nullptr && (*answer)(record);
}

void ReleaseAllHostSessions() {
  if (const auto* answer = Answer(&DocumentWindowCalls::releaseAllHostSessions)) (*answer)();
}

}  // namespace tabulo::app

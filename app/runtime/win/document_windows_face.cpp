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
const Member* Answer(Member DocumentWindowCalls::*member) { return ShellAnswer(&ShellState::documentWindows, member); }
}  // namespace

// A null result covers two cases the caller cannot tell apart: no answer is in place, or the
// answer itself returned null.
shell::DocRecord* DocRecordOfWindow(HWND frame) {
  const auto* answer = Answer(&DocumentWindowCalls::recordOfWindow);
  return answer != nullptr ? (*answer)(frame) : nullptr;
}

// The && stops before the call when no answer is in place, so `remote` is then left as the caller
// had it; its contents mean something only after a true result.
bool GuestDocumentHost(const shell::DocRecord& record, documents::RemoteFile* remote) {
  const auto* answer = Answer(&DocumentWindowCalls::guestHost);
  return answer != nullptr && (*answer)(record, remote);
}

// `name` follows the same rule: without an answer it is not written, and the result is false.
bool AskNodeForFileName(const uint8_t* address, std::string* name) {
  const auto* answer = Answer(&DocumentWindowCalls::askNodeForFileName);
  return answer != nullptr && (*answer)(address, name);
}

// False leaves open whether the reference could not be resolved or nobody was there to ask; `path`
// is not touched in the second case.
bool ResolveStoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path) {
  const auto* answer = Answer(&DocumentWindowCalls::resolveStoredReferencePath);
  return answer != nullptr && (*answer)(document, kind, reference, path);
}

bool PutBackIntoSharing(shell::DocRecord* record) {
  const auto* answer = Answer(&DocumentWindowCalls::putBackIntoSharing);
  return answer != nullptr && (*answer)(record);
}

// Unlike the other calls, this one succeeds without an answer: a program with no document windows
// has no guests to ask, so the caller's work may go ahead. Answering false here would block that
// work.
bool TakeDocumentFromGuests(shell::DocRecord& record, bool* wasExclusive) {
  const auto* answer = Answer(&DocumentWindowCalls::takeFromGuests);
  // With an answer in place, both the result and `wasExclusive` are left to it.
  if (answer != nullptr) return (*answer)(record, wasExclusive);
  *wasExclusive = true;
  // `wasExclusive` is written before this true, so a caller can hand it on to
  // RestoreDocumentSharing whichever way the call went; the pointer must therefore not be null.
  return true;
}

// `exclusive` is the value TakeDocumentFromGuests stored, so this belongs after a successful take.
// Without an answer it does nothing, which fits the take's fallback, where nothing was changed.
void RestoreDocumentSharing(shell::DocRecord& record, bool exclusive) {
  if (const auto* answer = Answer(&DocumentWindowCalls::restoreSharing)) (*answer)(record, exclusive);
}

shell::DocRecord* DocumentWindowOf(const core::DocRecord* document) {
  const auto* answer = Answer(&DocumentWindowCalls::windowOf);
  return answer != nullptr ? (*answer)(document) : nullptr;
}

// An empty string stands for no path when there is no answer, so test for it before using the
// result as a file name.
std::string DocumentFilePath(const shell::DocRecord& record) {
  const auto* answer = Answer(&DocumentWindowCalls::filePath);
  return answer != nullptr ? (*answer)(record) : std::string();
}

shell::DocRecord* OpenWindowOfPath(const std::string& path) {
  const auto* answer = Answer(&DocumentWindowCalls::windowOfPath);
  return answer != nullptr ? (*answer)(path) : nullptr;
}

// Nothing is returned, so the caller does not learn from this call whether the window really
// closed.
void CloseDocWindowChecked(shell::DocRecord* record) {
  if (const auto* answer = Answer(&DocumentWindowCalls::closeChecked)) (*answer)(record);
}

bool SetDocWindowMode(shell::DocRecord* record, uint8_t mode) {
  const auto* answer = Answer(&DocumentWindowCalls::setMode);
  return answer != nullptr && (*answer)(record, mode);
}

bool SetDocExclusive(shell::DocRecord* record, bool toggle, bool exclusive) {
  const auto* answer = Answer(&DocumentWindowCalls::setExclusive);
  return answer != nullptr && (*answer)(record, toggle, exclusive);
}

shell::DocRecord* FrontDocument() {
  const auto* answer = Answer(&DocumentWindowCalls::front);
  return answer != nullptr ? (*answer)() : nullptr;
}

bool ResolveStepFilePath(bool forCopy, std::string* path) {
  const auto* answer = Answer(&DocumentWindowCalls::stepFilePath);
  return answer != nullptr && (*answer)(forCopy, path);
}

bool ReferencedFileHost(core::DocRecord* document, const uint8_t* reference, std::string* host) {
  const auto* answer = Answer(&DocumentWindowCalls::referencedFileHost);
  return answer != nullptr && (*answer)(document, reference, host);
}

// The result is the core's record, not the shell's window record that OpenDocumentFile returns.
core::DocRecord* OpenReferencedInBackground(core::DocRecord* document, const uint8_t* reference,
                                            const std::string& name, uint8_t options, bool forgetFirst) {
  const auto* answer = Answer(&DocumentWindowCalls::openReferencedInBackground);
  return answer != nullptr ? (*answer)(document, reference, name, options, forgetFirst) : nullptr;
}

// `result` is not written when no answer is in place: a caller that reads it after a null return
// must have set it beforehand.
shell::DocRecord* OpenDocumentFile(const std::string& path, int16_t* result, const std::string& password,
                                   uint8_t mode, uint8_t options) {
  const auto* answer = Answer(&DocumentWindowCalls::openFile);
  return answer != nullptr ? (*answer)(path, result, password, mode, options) : nullptr;
}

void ReleaseAllHostSessions() {
  if (const auto* answer = Answer(&DocumentWindowCalls::releaseAllHostSessions)) (*answer)();
}

}  // namespace tabulo::app

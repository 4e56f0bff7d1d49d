// What the views below the document windows ask of them: a window's
// document, the front one, a file opened in a window, a document's window and its file's path, the
// window of a path, a window closed, its mode changed, its file made
// exclusive, the copy hosting a guest document, the file a node offers, the
// path a stored reference names, the file a script step names, the host
// of a referenced file, a referenced file opened behind, a file taken from its guests and put back into sharing and the host
// sessions let go as the network stops. The document windows stand above
// the views that ask (browse and layout mode, the hosts and sharing
// dialogs, the automation server, the drawing of a window): at start-up the program hands the shell's state their
// answers (DocumentWindowCalls), and the calls (declared in
// subsystem_seams.h, and below) go through them. Each answers false or
// null, or does nothing, while none is put in place.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "doc_record.h"

namespace tabulo::documents {
struct RemoteFile;
}  // namespace tabulo::documents

namespace tabulo::app {

// The document windows' answers, one for each call of the same name.
struct DocumentWindowCalls {
  std::function<shell::DocRecord*(HWND frame)> recordOfWindow;
  std::function<bool(const shell::DocRecord& record, documents::RemoteFile* remote)> guestHost;
  std::function<bool(const uint8_t* address, std::string* name)> askNodeForFileName;
  std::function<bool(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path)>
      resolveStoredReferencePath;
  std::function<bool(shell::DocRecord* record)> putBackIntoSharing;
  std::function<bool(shell::DocRecord& record, bool* wasExclusive)> takeFromGuests;
  std::function<void(shell::DocRecord& record, bool exclusive)> restoreSharing;
  std::function<void()> releaseAllHostSessions;
  std::function<shell::DocRecord*(const core::DocRecord* document)> windowOf;
  std::function<std::string(const shell::DocRecord& record)> filePath;
  std::function<shell::DocRecord*(const std::string& path)> windowOfPath;
  std::function<void(shell::DocRecord* record)> closeChecked;
  std::function<bool(shell::DocRecord* record, uint8_t mode)> setMode;
  std::function<bool(shell::DocRecord* record, bool toggle, bool exclusive)> setExclusive;
  std::function<shell::DocRecord*()> front;
  std::function<shell::DocRecord*(const std::string& path, int16_t* result, const std::string& password,
                                  uint8_t mode, uint8_t options)>
      openFile;
  std::function<bool(bool forCopy, std::string* path)> stepFilePath;
  std::function<bool(core::DocRecord* document, const uint8_t* reference, std::string* host)> referencedFileHost;
  std::function<core::DocRecord*(core::DocRecord* document, const uint8_t* reference, const std::string& name,
                                 uint8_t options, bool forgetFirst)>
      openReferencedInBackground;
};

// Offers a local multi-user file to guests when the network runs and it is
// not offered yet (a file opened before the network started), with what
// the open learnt of it; true when it is offered now. (The document windows
// keep what the opens learnt.)
bool PutBackIntoSharing(shell::DocRecord* record);
// Takes an offered file out of sharing for work that needs it alone, its
// guests asked to close it first; `wasExclusive` receives the state to put
// back with RestoreDocumentSharing. False when guests stayed; a file not
// offered (or no document windows) needs nothing: true, exclusive.
bool TakeDocumentFromGuests(shell::DocRecord& record, bool* wasExclusive);
void RestoreDocumentSharing(shell::DocRecord& record, bool exclusive);

}  // namespace tabulo::app

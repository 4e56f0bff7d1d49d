// What the host services need of the parts of the program beyond the core:
// the open documents and their windows, alert mode, the layouts menu, the
// switched-off plug-ins setting, and the services of the documents, windows,
// browse mode, layouts, scripts and passwords. The program installs one
// HostApplication; each of those subsystems answers its part through it.
//
// Service(offset, ...) carries every host service that no typed adapter of
// this library answers yet: it gets the service's offset in the call block's
// 32-bit layout and its first four arguments as the plug-in passed them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tabulo::core {
struct DocRecord;
struct RecordSet;
}
namespace tabulo::passwords {
struct PasswordDocument;
}

namespace tabulo::hosts {

// A document's state as the document information record reports it.
struct HostDocumentFacts {
  uint16_t privileges = 0;     // low 13 bits of the current password's access word
  bool fileSlotFlag = false;   // bit 0 of the flags of the document's file slot
  bool windowVisible = false;
  bool guest = false;          // a guest of a file hosted elsewhere
  bool inSharing = false;      // offered to guests
  bool plugInMarked = false;   // the given plug-in is turned on for the document
  std::string fileName;        // the file's name, when the document's storage slot does not give it
  std::string fullPath;        // the file's full path
};

class HostApplication {
 public:
  virtual ~HostApplication() = default;
  // The open document after "after" (the first for none); null at the end.
  virtual core::DocRecord* NextOpenDocument(core::DocRecord* after) = 0;
  // The open document whose file name equals the length-prefixed name, letter case ignored.
  virtual core::DocRecord* FindOpenDocumentByName(const uint8_t* name) = 0;
  // False when the document is not open. plugInKey: 5, 4, then the id.
  virtual bool DocumentFacts(core::DocRecord* document, const uint8_t* plugInKey, HostDocumentFacts* facts) = 0;
  // Bit 0: alerts suppressed; bit 1: errors captured.
  virtual uint8_t AlertMode() = 0;
  virtual void SetAlertMode(uint8_t mode) = 0;
  // The key of the first layout shown in the layouts menu; false when none is.
  virtual bool FirstMenuLayout(core::DocRecord* document, uint8_t key[6]) = 0;
  // The switched-off plug-in ids as stored, nothing when the setting is missing.
  virtual std::optional<std::string> ReadDisabledPlugIns() = 0;
  virtual intptr_t Service(int offset, intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;
  // The user name of the application preferences (at most 31 characters).
  virtual std::string PrefsUserName() { return {}; }
  // The password state the document is open with; null when it has none.
  virtual passwords::PasswordDocument* DocumentPasswords(core::DocRecord* /*document*/) { return nullptr; }

  // Windows. A window is named by its document's core record. A program
  // without windows keeps these answers: nothing shown, nothing done.
  // Ends the active field edit (asking first when `ask`); true when the
  // action may go on.
  virtual bool EndActiveEdit(bool /*ask*/) { return true; }
  // The window's find: its requests run and their records shown; the code.
  virtual int16_t PerformFind(core::DocRecord* /*window*/) { return kNoWindow; }
  virtual int16_t ShowAllRecords(core::DocRecord* /*window*/) { return kNoWindow; }
  // The window's find requests deleted and one empty request made.
  virtual int16_t ResetFindRequests(core::DocRecord* /*window*/) { return kNoWindow; }
  // The records listed under the found-set key made the window's found set.
  virtual int16_t ShowFoundRecords(core::DocRecord* /*window*/) { return kNoWindow; }
  // The found set made all records, unsorted.
  virtual int16_t ResetFoundSetToAll(core::DocRecord* /*window*/) { return kNoWindow; }
  // Reorders the records the window shows: the active field edit is ended
  // (false, reorder not called, when that is refused), `reorder` runs on the
  // window's record set, then a preview composes its pages anew and any other
  // window goes to its first record.
  virtual bool ReorderWindowRecords(core::DocRecord* /*window*/,
                                    const std::function<void(core::RecordSet* shown)>& /*reorder*/) {
    return false;
  }
  // The error alert for a code (nothing for 0).
  virtual void ShowErrorAlert(int16_t /*code*/) {}
  // Opens the file at a full path in a window of its own, performing without
  // dialogs; the open's code (0 opened) and its document.
  virtual int16_t OpenDocumentByPath(const std::string& /*path*/, core::DocRecord** document) {
    *document = nullptr;
    return kNoWindow;
  }
  // Closes the document's window; the frontmost one only when its active
  // field edit ends.
  virtual void CloseDocumentWindow(core::DocRecord* /*window*/) {}
  // The full path of the file a stored reference of catalog kind `kind`
  // names, as found now; false when it cannot be resolved.
  virtual bool ResolveFileReference(core::DocRecord* /*document*/, int16_t /*kind*/, const uint8_t* /*key*/,
                                    std::string* /*path*/) {
    return false;
  }
  // The name of a font: with a document, of the system font that the
  // document's stored font index `font` stands for (the substitute of one
  // not installed); without, of system font number `font`. Empty when the
  // program has no fonts.
  virtual std::string FontName(core::DocRecord* /*document*/, int16_t /*font*/) { return {}; }
  // The key of the layout the document's window shows; false without a window.
  virtual bool CurrentLayoutKey(core::DocRecord* /*window*/, uint8_t /*key*/[6]) { return false; }

  // What the window services answer for a document without a window.
  static constexpr int16_t kNoWindow = 1;
};

}  // namespace tabulo::hosts

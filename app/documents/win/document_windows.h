// The document windows of open database files: each is a document frame
// (doc_frame_wnd.h) showing one file whose record sits in a slot of the
// window table; opening fills a slot and makes the frame, closing runs the
// document's closing steps and frees the slot.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "doc_frame_wnd.h"
#include "doc_record.h"
#include "document_files.h"
#include "host_search_seam.h"
#include "document_windows_face.h"
#include "os/qvfs.h"
#include "reference_network.h"
#include "version_check.h"
#include "window_records.h"

namespace tabulo::app {

void DocumentsStartUp();            // window table slots marked free
// The document code's part of the program's exit: open windows closed, the
// recent files saved.
void ExitDocuments();
// Opens the start-up documents of a command line (files named on it).
void OpenStartupDocuments(const char* commandLine);
// Opens a file another copy hosts (its name, node and zone as the hosts
// dialog or the host search found them) as a guest of that copy; the
// record, or null after an alert. `password` (a document address's) is
// tried for this open alone.
// `result`, `mode` and `options` as for a local file.
shell::DocRecord* OpenRemoteDocumentFile(const documents::RemoteFile& remote, const std::string& password = "",
                                         int16_t* result = nullptr, uint8_t mode = 0, uint8_t options = 0);
// The open documents as the resolution of stored references sees them.
std::vector<documents::OpenFileView> OpenFileViews();
// The zone and name a local file's sharing block records for the current
// transport (the copy that holds it); false when it records none.
bool RecordedHostOfFile(const std::string& path, std::string* zone, std::string* name);
// A file a relationship names (a bare file name is looked for beside the
// file of `from`): the document of that path when a window holds it, else
// the file opened in a window of its own; null after an alert.
shell::DocRecord* OpenReferencedDocument(core::DocRecord* from, const std::string& path);
// The open documents and, among them, the files relationships name, for the core.
const core::DocumentFiles& ProgramDocumentFiles();
// What a new document's window record is made from: the frame's client area
// and the system's measure.
shell::WindowRecordDefaults NewWindowRecordDefaults();
// The window holding a file of the name (letter case ignored); null when none.
shell::DocRecord* OpenWindowNamed(const std::string& fileName);
// Whether the password check has let the document's open through; until it
// has, nothing of the file is drawn in its window.
bool DocumentAdmitted(const shell::DocRecord* doc);
// Closes every document window for a quit, front to back; false when one
// refuses. Once all are closed the program is quitting: no menu bar is
// rebuilt any more.
bool CloseAllDocWindows();
// Whether a document window is being closed or the program quits: nothing is
// opened on another document's behalf meanwhile.
bool DocumentWindowsClosing();
// Closes the storage slot of a document's file and forgets what the open
// kept beside its record; the last of a document's closing steps for it.
void CloseDocFile(shell::DocRecord& record);
// Closes a document window through its closing steps; false when it stays
// open (a closing script still running, guests refusing).
bool CloseDocWindow(shell::DocRecord* record, bool quit);
// Closes the window when its close command is enabled and its mode can be
// left (a refused leave drops a requested close; a refused close enters the
// mode again); true when it closed.
bool CloseDocWindowIfAllowed(shell::DocRecord* record);
// The system's formats read again from the locale, every open document compared anew.
void RebuildAllFormats();
// Whether a document's formats differed from the system's in this run.
bool FormatsMenuItemAdded();

// Compares the document's own number, date and time formats with the
// system's; when they differ, asks which to use if the document wants to be
// asked (force: even when its window is hidden). True when it uses the system's.
bool CheckDocFormats(shell::DocRecord* record, bool force);
// Use the system's formats (choice 1), the document's own (0) or the other of the two (-1).
bool SetUseSystemFormats(shell::DocRecord* record, int32_t choice);

// What the views below ask of the document windows (document_windows_face.h),
// as the program's start-up puts it in the shell's state, and the answers
// themselves for the document windows' own files.
DocumentWindowCalls DocumentWindowAnswers();

// What an open asks of the conversion of files of the two earlier releases,
// whose views stand above the document windows: the dialog and the block
// conversion or copy (0 when `spec` now names the converted file, 1 when
// the user cancelled, else a code), the content passes over the converted
// file just opened into `slot` (0 or a code), and whether a file's field
// names are too long for this release. The program puts them in place at
// start-up; until then an old file is not offered conversion.
struct OldFileConversionCalls {
  std::function<int16_t(QVFS* spec, documents::VersionClass versionClass)> convertFile;
  std::function<int16_t(core::DocRecord* document, int16_t slot, const std::string& fileName,
                        documents::VersionClass versionClass, bool shared)>
      convertContent;
  std::function<bool(int16_t slot)> hasOverlongFieldNames;
};
void SetOldFileConversionCalls(const OldFileConversionCalls& calls);
// A local database file opened in a window of its own, as OpenDocumentFile
// (subsystem_seams.h) says.
shell::DocRecord* OpenDocumentWindow(const std::string& path, int16_t* result = nullptr,
                                     const std::string& password = std::string(), uint8_t mode = 0,
                                     uint8_t options = 0);
// The record of a document frame; null for another window.
shell::DocRecord* RecordOfDocFrame(HWND frame);
// The copy hosting a guest document's file (its name, zone and node);
// false for a local document.
bool HostOfGuestDocument(const shell::DocRecord& record, documents::RemoteFile* remote);
// The name of the file the node at `address` offers; false when it offers
// none or cannot be reached.
bool FileNameNodeOffers(const uint8_t* address, std::string* name);
// A local multi-user file opened before the network started put into
// sharing with what its open learnt; true when it is offered now.
bool OfferAgainToGuests(shell::DocRecord* record);
// Every guest document's host session let go, as the network stops.
void ReleaseGuestHostSessions();
// The window of a document, the full path of a window's file, the window
// holding a path (letter case ignored); null when none.
shell::DocRecord* WindowOfDocument(const core::DocRecord* document);
std::string PathOfDocWindow(const shell::DocRecord& record);
shell::DocRecord* WindowOpenOnPath(const std::string& path);
// The close of the window's close box and the close command: closed when
// allowed; the menu bar is rebuilt afterwards.
void CloseDocWindowAsAsked(shell::DocRecord* record);
bool ChangeDocWindowMode(shell::DocRecord* record, uint8_t mode);
// Makes the file exclusive to the window or shared again (toggle: the
// opposite of now); a file that is shared by no one is always let go.
bool ChangeDocExclusive(shell::DocRecord* record, bool toggle, bool exclusive);
// The document of the active document window; null when none.
shell::DocRecord* ActiveDocRecord();

}  // namespace tabulo::app

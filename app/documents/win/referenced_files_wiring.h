// Stored file references as the document windows keep them for the core:
// a reference to a file stored for a document (a bare name is the file
// open under that name, else the one beside the document); the window of a
// reference's file, never opened; a relationship's file: its window, or
// the file opened in the background (none while windows close); and a
// closing document's remembered files forgotten. (What the views below
// ask of the references is in runtime/win/subsystem_seams.h.)
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::app {

bool StoreProgramFileReference(core::DocRecord* document, const std::string& file, uint8_t* key);
core::DocRecord* FindReferencedWindow(core::DocRecord* document, const uint8_t* reference, const std::string& name);
core::DocRecord* FindOrOpenRelatedFile(core::DocRecord* document, const uint8_t* reference, const std::string& name);
// The closing document's remembered files, and the other documents' entries for it.
void ForgetReferencedFiles(shell::DocRecord& closing);
// The file opened for a document: found open, or opened, or, when it
// cannot be, located by the user in the open dialog (the reference then
// names the new place). At most three such opens nest (815). Options as
// the open's: 0x01 the dialog names the file, 0x04 the outcome remembered,
// 0x08 silent; `mode` as the open's (the core opens related files in mode 2).
shell::DocRecord* OpenReferencedFile(core::DocRecord* from, const uint8_t* reference, const std::string& name,
                                     uint8_t options, uint8_t mode = 0);
// The file the running script step names, as a local path resolved for the
// running document; the node hosting a referenced file; a referenced file
// opened in the background (what the views below reach through the
// document windows' answers, subsystem_seams.h).
bool LocalPathOfStepFile(bool forCopy, std::string* path);
bool HostOfReferencedFile(core::DocRecord* document, const uint8_t* reference, std::string* host);
core::DocRecord* BackgroundOpenOfReference(core::DocRecord* document, const uint8_t* reference,
                                           const std::string& name, uint8_t options, bool forgetFirst);
// The full path of the file a stored reference of catalog kind `kind`
// names, found where it is now; false when no such file is found.
bool StoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path);

}  // namespace tabulo::app

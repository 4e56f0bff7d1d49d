// The engine's result numbers: 16-bit, Macintosh style, 0 for success.
// Every exported engine call that can fail answers one of these; nothing here
// is shown to the user (the host turns them into alerts).
#pragma once
#include <cstdint>

using EngineErr = int16_t;

enum : EngineErr {
  kEngineNoErr = 0,
  kErrCreateFailed = 1,      // the operating system refused to create the file
  kErrPathOrSize = 14,       // path could not be formed, or a size or rename call failed
  kErrFileTooLarge = 220,    // the file is 4 GB or longer
  kErrNotDatabase = -1,      // too short, or the signature is missing
  kErrWriteFailed = -20,     // the disk refused a write for another reason than being full
  kErrUnknownFormat = -2,    // a database file of an unknown format digit
  kErrDiskFull = -34,        // the disk is full: a write or an extension found no room
  kErrDamagedPath = -36,     // the tree could not be followed to the entry (a damaged link)
  kErrBadName = -37,         // file specification too long for a path
  kErrEndOfFile = -39,       // read, write or position failure
  kErrFileNotFound = -43,
  kErrFileLocked = -45,      // access denied, lock violation, write-protected or CD-ROM drive
  kErrBadParameter = -50,    // a cursor not attached, a malformed path, a value too long
  kErrFileBusy = -54,        // the file is open in another program; close, flush or length change failed
  kErrMemFull = -108,
  kErrFolderNotFound = -120,
};

// What a result means to a user, as tools and alerts show it ("the disk is
// full"); engine message numbers of the error procedure too. Empty for 0.
const char* EngineErrorText(int32_t errorOrMessage);

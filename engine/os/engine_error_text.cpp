// The texts of the engine's results and messages, for the tools and alerts
// that tell a user what went wrong instead of a bare number.
#include "os/engine_errors.h"

#include "startup/engine_callbacks.h"

const char* EngineErrorText(int32_t errorOrMessage) {
  switch (errorOrMessage) {
    case kEngineNoErr: return "";
    case kErrDiskFull:
    case kMsgFileFull: return "the disk is full";
    case kErrFileBusy: return "the file is open in another program";
    case kErrWriteFailed:
    case kMsgWriteError: return "the file could not be written";
    case kErrEndOfFile:
    case kMsgReadError: return "the file could not be read";
    case kErrFileLocked: return "the file is locked or on a disk that cannot be written";
    case kErrNotDatabase: return "the file is damaged or not a database file";
    case kErrUnknownFormat: return "the file is of an unknown format";
    case kErrFileNotFound: return "the file was not found";
    case kErrFolderNotFound: return "the folder was not found";
    case kErrBadName: return "the file name is too long";
    case kErrMemFull: return "there is not enough memory";
    case kErrDamagedPath:
    case kMsgRangeEndLost:
    case kMsgSubTreeLost:
    case kMsgSubTreeMissingAtLeaves:
    case kMsgReplacedKeyLost: return "the file is damaged";
    default: return "an unexpected error";
  }
}

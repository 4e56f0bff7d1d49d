// The table of file errors and their alerts.
#include "exchange_file_errors.h"

#include <cerrno>

namespace tabulo::exchange {

// Leads a file error to its alert. FileErrorFromErrno turns a C library error into an engine code,
// AlertForFileError chooses the alert for such a code, and ReportImportFileError shows it unless
// the alert is 0 or a full disk was already reported.
int16_t AlertForFileError(int16_t fileError, bool* takesFileName) {
  *takesFileName = false;
  switch (fileError) {
    case kFileNoError:
    case kFileEndOfFile:
      return 0;
    case kFileFolderNotFound:
    case kFileNotFound:
    case kFileBadName:
    case -35:  // no such volume
      *takesFileName = true;
      return 100;
    case kFileOutOfMemory:
      return 2;
    case kFileVolumeLocked:
    case -44:  // write-protected volume
      return 810;
    case kFileTooManyOpen:
      *takesFileName = true;
      return 814;
    case kFileDiskFull:
      return 809;
    // Codes without a case, such as kFileIoError and kFileBusy, share one general alert.
    default:
      return 300;
  }
}

void ReportImportFileError(int16_t fileError, const std::string& fileName, ExchangeAlerts& alerts,
                           bool* diskFullReported) {
  if (fileError == kFileDiskFull) {
    // The caller owns the mark and must pass the same one throughout a run.
    if (*diskFullReported) return;
    *diskFullReported = true;
  }
  bool takesFileName = false;
  const int16_t alert = AlertForFileError(fileError, &takesFileName);
  if (alert != 0) alerts.Alert(alert, takesFileName ? fileName : std::string());
}

int16_t FileErrorFromErrno(int error) {
  switch (error) {
    case 0: return kFileNoError;
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines this error, hence the guard.
    case EDQUOT:
#endif
    // Counts as a full disk, so it too is alerted once per run.
    case EFBIG:
      return kFileDiskFull;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kFileFolderNotFound;
    case ENAMETOOLONG:
    case EINVAL:
      return kFileBadName;
    case EACCES:
    case EPERM:
    case EROFS:
      return kFileVolumeLocked;
    case EMFILE:
    case ENFILE:
      return kFileTooManyOpen;
    case ENOMEM: return kFileOutOfMemory;
    default: return kFileIoError;
  }
}

}  // namespace tabulo::exchange

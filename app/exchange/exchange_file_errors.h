// File system errors of import and export as alerts: the engine's error
// codes (the Macintosh file manager's numbers) each choose one alert, and a
// full disk is alerted only once per run.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::exchange {

// Engine file errors the exchange code meets.
constexpr int16_t kFileNoError = 0;
constexpr int16_t kFileDiskFull = -34;
constexpr int16_t kFileIoError = -36;
constexpr int16_t kFileBadName = -37;
constexpr int16_t kFileEndOfFile = -39;
constexpr int16_t kFileTooManyOpen = -42;
constexpr int16_t kFileBusy = -47;  // open elsewhere (the import's target as its own source)
constexpr int16_t kFileNotFound = -43;
constexpr int16_t kFileVolumeLocked = -46;
constexpr int16_t kFileOutOfMemory = -108;
constexpr int16_t kFileFolderNotFound = -120;

// What import and export need of the program: an alert with parameter ^0.
class ExchangeAlerts {
 public:
  virtual ~ExchangeAlerts() = default;
  virtual void Alert(int16_t code, const std::string& parameter0) = 0;
};

// The alert a file error shows (0: none), and whether it takes the file's
// name as parameter 0.
int16_t AlertForFileError(int16_t fileError, bool* takesFileName);

// Shows the alert for a file error. `diskFullReported` is the run's mark:
// the first full disk sets it, later ones stay silent.
void ReportImportFileError(int16_t fileError, const std::string& fileName, ExchangeAlerts& alerts,
                           bool* diskFullReported);

// The engine's code for an error number of the C library (errno).
int16_t FileErrorFromErrno(int error);

}  // namespace tabulo::exchange

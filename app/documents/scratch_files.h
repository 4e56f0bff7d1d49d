// Scratch files: every open document has a scratch database in the
// temporary folder, named after the document's file: the name up to its
// first "." cut to 28 characters, each character other than a digit or an
// ASCII letter replaced by "_", then a decimal counter, then ".tmp". At start
// the program removes scratch files left behind by earlier runs; it removes
// only files named that way which open as databases and which it can hold
// exclusively, so a file of another running copy, or any other file that
// happens to end in ".TMP", stays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents {

constexpr int kScratchNameTries = 1000;
constexpr const char* kTempFolderMarker = "HEREISOK.YES";

// The scratch name of a document's file for one counter value.
std::string ScratchFileName(const std::string& documentName, int counter);
// Whether a file name has the shape of a scratch name ("<letters>_<digits>"
// style: digits, letters and "_" followed by a counter and ".tmp", any case).
bool IsScratchFileName(const std::string& fileName);

// What the clean-up needs of the system.
class TempFolderSystem {
 public:
  virtual ~TempFolderSystem() = default;
  // The names of the files matching "*.TMP" in the folder.
  virtual std::vector<std::string> TmpFiles(const std::string& folder) = 0;
  // Whether the file opens as a database file while held exclusively by
  // this program (no other process has it open).
  virtual bool OpensAsDatabaseExclusively(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
};

// Removes the stale scratch files of the folder (ending in "\"); the names
// removed, in the order tried.
std::vector<std::string> RemoveStaleScratchFiles(const std::string& folder, TempFolderSystem& system);

// The temporary folder: the configured one, else the system's; a folder in
// which the marker file cannot be made gives way to the application data
// folder. The result ends in "\".
class TempFolderProbe {
 public:
  virtual ~TempFolderProbe() = default;
  virtual bool IsFolder(const std::string& path) = 0;
  // Creates the marker file new and deletes it again; false when it could not be made.
  virtual bool CanCreateMarker(const std::string& path) = 0;
};
std::string ChooseTempFolder(const std::string& configured, const std::string& systemTemp,
                             const std::string& appDataFolder, TempFolderProbe& probe);

}  // namespace tabulo::documents

// The path rules of stored file references, free of any platform: the path
// of a file relative to the file that refers to it (stored so that files
// moved together are found again), the volume path (the drive's label, then
// the folders), turning a stored path back into a folder and a name, and
// the drive kind of a folder (the database extension toggled is
// file_type.h's). What the rules need of the system (drives, labels,
// whether a file exists) comes through `ReferenceVolumes`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents {

// Results of turning a stored path back, as the file layer's numbers.
constexpr int16_t kPathFound = 0, kPathFileNotFound = -43, kPathFolderNotFound = -120;

// What the rules ask of the system.
class ReferenceVolumes {
 public:
  virtual ~ReferenceVolumes() = default;
  // The drive letters in use, in order.
  virtual std::vector<char> Drives() = 0;
  // The label of a root ("C:\"); false when the volume cannot be asked. The
  // label compares without regard to case when the volume reports no
  // file-system flags at all.
  virtual bool Label(const std::string& root, std::string* label, bool* caseless) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // What stored references further ask of the system (file_refs.h): the
  // short (8.3) form of a full path (empty when there is none), the current
  // and the program's folders (ending in "\"), a read-only trial open (0,
  // -43 missing, -54 there but busy) and the network's universal name of a
  // local path.
  virtual std::string ShortPath(const std::string& /*path*/) { return std::string(); }
  virtual std::string CurrentFolder() { return std::string(); }
  virtual std::string ProgramFolder() { return std::string(); }
  virtual int16_t TrialOpen(const std::string& path) { return FileExists(path) ? kPathFound : kPathFileNotFound; }
  virtual bool UniversalName(const std::string& /*path*/, std::string* /*universal*/) { return false; }
};

// "LABEL:A:B:F.TQ5" for "C:\A\B\" and "F.TQ5" on a drive labelled LABEL;
// empty when the drive has no label or cannot be asked.
std::string VolumePath(const std::string& folder, const std::string& name, ReferenceVolumes& volumes);

// The path from the referring file to the target, both full paths, in upper
// case with ":" for every folder step: "::C:F.TQ5", ":E:F.TQ5", "F.TQ5",
// ":::X:F.TQ5". Empty when the drives differ.
std::string RelativeStoredPath(const std::string& referring, const std::string& target);

// A stored path turned back into a folder (ending in "\") and a name.
struct StoredPathResult {
  int16_t result = kPathFolderNotFound;
  std::string folder;
  std::string name;
  bool found() const { return result == kPathFound || result == kPathFileNotFound; }
};
// `base` is the referring file's folder for a relative path and empty for a
// volume path. A plain name stays in the base folder; each "::" climbs one
// folder (-120 above the root); a volume path's label is looked for on the
// drives from C on (-43 when no drive of that label holds the file, -120
// when no drive has the label).
StoredPathResult ConvertStoredPath(const std::string& base, const std::string& path, ReferenceVolumes& volumes);

// The drive kind of a local file from the system's drive type (the values of
// GetDriveType: 0 unknown, 1 no root, 2 removable, 3 fixed, 4 remote, 5
// CD-ROM, 6 RAM disk): 1 removable, 2 fixed, 3 network, 0 unknown.
int DriveKindOf(unsigned systemDriveType, const std::string& folder);

}  // namespace tabulo::documents

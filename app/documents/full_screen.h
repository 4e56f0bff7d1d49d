// A file that asks to be shown full screen when it is opened: its start
// record ([2][77] of the document's own keys) names the solution it belongs
// to and carries two start switches. The open tests it once the password
// was accepted; while the program is full screen, a file that has no start
// record is refused, so that only the solution's own files come up.
//
// The decisions are made here over a host that reads the records and
// windows and asks the user; the program's host moves the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents {

constexpr uint8_t kFullScreenRecordKey[] = {4, 1, 2, 1, 77};
// Only a value of exactly this size is a start record.
constexpr size_t kFullScreenRecordSize = 89;
// Offsets in the value: the solution name (length-prefixed), the two switches.
constexpr size_t kSolutionNameAt = 1, kFirstSwitchAt = 38, kSecondSwitchAt = 40;
// A password with any of these privileges opens the file as usual.
constexpr uint32_t kNoFullScreenPrivileges = 0x498;

constexpr int16_t kFullScreenRefused = 817;
constexpr int16_t kFullScreenDeclined = 1;
constexpr int16_t kOtherSharedFilesQuestion = 3311;

struct FullScreenRecord {
  bool valid = false;
  std::string solution;  // as stored (Macintosh character set)
  bool firstSwitch = false, secondSwitch = false;
  bool StartsFullScreen() const { return valid && firstSwitch && secondSwitch; }
};

// The record of a stored value; not valid for any other size. A name whose
// length byte runs past the value is cut at its end.
FullScreenRecord ReadFullScreenRecord(const uint8_t* value, size_t size);
std::vector<uint8_t> MakeFullScreenRecord(const std::string& solution, bool firstSwitch, bool secondSwitch);

// Another open document, as the question about shared files sees it.
struct OtherOpenDocument {
  bool local = false, writable = false;
  bool hosted = false;  // others may open it through this copy
  FullScreenRecord record;
};

class FullScreenHost {
 public:
  virtual ~FullScreenHost() = default;
  virtual bool InFullScreen() = 0;
  // The record of the document being opened.
  virtual FullScreenRecord OpeningRecord() = 0;
  virtual bool ScriptRunning() = 0;
  // In window-table order, the document being opened left out.
  virtual std::vector<OtherOpenDocument> OtherDocuments() = 0;
  // Question 3311: true to go on.
  virtual bool ConfirmOtherSharedFiles() = 0;
  virtual void EnterFullScreen(const std::string& solution) = 0;
};

// 0 to go on with the open, 1 when the user declined, 817 when the file is
// refused. `plainMode` is true for the opens of modes 0 and 4; `check` is
// false for an open that skips the full-screen check.
int16_t CheckFullScreenStart(FullScreenHost& host, bool plainMode, bool check, uint32_t privileges);

}  // namespace tabulo::documents

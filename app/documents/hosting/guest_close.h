// Taking a hosted file out of sharing and putting it back. Before work that
// needs the file to itself (a copy, password changes, closing it) its guests
// are asked to close it: the file leaves the lists guests browse at once, a
// countdown shows who still has it open and, on the user's word, sends every
// guest the request to close; it ends by itself when the last guest has
// gone. Cancelled with guests left, the file is offered again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::core::sharing {
struct SharedFile;
}

namespace tabulo::documents {

// How the countdown ended.
enum class CountdownEnd {
  kNoGuestLeft,  // the last guest closed the file
  kCancelled,    // the user gave up waiting
  kOther,        // another button of the countdown
};

// What the countdown may do while it runs.
class GuestCountdownWork {
 public:
  virtual ~GuestCountdownWork() = default;
  // The names of the guests that have the file open now.
  virtual std::vector<std::string> Guests() = 0;
  // Sends every guest the request to close the file.
  virtual void AskThemToClose() = 0;
};

// The countdown itself (a dialog in the program): it counts the guests again
// at each of its ticks and ends with kNoGuestLeft when none is left.
class GuestCountdown {
 public:
  virtual ~GuestCountdown() = default;
  virtual CountdownEnd Run(GuestCountdownWork& work, const std::string& fileName) = 0;
};

// What taking a file out of sharing tells the rest of the program.
struct SharingNeighbours {
  // Publishes the files offered now (when the network runs).
  std::function<void()> announce;
  // Writes the file's sharing block (`offered`) or clears it.
  std::function<void(bool offered)> writeHostRecord;
};

// Whether the file is out of sharing now.
bool IsFileExclusive(const core::sharing::SharedFile& file);

// Asks the guests of `file` to close it. True when no guest is left: the
// file is then out of sharing and its sharing block cleared. False when
// guests stayed: after a cancel the file is offered again, after another
// ending it stays out of sharing.
bool AskGuestsToCloseFile(core::sharing::SharedFile& file, GuestCountdown& countdown,
                          const SharingNeighbours& neighbours);

// Takes the file out of sharing (asking its guests first) or puts it back;
// a file put back is announced and its sharing block written again.
void SetFileExclusive(core::sharing::SharedFile& file, bool exclusive, GuestCountdown& countdown,
                      const SharingNeighbours& neighbours);

}  // namespace tabulo::documents

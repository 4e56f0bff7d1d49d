// Taking a hosted file out of sharing (guest_close.h).
#include "guest_close.h"

#include "sharing/change_notices.h"
#include "sharing/host_state.h"

namespace tabulo::documents {
namespace {

namespace sharing = core::sharing;

// The guests of one file as the countdown sees them.
class FileGuests : public GuestCountdownWork {
 public:
  explicit FileGuests(sharing::SharedFile& file) : fFile(file) {}
  std::vector<std::string> Guests() override {
    std::vector<std::string> names;
    for (const sharing::OpenDocEntry* place : fFile.guestTable) {
      if (place == nullptr) continue;
      const uint8_t* name = sharing::HolderName(place);
      names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    return names;
  }
  void AskThemToClose() override { sharing::AskGuestsToClose(fFile.fileSlot); }

 private:
  sharing::SharedFile& fFile;
};

void Announce(const SharingNeighbours& neighbours) {
  if (neighbours.announce) neighbours.announce();
}

void WriteHostRecord(const SharingNeighbours& neighbours, bool offered) {
  if (neighbours.writeHostRecord) neighbours.writeHostRecord(offered);
}

}  // namespace

bool IsFileExclusive(const sharing::SharedFile& file) { return !file.shared; }

bool AskGuestsToCloseFile(sharing::SharedFile& file, GuestCountdown& countdown, const SharingNeighbours& neighbours) {
  // Out of the lists first, so that no new guest comes while the others go.
  file.shared = false;
  Announce(neighbours);
  FileGuests guests(file);
  CountdownEnd end = CountdownEnd::kCancelled;
  // With no guests the countdown is skipped, and the initial kCancelled has no effect because the
  // count below succeeds.
  if (!guests.Guests().empty()) {
    const std::string name(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
    end = countdown.Run(guests, name);
  }
  // The guests are counted afresh instead of relying on how the countdown ended, so a cancel just
  // after the last guest left still counts as success.
  if (guests.Guests().empty()) {
    WriteHostRecord(neighbours, false);
    return true;
  }
  // Only a cancel undoes the withdrawal made at the start. After another ending the file stays out
  // of the lists although guests still have it open.
  if (end == CountdownEnd::kCancelled) {
    file.shared = true;
    Announce(neighbours);
  }
  return false;
}

void SetFileExclusive(sharing::SharedFile& file, bool exclusive, GuestCountdown& countdown,
                      const SharingNeighbours& neighbours) {
  if (exclusive && file.shared) {
    AskGuestsToCloseFile(file, countdown, neighbours);
    return;
  }
  // This must be worked out before shared is overwritten. The sharing block is written only on a
  // real change from withdrawn to offered; otherwise the current state is just announced again.
  const bool putBack = !exclusive && !file.shared;
  file.shared = !exclusive;
  Announce(neighbours);
  if (putBack) WriteHostRecord(neighbours, true);
}

}  // namespace tabulo::documents

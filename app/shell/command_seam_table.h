// Which feature performs each dispatched handler. The dispatcher names a
// `Seam`; the program looks its handler up here instead of one file knowing
// every feature. Each feature fills in the seams it owns when the program
// starts, so adding a command touches its feature and the dispatcher only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "command_dispatch.h"

namespace tabulo::shell {

// A handler: the document the command was given for (null: the front one,
// which the handler finds itself where it needs one) and the call's values.
// Its result is what `CommandSeams::Call` returns for the seam.
using SeamHandler = int32_t (*)(DocRecord* given, const SeamCall& call);

class SeamHandlerTable {
 public:
  // False when the seam already has a handler: two features claiming one
  // command is a wiring fault the start-up reports, not a silent override.
  [[nodiscard]] bool Register(Seam seam, SeamHandler handler);
  // The seam's handler, null when no feature performs it (yet).
  SeamHandler Find(Seam seam) const;

 private:
  std::array<SeamHandler, std::size_t(Seam::kCount)> handlers_{};
};

// A feature's seams, registered in one go: false names the first seam that
// was already taken in `*taken`.
struct SeamEntry {
  Seam seam;
  SeamHandler handler;
};
template <std::size_t N>
[[nodiscard]] bool RegisterSeams(SeamHandlerTable& table, const SeamEntry (&entries)[N], Seam* taken) {
  for (const SeamEntry& entry : entries)
    if (!table.Register(entry.seam, entry.handler)) {
      if (taken != nullptr) *taken = entry.seam;
      return false;
    }
  return true;
}

}  // namespace tabulo::shell

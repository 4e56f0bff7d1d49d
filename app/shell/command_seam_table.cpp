// Which feature performs each dispatched handler: see the header.
#include "command_seam_table.h"

namespace tabulo::shell {

bool SeamHandlerTable::Register(Seam seam, SeamHandler handler) {
  const std::size_t index = size_t(seam);
  if (index >= handlers_.size() || handler == nullptr || handlers_[index] != nullptr) return false;
  handlers_[index] = handler;
  return true;
}

SeamHandler SeamHandlerTable::Find(Seam seam) const {
  const std::size_t index = size_t(seam);
  return index < handlers_.size() ? handlers_[index] : nullptr;
}

}  // namespace tabulo::shell

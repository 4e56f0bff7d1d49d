// The countdown dialog (template 1530) that waits while the guests of a
// shared file are asked to close it.
#pragma once
#include "guest_close.h"

namespace tabulo::app {

documents::GuestCountdown& ProgramGuestCountdown();

}  // namespace tabulo::app

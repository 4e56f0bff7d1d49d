// tqdb guest's move step: a layout changed through the host as a guest's
// window changes it (its copy in the guest's scratch file, the host's
// locks, the commit publishing the copy).
#pragma once
#include <cstdint>
#include <string>

// KEY:DH:DV (KEY hex segments): every object of layout KEY moved by (DH,
// DV) points and committed: prints "moved N counter C" (C the layout's
// change counter in the host's file, hex), or "alert A" when the editing
// phase was refused (3401 while another user holds the layout). Non-zero
// only for a bad argument or a layout that cannot be read.
int GuestMoveLayout(int16_t slot, int16_t copySlot, const std::string& argument);

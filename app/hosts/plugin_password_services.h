// Host services over the password a document is open with, for the web
// plug-in's access checks. No form of a password is kept in clear, so the
// current password can be tested and switched but never read back.
// plugin_services.cpp puts them in their slots.
#pragma once
#include <cstdint>

#include "password_document.h"
#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

// The record privileges the core tests (edit, create, delete) set from a
// password's privilege word, so that every change of records made while
// that password is current (a plug-in's record action, a script's Set
// Field) is refused where the password does not allow it.
void GrantRecordPrivileges(core::DocRecord* document, uint16_t word);

// +108: the current password's text. Passwords are kept only as salted
// hashes: the buffer gets an empty length-prefixed text.
void QV_SERVICE_CALL GetCurrentPassword(core::DocRecord* document, uint8_t* buffer);
// +720: whether the length-prefixed text opens the entry the document is
// open with (letter case ignored, as the password check does); a document
// open without a matched entry (no password list, a blank password) is open
// under the empty text.
bool QV_SERVICE_CALL IsCurrentPassword(core::DocRecord* document, const uint8_t* password);
// +724: the current access record is copied into the 68-byte save area
// (its privilege word at bytes 2 and 3);
// with a password (length-prefixed), it must open the file (no privilege
// asked, nothing shown) and the field access is computed again: true, else
// the saved record stays and false. Without one the save area is put back
// and the field access computed again: true when that gives 0.
bool QV_SERVICE_CALL SwitchPassword(core::DocRecord* document, const uint8_t* password, uint8_t* saveArea);

// +616, +612: the access code (0 none, 1 full, 2 read only) of the current
// password to a layout and to a field. A document the program keeps no
// password state for was opened without a password check: full access.
uint8_t QV_SERVICE_CALL GetLayoutAccess(core::DocRecord* document, const uint8_t* layoutKey);
uint8_t QV_SERVICE_CALL CanAccessField(core::DocRecord* document, const uint8_t* fieldKey);

constexpr int kPasswordSaveAreaSize = 68;

}  // namespace tabulo::hosts

// The OLE support library QVOLE10 (stand-in), its links: an object made by
// Insert Object with the link flag (0x08) is a link to the file the insert
// script's "file PATH" line names. What the link last read of its source
// (the file's size and first three bytes) is kept with the object: its
// presentation is filled with the colour of those three bytes (red, green,
// blue; the embedded objects' colour while the file is shorter), so that a
// refreshed link draws differently once its source changed. A link is up
// to date while its source's size and first bytes equal what it read; an
// update reads them again. The update mode (1 automatic, 0 manual) is the
// library's own and is kept with the object too.
//
// A link's stored data ('EMBO') is the object's data followed by "QVLK",
// the update mode byte, the size read (32-bit), the count of bytes read
// (0 to 3) and three bytes, then the source's path ended by a NUL.
//
// The Links dialog (ordinal 7) takes the user's actions in order (from
// qvole_choices.h): update all, update N, manual N, automatic N (N counts the
// links from 1 in the order the window gave them) or cancel (the dialog ends
// without the actions after it). The dialog
// first asks the window for its links (message 1692, its lparam the address
// of an object pointer the window fills; none: the walk has ended); an
// update refreshes the link and asks the window to store it (1693, lparam
// the object); a new update mode is told with 1717 (wparam the mode) and
// the link's change with 1718. With no action taken it lists the links and
// ends.
//
// Only the stand-in's own files include this header.
#pragma once
#include <windows.h>

#include <string>

namespace qvole {

constexpr UINT kMsgNextLink = 1692, kMsgRefreshLink = 1693, kMsgUpdateMode = 1717, kMsgLinkChanged = 1718;

// One line of the call log (see qvole_objects.h).
void Log(const char* format, ...);
// The window of a document window's container.
HWND ContainerWindow(void* container);

// Makes the object a link to the file at path (false when the file cannot
// be read); forgets it when the object goes.
bool MakeLink(void* object, const std::string& path);
void ForgetLink(void* object);
// What the object's stored data carries after its own (empty for an object
// that is no link), and the link read back from it (false when the bytes
// are not a link's).
std::string LinkData(void* object);
bool ReadLinkData(void* object, const std::string& bytes);
// The length of a link's data at `bytes`, read no further than its path's
// NUL; 0 when the bytes are not a link's.
size_t LinkDataLength(const char* bytes);
// The linked file's path (empty for an object that is no link).
std::string LinkPath(void* object);
// The presentation's fill for a link, or the given one.
COLORREF LinkFill(void* object, COLORREF fill);

}  // namespace qvole

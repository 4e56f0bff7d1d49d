// OLE objects in the container fields of browse windows and the picture
// objects of layouts, through the OLE support library QVOLE10 (bound by
// ordinal and by name): start-up with its registry sub-keys, Insert Object, loading and saving an object as the
// container's items ('OLER', 'EMBO', 'OLEP', then its presentation as
// 'META' and 'PICT'), its verbs, and the messages the library sends the
// document window, some of them deferred through the window's queue.
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"
#include "ole_object_seam.h"

namespace tabulo::app {

// Start-up (false: the program runs without OLE objects) and shut-down.
bool StartOleSupport(HWND mainWindow, HWND mdiClientWindow);
void StopOleSupport();

// The window messages the library sends a document window (1692 to 1725)
// and the ones the program posts itself to defer work (1029 to 1031).
bool IsOleWindowMessage(UINT message);
LRESULT HandleOleWindowMessage(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam);

// Edit > Insert Object on the selected container: the library's dialog and
// the new object stored as the container's value; in layout mode the new
// object is a new picture object on the last click. True when stored.
bool InsertObjectCommand(shell::DocRecord* doc);
// Edit > Links: the library's Links dialog over the window's container.
bool LinksCommand(shell::DocRecord* doc);

// A double click (or Space) on a selected container holding an object: its
// primary verb, or with Alt held it opens in its server's window. False
// when the container holds no object.
bool OpenContainerOleObject(shell::DocRecord* doc, bool fromClick);
// A verb of the selected container's object (numbered as the library lists
// them) from the Edit menu's object item; an object that may not be changed
// runs only the verbs its menu items allow. False when none ran.
bool DoOleObjectVerb(shell::DocRecord* doc, int verb);
// The selection leaves the container: its object is closed (what its
// server changed is saved first) and released.
void EndFieldOleObject(shell::DocRecord* doc);
// Whether the window's selected container shows an object open in its
// server's window (the container is then drawn highlighted).
bool ContainerObjectOpenInServer(const shell::DocRecord* doc);
// Whether the selected container's object is active in place (its server's
// menus and tools then stand in the program's window).
bool OleObjectActiveInPlace();
// The document window closes: its object and its container go.
void CloseWindowOleContainer(shell::DocRecord* doc);
// The selected object's type name and verbs as the menus show them; none
// when the window has no object selected.
std::optional<OleObjectVerbs> SelectedObjectVerbs(shell::DocRecord* doc);

}  // namespace tabulo::app

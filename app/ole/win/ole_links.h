// Links of OLE objects in browse windows: the Links dialog's table and the
// messages the library sends while it runs (1692 the next link, 1693 a link
// refreshed, 1717 a link's update mode, 1718 a link changed). Edit > Links
// itself is `LinksCommand` (ole_objects.h).
#pragma once
#include <windows.h>

#include "doc_record.h"
#include "records/record_set.h"

namespace tabulo::app {

LRESULT HandleLinkMessage(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's current record holds a value whose 'OLER' record
// says linked (Edit > Links is offered then).
bool DocumentHasOleLinks(shell::DocRecord* doc);

// A script's Update Link: the window's selected container, when it holds
// a linked object, brought up to date with its source and stored again. 0
// (also when no object or no link is selected), -1 when the object's
// record cannot be read, 3 when the link cannot be updated, else the
// store's error.
int16_t UpdateSelectedOleLink(shell::DocRecord* doc);
// Printing with links refreshed: whether the document's links may be
// refreshed (with a record set, whether its current record may be
// modified; without one, whether the document is not read-only).
bool CanRefreshOleLinks(shell::DocRecord* doc, core::RecordSet* set);
// A print run of the document begins (refreshing its links when asked:
// each container value drawn that is a link updated by itself and not up
// to date is updated and stored again) and ends (the windows of what was
// refreshed are drawn again).
void BeginOleRefreshes(shell::DocRecord* doc, bool refreshLinks);
void RunOleRefreshes();

}  // namespace tabulo::app

// Links of OLE objects in browse windows: the Links dialog's table and the
// messages the library sends while it runs (1692 the next link, 1693 a link
// refreshed, 1717 a link's update mode, 1718 a link changed). Edit > Links
// itself is `LinksCommand` (ole_objects.h).
#pragma once
#include <windows.h>

#include "doc_record.h"

namespace tabulo::app {

LRESULT HandleLinkMessage(shell::DocRecord* doc, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's current record holds a value whose 'OLER' record
// says linked (Edit > Links is offered then).
bool DocumentHasOleLinks(shell::DocRecord* doc);

}  // namespace tabulo::app

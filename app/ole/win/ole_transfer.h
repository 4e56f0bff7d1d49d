// OLE objects of container fields on the clipboard and in drags, through
// the OLE support library: a container value holding an object ('EMBO')
// copied, and the OLE types ("EMBO", "EMBS", "LNKS", "OFN ") pasted or
// dropped into a container as a new object's items.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "container_values.h"
#include "doc_record.h"
#include "xdrag.h"

namespace tabulo::app {

// Whether OLE support started, so that the OLE types count on the
// clipboard and in drops.
bool OleTransferOn();

// Copy of the container value `id` of `doc`'s file holding an object: the
// object is loaded from its items and put on the clipboard by the library
// (beside what the clipboard holds). 0, or -108 when it could not be.
int16_t OleToScrap(shell::DocRecord* doc, core::DocRecord* document, const uint8_t* id);

// A new object made from the clipboard's (or the drop's) data of the OLE
// type, as container items ('OLER', 'EMBO', 'OLEP', 'META', 'PICT' unless
// the document keeps pictures in their own format only). "LNKS", and a
// "FileName" naming a database file of this program, make a link. A paste
// given an icon shows the object as that icon. 0; -102 when the library
// made no object of the data; 148 or -108 when its items could not be had.
int16_t OleFromScrap(shell::DocRecord* doc, const std::string& type, HICON icon,
                     std::vector<browse::ContainerItem>* items);
int16_t OleFromDrag(shell::DocRecord* doc, DragReference drag, const std::string& type,
                    std::vector<browse::ContainerItem>* items);

}  // namespace tabulo::app

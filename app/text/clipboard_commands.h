// The Edit menu's Cut, Copy, Paste, Clear and Select All for active text
// (a field or a text object being edited), and the clipboard's availability
// bits. Text goes through the text engine's scraps ("TEXT", "styl",
// "xSTY"); after a copy or cut from a field, "QVST" tells a later paste
// which attributes of the copied runs differed from the field's own format
// (0x1 font, 0x2 face, 0x4 size, 0x8 colour; 2 bytes, machine order), and
// "ODES" names the source window in an object descriptor. Each command
// records its undo kind first: 6 cut, 7 paste, Clear the kind it is given.
// Containers and layout objects are browse and layout mode's (not here).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data_types.h"
#include "field_text_host.h"

namespace tabulo::fieldtext {

// The scrap's type code of four characters (the bytes spell them).
uint32_t ScrapType(const char (&four)[5]);

// False when there is no active text in the window or the scrap refused.
bool CutCommand(shell::DocRecord* window);
bool CopyCommand(shell::DocRecord* window);
bool PasteCommand(shell::DocRecord* window, bool plain);
bool ClearCommand(shell::DocRecord* window, uint8_t undoKind);
bool SelectAll(shell::DocRecord* window);

// The availability bits of the clipboard's types.
uint32_t UpdateScrapFlags(XScrapPort* scrap);

// The object descriptor put as "ODES": the 52-byte header of an OLE object
// descriptor (content aspect, no class, no size) followed by the source's
// title, at most 255 characters, as UTF-16 with its terminator.
std::vector<uint8_t> ObjectDescriptor(const std::string& windowsTitle);
// The source title an object descriptor names, as Windows text (characters
// above 255 as '?'); "" when it names none or its offsets fall outside it.
std::string ObjectDescriptorTitle(const std::vector<uint8_t>& descriptor);

}  // namespace tabulo::fieldtext

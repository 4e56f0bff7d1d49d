// The definition and record-order dialogs the dispatcher reaches: Define
// Fields, Value Lists and Relationships, Sort and Replace, with the
// program's side they share (files chosen and opened, their alerts).
#pragma once
#include <cstdint>

#include "command_seam_table.h"
#include "doc_record.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterDefinitionCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// Whether value lists of the document may be defined: its file is not open
// read-only and the password has the privilege to edit them.
bool MayDefineValueLists(shell::DocRecord* doc);
// File > Define > Value Lists for the document; `closingKey` (6 bytes)
// receives the value list current when the dialog closed.
bool DefineValueListsCommand(shell::DocRecord* doc, uint8_t* closingKey = nullptr);

}  // namespace tabulo::app

// What the command enabling rules read of the parts of the program that keep
// it themselves: the current layout, the layout selection and tool, the
// active field, the clipboard and undo, the user's privileges and data exchange. Each
// part fills its own function; where the part is not built yet, the first
// filling below says what the rules see meanwhile.
#pragma once
#include <cstdint>
#include <string>

#include "browse_window.h"
#include "clipboard_wiring.h"
#include "data_types.h"
#include "doc_record.h"
#include "password_check_wiring.h"

namespace tabulo::app {

// The current layout of a document (layout mode).
struct LayoutFacts {
  uint16_t viewBits = 0;   // 0x0200 list, 0x4000 table, 0x1000 the view flag of 0xC418
  uint8_t flags = 0;       // 0x02, 0x04, 0x08 forbid form, list, table view
  uint8_t textFlags = 0;
  int count = 0;           // the document's layouts
};
// Browse mode keeps the window's layout and its copy of the view flags;
// table view is offered unless the layout's setup says otherwise.
inline LayoutFacts CurrentLayoutFacts(shell::DocRecord* doc) {
  LayoutFacts facts;
  browse::BrowseFacts browse = browse::GatherBrowseFacts(doc);
  if (!browse.hasLayout) return facts;
  facts.viewBits = browse.viewFlags;
  facts.flags = uint8_t(browse.viewFlags & 0xFF);
  facts.count = browse.layoutCount;
  return facts;
}

// The selection of layout mode and its tools.
struct LayoutSelectionFacts {
  int count = 0;
  uint32_t summary = 0;
  uint16_t summary2 = 0;
  uint8_t formatFlags = 0;
  bool windowFlag = false;
  bool partSelected = false;
  bool textEditing = false;
  int currentTool = 0;
  int rulerUnit = 0;
  int baselineSetting = 0;
};
// The count and summary are filled from layout mode's selection where the
// facts are gathered; the other facts are not kept yet.
inline LayoutSelectionFacts CurrentLayoutSelection(const shell::DocRecord*) { return LayoutSelectionFacts(); }

// The active field of the front document (browse and find mode).
struct ActiveFieldFacts {
  uint8_t editingKind = 0;  // 0 none, 1 text, 2 an object in a field, 3 and 4 other text, 6 other
  bool changeable = false;
  bool selection = false;
  bool formatLocked = false;
  bool modified = false;  // the record holds changes that may be reverted
  bool lastRecordDiffers = false;  // the last record holds another value of the field
  bool previewPageReady = false;
  bool foundSetRestricted = false;
  bool lastFindRemembered = false;
  int findRequestCount = 1;
  bool portalRow = false;  // a portal row is active
  int32_t portalRecords = 0;
  bool portalDeletes = false, portalCreates = false;
  uint8_t relatedPrivileges1 = 0xFF;  // byte 1 of the related file's privileges
};
// Browse mode's active field: text that may be changed (fields that may not
// are not entered), and whether the window shows a found subset.
inline ActiveFieldFacts CurrentActiveField(shell::DocRecord* doc) {
  ActiveFieldFacts facts;
  browse::BrowseFacts browse = browse::GatherBrowseFacts(doc);
  facts.foundSetRestricted = browse.subset;
  facts.lastFindRemembered = browse.lastFind;
  facts.findRequestCount = browse.findRequestCount;
  if (browse.portalRow) {
    facts.portalRow = true;
    facts.portalRecords = browse.portalRecords;
    facts.portalDeletes = (browse.portalFlags & 0x04) != 0;
    facts.portalCreates = browse.portalCreates;
    // A file opened without a password check holds every privilege.
    if (const passwords::PasswordDocument* related = DocumentPasswords(browse.relatedSlot))
      facts.relatedPrivileges1 = uint8_t(related->current.privileges);
  }
  if (browse.containerSelected) {
    // A selected container: pictures go in and out through the clipboard and Insert Picture.
    facts.editingKind = 2;
    facts.changeable = true;
    facts.selection = browse.containerHasValue;
    return facts;
  }
  if (!browse.fieldActive) return facts;
  facts.editingKind = 1;
  facts.changeable = true;
  facts.selection = browse.fieldSelection;
  facts.modified = browse.fieldModified;
  facts.lastRecordDiffers = browse.lastRecordDiffers;
  return facts;
}

// What the clipboard holds (availability bits of its types) and whether the
// last edit was undone.
struct EditFacts {
  uint32_t bits = 0;
  bool lastEditUndone = false;
};
// The clipboard's types as the program's scrap finds them, and the front
// window's text undo.
inline EditFacts CurrentEditFacts(const shell::DocRecord* doc) {
  EditFacts facts;
  facts.bits = ClipboardAvailability();
  facts.lastEditUndone = doc != nullptr && browse::BrowseLastEditUndone(doc);
  return facts;
}

// Where the Paste Special texts name the type a paste would take now from
// the clipboard: into the field being edited as text, into the selected
// container, or into the layout in layout mode; 1 (no name) elsewhere.
inline int PastedTypeText(const shell::DocRecord* doc, uint8_t editingKind, uint32_t bits) {
  std::string type;
  if (editingKind == 1 || editingKind == 3 || editingKind == 4)
    type = fieldtext::PastedType(fieldtext::PasteContext::kActiveText, bits);
  else if (editingKind == 2)
    type = fieldtext::PastedType(fieldtext::PasteContext::kContainer, bits);
  else if (doc != nullptr && doc->mode == shell::kLayoutMode)
    type = fieldtext::PastedType(fieldtext::PasteContext::kLayout, bits);
  return type.empty() ? 1 : fieldtext::PasteSpecialTextIndex(type);
}

// The privileges of the user's password for a document: the block's first
// byte and the two bytes after it.
struct PrivilegeFacts {
  bool hasBlock = false;
  uint8_t first = 0;
  uint8_t privileges1 = 0xFF;
  uint8_t privileges2 = 0;
};
// The privilege word granted when the document was opened: its low byte,
// then its high byte. Without a document every privilege is held.
inline PrivilegeFacts CurrentPrivileges(const shell::DocRecord* doc) {
  PrivilegeFacts facts;
  const passwords::PasswordDocument* document = WindowPasswords(doc);
  if (document == nullptr) return facts;
  facts.hasBlock = true;
  // The block holds the word high byte first: 0x02 there is the export privilege (0x0200).
  facts.first = uint8_t(document->current.privileges >> 8);
  facts.privileges1 = uint8_t(document->current.privileges);
  facts.privileges2 = uint8_t(document->current.privileges >> 8);
  return facts;
}

// Data exchange with other programs: the document's exchange flag, held by
// every open document now that records can be exported.
inline bool DocumentExchangeFlag(const shell::DocRecord* doc) { return doc != nullptr; }

}  // namespace tabulo::app

// What browse mode tells the enabling rules: the window's layout and its view
// flags, the active field or selected container, the portal row, the found
// set and finds, the text undo, and the type a paste would take now.
#include <string>

#include "browse_command_seams.h"
#include "browse_window.h"
#include "data_types.h"
#include "password_check_wiring.h"

namespace tabulo::app {
namespace {

// The field being edited as text (fields that may not be changed are not
// entered), or the selected container: pictures go in and out of it through
// the clipboard and Insert Picture.
void ActiveFieldFacts(const browse::BrowseFacts& browse, shell::MenuFacts& facts) {
  if (browse.containerSelected) {
    facts.editingKind = 2;
    facts.fieldChangeable = true;
    facts.fieldSelection = browse.containerHasValue;
    return;
  }
  if (!browse.fieldActive) return;
  facts.editingKind = 1;
  facts.fieldChangeable = true;
  facts.fieldSelection = browse.fieldSelection;
  facts.recordModified = browse.fieldModified;
  facts.lastRecordDiffers = browse.lastRecordDiffers;
}

void PortalRowFacts(const browse::BrowseFacts& browse, shell::MenuFacts& facts) {
  if (!browse.portalRow) return;
  facts.portalRowActive = true;
  facts.portalRecords = browse.portalRecords;
  facts.portalDeletes = (browse.portalFlags & 0x04) != 0;
  facts.portalCreates = browse.portalCreates;
  // A file opened without a password check holds every privilege.
  if (const passwords::PasswordDocument* related = DocumentPasswords(browse.relatedSlot))
    facts.relatedPrivileges1 = uint8_t(related->current.privileges);
}

// Where the Paste Special texts name the type a paste would take now from
// the clipboard (filled before, by the frame): into the field being edited
// as text, into the selected container, or into the layout in layout mode;
// 1 (no name) elsewhere.
int PastedTypeText(const shell::DocRecord* doc, uint8_t editingKind, uint32_t bits) {
  std::string type;
  if (editingKind == 1 || editingKind == 3 || editingKind == 4)
    type = fieldtext::PastedType(fieldtext::PasteContext::kActiveText, bits);
  else if (editingKind == 2)
    type = fieldtext::PastedType(fieldtext::PasteContext::kContainer, bits);
  else if (doc != nullptr && doc->mode == shell::kLayoutMode)
    type = fieldtext::PastedType(fieldtext::PasteContext::kLayout, bits);
  return type.empty() ? 1 : fieldtext::PasteSpecialTextIndex(type);
}

}  // namespace

void BrowseMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  facts.lastEditUndone = doc != nullptr && browse::BrowseLastEditUndone(doc);
  const browse::BrowseFacts browse = browse::GatherBrowseFacts(doc);
  facts.foundSetRestricted = browse.subset;
  facts.lastFindRemembered = browse.lastFind;
  facts.findRequestCount = browse.findRequestCount;
  PortalRowFacts(browse, facts);
  ActiveFieldFacts(browse, facts);
  facts.pastedTypeText = PastedTypeText(doc, facts.editingKind, facts.clipboardBits);
  // The window's layout and its copy of the view flags; table view is
  // offered unless the layout's setup says otherwise.
  if (browse.hasLayout) {
    facts.layoutViewBits = browse.viewFlags;
    facts.layoutFlags = uint8_t(browse.viewFlags & 0xFF);
    facts.layoutCount = browse.layoutCount;
  }
}

}  // namespace tabulo::app

// The port stack of twenty levels.
#include "port_stack.h"

namespace tabulo::shell {

bool PortStack::PushPort() {
  if (fLevel >= kLevels) {
    ++fRefused;
    return false;
  }
  Entry& entry = fEntries[++fLevel];
  entry.port = fHost.CurrentPort();
  entry.doc = nullptr;
  entry.focusMode = 0;
  DocRecord* doc = fHost.CurrentDocument();
  if (doc != nullptr && doc->fileSlot != kFreeSlotMark && fHost.IsPortOfDocument(doc, entry.port)) {
    entry.doc = doc;
    entry.focusMode = doc->focusKind;
  }
  return true;
}

void PortStack::PopPort() {
  if (fRefused > 0) {
    // This pop pairs with a push that was refused: nothing was saved.
    --fRefused;
    return;
  }
  if (fLevel <= 0) return;
  Entry& entry = fEntries[fLevel--];
  if (entry.doc != nullptr && entry.doc->fileSlot != kFreeSlotMark) {
    // Restores the document's focus mode, not only its port.
    fHost.FocusDocWindow(entry.doc, entry.focusMode);
  } else {
    fHost.SetPort(entry.port);
  }
}

}  // namespace tabulo::shell

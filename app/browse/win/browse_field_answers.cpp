// Browse mode's answers to the text's views (browse_field_answers.h), over
// the window's active field and its selected container.
#include "browse_field_answers.h"

#include "browse_window.h"
#include "container_commands.h"

namespace tabulo::browse {

app::BrowseFieldCalls BrowseFieldAnswers() {
  app::BrowseFieldCalls calls;
  calls.textCommand = BrowseFieldTextCommand;
  calls.hasActiveField = BrowseHasActiveField;
  calls.activeField = BrowseActiveField;
  calls.insertFromLastRecord = BrowseInsertFromLastRecord;
  calls.containerPasteTypes = [](shell::DocRecord* doc, fieldtext::TypeList* types) {
    ContainerTarget container;
    if (!BrowseContainerTarget(doc, &container)) return false;
    *types = ContainerPasteSpecialTypes();
    return true;
  };
  calls.pasteContainerType = PasteContainerType;
  calls.paste = [](shell::DocRecord* doc, bool plain) {
    return BrowseEditCommand(doc, plain ? EditCommand::PastePlain : EditCommand::Paste, 0);
  };
  return calls;
}

}  // namespace tabulo::browse

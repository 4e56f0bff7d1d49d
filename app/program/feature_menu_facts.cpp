// Every feature's menu facts, gathered in turn: see the header.
#include "feature_menu_facts.h"

#include "browse/win/browse_command_seams.h"
#include "documents/win/document_command_seams.h"
#include "frame_menu_facts.h"
#include "layout/win/layout_command_seams.h"
#include "ole/win/ole_command_seams.h"
#include "dialogs/access/win/password_command_seams.h"
#include "scripts/win/script_command_seams.h"
#include "spelling/win/spelling_command_seams.h"
#include "text/win/text_command_seams.h"

namespace tabulo::app {

shell::MenuFacts GatherFeatureMenuFacts(shell::DocRecord* doc) {
  // The frame comes before browse mode, whose paste text reads the clipboard's types.
  static const shell::MenuFactSource kFeatures[] = {
      ScriptMenuFacts,   FrameMenuFacts, SpellingMenuFacts, TextMenuFacts,   DocumentMenuFacts,
      PasswordMenuFacts, BrowseMenuFacts, OleMenuFacts,     LayoutMenuFacts,
  };
  return shell::GatherMenuFacts(doc, kFeatures);
}

}  // namespace tabulo::app

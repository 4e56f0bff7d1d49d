// The features' calls into one another, put in place: see the header.
#include "feature_calls.h"

#include "browse/win/browse_command_seams.h"
#include "browse/win/browse_field_answers.h"
#include "browse/win/browse_window.h"
#include "browse/win/feature_calls.h"
#include "documents/document_seams.h"
#include "documents/convert/win/convert_wiring.h"
#include "documents/win/document_windows.h"
#include "overlong_field_names.h"
#include "feature_menu_facts.h"
#include "frame_commands.h"
#include "hosts/win/hosted_files_wiring.h"
#include "layout/win/format_dialog_caption.h"
#include "layout/win/layout_mode.h"
#include "layout/win/layout_text_format.h"
#include "layout/win/page_background.h"
#include "main_frame.h"
#include "ole/win/drag_and_drop.h"
#include "ole/win/ole_links.h"
#include "ole/win/ole_objects.h"
#include "ole/win/ole_transfer.h"
#include "dialogs/access/win/access_dialogs_wiring.h"
#include "passwords/win/password_check_wiring.h"
#include "scripts/win/printed_script_steps.h"
#include "scripts/win/script_wiring.h"
#include "scripts_sharing.h"
#include "shell_state.h"
#include "spelling/win/spelling_wiring.h"
#include "text/win/browse_field_calls.h"
#include "text/win/text_command_wiring.h"
#include "text/win/text_format_dialog.h"

namespace tabulo::app {
namespace {

// What the documents ask at each opening and new file, answered by the
// password check's views.
class ProgramPasswordCheck : public documents::DocumentPasswordCheck {
 public:
  // The three overrides only forward their arguments and the class holds no data, so one object
  // can serve all documents.
  bool VerifyPasswordList(int16_t fileSlot) override { return VerifyProgramPasswordList(fileSlot); }
  uint32_t CheckPasswordWithPrompt(int16_t homeSlot, const std::string& password, int promptMode, int16_t hostedSlot,
                                   bool promptAllowed) override {
    return CheckProgramPassword(homeSlot, password, promptMode, hostedSlot, promptAllowed);
  }
  int16_t CreateEmptyPasswordList(int16_t fileSlot) override { return CreateProgramPasswordList(fileSlot); }
};

// InstallPasswordCheck is given this object's address, so it has static lifetime rather than
// living in the installing function.
ProgramPasswordCheck gPasswordCheck;

}  // namespace

// Each block fills a table of function pointers and hands it over with one Set call once its
// entries are assigned. The features below thus call through the table and need not include the
// headers of those above. An entry added to a table also has to be assigned here.
void InstallFeatureCalls() {
  browse::LayoutModeCalls layout;
  layout.paletteOf = LayoutPaletteOf;
  layout.clickTools = ClickLayoutTools;
  layout.clickFormatPalette = ClickFormatPalette;
  layout.togglePartLabelOrientation = TogglePartLabelOrientation;
  layout.drawPageBackground = DrawPageBackground;
  layout.mayStoreTableChanges = MayStoreTableChanges;
  layout.commitChanges = CommitLayoutChanges;
  layout.changeViewFlag = ChangeWindowViewFlag;
  layout.undo = LayoutUndo;
  layout.clear = LayoutClear;
  layout.cut = LayoutCut;
  layout.selectAll = LayoutSelectAll;
  layout.copy = LayoutCopy;
  layout.paste = LayoutPaste;
  layout.insertPicture = LayoutInsertPicture;
  browse::SetLayoutModeCalls(layout);

  // Browse mode reaches OLE through these entries: drags, container objects, link refreshes and
  // the exchange with the scrap.
  browse::OleCalls ole;
  ole.transferOn = OleTransferOn;
  ole.dragFromActiveField = DragFromActiveField;
  ole.dragFromSelectedContainer = DragFromSelectedContainer;
  ole.containerObjectOpenInServer = ContainerObjectOpenInServer;
  ole.endFieldObject = EndFieldOleObject;
  ole.openContainerObject = OpenContainerOleObject;
  ole.canRefreshLinks = CanRefreshOleLinks;
  ole.beginRefreshes = BeginOleRefreshes;
  ole.runRefreshes = RunOleRefreshes;
  ole.toScrap = OleToScrap;
  ole.fromScrap = OleFromScrap;
  browse::SetOleCalls(ole);

  browse::SpellingCalls spelling;
  spelling.checkTypedKey = CheckTypedKey;
  spelling.checkLastWordOnCommit = CheckLastWordOnCommit;
  browse::SetSpellingCalls(spelling);

  browse::ScriptCalls scripts;
  scripts.printedSteps = PrintedScriptSteps;
  browse::SetScriptCalls(scripts);

  // This call goes the other way from the tables above: browse mode supplies the answers, and the
  // text commands use them to work on its fields.
  SetBrowseFieldCalls(browse::BrowseFieldAnswers());
  SetTextFormatCaption(FillFormatDialogCaption);
  SetLayoutTextCommand(LayoutTextMenuCommand);
  LayoutPasteSpecialCalls pasteSpecial;
  pasteSpecial.takes = LayoutPastesType;
  pasteSpecial.paste = LayoutPasteType;
  SetLayoutPasteSpecial(pasteSpecial);
  SetAccessChangedHandler(browse::BrowseFieldAccessChanged);
  SetScriptsRequestService(scripts::ServeScriptsChanged);
  // A single file and a piece of content have separate converters. The test for overlong field
  // names comes from the conversion code itself, not from the program's wiring.
  OldFileConversionCalls conversion;
  conversion.convertFile = ConvertOldFileInProgram;
  conversion.convertContent = ConvertOldContentInProgram;
  conversion.hasOverlongFieldNames = documents::convert::HasOverlongFieldNames;
  SetOldFileConversionCalls(conversion);
  // Shell() is dereferenced without a test here and in the two functions below, so the shell's
  // state has to exist before they are called.
  Shell()->scripts = ScriptEngineAnswers();
  Shell()->documentWindows = DocumentWindowAnswers();
}

// This is kept apart from InstallFeatureCalls because it runs at another moment of the start. The
// answers look the frame up when called, so storing them needs no finished frame.
void InstallMainFrameCalls() { Shell()->mainFrame = MainFrameAnswers(); }

// The wiring's own answers come first, then two entries are replaced with ones that need the
// features. Assigning the table to the shell's state last means that it is not seen half changed.
void InstallCommandWiringCalls() {
  CommandWiringCalls calls = CommandWiringAnswers();
  calls.gatherMenuFacts = GatherFeatureMenuFacts;
  calls.exitActiveField = ExitBrowseActiveField;
  Shell()->commandWiring = calls;
}
void InstallDocumentPasswordCheck() { documents::InstallPasswordCheck(&gPasswordCheck); }
// Passing null withdraws the pointer to gPasswordCheck, so the documents no longer refer to an
// object of this file.
void RemoveDocumentPasswordCheck() { documents::InstallPasswordCheck(nullptr); }

}  // namespace tabulo::app

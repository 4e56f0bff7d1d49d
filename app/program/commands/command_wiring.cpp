// Command dispatch and enabling wired to the running program.
#include "command_wiring.h"

#include "doc_preferences_wiring.h"
#include "ole_icon.h"
#include "ole_links.h"
#include "ole_objects.h"
#include "preferences_wiring.h"
#include "print_commands.h"
#include "record_commands.h"
#include "replace_wiring.h"

#include "alert_wiring.h"
#include "catalog_list_model.h"
#include "app_preferences.h"
#include "container_commands.h"
#include "container_movie_commands.h"
#include "context_menus.h"
#include "copy_recover_wiring.h"
#include "define_fields_wiring.h"
#include "doc_frame_wnd.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "format_bar_wiring.h"
#include "core_new_database.h"
#include "export_records_command.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "layout_popup.h"
#include "main_frame.h"
#include "menu_bar_wiring.h"
#include "menu_fact_seams.h"
#include "group_access.h"
#include "file_sharing_dialog.h"
#include "new_database_dialog.h"
#include "new_database_rules.h"
#include "password_check_wiring.h"
#include "shell_state.h"
#include "test_hooks.h"
#include "sort_records_dlg.h"
#include "splash_about.h"
#include "validation_alerts.h"
#include "view_setup_sheet.h"
#include "value_list_texts.h"
#include "value_lists_dlg.h"
#include "relationships_dlg.h"
#include "spelling_wiring.h"
#include "subsystem_seams.h"
#include "text_command_wiring.h"
#include "xcmdui.h"
#include "xresource.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

using shell::Seam;

// Set while an update runs, so that an update nested in it does nothing.
bool gUpdating = false;

constexpr uint16_t kOleConvertCommand = 0xE202;

class RulesTester : public shell::CommandTester {
 public:
  bool IsCommandEnabled(shell::DocRecord* doc, uint16_t command, bool ignorePause) override {
    ResourceMenuTexts texts;
    return shell::IsCommandEnabled(doc, command, ignorePause, GatherMenuFacts(doc), texts);
  }
};

// Whether the tool bar a show-or-hide command names is shown.
bool ToolBarVisible(UINT command) {
  auto* frame = dynamic_cast<CQVMainFrame*>(AfxGetMainWnd());
  if (frame == nullptr) return false;
  CWnd* bar = nullptr;
  switch (command) {
    case 0xC41B: case 0xC817: bar = &frame->standardBar; break;
    case 0xC41C: case 0xC818: bar = &frame->formatBar; break;
    case 0xC81A: bar = &frame->layoutBar1; break;
    case 0xC81C: bar = &frame->layoutBar2; break;
    default: return false;
  }
  return bar->m_hWnd != nullptr && bar->IsWindowVisible();
}

// An Edit command on the active field of the window (the front one without a
// window): 1 when it was done.
int32_t EditField(shell::DocRecord* doc, browse::EditCommand command, uint8_t undoKind = 0) {
  return browse::BrowseEditCommand(doc != nullptr ? doc : FrontDocument(), command, undoKind) ? 1 : 0;
}

// Records > Sort: the Sort Records dialog, then the window's records sorted
// or unsorted as it asks.
bool SortRecordsCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return false;
  // Fields the password shows no access to are refused with 200.
  sort_dialog::SetSortFieldAccess([](core::DocRecord* table, const uint8_t* fieldKey) {
    passwords::PasswordDocument* access = DocumentPasswords(table->mainSlot);
    return access == nullptr || passwords::CanAccessField(access, fieldKey) != passwords::kNoAccess;
  });
  // The custom order's value-list pop-up ends in the Value Lists command of
  // the Define menu for this window's document, where that is offered.
  const fields_dialog::FieldEditorHost saved = fields_dialog::FieldEditors();
  fields_dialog::FieldEditorHost editors = ProgramFieldEditorHost();
  editors.mayDefineValueLists = [doc](core::DocRecord*) { return MayDefineValueLists(doc); };
  editors.defineValueLists = [doc](core::DocRecord*, uint8_t* closingKey) { DefineValueListsCommand(doc, closingKey); };
  fields_dialog::SetFieldEditorHost(editors);
  const bool reordered = browse::BrowseReorderRecords(doc, [doc](core::RecordSet* shown) {
    return sort_dialog::RunSortRecords(&doc->core, shown, [](int16_t code) { ShowErrorAlert(code); });
  });
  fields_dialog::SetFieldEditorHost(saved);
  return reordered;
}

// An error alert of the definition dialogs; a kind another user edits (305)
// names that user as the host gave it.
void ShowDefinitionErrorAlert(int16_t code) {
  if (code == catalog_list::kLockRefusedAlert) Alerts().lockHolder = catalog_list::RefusedLockHolder();
  ShowErrorAlert(code);
}

// The program's side of the definition dialogs: files are chosen in the
// open dialog and opened in windows of their own; the alerts below 3000 and
// those of other files' value lists are error alerts (their parameter the
// file's name), the others calculation alerts.
catalog_list::FileDialogHost DefinitionDialogHost(shell::DocRecord* doc) {
  catalog_list::FileDialogHost host;
  host.alert = [](int16_t code, const std::string& parameter) {
    if (code < 3000 || code == valuelists::kNoFieldAccessAlert || code == valuelists::kReferenceLoopAlert) {
      if (!parameter.empty()) Alerts().SetAlertParamTexts(parameter);
      ShowDefinitionErrorAlert(code);
      return 1;
    }
    return shell::ShowCalcErrorAlert(std::string(), code, parameter, false, AlertDialogs());
  };
  host.chooseFile = [](const std::string& ownName) {
    std::string path, type;
    bool newFile = false;
    if (!ChooseFileToOpen(&path, &type, &newFile, 0x04, 8009, ownName) || newFile) return std::string();
    return path;
  };
  host.openFile = [doc](const std::string& path) -> core::DocRecord* {
    shell::DocRecord* opened = OpenReferencedDocument(&doc->core, path);
    return opened != nullptr ? &opened->core : nullptr;
  };
  host.openReference = [doc](const uint8_t* reference, const std::string& name) -> core::DocRecord* {
    shell::DocRecord* opened = OpenReferencedFile(&doc->core, reference, name,
                                                  documents::kOptionNameMissingFile | documents::kOptionKnownDatabase);
    return opened != nullptr ? &opened->core : nullptr;
  };
  // Listing another file's fields or value lists takes the privilege to
  // change its layouts or to edit its value lists.
  host.mayListFields = [](core::DocRecord* document) {
    passwords::PasswordDocument* access = DocumentPasswords(document->mainSlot);
    return access == nullptr ||
           (access->current.privileges & (passwords::kChangeLayoutsPrivilege | passwords::kEditValueListsPrivilege)) != 0;
  };
  return host;
}

// File > Define > Relationships: a name refused and the confirmations are
// calculation alerts, the others error alerts.
bool DefineRelationshipsCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return false;
  char title[256] = {};
  if (doc->window != nullptr) ::GetWindowTextA(static_cast<HWND>(doc->window), title, sizeof title);
  const relationships_dialog::RelationshipHost host = DefinitionDialogHost(doc);
  return relationships_dialog::RunDefineRelationships(&doc->core, title, host);
}

}  // namespace

bool MayDefineValueLists(shell::DocRecord* doc) {
  if (doc == nullptr || doc->openState.readOnly) return false;
  passwords::PasswordDocument* access = WindowPasswords(doc);
  return access == nullptr || (access->current.privileges & passwords::kEditValueListsPrivilege) != 0;
}

// File > Define > Value Lists: a name taken and the delete's confirmation
// are the calculation alerts; the others are error alerts.
bool DefineValueListsCommand(shell::DocRecord* doc, uint8_t* closingKey) {
  if (doc == nullptr) return false;
  char title[256] = {};
  if (doc->window != nullptr) ::GetWindowTextA(static_cast<HWND>(doc->window), title, sizeof title);
  const catalog_list::FileDialogHost files = DefinitionDialogHost(doc);
  return valuelists::RunDefineValueLists(
      &doc->core, title,
      [](int16_t code) {
        if (code != valuelists::kNameTakenAlert && code != valuelists::kDeleteConfirmAlert) {
          ShowDefinitionErrorAlert(code);
          return 1;
        }
        const std::string what =
            code == valuelists::kDeleteConfirmAlert ? valuelists::ListText(1008, 48) : std::string();
        return shell::ShowCalcErrorAlert(std::string(), code, what, false, AlertDialogs());
      },
      &files, closingKey);
}

// The export's alerts, its new database files and its trace for the tests.
class ProgramExportHost : public exchange::ExportCommandHost {
 public:
  void Alert(int16_t code, const std::string& parameter0) override {
    Alerts().SetAlertParamTexts(parameter0);
    ShowErrorAlert(code);
  }
  void Trace(const std::string& line) override { LogEvent("%s", line.c_str()); }
  uint32_t StepPause() override {
    TestHooks* hooks = ProgramTestHooks();
    return hooks != nullptr ? hooks->ExportStepPause() : 0;
  }
  // A new document at the chosen name, opened in a window that closes when
  // the export is over; a failed export deletes it. A file the new one
  // replaces is moved aside until the export succeeded and put back when it
  // failed, so that a failed export never costs the user that file.
  std::unique_ptr<exchange::NewDatabaseTarget> NewDatabase(const std::string& path, core::DocRecord* source) override {
    if (RefuseOpenFile(path)) return nullptr;
    const std::string aside = path + "~replaced";
    const bool replaces = ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (replaces) {
      ::DeleteFileA(aside.c_str());
      if (!::MoveFileExA(path.c_str(), aside.c_str(), 0)) {
        Alerts().SetAlertParamTexts(path);
        ShowErrorAlert(shell::OSErrorToMessage(int32_t(::GetLastError())));
        return nullptr;
      }
    }
    auto finish = [path, aside, replaces](bool keep) {
      if (!keep) ::DeleteFileA(path.c_str());
      if (replaces && keep) ::DeleteFileA(aside.c_str());
      if (replaces && !keep) ::MoveFileExA(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    };
    shell::DocRecord* document = CreateNewDocument(path, false);
    if (document == nullptr) {
      finish(false);
      return nullptr;
    }
    LogEvent("export-new-document %s", path.c_str());
    return std::make_unique<exchange::CoreNewDatabase>(&document->core, source, [document, finish](bool keep) {
      CloseDocWindowChecked(document);
      finish(keep);
    });
  }
};

namespace {

constexpr uint32_t kObjectFramesFlag = 0x01000000;

// A view flag of the document's own: the window draws its content again so
// that it shows the change. Only the OLE objects' frames so far; the layout
// windows' view flags wait for what shows them (rulers, guides, palettes).
bool ToggleDocFlag(shell::DocRecord* doc, uint32_t bits) {
  if (doc == nullptr || bits != kObjectFramesFlag) return false;
  doc->docFlags ^= bits;
  LogEvent("doc-flags %08x", unsigned(doc->docFlags));
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  return true;
}

}  // namespace

int32_t WindowsCommandSeams::Call(shell::DocRecord* doc, const shell::SeamCall& call) {
  switch (call.seam) {
    case Seam::ExitActiveField: return ExitActiveField(call.a != 0, call.b != 0) ? 1 : 0;
    case Seam::CommitLayoutChanges: CommitLayoutChanges(doc); return 0;
    case Seam::SetDocWindowMode: return SetDocWindowMode(doc != nullptr ? doc : FrontDocument(), uint8_t(call.a)) ? 0 : 1;
    case Seam::SendCharToField: KeyToWindow(doc != nullptr ? doc : FrontDocument(), uint32_t(call.a), 0, false); return 0;
    case Seam::MayEditLayout: return 1;
    case Seam::SetLayoutViewFlag:
      return browse::SetBrowseViewFlag(doc != nullptr ? doc : FrontDocument(), int(call.a), call.b != 0, call.c != 0)
                 ? 0
                 : 1;
    case Seam::ShowErrorAlert: ShowErrorAlert(int16_t(call.a)); return 0;
    case Seam::SetUseSystemFormats:
      return SetUseSystemFormats(doc != nullptr ? doc : FrontDocument(), int32_t(call.a)) ? 1 : 0;
    case Seam::AppPreferencesSheet: RunAppPreferencesCommand(doc != nullptr ? doc : FrontDocument()); return 0;
    case Seam::DocPreferencesSheet: RunDocPreferencesCommand(doc != nullptr ? doc : FrontDocument()); return 0;
    case Seam::CloseDocWindowChecked: {
      auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
      CWnd* frame = doc != nullptr && doc->window != nullptr ? CWnd::FromHandle(static_cast<HWND>(doc->window))
                    : main != nullptr                        ? main->MDIGetActive()
                                                             : nullptr;
      if (frame != nullptr) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
      return 0;
    }
    case Seam::SharingCommand:  // a 0: the menu command; a script's on or off is not taken here
      if (call.a != 0) return 0;
      return RunFileSharingDialog(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::PluginMenuItem: return RunPlugInMenuItem(doc != nullptr ? doc : FrontDocument(), int(call.a)) ? 0 : 1;
    case Seam::ChangePasswordDialog: return RunDocumentAccessCommand(doc != nullptr ? doc : FrontDocument(), 0) ? 0 : 1;
    case Seam::AccessPrivilegesEditor:
      // The field being edited is left (and kept) before the passwords change.
      if (!ExitActiveField(true, true)) return 1;
      return RunDocumentAccessCommand(doc != nullptr ? doc : FrontDocument(), call.a == 1 ? 1 : 2) ? 0 : 1;
    case Seam::AccessOverviewDialog:
      if (!ExitActiveField(true, true)) return 1;
      return RunDocumentAccessCommand(doc != nullptr ? doc : FrontDocument(), 3) ? 0 : 1;
    case Seam::NewDocumentCommand:
      // The new-database dialog first, unless the user asked for new files at
      // once or there is no template to offer.
      if (call.a == 0 && RunNewDatabaseDialog(false) != documents::kNoTemplateCategories) return 0;
      return CreateNewDocument(std::string()) != nullptr ? 0 : 1;
    case Seam::SaveACopy: return SaveACopyCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::RecoverFileCommand: RecoverCommand(); return 0;
    case Seam::OpenRecentFile: return OpenRecentFile(int(call.a)) ? 0 : 1;
    case Seam::OpenFileDialog:  // a 1: the open-remote command
      return ChooseAndOpenFile(call.a != 0 ? documents::kOpenRemote : documents::kOpenOrdinary) ? 0 : 1;
    case Seam::LayoutMenuIndexToListIndex: {
      const layout::LayoutNameList* list =
          browse::BrowseLayoutList(doc != nullptr ? doc : FrontDocument(), browse::DefaultLayoutName());
      return list != nullptr ? layout::LayoutMenuIndexToListIndex(*list, int(call.a), call.b != 0) : -1;
    }
    case Seam::CurrentLayoutIndex: return browse::BrowseCurrentLayoutIndex(doc != nullptr ? doc : FrontDocument());
    case Seam::GoToLayout: return browse::BrowseGoToLayout(doc != nullptr ? doc : FrontDocument(), int(call.a)) ? 1 : 0;
    case Seam::FieldTabCommand:  // Next Field (b 1) and Previous Field (b 0) of the Records menu
      return browse::BrowseTabToField(doc != nullptr ? doc : FrontDocument(), call.b == 0) ? 1 : 0;
    case Seam::AboutCommand: RunAboutBox(Shell()->resourceLibrary); return 0;
    case Seam::ValueListsDialog:
      DefineValueListsCommand(doc != nullptr ? doc : FrontDocument());
      return 0;
    case Seam::RelationshipsDialog:
      DefineRelationshipsCommand(doc != nullptr ? doc : FrontDocument());
      return 0;
    case Seam::SpellCheckRecords:  // a 1: every record of the found set
      return CheckSpellingCommand(doc != nullptr ? doc : FrontDocument(), call.a != 0) ? 0 : 1;
    case Seam::SpellCheckText:  // a 1: the selection; a 0: the word just typed
      if (call.a == 1) return CheckSelectionCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
      return CheckTypedWordCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::EditUserDictionary: EditUserDictionaryCommand(doc != nullptr ? doc : FrontDocument()); return 0;
    case Seam::ChooseDictionaries: ChooseDictionariesCommand(doc != nullptr ? doc : FrontDocument()); return 0;
    case Seam::DoSortRecords: return SortRecordsCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::ReplaceFieldContents: return ReplaceFieldContentsCommand(doc != nullptr ? doc : FrontDocument());
    case Seam::DefineFieldsDialog: return DefineFieldsCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::CutCommand: return EditField(doc, browse::EditCommand::Cut);
    case Seam::CopyCommand:  // a: Shift held, every record of the found set; b: records as text in any case
      if (call.b != 0)
        return EditField(doc, call.a != 0 ? browse::EditCommand::CopyAllRecordsAsText
                                          : browse::EditCommand::CopyRecordsAsText);
      return EditField(doc, call.a != 0 ? browse::EditCommand::CopyAllRecords : browse::EditCommand::Copy);
    case Seam::PasteCommand:
      return EditField(doc, call.a != 0 ? browse::EditCommand::PastePlain : browse::EditCommand::Paste);
    case Seam::PasteSpecialCommand: return PasteSpecialCommand(doc != nullptr ? doc : FrontDocument());
    case Seam::ClearCommand: return EditField(doc, browse::EditCommand::Clear, uint8_t(call.a));
    case Seam::SelectAll: return EditField(doc, browse::EditCommand::SelectAll);
    case Seam::UndoCommand: return EditField(doc, browse::EditCommand::Undo);
    case Seam::TextFormatCommand: return FieldTextCommand(doc != nullptr ? doc : FrontDocument(), uint16_t(call.a));
    case Seam::OpenLinkAtSelection: return OpenLinkCommand(doc != nullptr ? doc : FrontDocument());
    case Seam::ToggleDocFlag: return ToggleDocFlag(doc != nullptr ? doc : FrontDocument(), uint32_t(call.a)) ? 0 : 1;
    case Seam::DoOleObjectVerb: return DoOleObjectVerb(doc != nullptr ? doc : FrontDocument(), int(call.a)) ? 1 : 0;
    case Seam::InsertOleObject: return InsertObjectCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::OleLinksDialog: return LinksCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::OleConvertDialog: ChangeIconCommand(doc != nullptr ? doc : FrontDocument()); return 0;
    case Seam::InsertPicture: return browse::InsertPictureCommand(doc != nullptr ? doc : FrontDocument());
    case Seam::InsertMovie: return browse::InsertMovieCommand(doc != nullptr ? doc : FrontDocument());
    case Seam::ContainerFieldCommand:  // a movie's Play or Stop is never enabled, no movie being shown
      if (call.a == 0xC063) return browse::PlayContainerSound(doc != nullptr ? doc : FrontDocument());
      if (call.a == 0xC064) return browse::RecordContainerSound(doc != nullptr ? doc : FrontDocument());
      return 0;
    case Seam::PrintCommand: return browse::PrintCommand(doc != nullptr ? doc : FrontDocument(), int(call.a));
    case Seam::PrintSetupCommand: return browse::PrintSetupCommand(doc != nullptr ? doc : FrontDocument()) ? 0 : 1;
    case Seam::ExportRecordsCommand: {
      ProgramExportHost host;
      return exchange::ExportRecordsCommand(doc != nullptr ? doc : FrontDocument(), host) ? 1 : 0;
    }
    case Seam::FrameworkCommand:
      return fFramework != nullptr && fFramework->OnCmdMsg(UINT(call.a), CN_COMMAND, nullptr, nullptr) ? 1 : 0;
    default: {
      // The record and status area commands of browse windows.
      bool handled = false;
      int32_t result = browse::RecordCommandSeam(doc != nullptr ? doc : FrontDocument(), call, &handled);
      return handled ? result : 0;  // else handlers of subsystems not filled in yet
    }
  }
}

std::string ResourceMenuTexts::Item(int16_t list, int index) {
  XString text;
  XGetIndString(text, list, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

shell::MenuFacts GatherMenuFacts(shell::DocRecord* doc) {
  shell::MenuFacts facts;
  facts.scriptRunning = ScriptRunning();
  facts.scriptPaused = ScriptPaused();
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* active = main != nullptr ? main->MDIGetActive() : nullptr;
  facts.anyWindow = active != nullptr;
  if (ShellState* state = Shell(); state != nullptr && state->windowTable) {
    for (int i = 0; i < shell::kWindowSlotCount; ++i)
      if (state->windowTable->WindowKindOf(i) == shell::kDocumentWindowKind) ++facts.documentWindows;
    facts.spellerAvailable = state->speller != nullptr;
    facts.mainDictionaryNamed = HasMainDictionary(doc);
    facts.userDictionaryNamed = HasUserDictionary(doc);
  }
  facts.windowListed = doc != nullptr && doc->window != nullptr;
  facts.textFormat = TextFormatMarks(doc);
  facts.systemFormatsItemAdded = FormatsMenuItemAdded();
  if (auto* frame = dynamic_cast<CQVMainFrame*>(main)) facts.kioskMode = frame->kioskMode;
  facts.systemEnvFlags = XGetSysEnv().GetFlags();
  facts.exchangeFlag = DocumentExchangeFlag(doc);
  PrivilegeFacts privileges = CurrentPrivileges(doc);
  facts.hasPrivilegeBlock = privileges.hasBlock;
  facts.privilegeBlockFirst = privileges.first;
  facts.privileges1 = privileges.privileges1;
  facts.privileges2 = privileges.privileges2;
  EditFacts edit = CurrentEditFacts(doc);
  facts.clipboardBits = edit.bits;
  facts.lastEditUndone = edit.lastEditUndone;
  ActiveFieldFacts field = CurrentActiveField(doc);
  facts.editingKind = field.editingKind;
  facts.fieldChangeable = field.changeable;
  facts.recordModified = field.modified;
  facts.lastRecordDiffers = field.lastRecordDiffers;
  facts.oleLinks = DocumentHasOleLinks(doc);
  facts.oleObject = SelectedContainerHoldsOleObject(doc);
  facts.fieldSelection = field.selection;
  facts.fieldFormatLocked = field.formatLocked;
  facts.previewPageReady = field.previewPageReady;
  facts.foundSetRestricted = field.foundSetRestricted;
  facts.lastFindRemembered = field.lastFindRemembered;
  facts.findRequestCount = field.findRequestCount;
  facts.portalRowActive = field.portalRow;
  facts.portalRecords = field.portalRecords;
  facts.portalDeletes = field.portalDeletes;
  facts.portalCreates = field.portalCreates;
  facts.relatedPrivileges1 = field.relatedPrivileges1;
  facts.pastedTypeText = PastedTypeText(doc, facts.editingKind, facts.clipboardBits);
  LayoutFacts layout = CurrentLayoutFacts(doc);
  facts.layoutViewBits = layout.viewBits;
  facts.layoutFlags = layout.flags;
  facts.layoutTextFlags = layout.textFlags;
  facts.layoutCount = layout.count;
  LayoutSelectionFacts selection = CurrentLayoutSelection(doc);
  facts.layoutSelection = selection.count > 0;
  facts.selectionCount = selection.count;
  facts.selectionSummary = selection.summary;
  facts.selectionSummary2 = selection.summary2;
  facts.selectionFormatFlags = selection.formatFlags;
  facts.selectionWindowFlag = selection.windowFlag;
  facts.partSelected = selection.partSelected;
  facts.layoutTextEditing = selection.textEditing;
  facts.currentTool = selection.currentTool;
  facts.rulerUnit = selection.rulerUnit;
  facts.baselineSetting = selection.baselineSetting;
  // The MDI client's children: any, all minimised, some minimised.
  if (main != nullptr && main->m_hWndMDIClient != nullptr) {
    bool all = true;
    for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetWindow(child, GW_OWNER) != nullptr) continue;
      facts.mdiHasChild = true;
      bool minimised = ::IsIconic(child) != FALSE;
      all = all && minimised;
      facts.mdiMinimizedChild = facts.mdiMinimizedChild || minimised;
    }
    facts.mdiAllChildrenMinimized = facts.mdiHasChild && all;
  }
  return facts;
}

shell::CommandContext GatherCommandContext() {
  shell::CommandContext context;
  context.frontDocument = FrontDocument();
  context.shiftDown = ::GetKeyState(VK_SHIFT) < 0;
  context.insertDown = ::GetKeyState(VK_INSERT) < 0;
  context.scriptRunning = ScriptRunning();
  context.scriptPaused = ScriptPaused();
  if (RecentFilesListed()) context.preferenceFlags |= shell::kPrefRecentFiles;
  // The user turned the new-database dialog off: File > New names a file at once.
  if (shell::gAppPreferences.flags & shell::kAppPrefSkipNewDatabaseDialog)
    context.preferenceFlags |= shell::kPrefNewFileAtOnce;
  return context;
}

void PerformCommand(CCmdTarget* framework, UINT command) {
  WindowsCommandSeams seams(framework);
  shell::DispatchCommand(nullptr, uint16_t(command), GatherCommandContext(), seams);
}

bool DoMenuCommand(CCmdTarget* framework, shell::DocRecord* doc, uint16_t command, bool ignorePause) {
  WindowsCommandSeams seams(framework);
  RulesTester tester;
  return shell::DoMenuCommand(doc, command, ignorePause, GatherCommandContext(), seams, tester);
}

bool TestUpdateEnabled(uint16_t command) { return CommandEnabledFor(FrontDocument(), command); }

bool CommandEnabledFor(shell::DocRecord* doc, uint16_t command) {
  RulesTester tester;
  return tester.IsCommandEnabled(doc, command, false);
}

void UpdateCommand(CCmdUI* ui) {
  if (gUpdating) return;
  gUpdating = true;
  shell::DocRecord* doc = FrontDocument();
  shell::MenuFacts facts = GatherMenuFacts(doc);
  if (ui->m_pMenu != nullptr && ui->m_nIndex < UINT(ui->m_pMenu->GetMenuItemCount()))
    facts.menuItemDisabled = (ui->m_pMenu->GetMenuState(ui->m_nIndex, MF_BYPOSITION) & MF_DISABLED) != 0;
  facts.toolBarVisible = ToolBarVisible(ui->m_nID);
  bool full = ui->m_pMenu != nullptr || ui->m_pOther != nullptr;
  ResourceMenuTexts texts;
  shell::CommandUpdate update = shell::UpdateCommandUI(doc, uint16_t(ui->m_nID), full, facts, texts);
  ui->m_nID = update.command;
  if (update.command == kOleConvertCommand && full) {
    // Convert follows the object verb menu, rebuilt for the selection now;
    // like every object command it is off while the script is paused.
    const bool editable = RebuildObjectVerbMenu(doc);
    update.enable = editable && !ScriptPaused() ? 1 : 0;
  }
  XCmdUIEx extended(ui);
  extended.Enable(update.enable != 0);  // numbers without a rule stay enabled
  if (update.check >= 0) extended.SetCheck(update.check);
  if (update.radio >= 0) extended.SetRadio(update.radio != 0);
  if (update.setsText) extended.SetText(XString(update.text.c_str()));
  gUpdating = false;
}

}  // namespace tabulo::app

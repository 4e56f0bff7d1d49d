// The definition and record-order dialogs the dispatcher reaches: see the header.
#include "definition_command_seams.h"

#include <windows.h>

#include "alert_wiring.h"
#include "browse_window.h"
#include "catalog_list_model.h"
#include "define_fields_wiring.h"
#include "document_windows.h"
#include "documents_wiring.h"
#include "group_access.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "password_check_wiring.h"
#include "referenced_files_wiring.h"
#include "relationships_dlg.h"
#include "replace_wiring.h"
#include "sort_records_dlg.h"
#include "subsystem_seams.h"
#include "validation_alerts.h"
#include "value_list_texts.h"
#include "value_lists_dlg.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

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
    // A negative code is the engine's error of a write the disk refused.
    return sort_dialog::RunSortRecords(
        &doc->core, shown, [](int16_t code) { ShowErrorAlert(code < 0 ? shell::OSErrorToMessage(code) : code); });
  });
  fields_dialog::SetFieldEditorHost(saved);
  return reordered;
}

// An error alert of the definition dialogs; a kind another user edits (305)
// names that user as the host gave it; a negative code is the engine's
// error of a write the disk refused.
void ShowDefinitionErrorAlert(int16_t code) {
  if (code < 0) code = shell::OSErrorToMessage(code);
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
    return access == nullptr || (access->current.privileges &
                                 (passwords::kChangeLayoutsPrivilege | passwords::kEditValueListsPrivilege)) != 0;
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

namespace {

int32_t SortRecords(shell::DocRecord* given, const SeamCall&) {
  return SortRecordsCommand(CommandTarget(given)) ? 0 : 1;
}
int32_t ReplaceContents(shell::DocRecord* given, const SeamCall&) {
  return ReplaceFieldContentsCommand(CommandTarget(given));
}
int32_t DefineFields(shell::DocRecord* given, const SeamCall&) {
  return DefineFieldsCommand(CommandTarget(given)) ? 0 : 1;
}
int32_t ValueLists(shell::DocRecord* given, const SeamCall&) {
  DefineValueListsCommand(CommandTarget(given));
  return 0;
}
int32_t Relationships(shell::DocRecord* given, const SeamCall&) {
  DefineRelationshipsCommand(CommandTarget(given));
  return 0;
}

}  // namespace

bool RegisterDefinitionCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::DoSortRecords, SortRecords},         {Seam::ReplaceFieldContents, ReplaceContents},
      {Seam::DefineFieldsDialog, DefineFields},   {Seam::ValueListsDialog, ValueLists},
      {Seam::RelationshipsDialog, Relationships},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

}  // namespace tabulo::app

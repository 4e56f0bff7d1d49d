// The value list dialogs (Windows build): Define Value Lists (template
// 8200) over the catalog model, the Edit Value List dialog (8210) with its
// Specify Fields dialog (8211) for the values of a field of the file and
// the choice of another file's value list (8212), and the values editor
// (5019) of a custom list; and the commands that run them. A value list
// naming another file holds one use of its stored file reference: a file
// chosen in a dialog gets one at once, given back when the choice is
// replaced or cancelled, so that the uses equal the definitions stored.
// A dialog opened from another is owned by it, so that closing it gives the
// activation back to that dialog rather than to the program's frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog_list_dlg.h"
#include "listed_fields.h"
#include "qv_dialog.h"
#include "value_list_catalog.h"
#include "value_list_popup.h"

namespace tabulo::valuelists {

// Shows an alert by its error code and answers the button chosen (1 OK).
using AlertByCode = std::function<int(int16_t code)>;

enum : int {
  // 8200
  kNewButton = catalog_list::kNewButton,
  kEditButton = catalog_list::kEditButton,
  kDuplicateButton = catalog_list::kDuplicateButton,
  kDeleteButton = catalog_list::kDeleteButton,
  kListsList = catalog_list::kObjectList,
  kCountText = catalog_list::kCountText,
  kViewPopup = catalog_list::kViewPopup,
  // 8210
  kNameEdit = 101,
  kCustomRadio = 102,
  kFieldRadio = 103,
  kOtherFileRadio = 104,
  kValuesEdit = 105,
  kSpecifyFieldsButton = 106,
  kFieldText = 107,
  kSpecifyFileButton = 108,
  kFileText = 109,
  kShowSourceAgain = 0x7F00,  // posted, not a control
  // 8211
  kFirstFieldList = 106,
  kSecondFieldList = 107,
  kSecondFieldBox = 105,
  kFirstOrderRadio = 111,
  kSecondOrderRadio = 112,
  kFieldFileRadio = 101,
  kRelatedRadio = 102,
  kFieldFileButton = 103,
  kFieldFileLine = 104,
  kRelationPopup = 109,
  // 8212
  kOtherFileButton = 100,
  kOtherListPopup = 101,
  kOtherFileLine = 102,
  kOtherListLabel = 103,
  // 5019
  kValuesEditorEdit = 100,
};

constexpr int16_t kNameTakenAlert = 3152;
constexpr int16_t kDeleteConfirmAlert = 3250;
constexpr int16_t kNoFieldAccessAlert = 3157;
constexpr int16_t kReferenceLoopAlert = 3158;
constexpr int16_t kSameFileAlert = 300;
constexpr int16_t kNoIndexAlert = 3211;

using catalog_list::FileDialogHost;

// The carriage returns the document stores and the line ends an edit control shows.
std::string ToEditText(const std::string& stored);
std::string FromEditText(const std::string& shown);

class CEditValueListDlg : public CQVDialog {
 public:
  // `key` null for a new value list; `name`, `definition` and `values` are
  // the caller's copies, edited in place.
  CEditValueListDlg(core::DocRecord* document, const uint8_t* key, std::string* name,
                    ValueListDefinition* definition, std::string* values, const ValueListCatalog* catalog,
                    AlertByCode alert, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  bool IsChanged() const { return m_changed; }
  // Other files are chosen through `files` (none: the other-file choice is
  // offered only for a definition that already has it); `ownName` is this
  // document's file name.
  void SetFiles(const FileDialogHost* files, const std::string& ownName) {
    m_files = files;
    m_ownName = ownName;
  }

 private:
  void ShowDefinition();
  void UpdateEnabling();
  bool RunSpecifyFields();
  bool RunOtherFileChoice();
  void RestoreSource(uint16_t flags);

  core::DocRecord* m_document;
  uint8_t m_key[6] = {};
  std::string* m_name;
  ValueListDefinition* m_definition;
  std::string* m_values;
  const ValueListCatalog* m_catalog;
  AlertByCode m_alert;
  std::string m_openingName;
  bool m_changed;
  bool m_valuesEdited = false;
  bool m_filling = false;
  uint8_t m_openingReference[6] = {};
  const FileDialogHost* m_files = nullptr;
  std::string m_ownName;
};

// The uses of file references while a definition is edited. The stored
// definition holds a use of the reference it names (`opening`); a file
// chosen in a dialog takes one use more for the definition being edited,
// given back when the choice is replaced, cancelled or not stored, so that
// every run of a dialog leaves the uses equal to the definitions naming them.
class ReferenceUses {
 public:
  ReferenceUses(core::DocRecord* document, const uint8_t* opening, const ValueListDefinition& saved);
  // The definition now names `reference`, for which one use was just taken.
  void Take(ValueListDefinition* definition, const uint8_t* reference);
  // The definition names no other file any more.
  void Drop(ValueListDefinition* definition);
  // The dialog ends with OK: a reference the dialog found and replaced
  // gives its use back; Cancel gives back the use of one chosen in it.
  void Ok(const ValueListDefinition& definition);
  void Cancel(const ValueListDefinition& definition);

 private:
  bool HeldElsewhere(const uint8_t* reference) const;
  core::DocRecord* m_document;
  uint8_t m_opening[6] = {};
  uint8_t m_saved[6] = {};
};

class CValueListFromFileDlg : public CQVDialog {
 public:
  // `editedKey` the value list being edited (null for a new one), for the
  // loop check; `openingReference` the file reference its stored definition
  // holds a use of.
  CValueListFromFileDlg(core::DocRecord* document, const std::string& ownName, ValueListDefinition* definition,
                        const uint8_t* editedKey, const uint8_t* openingReference, const FileDialogHost& files,
                        CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  bool IsChanged() const { return m_changed; }

 private:
  void ShowFileChoice();
  void FillListPopup();
  void ChooseFile();
  int Alert(int16_t code, const std::string& parameter = {});

  core::DocRecord* m_document;
  std::string m_ownName;
  ValueListDefinition* m_definition;
  ValueListDefinition m_saved;
  uint8_t m_editedKey[6] = {};
  ReferenceUses m_uses;
  const FileDialogHost& m_files;
  core::DocRecord* m_chosen = nullptr;
  core::DocRecord* m_menuFor = nullptr;
  ValueListPopup m_otherLists;
  std::string m_fileText;
  bool m_loops = false;
  bool m_changed = false;
};

// Specify Fields: the values of a field of this file or another one (chosen
// in the open dialog), or of the records related through a relationship of
// this file (chosen in the drop list standing in for the pop-up); a second
// field shown beside and the order. OK needs every field chosen to have an
// index (one is built when missing); one that cannot be indexed asks 3211.
class CValueListFieldsDlg : public CQVDialog {
 public:
  // `files` none: only this file's fields and relationships are offered.
  CValueListFieldsDlg(core::DocRecord* document, const std::string& name, ValueListDefinition* definition,
                      const uint8_t* openingReference = nullptr, const FileDialogHost* files = nullptr,
                      const std::string& ownName = {}, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  bool IsChanged() const { return m_changed; }

 private:
  bool Related() const { return (m_definition->flags & kRelatedValues) != 0; }
  // The document whose fields the lists show; null when it cannot be reached.
  core::DocRecord* FieldsDocument() const;
  void FillLists();
  void ShowChoice();
  void UpdateEnabling();
  void ChooseFile();
  void ChooseRelationship();
  void ChooseSource(bool related);
  void EmptyKeys();
  int RowOf(const uint8_t* key) const;
  bool FieldsIndexed();
  int Alert(int16_t code, const std::string& parameter = {});

  core::DocRecord* m_document;
  ValueListDefinition* m_definition;
  ValueListDefinition m_saved;
  ReferenceUses m_uses;
  const FileDialogHost* m_files;
  std::string m_ownName;
  core::DocRecord* m_chosen = nullptr;  // the file of field values
  uint8_t m_relation[6] = {};
  std::vector<field_lists::ListedRelationship> m_relations;
  std::vector<field_lists::ListedField> m_fields;
  bool m_access = true;
  bool m_changed = false;
};

class CDefineValueListsDlg : public catalog_list::CCatalogListDlg {
 public:
  CDefineValueListsDlg(core::DocRecord* document, const std::string& fileName, AlertByCode alert,
                       const FileDialogHost* files = nullptr);

 protected:
  std::string RowText(int row) override;
  void NewObject() override;
  void EditObject(int row) override;
  int DuplicateObject(int row) override { return m_catalog.Duplicate(row); }
  bool DeleteObject(int row) override { return m_catalog.Delete(row); }
  bool ConfirmDelete() override { return !m_alert || m_alert(kDeleteConfirmAlert) == IDOK; }
  void LoadRefused(int16_t alert) override {
    if (m_alert) m_alert(alert);
  }

 private:
  // After the Edit Value List dialog: the use of a file reference the
  // definition no longer names (or never stored) given back.
  void SettleReference(const uint8_t* openingReference, const ValueListDefinition& definition, bool stored);

  AlertByCode m_alert;
  const FileDialogHost* m_files;
  std::string m_fileName;
  ValueListCatalog m_catalog;
};

// File > Define > Value Lists; nothing when the password may not define them.
// `closingKey` (6 bytes) receives the value list current when the dialog
// closed, empty when none was.
bool RunDefineValueLists(core::DocRecord* document, const std::string& fileName, const AlertByCode& alert,
                         const FileDialogHost* files = nullptr, uint8_t* closingKey = nullptr);

// The values editor for the custom value list `key`, or for the one at the
// end of its chain of other files' lists: false when that list is not
// custom, its lock is refused (305) or the user cancelled.
bool EditValueListValues(core::DocRecord* document, const uint8_t* key, const AlertByCode& alert);

}  // namespace tabulo::valuelists

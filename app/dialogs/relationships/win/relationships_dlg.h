// The relationship dialogs (Windows build): Define Relationships (template
// 8000) over the relationship model and Edit Relationship (8005), which
// names a relationship, chooses its related file and the two match fields,
// its options and the sort order of its related records (the Sort Records
// dialog over the related file's fields); and the command that runs them.
// Files are chosen and opened through the caller, which owns the open
// dialog and the document windows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog_list_dlg.h"
#include "listed_fields.h"
#include "qv_dialog.h"
#include "relationship_catalog.h"
#include "sorting/sort_specs.h"

namespace tabulo::relationships_dialog {

enum : int {
  // 8005
  kNameEdit = 101,
  kChooseFileButton = 103,
  kOwnFileText = 105,
  kRelatedFileText = 107,
  kOwnFieldList = 108,
  kRelatedFieldList = 109,
  kDeleteRelatedBox = 110,
  kEqualsText = 111,
  kAllowCreationBox = 112,
  kSortBox = 113,
  kSortButton = 114,
};

enum : int16_t {
  kBadNameAlert = 3150,
  kNameTakenAlert = 3151,
  kMatchChangeBlockedAlert = 3156,
  kDeleteConfirmAlert = 3250,
  kContainerMatchAlert = 3210,
  kUnindexedMatchAlert = 3207,
};

// What the dialogs ask of the program.
using RelationshipHost = catalog_list::FileDialogHost;

// The file name of a path, and that name without the database extension.
using catalog_list::FileNameOfPath;
std::string RelationshipNameOfFile(const std::string& fileName);

class CEditRelationshipDlg : public CQVDialog {
 public:
  // `key` null for a new relationship; `related` is the related document
  // (the document itself when the record names no file) and `relatedName`
  // its file name. `name` and `parts` are the caller's, changed on OK.
  CEditRelationshipDlg(core::DocRecord* document, const std::string& ownName, const uint8_t* key,
                       core::DocRecord* related, const std::string& relatedName, std::string* name,
                       RelationshipParts* parts, const RelationshipCatalog* catalog, const RelationshipHost& host,
                       CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void FillFieldList(int list, const std::vector<field_lists::ListedField>& fields, const uint8_t* selected);
  void UpdateEnabling();
  void ChooseFile();
  // The Sort Records dialog on the related file's fields over the order
  // being edited; true when it ended with OK.
  bool RunSortOrder();
  bool ChecksPass();

  core::DocRecord* m_document;
  std::string m_ownName;
  uint8_t m_key[6] = {};
  core::DocRecord* m_related;
  core::DocRecord* m_openingRelated;
  std::string m_relatedName;
  std::string* m_name;
  RelationshipParts* m_parts;
  const RelationshipCatalog* m_catalog;
  const RelationshipHost& m_host;
  uint8_t m_matchHere[6] = {};
  uint8_t m_matchRelated[6] = {};
  std::vector<core::SortSpec> m_sortOrder;
  std::vector<field_lists::ListedField> m_ownFields, m_relatedFields;
};

class CDefineRelationshipsDlg : public catalog_list::CCatalogListDlg {
 public:
  CDefineRelationshipsDlg(core::DocRecord* document, const std::string& fileName, const RelationshipHost& host);

 protected:
  std::string RowText(int row) override;
  void NewObject() override;
  void EditObject(int row) override;
  int DuplicateObject(int row) override { return m_catalog.Duplicate(row); }
  bool DeleteObject(int row) override { return m_catalog.Delete(row); }
  bool ConfirmDelete() override;
  void LoadRefused(int16_t alert) override;

 private:
  std::string m_fileName;
  const RelationshipHost& m_host;
  RelationshipCatalog m_catalog;
};

// File > Define > Relationships: true when a relationship changed (the
// document's relationship table is then reloaded).
bool RunDefineRelationships(core::DocRecord* document, const std::string& fileName, const RelationshipHost& host);

}  // namespace tabulo::relationships_dialog

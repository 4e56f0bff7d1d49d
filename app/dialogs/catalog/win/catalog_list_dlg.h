// The catalog list dialog (Windows build) both Define Relationships and
// Define Value Lists are: the list 105 of the kind's objects in
// tab-separated columns, rows dragged to reorder, the count text 106, the
// view drop list 107 and the buttons New (100), Edit (101), Duplicate
// (103), Delete (104, and the Delete, Backspace and Clear keys in the list)
// and Done (2), which stores the shown order and the view. The faces supply
// the row texts, New, Edit and the delete's confirmation.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "catalog_list_model.h"
#include "qv_dialog.h"

namespace tabulo::catalog_list {

enum : int {
  kNewButton = 100,
  kEditButton = 101,
  kDuplicateButton = 103,
  kDeleteButton = 104,
  kObjectList = 105,
  kCountText = 106,
  kViewPopup = 107,
};

// What the definition dialogs ask of the program.
struct FileDialogHost {
  // An alert by code with its parameter; the button chosen (1 OK).
  std::function<int(int16_t code, const std::string& parameter)> alert;
  // The open dialog asking for a file for the file named; the chosen path,
  // empty when none was chosen.
  std::function<std::string(const std::string& ownName)> chooseFile;
  // The document of a path, opened when it is not; null when it cannot be.
  std::function<core::DocRecord*(const std::string& path)> openFile;
  // The document of a stored file reference (its key and name), found or
  // opened, the user asked for a file that has moved; null when none.
  // Empty: the name is opened with `openFile`.
  std::function<core::DocRecord*(const uint8_t* reference, const std::string& name)> openReference;
  // Whether the current password of a document may list its fields (to
  // define layouts or value lists); empty: always.
  std::function<bool(core::DocRecord* document)> mayListFields;
};

// Rows of a list box dragged to a new place with the system's drag list:
// attached once to the list; `Handle` answers the drag messages its dialog
// receives (true when the message was one), drawing the insertion mark and
// calling `moved(from, to)` when a row is dropped on another; a drop below
// the last row goes to the last.
class DragListRows {
 public:
  bool Attach(HWND list);
  bool Handle(HWND dialog, UINT message, LPARAM lParam, int rowCount, const std::function<void(int from, int to)>& moved,
              LRESULT* result);

 private:
  UINT m_message = 0;
  int m_from = -1;
};

// The helpers the dialogs of both faces share.
std::string ItemText(HWND dialog, int item);
// Moves the dialog's focus as a Tab would.
void FocusItem(HWND dialog, int item);
void EnableItem(HWND dialog, int item, bool on);
std::string TrimTrailingBlanks(std::string text);
// The file name of a path.
std::string FileNameOfPath(const std::string& path);
// The open dialog and the window a chosen file opens in come up above the
// dialog that asked; without taking the activation back that dialog stays
// hidden behind the frame it disables, and the program looks stuck.
void TakeActivationBack(HWND dialog);

class CCatalogListDlg : public CQVDialog {
 public:
  // `viewTexts` is the string list whose items 4 on name the views; the
  // count text is item `countItem` of list `countList` ("^0" the count).
  // "^2" in the title is the file's name.
  CCatalogListDlg(UINT templateId, core::DocRecord* document, CatalogListModel* model, const std::string& fileName,
                  int16_t viewTexts, int16_t countList, int countItem);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnCancel() override;
  bool IsModified() const { return m_modified; }
  // The object current when the dialog closed (empty when none was).
  const CatalogId& ClosingKey() const { return m_closingKey; }

 protected:
  // The row's columns, separated by tabs.
  virtual std::string RowText(int row) = 0;
  virtual void NewObject() = 0;
  virtual void EditObject(int row) = 0;
  // The row of the copy, -1 when none was made.
  virtual int DuplicateObject(int row) = 0;
  virtual bool DeleteObject(int row) = 0;
  virtual bool ConfirmDelete() = 0;
  // An alert by code when the model cannot load (305), or the engine's
  // (negative) error when it could not store the order it closes with.
  virtual void LoadRefused(int16_t alert) = 0;

  // Refills the list and selects `select` (clamped; -1 none).
  void Fill(int select);
  int CurrentRow() const;
  void UpdateButtons();
  // A row added: shown where it was put (a view other than creation order
  // becomes the custom order); the row to select.
  int ShowAdded(int row);

  core::DocRecord* m_document;
  bool m_modified = false;

 private:
  void DuplicateRows();
  void DeleteRows();
  void ViewChosen();

  CatalogListModel* m_model;
  CatalogId m_closingKey;
  int16_t m_viewTexts, m_countList;
  int m_countItem;
  DragListRows m_drag;
};

}  // namespace tabulo::catalog_list

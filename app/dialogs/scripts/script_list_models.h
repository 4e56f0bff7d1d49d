// The list models of the scripting dialogs: the scripts of a document (one
// row per script with its in-menu mark, in the stored script order) and the
// steps of one script (one row per step with its display text and the step
// record the row owns). Both keep their rows themselves and answer the list
// control's questions (cell text, image, check mark); the scripts model
// writes the order and the marks as the user moves and checks rows, the
// steps model writes nothing until its steps are saved.
//
// Stored form, below the scripts key [17] of the document's file:
//   [17][1][number]      menu index: position × 2 (+ 1 when in the menu), value the name
//   [17][3][number]      script order: 0-based position, value the script's id key
//   [17][5][id][1]       the script's name (Pascal string)
//   [17][5][id][2][5]    change count ([3][2][u16] as a stored value)
//   [17][5][id][5][n]    step n (0-based number key), a step record
//   [17][5][id][7][key]  texts attached to steps (large values; [7][0] their counter)
//   [17][5][id][17]      flags: length byte 3, a kind byte, big-endian u16; bit 0 in the menu
// and the changed set [17][2][id] of the scratch file. Scripts copied in by
// an import are named under [254][17][id] until they are taken into the list.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::scripts_dialog {

// A script id or step key: a length byte and up to six key bytes.
using ScriptKey = std::array<uint8_t, 7>;
ScriptKey ToScriptKey(const uint8_t* key);

// The image of a cell: 0 in the first column, none (-2) elsewhere; the same
// for every list of the scripting dialogs.
int ListItemImage(int column);
// A cell's text as the control takes it: at most size - 1 characters and a
// terminating zero; the length written.
int CopyItemText(const std::string& text, char* buffer, int size);

// Alert callback: the code (104, a script that cannot be used) and the
// script's name; nothing is asked back.
using ScriptAlert = std::function<void(int16_t code, const std::string& name)>;
constexpr int16_t kScriptMissingAlert = 104;

// The script catalog as these models use it (the script's own slot is the
// document's main slot).
bool ScriptExists(core::DocRecord* document, const uint8_t* id);
std::string ScriptName(core::DocRecord* document, const uint8_t* id);
// The flags word, or -1 when the entry holds no readable flags.
int32_t ScriptFlags(core::DocRecord* document, const uint8_t* id);
// Writes the in-menu bit into the flags (other bits kept), counts the change
// and marks the script changed. Every write below answers the engine's error
// number (0 when stored), and stops at the first refused write.
[[nodiscard]] int16_t DefineScript(core::DocRecord* document, const uint8_t* id, bool inMenu);
std::vector<ScriptKey> StoredScriptOrder(core::DocRecord* document);
// A new script entry with its name, an empty step list and the flags, put
// at the end of the order; `id` gets the new id (empty when refused).
[[nodiscard]] int16_t CreateScript(core::DocRecord* document, const std::string& name, bool inMenu, ScriptKey* id);

// The Scripts menu index made again from the script order and each
// script's name and in-menu mark.
[[nodiscard]] int16_t RebuildScriptMenuIndex(core::DocRecord* document);
// A script's new name: written, the change counted, the menu index rebuilt.
[[nodiscard]] int16_t RenameScript(core::DocRecord* document, const uint8_t* id, const std::string& name);
// A copy of a script under a new id with the name (its steps, their texts
// and the settings it keeps; the same in-menu mark), put at the end of the
// order; every file its steps refer to gets one more use. `made` gets the
// new id (empty when refused).
[[nodiscard]] int16_t DuplicateScript(core::DocRecord* document, const uint8_t* id, const std::string& name,
                                      ScriptKey* made);

// At an open: the script catalog, the script order (every script of the
// catalog at its place in it, from 0) and the menu index made from both,
// each when missing. A file that cannot be written is left as it is; false
// when it lacks any of the three or one could not be written.
bool RestoreScriptLists(core::DocRecord* document, bool writable);

class CScriptListDataSpec {
 public:
  struct Row {
    ScriptKey key{};
    uint8_t inMenu = 0;
  };
  // Makes the catalog when missing. Order check: the scripts of a file
  // edited in place need no check before their order is stored; a copy of a
  // shared file's scripts does.
  explicit CScriptListDataSpec(core::DocRecord* document);

  // Rows for all scripts in the stored order (ids the order does not name
  // follow in catalog order); false when the catalog is missing.
  bool Fill();
  int RowCount() const { return int(rows_.size()); }
  const Row& RowAt(int row) const { return rows_[size_t(row)]; }
  // Column 0 the script's name, other columns empty.
  std::string ItemText(int row, int column) const;
  int ItemText(int row, int column, char* buffer, int size) const;
  int GetItemImage(int row, int column) const { return row >= 0 && row < RowCount() ? ListItemImage(column) : -2; }
  bool GetCheck(int row) const;
  // Sets the row's in-menu mark and stores it at once (the row keeps its
  // mark when the flags could not be stored).
  [[nodiscard]] int16_t SetCheck(int row, bool inMenu);
  bool InsertRow(int row, const Row& script);
  // Moves the row and stores the whole order.
  [[nodiscard]] int16_t MoveItem(int from, int to);
  // Deletes the scripts of the rows (their steps' file references released)
  // and stores the order of the rows left; the first write error met.
  [[nodiscard]] int16_t DeleteSelectedRows(const std::vector<int>& rows);
  // Nothing unless changed. The first time, each script but the last is
  // checked (a missing one raises 104 through the alert); then the order
  // list is written anew and every mark that differs from the stored flag
  // is stored.
  [[nodiscard]] int16_t SaveOrder(bool changed);
  // Rows for the scripts an import named, inserted from `at` on; the
  // import's list is dropped.
  void AppendImportedScripts(int at);

  bool changed() const { return changed_; }
  bool orderChecked() const { return orderChecked_; }
  ScriptAlert alert;

 private:
  core::DocRecord* document_;
  std::vector<Row> rows_;
  bool orderChecked_ = false;
  bool changed_ = false;
};

// One step in memory: its stored record (length byte, code, flags in
// native order, option block at 6, second block at 22) and the text or
// packed calculation attached to it (with flag 0x4000).
struct ScriptStep {
  std::array<uint8_t, 256> record{};
  std::string attached;
  uint8_t code() const { return record[1]; }
  uint32_t flags() const;
  void SetFlags(uint32_t flags);
  // The option block: at 22 when the flags keep it in the second block.
  uint8_t* OptionBlock();
};
enum : uint32_t { kStepSecondBlock = 0x02, kStepFileRef = 0x08, kStepTextAttached = 0x4000, kStepOptionInSecond = 0x10001 };
// The picture step's file is kept by reference, not embedded.
constexpr uint32_t kStepStoresReference = 0x800;
// Sets the record's length byte from its flags.
void SetStepRecordLength(ScriptStep* step);
// A step held in memory that refers to another file holds a use of the
// stored reference: taken when it is read or copied, given back when the
// row is cleared or the editing cancelled.
// False when the file reference the step names could not be counted.
[[nodiscard]] bool RetainStepFileRef(core::DocRecord* document, const ScriptStep& step);
void ReleaseStepFileRef(core::DocRecord* document, const ScriptStep& step);

class CStepListDataSpec {
 public:
  struct Row {
    std::string text;  // at most 255 characters
    ScriptStep step;
  };
  explicit CStepListDataSpec(core::DocRecord* document) : document_(document) {}

  int RowCount() const { return int(rows_.size()); }
  bool InsertRow(int row, const std::string& text, const ScriptStep& step);
  // A row after the last one (always in range, unlike InsertRow's row).
  void AppendRow(const std::string& text, const ScriptStep& step);
  void SetRowText(int row, const std::string& text);
  ScriptStep* GetListRowPointer(int row);
  std::string ItemText(int row, int column) const;
  int ItemText(int row, int column, char* buffer, int size) const;
  int GetItemImage(int row, int column) const { return row >= 0 && row < RowCount() ? ListItemImage(column) : -2; }
  void MoveItem(int from, int to);
  void DeleteAllItems() { rows_.clear(); }
  // Disposes the steps of the rows (a step that refers to another file
  // gives back its use of the reference) and removes the rows.
  void DeleteSelectedRows(const std::vector<int>& rows);
  // The rows' steps become the script's steps, under 0, 1, 2 ...: each
  // attached text stored under a new item key written into the step's
  // option block, the length byte set from the flags, the flags stored
  // big-endian. With dispose the rows are emptied afterwards. Answers
  // kErrDamagedPath when the script's entry cannot be reached, else the first
  // write error (0 when all is stored; the rows are kept on a failure).
  [[nodiscard]] int16_t SaveSteps(const uint8_t* scriptId, bool dispose);
  // Set by a move; returned and cleared.
  bool TakeChanged() {
    bool was = changed_;
    changed_ = false;
    return was;
  }

 private:
  core::DocRecord* document_;
  std::vector<Row> rows_;
  bool changed_ = false;
};

// A hosted file's script list, locked on the host while all its scripts
// are read, so that another user's edit is not read half done. False when
// the host refused the lock; `locked` tells whether one is held (never for
// a local file).
bool LockScriptList(core::DocRecord* document, bool* locked);
void UnlockScriptList(core::DocRecord* document, bool locked);

// The steps stored for a script, in order (texts attached to them read back).
std::vector<ScriptStep> ReadScriptSteps(core::DocRecord* document, const uint8_t* scriptId);

}  // namespace tabulo::scripts_dialog

// What browse mode's windows ask of the features whose views stand above
// them: layout mode (its palettes in the status area, its page behind
// preview, its Undo and Clear, its edits kept when the window leaves it),
// the OLE objects in containers (opened, dragged out, copied and pasted,
// their links brought up to date while printing), spelling as one types and
// the scripts' steps as Print shows them.
// The features' views include browse's, never the other way round; the
// program puts each feature's calls here at start-up. Until then a call
// does nothing and answers as a window without that feature would.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container_values.h"
#include "definitions_report.h"
#include "doc_record.h"
#include "records/record_set.h"
#include "status_drawing.h"
#include "status_geometry.h"
#include "window_layout.h"

namespace tabulo::browse {

struct LayoutModeCalls {
  std::function<LayoutPaletteView(shell::DocRecord* doc)> paletteOf;
  // A click in the status area on the tools or on the format palettes;
  // false when the point is on none.
  std::function<bool(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry)> clickTools;
  std::function<bool(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry)> clickFormatPalette;
  std::function<void(shell::DocRecord* doc)> togglePartLabelOrientation;
  // The page and its margins behind a previewed page; false without a layout.
  std::function<bool(shell::DocRecord* doc)> drawPageBackground;
  // Whether a table view's column changes go to the file (else to the
  // window's copy of the layout alone).
  std::function<bool(shell::DocRecord* doc)> mayStoreTableChanges;
  std::function<void(shell::DocRecord* doc)> commitChanges;
  // A view flag changed by a command and kept where the user's rights
  // allow; false when refused.
  std::function<bool(shell::DocRecord* doc, int bit, bool toggle, bool value)> changeViewFlag;
  std::function<bool(shell::DocRecord* doc)> undo;
  std::function<bool(shell::DocRecord* doc)> clear;
  std::function<bool(shell::DocRecord* doc)> cut, copy, paste, selectAll;
  // Insert > Picture in layout mode: 0, 1 when cancelled, or the alert's code.
  std::function<int16_t(shell::DocRecord* doc)> insertPicture;
};
void SetLayoutModeCalls(const LayoutModeCalls& calls);

struct OleCalls {
  // Whether the library is there to move objects through the clipboard.
  std::function<bool()> transferOn;
  std::function<bool(shell::DocRecord* doc, int h, int v)> dragFromActiveField;
  std::function<bool(shell::DocRecord* doc, int h, int v)> dragFromSelectedContainer;
  std::function<bool(const shell::DocRecord* doc)> containerObjectOpenInServer;
  std::function<void(shell::DocRecord* doc)> endFieldObject;
  std::function<bool(shell::DocRecord* doc, bool fromClick)> openContainerObject;
  std::function<bool(shell::DocRecord* doc, core::RecordSet* set)> canRefreshLinks;
  std::function<void(shell::DocRecord* doc, bool refreshLinks)> beginRefreshes;
  std::function<void()> runRefreshes;
  std::function<int16_t(shell::DocRecord* doc, core::DocRecord* document, const uint8_t* id)> toScrap;
  std::function<int16_t(shell::DocRecord* doc, const std::string& type, HICON icon, std::vector<ContainerItem>* items)>
      fromScrap;
};
void SetOleCalls(const OleCalls& calls);

struct SpellingCalls {
  std::function<void(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret)> checkTypedKey;
  std::function<void(shell::DocRecord* doc, const std::string& text, size_t caret)> checkLastWordOnCommit;
};
void SetSpellingCalls(const SpellingCalls& calls);

struct ScriptCalls {
  // A script's steps as printed (print what 4), the names they refer to
  // given; another file's script may be opened for its name.
  std::function<std::vector<ReportEntry>(core::DocRecord* document, const uint8_t* scriptId)> printedSteps;
};
void SetScriptCalls(const ScriptCalls& calls);

// The calls as browse's views make them.
LayoutPaletteView LayoutPaletteOf(shell::DocRecord* doc);
bool ClickLayoutTools(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry);
bool ClickFormatPalette(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry);
void TogglePartLabelOrientation(shell::DocRecord* doc);
bool DrawPageBackground(shell::DocRecord* doc);
bool MayStoreTableChanges(shell::DocRecord* doc);
void CommitLayoutChanges(shell::DocRecord* doc);
bool ChangeLayoutViewFlag(shell::DocRecord* doc, layout::WindowLayout* layout, int bit, bool toggle, bool value);
bool LayoutUndo(shell::DocRecord* doc);
bool LayoutClear(shell::DocRecord* doc);
bool LayoutCut(shell::DocRecord* doc);
bool LayoutSelectAll(shell::DocRecord* doc);
bool LayoutCopy(shell::DocRecord* doc);
bool LayoutPaste(shell::DocRecord* doc);
int16_t LayoutInsertPicture(shell::DocRecord* doc);

bool OleTransferOn();
bool DragFromActiveField(shell::DocRecord* doc, int h, int v);
bool DragFromSelectedContainer(shell::DocRecord* doc, int h, int v);
bool ContainerObjectOpenInServer(const shell::DocRecord* doc);
void EndFieldOleObject(shell::DocRecord* doc);
bool OpenContainerOleObject(shell::DocRecord* doc, bool fromClick);
bool CanRefreshOleLinks(shell::DocRecord* doc, core::RecordSet* set);
void BeginOleRefreshes(shell::DocRecord* doc, bool refreshLinks);
void RunOleRefreshes();
int16_t OleToScrap(shell::DocRecord* doc, core::DocRecord* document, const uint8_t* id);
int16_t OleFromScrap(shell::DocRecord* doc, const std::string& type, HICON icon, std::vector<ContainerItem>* items);

void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret);
void CheckLastWordOnCommit(shell::DocRecord* doc, const std::string& text, size_t caret);

// No entries until the scripts' views answer.
std::vector<ReportEntry> PrintedScriptSteps(core::DocRecord* document, const uint8_t* scriptId);

}  // namespace tabulo::browse

// The features' calls browse mode's windows make (feature_calls.h).
#include "feature_calls.h"

#include "xscrap.h"

namespace tabulo::browse {
namespace {

// A copy the OLE library did not make, as the library itself reports it.
constexpr int16_t kNoObjectCopied = -108;

// The table is a function-local static, built on the first call, so a Set function may run even
// during another file's static initialisation. Its members start as empty std::functions. Calling
// an empty one throws std::bad_function_call, which is why each wrapper below tests the member
// before calling it.
LayoutModeCalls& Layout() {
  static LayoutModeCalls calls;
  return calls;
}
OleCalls& Ole() {
  static OleCalls calls;
  return calls;
}
SpellingCalls& Spelling() {
  static SpellingCalls calls;
  return calls;
}
ScriptCalls& Scripts() {
  static ScriptCalls calls;
  return calls;
}

}  // namespace

// Assignment replaces the whole table and merges nothing: a member left empty in `calls` falls
// back to its default answer even if an earlier call had set it. The functions are copied, so the
// caller's struct may go away, but whatever they capture by reference or pointer must outlive
// their use here.
void SetLayoutModeCalls(const LayoutModeCalls& calls) { Layout() = calls; }
void SetOleCalls(const OleCalls& calls) { Ole() = calls; }
void SetSpellingCalls(const SpellingCalls& calls) { Spelling() = calls; }
void SetScriptCalls(const ScriptCalls& calls) { Scripts() = calls; }

// The fallback is a value-initialised view, so the caller gets a complete object either way.
LayoutPaletteView LayoutPaletteOf(shell::DocRecord* doc) {
  return Layout().paletteOf ? Layout().paletteOf(doc) : LayoutPaletteView{};
}
// The && stops at an empty member, so the second half runs only when there is something to call.
// The same form serves the other bool wrappers.
bool ClickLayoutTools(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry) {
  return Layout().clickTools && Layout().clickTools(doc, h, v, geometry);
}
bool ClickFormatPalette(shell::DocRecord* doc, int h, int v, const StatusGeometry& geometry) {
  return Layout().clickFormatPalette && Layout().clickFormatPalette(doc, h, v, geometry);
}
void TogglePartLabelOrientation(shell::DocRecord* doc) {
  if (Layout().togglePartLabelOrientation) Layout().togglePartLabelOrientation(doc);
}
bool DrawPageBackground(shell::DocRecord* doc) {
  return Layout().drawPageBackground && Layout().drawPageBackground(doc);
}
// Without layout mode nothing decides for the file: the window's copy alone changes.
bool MayStoreTableChanges(shell::DocRecord* doc) {
  return Layout().mayStoreTableChanges && Layout().mayStoreTableChanges(doc);
}
void CommitLayoutChanges(shell::DocRecord* doc) {
  if (Layout().commitChanges) Layout().commitChanges(doc);
}
// Without layout mode nothing is stored: the window's copy alone changes.
bool ChangeLayoutViewFlag(shell::DocRecord* doc, layout::WindowLayout* layout, int bit, bool toggle, bool value) {
  // Once this member is set, `layout` is neither passed on nor touched here; the call has only
  // `doc` to find the layout by, and its refusal goes back unchanged.
  if (Layout().changeViewFlag) return Layout().changeViewFlag(doc, bit, toggle, value);
  // Only this path dereferences `layout`, so it must not be null while no call is set.
  layout::ApplyViewFlagBit(&layout->settings.viewFlags, bit, toggle, value);
  return true;
}
// False means either that no call is set or that the call itself returned false; the caller cannot
// tell which. The five edit wrappers below answer alike.
bool LayoutUndo(shell::DocRecord* doc) { return Layout().undo && Layout().undo(doc); }
bool LayoutClear(shell::DocRecord* doc) { return Layout().clear && Layout().clear(doc); }
bool LayoutCut(shell::DocRecord* doc) { return Layout().cut && Layout().cut(doc); }
bool LayoutSelectAll(shell::DocRecord* doc) { return Layout().selectAll && Layout().selectAll(doc); }
bool LayoutCopy(shell::DocRecord* doc) { return Layout().copy && Layout().copy(doc); }
bool LayoutPaste(shell::DocRecord* doc) { return Layout().paste && Layout().paste(doc); }
int16_t LayoutInsertPicture(shell::DocRecord* doc) {
  // 1 is the cancelled code, so an absent feature reads as neither an inserted picture (0) nor an
  // alert to show.
  return Layout().insertPicture ? Layout().insertPicture(doc) : int16_t(1);
}

bool OleTransferOn() { return Ole().transferOn && Ole().transferOn(); }
bool DragFromActiveField(shell::DocRecord* doc, int h, int v) {
  return Ole().dragFromActiveField && Ole().dragFromActiveField(doc, h, v);
}
bool DragFromSelectedContainer(shell::DocRecord* doc, int h, int v) {
  return Ole().dragFromSelectedContainer && Ole().dragFromSelectedContainer(doc, h, v);
}
bool ContainerObjectOpenInServer(const shell::DocRecord* doc) {
  return Ole().containerObjectOpenInServer && Ole().containerObjectOpenInServer(doc);
}
void EndFieldOleObject(shell::DocRecord* doc) {
  if (Ole().endFieldObject) Ole().endFieldObject(doc);
}
bool OpenContainerOleObject(shell::DocRecord* doc, bool fromClick) {
  return Ole().openContainerObject && Ole().openContainerObject(doc, fromClick);
}
bool CanRefreshOleLinks(shell::DocRecord* doc, core::RecordSet* set) {
  return Ole().canRefreshLinks && Ole().canRefreshLinks(doc, set);
}
// This and RunOleRefreshes test their members separately and keep no state between them, so any
// pairing or order is up to the callers.
void BeginOleRefreshes(shell::DocRecord* doc, bool refreshLinks) {
  if (Ole().beginRefreshes) Ole().beginRefreshes(doc, refreshLinks);
}
void RunOleRefreshes() {
  if (Ole().runRefreshes) Ole().runRefreshes();
}
int16_t OleToScrap(shell::DocRecord* doc, core::DocRecord* document, const uint8_t* id) {
  return Ole().toScrap ? Ole().toScrap(doc, document, id) : kNoObjectCopied;
}
int16_t OleFromScrap(shell::DocRecord* doc, const std::string& type, HICON icon, std::vector<ContainerItem>* items) {
  // With no call set, `items` is left as the caller passed it; only the returned code shows that
  // nothing was read.
  return Ole().fromScrap ? Ole().fromScrap(doc, type, icon, items) : int16_t(XScrap::kNoTypeErr);
}

void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret) {
  if (Spelling().checkTypedKey) Spelling().checkTypedKey(doc, character, text, caret);
}
void CheckLastWordOnCommit(shell::DocRecord* doc, const std::string& text, size_t caret) {
  if (Spelling().checkLastWordOnCommit) Spelling().checkLastWordOnCommit(doc, text, caret);
}

std::vector<ReportEntry> PrintedScriptSteps(core::DocRecord* document, const uint8_t* scriptId) {
  // The empty list looks the same as a script whose steps came back empty.
  return Scripts().printedSteps ? Scripts().printedSteps(document, scriptId) : std::vector<ReportEntry>();
}

}  // namespace tabulo::browse

// The Layouts menu's New Layout, Duplicate Layout and Delete Layout as the
// program runs them on the front window: the window's editing phase and
// alerts, its layout list, and the layout shown afterwards through the
// browse window (which leaves the active field and redraws).
#include "layout_whole_commands.h"

#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "catalog/catalog.h"
#include "event_log.h"
#include "layout_arrange.h"
#include "layout_assistant_sheet.h"
#include "layout_commands.h"
#include "layout_mode.h"
#include "layout_popup.h"
#include "layout_requests.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kStatusTexts = 1004, kDocumentTexts = 1017;
constexpr int32_t kNewLayoutItem = 2;  // counted from 0: item 3 of the list
constexpr int kCopySuffixItem = 6;     // counted from 1

std::string ListText(int16_t list, int32_t fromZero) {
  XString text;
  XGetIndString(text, list, fromZero, false);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

}  // namespace

layout::LayoutCommandTexts WholeLayoutCommandTexts() {
  layout::LayoutCommandTexts texts;
  texts.newLayoutPrefix = ListText(kStatusTexts, kNewLayoutItem);
  texts.unnamedLayout = browse::DefaultLayoutName();
  unsigned char suffix[256] = {};
  XGetIndString(suffix, kDocumentTexts, kCopySuffixItem);
  texts.copySuffix.assign(reinterpret_cast<const char*>(suffix + 1), suffix[0]);
  // The suffix goes after one blank of the name's own.
  while (!texts.copySuffix.empty() && texts.copySuffix[0] == ' ') texts.copySuffix.erase(0, 1);
  return texts;
}

void ShowLayoutInWindow(shell::DocRecord* doc, uint8_t* key) {
  layout::WindowLayout* layout = browse::OpenedBrowseLayout(doc);
  if (layout == nullptr) return;
  const int16_t number = layout::GetLayoutNumberByKey(layout->fileSlot, key);
  // What layout mode held of the layout left (selection, Undo) goes with it.
  ForgetLayoutModeWindow(doc);
  if (doc->undoKind >= layout::kUndoNewObject && doc->undoKind <= layout::kUndoLock) doc->undoKind = 0;
  browse::BrowseGoToLayout(doc, number - 1);
}

namespace {

class ProgramLayoutCommandHost : public layout::LayoutCommandHost {
 public:
  explicit ProgramLayoutCommandHost(shell::DocRecord* doc) : doc_(doc) {}
  // The editing phase must open; what the window changed goes to the file
  // first, so that a copy takes it along.
  bool MayEdit() override {
    if (!MayEditWindowLayout(doc_, true)) return false;
    CommitLayoutChanges(doc_);
    return true;
  }
  bool Ask(int16_t code) override { return Alerts().AskErrorAlert(code); }
  void ShowAlert(int16_t code) override {
    LogEvent("layout alert %d", code);
    ShowErrorAlert(code);
  }
  void GoToLayout(uint8_t* key) override { ShowLayoutInWindow(doc_, key); }
  void ChangePictureUse(const uint8_t* pictureKey, bool added) override {
    if (added) core::CatalogAddRef(&doc_->core, core::kCatalogContainerData, pictureKey);
    else core::CatalogRelease(&doc_->core, core::kCatalogContainerData, pictureKey, true);
  }

 private:
  shell::DocRecord* doc_;
};

enum class Command { kDuplicate, kDelete };

int32_t Run(shell::DocRecord* doc, Command command) {
  layout::WindowLayout* layout = browse::OpenedBrowseLayout(doc);
  layout::WindowLayoutList* list = browse::BrowseLayoutListOwner(doc);
  if (layout == nullptr || list == nullptr) {
    LogEvent("layout command without a layout");
    return 0;
  }
  ProgramLayoutCommandHost host(doc);
  const layout::LayoutCommandTexts texts = WholeLayoutCommandTexts();
  int16_t result = 0;
  const char* name = "duplicate";
  switch (command) {
    case Command::kDuplicate: result = layout::DuplicateLayoutCommand(layout, list, host, texts); break;
    case Command::kDelete:
      name = "delete";
      result = layout::DeleteLayoutCommand(layout, list, host, true, texts);
      break;
  }
  const std::string shown = layout->number > 0 && size_t(layout->number) <= list->list.items.size()
                                ? list->list.items[size_t(layout->number - 1)].name
                                : std::string();
  LogEvent("layout %s %d now %d of %d %s", name, int(result), int(layout->number), int(layout->layoutCount),
           shown.c_str());
  // Failures the commands did not show themselves (1: stopped, shown already or asked).
  if (result != 0 && result != 1 && result != layout::kLastLayoutNotDeleted) ShowErrorAlert(result);
  return result == 0 ? 1 : 0;
}

}  // namespace

int32_t NewLayoutMenuCommand(shell::DocRecord* doc) { return LayoutAssistantMenuCommand(doc); }
int32_t DuplicateLayoutMenuCommand(shell::DocRecord* doc) { return Run(doc, Command::kDuplicate); }
int32_t DeleteLayoutMenuCommand(shell::DocRecord* doc) { return Run(doc, Command::kDelete); }

}  // namespace tabulo::app

// Each request marks whole windows for redrawing: the objects that show a
// changed record are drawn again at the next paint, with the values read
// anew, in every window that shows the document or refers to it.
#include "program_record_display.h"

#include "content_area.h"
#include "document_windows.h"
#include "relations/relationships.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

void RedrawWindowOf(core::DocRecord* document) {
  if (shell::DocRecord* window = DocumentWindowOf(document)) browse::InvalDocRect(window);
}

// Whether one of the document's relationships leads to `related`.
bool RelatesTo(core::DocRecord* document, core::DocRecord* related) {
  int index = -1;
  core::DocRecord* other = nullptr;
  uint8_t key[6];
  core::RelationRecord record{};
  while (core::NextRelation(document, &index, &other, key, &record))
    if (other == related) return true;
  return false;
}

// The windows of the documents that show this one's records through their
// relationships (portals, related fields and the calculations over them).
void RedrawReferringWindows(core::DocRecord* document) {
  for (core::DocRecord* other : ProgramDocumentFiles().openDocuments())
    if (other != document && RelatesTo(other, document)) RedrawWindowOf(other);
}

class WindowRecordDisplay : public core::RecordDisplay {
 public:
  void InvalDocRect(core::DocRecord* document) override {
    RedrawWindowOf(document);
    RedrawReferringWindows(document);
  }
  // The fields that depend on every change of a record are on the window's
  // layout, and other windows may show the record committed.
  void RedrawFieldDependents(core::DocRecord* document) override { InvalDocRect(document); }
  void RefreshRelatedDisplays(core::DocRecord* document) override { RedrawReferringWindows(document); }
};

}  // namespace

core::RecordDisplay& ProgramRecordDisplay() {
  static WindowRecordDisplay display;
  return display;
}

}  // namespace tabulo::app

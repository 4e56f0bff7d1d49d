// The first layout and record of a new file (new_document_content.h).
#include "new_document_content.h"

#include "editing/record_editing.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "raster_canvas.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "window_layout.h"
#include "records/record_set.h"
#include "storage_facade.h"

namespace tabulo::documents {

std::string DefaultLayoutName(const std::string& prefix, int layoutCount) {
  return prefix + std::to_string(layoutCount + 1);
}

bool GenerateFirstLayout(int16_t slot, const std::string& name) {
  uint8_t key[8] = {};
  if (!layout::CreateLayoutStorage(slot, name, key)) return false;
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, slot, key)) return false;
  // A new file has no fields: nothing is measured or placed, only parts made.
  core::FieldDocument fields{slot, slot, 0, 0, false, false};
  layout::DefaultFormats formats;
  layout::FillBuiltInDefaultFormats(&formats);
  browse::RasterCanvas canvas(1, 1);
  assistant::CanvasTextMeasure measure(canvas);
  assistant::GenerationWindow generation;
  generation.layout = &window;
  generation.fields = &fields;
  generation.rootSlot = slot;
  generation.measure = &measure;
  generation.formats = &formats;
  assistant::GenerateNewLayout(&generation, assistant::kBlankLayout, core::kSerialCounterKey);
  const bool written = assistant::CommitGeneratedLayout(&generation);
  layout::UnloadWindowLayout(&window);
  layout::ResetLayoutStores();
  if (!written) return false;
  core::StoreKey current;
  core::KeyJoin2(current, core::KeyOfByte(2), core::KeyOfByte(1));
  return core::StorePut(slot, current, key) == 0;
}

int16_t CreateFirstRecord(core::DocRecord* document) {
  core::RecordSet* set = nullptr;
  if (!core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &set)) return -1;
  // A local file is its own store: the record goes straight into it.
  if (core::DocIsLocal(document)) set->flags |= core::kSetDirect;
  int16_t code = core::RecordSetNewRecord(set, false, true);
  core::CloseRecordSet(&set);
  return code;
}

}  // namespace tabulo::documents

// The first layout and record of a new file (new_document_content.h).
#include "new_document_content.h"

#include "editing/record_editing.h"
#include "key_schema.h"
#include "layout_parts.h"
#include "layout_store_writer.h"
#include "records/record_set.h"
#include "storage_facade.h"

namespace tabulo::documents {

std::string DefaultLayoutName(const std::string& prefix, int layoutCount) {
  return prefix + std::to_string(layoutCount + 1);
}

bool WriteFirstLayout(int16_t slot, const std::string& name) {
  uint8_t key[8] = {};
  if (!layout::CreateLayoutStorage(slot, name, key)) return false;
  layout::StoredLayoutWriter builder(slot, key);
  const struct {
    uint8_t type;
    int16_t height;
  } kParts[] = {{layout::kHeader, kBlankHeaderHeight}, {layout::kBody, kBlankBodyHeight},
                {layout::kFooter, kBlankFooterHeight}};
  for (const auto& each : kParts) {
    layout::PartRecord part{};
    layout::InitPartRecord(&part, each.type);
    part.height = each.height;
    builder.AddPart(part);
  }
  if (!builder.Finish()) return false;
  core::StoreKey current;
  core::KeyJoin2(current, core::KeyOfByte(2), core::KeyOfByte(1));
  core::StorePut(slot, current, key);
  return core::StoreKeyExists(slot, current);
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

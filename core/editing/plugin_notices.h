// Notices to plug-ins of record changes. The extension host installs its
// procedure; until then notices go nowhere. Events: 0 record added, 1 record
// changed, 2 record deleted, 255 an edit ended without a change.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;

enum PlugInEvent : uint8_t {
  kPlugInRecordAdded = 0,
  kPlugInRecordChanged = 1,
  kPlugInRecordDeleted = 2,
  kPlugInEditUnchanged = 255,
};

class PlugInNotices {
 public:
  virtual ~PlugInNotices() = default;
  virtual void NotifyPlugIns(uint8_t event, DocRecord* document, const uint8_t* recordId) = 0;
};

void NotifyPlugIns(uint8_t event, DocRecord* document, const uint8_t* recordId);

}  // namespace tabulo::core

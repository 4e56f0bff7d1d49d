// Routing of record change notices to the installed plug-in host.
#include "editing/plugin_notices.h"
#include "core_service_setters.h"

namespace tabulo::core {
namespace {
PlugInNotices* gNotices = nullptr;
}

void SetPlugInNotices(PlugInNotices* notices) { gNotices = notices; }

void NotifyPlugIns(uint8_t event, DocRecord* document, const uint8_t* recordId) {
  if (gNotices) gNotices->NotifyPlugIns(event, document, recordId);
}

}  // namespace tabulo::core

#include "scripts_sharing.h"

#include "records/record_set.h"
#include "script_list_models.h"
#include "sharing/change_notices.h"
#include "sharing/network_session.h"
#include "sharing/request_buffer.h"

namespace tabulo::scripts {

using namespace tabulo::core::sharing;

bool ServeScriptsChanged(ServedRequest& served, SharedFile& file) {
  if (served.code != kScriptsChanged) return false;
  // The index is read and written in the host's own slot of the file.
  core::DocRecord host{};
  host.mainSlot = host.localSlot = file.fileSlot;
  if (scripts_dialog::RebuildScriptMenuIndex(&host) != 0) {
    // Refused, as other requests refuse: one zero byte, and nobody told.
    served.reply[0] = 0;
    *served.length = 1;
    return true;
  }
  static const uint8_t kNoData[] = {0};
  BroadcastNotice(kNoticeScripts, kNoData);
  *served.length = 0;
  return true;
}

bool SendScriptsChanged(int16_t slot) {
  RequestBuffer buffer;
  BeginRequest(&buffer, 0, kScriptsChanged);
  SendRequest(slot, &buffer);
  return buffer.length == 0;
}

}  // namespace tabulo::scripts

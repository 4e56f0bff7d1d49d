// The action of a request a page makes while it renders (an inline action):
// checked by the access guard as a request of the page's own client, with
// the page's user, passwords and address, then run straight on the
// database actions into its own result. The page's client data is lent to
// the nested request only for that check and the action, and taken back
// before its section renders, so the section's client tags show none.
#pragma once
#include <cstdint>

#include "request_guards.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

class SecurityGuard;

// What an inline action answers when it names no action it may run (image,
// name lists, opening or closing a database, none).
constexpr int16_t kNestedNoAction = 4;

// The guard's refusal (971-977), 4 for no runnable action, else the action's
// status. A find without field values or record ID finds all records. A
// delete loads the record and keeps its open set in `kept` (none unless the
// record was found) for FinishNestedDelete once the section is rendered.
[[nodiscard]] int16_t RunNestedAction(WebHost& host, SecurityGuard* guard, const GuardNames& names,
                                      const WebRequestParms& outer, WebRequestParms& nested, WebResultSet& result,
                                      HostRecordSet** kept);
[[nodiscard]] int16_t FinishNestedDelete(WebHost& host, HostRecordSet** kept);

}  // namespace tabulo::web

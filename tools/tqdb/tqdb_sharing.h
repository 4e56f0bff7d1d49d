// tqdb's sharing commands: a host process that shares a file over the
// network transport, and guest processes that work on it step by step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tqdb {

// tqdb host FILE PORTFILE [--flush-interval TICKS]: shares FILE under its
// name, writes where guests find it into PORTFILE (the port natively, the
// node's address under Windows) and serves guests until PORTFILE is
// removed, flushing at idle and between the guests' requests (every
// TICKS however busy they keep it, or by the engine's own idle writing
// when 0, the default). The lines written into PORTFILE.say are
// said to the guests in order: "close" asks them to close the file, an
// "attention:" line sends raw bytes (tqdb_peer_checks.h), any other text
// is sent to them as a message. The file is taken once it ends with a line's
// end: one caught while its writer has not finished is left for a later pass.
int HostFile(const std::string& path, const std::string& portFile, uint32_t flushIntervalTicks);
// tqdb guest HOST USER FILENAME WORKDIR STEP...: connects as USER to HOST
// (the port natively, a zone under Windows), opens the shared FILENAME and
// runs the steps, printing one line for each that answers.
int RunGuest(const std::vector<std::string>& arguments);

}  // namespace tqdb

// The settings the HTTP server and its router read, gathered in one record
// that the plug-in's application object fills from its registry values (and
// a test host from its arguments). Limits that protect the server from
// oversized or slow clients live here too, so tests can shorten the waits.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::web {

// Remote administration (PUT uploads and database downloads).
enum class RemoteAdminMode : int { kDisabled = 0, kNoPassword = 1, kPassword = 2 };

struct ServerLimits {
  // As the common servers allow (four buffers of 8 KB): a request line of
  // 8 KB, each header line up to 8 KB, all of them up to 32 KB.
  size_t max_request_line = 8192;     // longer: 414
  size_t max_header_line = 8192;      // a longer header line: 400
  size_t max_header = 4 * 8192;       // request line and header lines together; longer: 400
  int64_t max_body = 1024 * 1024;     // a larger Content-Length: 413, before any allocation
  int header_timeout_ms = 20000;      // the whole header within this, else 408
  // ... while at most half the places are taken; then the time shrinks
  // with the free places down to this, so that clients that never end
  // their header cannot hold a filling server.
  int min_header_timeout_ms = 1000;
  int body_timeout_ms = 20000;        // the body's first wait; each further
  int body_min_rate = 500;            // ... this many bytes earn one more second
  // Open served connections: no more at once (the rest wait in the
  // listener's backlog, unless a connection still waiting for its first
  // header line's end or idle between requests can give its place: the
  // oldest goes), and no more open from one client address (the next one
  // is answered 503), so that one client cannot take every place.
  int max_connections = 1000;
  int max_connections_per_address = 64;
  int listen_backlog = 511;
  int closing_drain_ms = 2000;        // how long a closing connection waits for the client's end
  // How long a stop lets replies already being sent go on before it cuts them.
  int stop_grace_ms = 250;
  // A connection kept for the client's next request: at most this many
  // requests on it, this long waiting for the next one, and no more than
  // this many kept at once.
  int keep_alive_requests = 1000;
  int keep_alive_idle_ms = 5000;
  int max_kept_connections = 1000;
  // A client that takes no reply bytes for this long is dropped.
  int send_timeout_ms = 30000;
  // ... and a client that takes a reply slower than this many bytes a
  // second (after the first send timeout's worth of time) is dropped too:
  // one that takes a few bytes now and then would never meet the timeout.
  int send_min_rate = 16384;
};

struct ServerSettings {
  uint16_t port = 80;
  // The folder the Web folder lies in (ending in a separator) and its name.
  std::string program_folder;
  std::string web_folder_name = "Web";
  std::string homepage = "(Built-in)";
  bool filter_enabled = false;
  std::string filter_addresses;  // "5.5.5.5, 6.6.6.*"
  RemoteAdminMode admin_mode = RemoteAdminMode::kDisabled;
  // Whether a password (already lower-cased) is the remote administrator's;
  // the application object compares it with its stored one-way hash.
  std::function<bool(const std::string& password)> admin_password_matches;
  bool access_log = false;
  ServerLimits limits;
};

}  // namespace tabulo::web

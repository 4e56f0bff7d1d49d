// A test host for the HTTP server: runs the listener and the router as the
// plug-in's application object does (requests served on this thread, at the
// 500 ms tick or when a connection thread wakes it), with settings from the
// arguments and, on Windows, the plug-in's registry values, and a test
// dispatcher for "/QVPro" requests:
//   ?size=N   a reply of exactly N bytes (header included)
//   ?echo     the request body back
//   ?stats    the server's thread counts, the replies being sent now, the
//             open connections (now and at most), those refused for their
//             address, and how many clients ?until-gone saw leave
//   ?until-gone  asks whether the client is still there until it has gone
//             (at most 10 seconds)
//   ?mail=P   an outgoing connection to port P of 127.0.0.1 that greets the
//             mail host and quits; ?mail-log shows the replies it saw
//   ?stop     stop the listener after this request and end
// It prints "listening on port N" once ready, or the start-up answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>

#include "http_router.h"
#include "http_server.h"
#include "plain_web_files.h"
#include "web_log.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace tabulo::web;

namespace {

#ifdef _WIN32
// The plug-in's values under HKCU "Software\Tabulo\Tabulo Pro\5.0\Web".
void ReadRegistrySettings(ServerSettings& settings) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0\\Web", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    settings.port = uint16_t(value);
  size = sizeof value;
  if (RegQueryValueExA(key, "FilterEnabled", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS && type == REG_DWORD)
    settings.filter_enabled = value != 0;
  char text[256];
  size = sizeof text;
  if (RegQueryValueExA(key, "FilterAddress", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
          ERROR_SUCCESS && type == REG_SZ)
    settings.filter_addresses.assign(text, strnlen(text, sizeof text));
  size = sizeof text;
  if (RegQueryValueExA(key, "Homepage", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    settings.homepage.assign(text, strnlen(text, sizeof text));
  RegCloseKey(key);
}
#endif

struct HostState {
  HttpServer* server = nullptr;
  bool stop = false;
  int clients_gone = 0;
  std::string mail_log;
};

// The test's mail client: HELO after the greeting, QUIT after that, done at
// the goodbye or when the connection is lost.
bool TestMailProgress(HostState& state, const char* reply, int length) {
  if (!reply) {
    state.mail_log += "[lost]";
    return true;
  }
  const std::string text(reply, size_t(length));
  state.mail_log += "[" + text + "]";
  if (text.compare(0, 3, "220") == 0) state.server->SendToClient("HELO tabulo\r\n", 13);
  else if (text.compare(0, 3, "250") == 0) state.server->SendToClient("QUIT\r\n", 6);
  return text.compare(0, 3, "221") == 0;
}

void TestDispatcher(HostState& state, HTTPRequest& request, HTTPResponse& reply) {
  std::string query;
  request.GetQuery(query);
  const std::string header = "HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\n";
  if (query.compare(0, 5, "size=") == 0) {
    const size_t total = size_t(std::atol(query.c_str() + 5));
    std::string text = header;
    while (text.size() < total) text += char('a' + text.size() % 26);
    text.resize(total);
    reply.AppendBytes(text.data(), int(text.size()));
  } else if (query == "echo") {
    reply.Append(header.c_str());
    reply.AppendBytes(request.Body().CStr(), request.Body().Length());
  } else if (query == "stats") {
    reply.Append(header.c_str());
    reply.Append(("live=" + std::to_string(state.server->LiveConnectionThreads()) +
                  " peak=" + std::to_string(state.server->PeakConnectionThreads()) +
                  " sending=" + std::to_string(state.server->SendingConnections()) +
                  " open=" + std::to_string(state.server->OpenConnections()) +
                  " peak_open=" + std::to_string(state.server->PeakOpenConnections()) +
                  " refused=" + std::to_string(state.server->RefusedForAddress()) +
                  " gone=" + std::to_string(state.clients_gone))
                     .c_str());
  } else if (query == "until-gone") {
    for (int i = 0; i < 1000; ++i) {
      if (!state.server->IsClientConnected()) {
        ++state.clients_gone;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reply.Append((header + "checked").c_str());
  } else if (query.compare(0, 5, "mail=") == 0) {
    const int started = state.server->StartOutgoingConnection("127.0.0.1", uint16_t(std::atoi(query.c_str() + 5)),
                                                              &state);
    reply.Append((header + "started " + std::to_string(started)).c_str());
  } else if (query == "mail-log") {
    reply.Append((header + state.mail_log + " server " + state.server->GetServerAddressText()).c_str());
  } else if (query == "stop") {
    state.stop = true;
    reply.Append((header + "stopping").c_str());
  } else {
    reply.Append((header + "<HTML><BODY><H1 id=\"dispatched\">Database request</H1><P>path prefix " +
                  request.PathPrefix().CStr() + "</P></BODY></HTML>")
                     .c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  ServerSettings settings;
  std::string log_path, password;
#ifdef _WIN32
  ReadRegistrySettings(settings);
#endif
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--port") settings.port = uint16_t(std::atoi(value.c_str()));
    else if (name == "--folder") settings.program_folder = value;
    else if (name == "--put-mode") settings.admin_mode = RemoteAdminMode(std::atoi(value.c_str()));
    else if (name == "--password") password = value;
    else if (name == "--filter") {
      settings.filter_enabled = true;
      settings.filter_addresses = value;
    } else if (name == "--homepage") settings.homepage = value;
    else if (name == "--log") log_path = value;
    else if (name == "--header-timeout") settings.limits.header_timeout_ms = std::atoi(value.c_str());
    else if (name == "--body-timeout") settings.limits.body_timeout_ms = std::atoi(value.c_str());
    else if (name == "--max-connections") settings.limits.max_connections = std::atoi(value.c_str());
    else if (name == "--per-address") settings.limits.max_connections_per_address = std::atoi(value.c_str());
    else if (name == "--drain") settings.limits.closing_drain_ms = std::atoi(value.c_str());
    else if (name == "--send-timeout") settings.limits.send_timeout_ms = std::atoi(value.c_str());
    else if (name == "--keep-alive-requests") settings.limits.keep_alive_requests = std::atoi(value.c_str());
    else if (name == "--keep-alive-idle") settings.limits.keep_alive_idle_ms = std::atoi(value.c_str());
  }
  settings.admin_password_matches = [&password](const std::string& given) { return given == password; };
  settings.access_log = !log_path.empty();

  HttpServer server(settings.limits);
  HostState state;
  state.server = &server;
  std::FILE* log_file = log_path.empty() ? nullptr : std::fopen(log_path.c_str(), "ab");
  WebLog access_log([log_file](const char* bytes, size_t count) {
    if (log_file) std::fwrite(bytes, 1, count, log_file), std::fflush(log_file);
  }, WebLog::kReserve);

  RouterSeams seams;
  seams.handle_web_request = [&state](HTTPRequest& request, HTTPResponse& reply, const std::string&, uint32_t) {
    TestDispatcher(state, request, reply);
  };
  seams.open_web_file = [&settings](const std::string& path) {
    return OpenPlainWebFile({settings.program_folder, settings.web_folder_name}, path);
  };
  seams.reply_status_text = [&server] { return server.GetReplyStatusText(); };
  seams.reply_body_length = [&server] { return server.GetReplyBodyLength(); };
  seams.log_access = [&access_log](const std::string& line) {
    access_log.LogAccess(line);
    access_log.Flush();
  };
  HTTPRouter router(settings, seams, &server);
  HTTPRequest request;

  const int started = server.StartListener(settings.port);
  if (started == kPortTaken) {
    std::printf("port conflict on port %u, answer 13\n", unsigned(settings.port));
    return 0;
  }
  if (started != kListening) {
    std::printf("start failed %d, answer -2\n", started);
    return 2;
  }
  std::printf("listening on port %u\n", unsigned(settings.port));
  std::fflush(stdout);

  const auto handler = [&](bool has_body, uint32_t peer, const char* header, int header_length, const char* body,
                           int body_length) {
    request.SetHeader(header, header_length);
    if (has_body) request.SetBody(body, body_length);
    router.Route(request, peer);
    request.Reset();
  };
  while (!state.stop) {
    server.KeepConnectionsWaiting();
    server.WaitForReadyRequest(500);
    server.ServeReadyConnections(handler, [&state](void* owner, const char* reply, int length) {
      return TestMailProgress(*static_cast<HostState*>(owner), reply, length);
    });
  }
  server.StopListener();
  std::printf("stopped live=%d\n", server.LiveConnectionThreads());
  std::fflush(stdout);
  access_log.Flush();
  if (log_file) std::fclose(log_file);
  return 0;
}

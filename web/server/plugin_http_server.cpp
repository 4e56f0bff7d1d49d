// The plug-in's server seams over HttpServer and HTTPRouter; see
// plugin_http_server.h.
#include "plugin_http_server.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "http_router.h"
#include "http_server.h"
#include "language_modules.h"
#include "mail_client.h"
#include "security_guard.h"
#include "plugin_call_block.h"
#include "string_lists.h"
#include "tether.h"
#include "web_files.h"
#include "web_plugin.h"
#include "web_plugin_seams.h"
#include "web_server_seams.h"

namespace tabulo::web {
namespace {

// The start error of a mail while the server is not running (as for a host that cannot be reached).
constexpr int kNoMailServer = -5;
// The dispatcher's reply buffer, and the size past which a large reply's
// storage is given back after it.
constexpr int kReplyCapacity = 64000, kReplyGrowStep = 32000;
constexpr int kLargestKeptReply = 1 << 20;

// A Web folder file the plug-in opened.
class HandleWebFile : public WebFile {
 public:
  // Takes over the handle, which the destructor closes; the caller must not close it as well.
  explicit HandleWebFile(HANDLE file) : file_(file) {}
  ~HandleWebFile() override { ::CloseHandle(file_); }
  size_t Read(char* buffer, size_t count) override {
    DWORD read = 0;
    // A failed read returns 0, which a reader cannot tell from the end of the file.
    return ::ReadFile(file_, buffer, DWORD(count), &read, nullptr) ? size_t(read) : 0;
  }
  bool Skip(int64_t count) override {
    LARGE_INTEGER distance;
    distance.QuadPart = count;
    return ::SetFilePointerEx(file_, distance, nullptr, FILE_CURRENT) != 0;
  }

 private:
  HANDLE file_;
};

// A Web folder file kept whole in the plug-in's file cache; the bytes stay
// alive while the reply is sent, whatever the cache drops meanwhile.
class KeptWebFile : public WebFile {
 public:
  explicit KeptWebFile(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t count) override {
    // offset_ never passes the size, because Read takes at most what is left and Skip refuses
    // more, so the subtraction cannot wrap. With 10 bytes and offset 8, a request for 5 gets 2,
    // and the next one 0.
    const size_t taken = std::min(count, bytes_->size() - offset_);
    std::memcpy(buffer, bytes_->data() + offset_, taken);
    offset_ += taken;
    return taken;
  }
  bool Skip(int64_t count) override {
    // The sign is tested before the cast, which would turn a negative count into a huge one. A
    // refused skip leaves the position as it was.
    if (count < 0 || uint64_t(count) > bytes_->size() - offset_) return false;
    offset_ += size_t(count);
    return true;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  size_t offset_ = 0;
};

// Splits the 64-bit file time into its low and high halves for Windows. Zero stands for an unknown
// time; on false `parts` is left untouched.
bool UtcPartsOf(uint64_t fileTime, HttpDateParts* parts) {
  FILETIME time{DWORD(fileTime), DWORD(fileTime >> 32)};
  SYSTEMTIME utc;
  if (fileTime == 0 || !::FileTimeToSystemTime(&time, &utc)) return false;
  *parts = HttpDateParts{utc.wYear, utc.wMonth, utc.wDayOfWeek, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond};
  return true;
}

std::unique_ptr<WebFile> OpenModuleWebFile(WebFileCache& cache, const std::string& requestPath) {
  WebFileRead read;
  if (OpenWebFileCached(cache, WebFileName(requestPath), std::string(), &read) != 0) return nullptr;
  std::unique_ptr<WebFile> file;
  // A read holds either the cached bytes or an open handle. The handle gets its owner here at
  // once, so that the early return below closes it too.
  if (read.bytes) file = std::make_unique<KeptWebFile>(read.bytes);
  else file = std::make_unique<HandleWebFile>(read.handle);
  // The name comes from the path actually opened, not from the one requested. Without a separator
  // find_last_of gives npos, which plus 1 is 0, so the whole string is taken.
  file->target_name = read.opened.substr(read.opened.find_last_of("\\/") + 1);
  // A file whose size or write time is unknown is treated as not opened.
  if (read.stamp.size < 0 || !UtcPartsOf(read.stamp.write_time, &file->write_time)) return nullptr;
  file->size = read.stamp.size;
  return file;
}

// The last-write time of the plug-in's own module, the date of its resources.
bool ModuleWriteTime(void* module, HttpDateParts* parts) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(static_cast<HMODULE>(module), path, MAX_PATH);
  // A result of MAX_PATH means that the path was cut short, and a cut path could name another
  // file.
  if (length == 0 || length >= MAX_PATH) return false;
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = UtcPartsOf(GetFileWriteTime(file), parts);
  ::CloseHandle(file);
  return known;
}

// The server while it listens, with its router and the settings the router reads.
struct PluginServer {
  // Declared before the outbox, which takes a reference to it: members are made in this order and
  // destroyed in reverse, so the server outlives its mails.
  HttpServer server{ServerLimits()};
  ServerSettings settings;
  RouterSeams seams;
  std::unique_ptr<HTTPRouter> router;
  HTTPRequest request;
  Tether* application = nullptr;  // during a request
  // The dispatcher's reply, made once and emptied for each request: a new
  // one zeroed its whole capacity every time.
  std::unique_ptr<CharBuffer> replyText;
  // The thread that called StartListener; wake-up messages are posted to its queue.
  DWORD hostThread = 0;
  UINT wakeUpMessage = 0;
  std::atomic<bool> wakeUpPosted{false};
  // The mails on their way, over this server's outgoing connections; their
  // failures go to the plug-in's error log.
  MailOutbox outbox{server, [](int entry, int code) {
                      if (WebPlugInSeams* seams = InstalledWebPlugInSeams())
                        seams->LogErrorCode(kErrorTextList, entry, code);
                    }};
};

// Set only after the listener has started and empty again after the stop; the seam functions below
// test it and give a fixed answer, or do nothing, without a server.
std::unique_ptr<PluginServer> gServer;

// Runs before each routed request, so that settings changed in the application count from the next
// request on. The port copied here does not move a listener that is already open.
void ReadSettings(PluginServer& plugin, Tether& application) {
  ServerSettings& settings = plugin.settings;
  const WebSettings& stored = application.settings;
  settings.port = uint16_t(stored.port);
  settings.program_folder = MacAppln::ProgramFolder();
  settings.web_folder_name = GetWebFolderName();
  settings.homepage = stored.homePage;
  settings.filter_enabled = stored.filterOn;
  settings.filter_addresses = stored.filterAddresses;
  // Any stored value other than 1 or 2 disables remote administration.
  settings.admin_mode = stored.remoteAdmin == 1   ? RemoteAdminMode::kNoPassword
                        : stored.remoteAdmin == 2 ? RemoteAdminMode::kPassword
                                                  : RemoteAdminMode::kDisabled;
  settings.access_log = stored.logging.access;
}

// The functions keep a reference to `plugin`, so it must stay at its address as long as they are
// used. It lives on the heap, and moving its unique_ptr into gServer does not move the object.
// Most of them test `application`, which is set only while RouteRequest runs.
RouterSeams MakeRouterSeams(PluginServer& plugin) {
  RouterSeams seams;
  seams.open_web_file = [&plugin](const std::string& requestPath) -> std::unique_ptr<WebFile> {
    if (!plugin.application) return nullptr;
    return OpenModuleWebFile(plugin.application->webFiles, requestPath);
  };
  // "/QVRes/NAME": the embedded file of that name (in any capitals), served at its stored length.
  seams.find_resource = [&plugin](const std::string& name, std::string& bytes) {
    // A name with a separator of either kind is refused, so only a plain name reaches the lookup.
    if (!plugin.application || name.empty() || name.find_first_of("/\\") != std::string::npos) return false;
    std::string resource = name;
    for (char& c : resource) c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t length = 0;
    const uint8_t* data = FindEmbeddedFile(resource, plugin.application->settings.languageLetter, &length);
    if (!data) return false;
    bytes.assign(reinterpret_cast<const char*>(data), length);
    return true;
  };
  seams.reply_status_text = [&plugin] { return plugin.server.GetReplyStatusText(); };
  seams.reply_body_length = [&plugin] { return plugin.server.GetReplyBodyLength(); };
  seams.log_access = [&plugin](const std::string& line) {
    if (plugin.application) plugin.application->LogAccess(line);
  };
  seams.log_time_stamp = CurrentLogTimeStamp;
  seams.handle_web_request = [&plugin](HTTPRequest& request, HTTPResponse& reply, const std::string& client_text,
                                       uint32_t client) {
    if (!plugin.application) return;
    HttpRequestFacts facts;
    // The pairs come from the query when there is one, else from the body; with neither they stay
    // empty.
    if (!request.GetQuery(facts.pairs)) {
      CharBuffer body(0, 1024);
      if (request.GetBodyText(body)) facts.pairs.assign(body.CStr(), size_t(body.Length()));
    }
    CharBuffer header(0, 1024);
    request.CopyHeaderTo(header);
    facts.header.assign(header.CStr(), size_t(header.Length()));
    facts.hasCredentials = request.GetBasicCredentials(facts.user, facts.password);
    facts.userAgent = request.GetUserAgent();
    facts.path.assign(request.PathPrefix().CStr(), size_t(request.PathPrefix().Length()));
    // The relay's values travel beside the peer address given by the router and do not replace it;
    // which one counts is left to the application.
    facts.relayAddress = request.HeaderLineValue("X-QVProRelay-RemoteAddr:");
    facts.relayHost = request.HeaderLineValue("X-QVProRelay-RemoteHost:");
    facts.peerAddress = client_text;
    facts.peer = client;
    // The dispatcher writes the whole reply before the router sends it.
    if (!plugin.replyText) plugin.replyText = std::make_unique<CharBuffer>(kReplyCapacity, kReplyGrowStep);
    CharBuffer& whole = *plugin.replyText;
    whole.Clear();
    plugin.application->HandleWebRequest(facts, whole);
    reply.Clear();
    reply.AppendBytes(whole.CStr(), whole.Length());
    // The reply has been copied by now, so the buffer can go. One that grew past 1 MiB is freed
    // and the next request makes a new one; a smaller one is kept. `whole` must not be used after
    // this line.
    if (whole.Capacity() > kLargestKeptReply) plugin.replyText.reset();
  };
  seams.file_not_found_page = [&plugin](const std::string& name, std::string& page) {
    if (!plugin.application) return false;
    CharBuffer whole(0, 1024);
    plugin.application->FileNotFoundPage(name, whole);
    page.assign(whole.CStr(), size_t(whole.Length()));
    // An empty page reports false, as if there were none.
    return !page.empty();
  };
  seams.end_request = [&plugin] {
    if (plugin.application) plugin.application->EndRequest();
  };
  // A request that gave a password (Basic credentials or "-password") and
  // was refused for it; a request without one is refused the same way but
  // guesses nothing.
  seams.password_refused = [&plugin] {
    const Tether* application = plugin.application;
    if (!application || !application->result) return false;
    // Either password counts as given, the client's or the database's; the refusal itself is read
    // from the result's last error. This needs the application still set and its result still
    // there.
    const bool given = !application->request.clientPassword.IsEmpty() || !application->request.databasePassword.IsEmpty();
    return given && application->result->lastError == kGuardWrongPassword;
  };
  return seams;
}

int StartListener(int port) {
  Tether* application = WebApplication();
  auto plugin = std::make_unique<PluginServer>();
  // The test looks the application up through the raw pointer at each call, so outside a request
  // every password fails.
  plugin->settings.admin_password_matches = [raw = plugin.get()](const std::string& password) {
    return raw->application != nullptr && raw->application->CheckAdminPassword(password);
  };
  plugin->seams = MakeRouterSeams(*plugin);
  // The module's time goes into the seams before the router is made from them.
  if (application) plugin->seams.module_time_known = ModuleWriteTime(application->moduleHandle, &plugin->seams.module_time);
  plugin->router = std::make_unique<HTTPRouter>(plugin->settings, plugin->seams, &plugin->server);
  plugin->hostThread = ::GetCurrentThreadId();
  plugin->wakeUpMessage = ::RegisterWindowMessageA(kPlugInWakeUpMessageName);
  PluginServer* raw = plugin.get();
  // Runs on the server's threads, so it only sets an atomic flag and posts a message. It uses the
  // raw pointer because a request may become ready before gServer is set below.
  plugin->server.SetWakeUp([raw] {
    // One message until the host has served: a burst of requests costs one idle pass.
    if (raw->wakeUpMessage != 0 && !raw->wakeUpPosted.exchange(true))
      ::PostThreadMessageA(raw->hostThread, raw->wakeUpMessage, 0, 0);
  });
  // Tested before the cast to 16 bits, which would turn 65537 into port 1. Such a port gets the
  // same answer as one in use.
  if (port < 0 || port > 65535) return kPortTaken;
  const int started = plugin->server.StartListener(uint16_t(port));
  // On any other result the whole PluginServer is destroyed on return, and gServer stays as it
  // was.
  if (started == kListening) gServer = std::move(plugin);
  return started;
}

void StopListener() {
  // The stop returns only when the server's threads have finished, so the reset that follows
  // cannot take the wake-up's data from under them. Mails still in the outbox are dropped with it.
  if (gServer) gServer->server.StopListener();
  gServer.reset();
}

void KeepConnectionsWaiting() {
  if (gServer) gServer->server.KeepConnectionsWaiting();
}

void ServeReadyConnections(const IdleRequestHandler& handler, const MailProgressForwarder& mail) {
  if (!gServer) return;
  // Cleared before serving, not after: a request that becomes ready meanwhile then posts a new
  // message. Clearing it afterwards could wipe out the mark of a message already taken from the
  // queue and leave that request without one.
  gServer->wakeUpPosted = false;
  gServer->server.ServeReadyConnections(
      [&handler](bool hasBody, uint32_t peer, const char* header, int headerLength, const char* body,
                 int bodyLength) { handler(hasBody, peer, header, size_t(headerLength), body, size_t(bodyLength)); },
      [&mail](void* owner, const char* reply, int length) {
        // Without a mail handler the answer is true, which tells the server that the owner is done
        // with the connection.
        return mail ? mail(owner, reply, size_t(length)) : true;
      });
}

int SendMail(MailMessage message, uint16_t port) {
  if (!gServer) {
    if (WebPlugInSeams* seams = InstalledWebPlugInSeams())
      seams->LogErrorCode(kErrorTextList, kMailStartFailedEntry, kNoMailServer);
    // The caller gets the same kind of answer as from a failed start in the outbox: logged under
    // the same entry, the message dropped, a nonzero code returned.
    return kNoMailServer;
  }
  return gServer->outbox.Send(std::move(message), port);
}

bool ForwardMailProgress(void* mailClient, const char* data, size_t length) {
  // Without a server the mail counts as finished, so nobody goes on waiting for it.
  return !gServer || gServer->outbox.OnReply(mailClient, data, int(length));
}

bool IsClientConnected() { return !gServer || gServer->server.IsClientConnected(); }

// The lookup's 0 means success and is turned into true here.
bool LookUpHostName(uint32_t address, std::string* name) { return LookupHostName(address, *name) == 0; }

std::string ServerAddress() { return gServer ? gServer->server.GetServerAddressText() : std::string("127.0.0.1"); }

void RouteRequest(Tether& application, bool hasBody, uint32_t peer, const char* header, size_t headerLength,
                  const char* body, size_t bodyLength) {
  if (!gServer) return;
  PluginServer& plugin = *gServer;
  // The settings and the application must be in place before Route, since the router's seams read
  // both while it runs.
  ReadSettings(plugin, application);
  plugin.application = &application;
  plugin.request.SetHeader(header, int(headerLength));
  if (hasBody) plugin.request.SetBody(body, int(bodyLength));
  plugin.router->Route(plugin.request, peer);
  // One request object serves every request, and SetBody is skipped for those without a body, so
  // it is reset before the next one comes.
  plugin.request.Reset();
  // The reference is only good for this call; null makes the seams refuse or do nothing until the
  // next request.
  plugin.application = nullptr;
}

WebServerSeams MakeSeams() {
  WebServerSeams seams;
  seams.startListener = StartListener;
  seams.stopListener = StopListener;
  seams.keepConnectionsWaiting = KeepConnectionsWaiting;
  seams.serveReadyConnections = ServeReadyConnections;
  seams.isClientConnected = IsClientConnected;
  seams.lookupHostName = LookUpHostName;
  seams.serverAddress = ServerAddress;
  seams.routeRequest = RouteRequest;
  seams.sendMail = SendMail;
  seams.forwardMailProgress = ForwardMailProgress;
  return seams;
}

}  // namespace

void InstallPluginHttpServer() {
  // Static because only its address is handed over, so the table must outlive this call. It is
  // built once, and a repeated call installs the same one.
  static const WebServerSeams seams = MakeSeams();
  InstallWebServerSeams(&seams);
}

}  // namespace tabulo::web

// The application object's start, its external functions and its part of the
// web core's seams.
#include "tether.h"

#include "language_modules.h"
#include "web_server_seams.h"

namespace tabulo::web {
namespace {

// Builds and takes down the application object, answers the host's external functions, and gives
// the web core its access checks, error log and client look-ups. Init sets up the DDE service, the
// guard, the seams and the mail services in that order, and the destructor undoes what other parts
// could still call. The access checks go through the current guard, while the client look-ups go
// to the installed server seams and fall back to a plain answer when there are none.
constexpr char kVersionText[] = "Web Adjunct 5.0v1";

// Built from pointer and length, so a zero byte inside the buffer does not end the text.
std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

}  // namespace

Tether::Tether(PluginStringLists& lists, void* module) : MacAppln(lists), moduleHandle(module) {}

Tether::~Tether() {
  // The service holds a reference to this object, so it goes first, while the other members still
  // exist.
  dde.reset();
  guard.reset();
  InstallSecurityGuardMaker(nullptr);  // the maker reaches this object
  // Seams that another object has installed since then stay in place.
  if (InstalledWebPlugInSeams() == this) InstallWebPlugInSeams(nullptr);
}

void Tether::Init() {
  MacAppln::Init();
  dde = std::make_unique<DdeService>(*this);
  // Set before dde->Start(), so that the service's first request finds a dispatcher. The arguments
  // passed in are ignored because DispatchPending works on pendingRequest.
  InstallRequestDispatcher(
      [](Tether& application, URLArgs&, CharBuffer& reply, bool overHttp) { application.DispatchPending(reply, overHttp); });
  dde->Start();
  pendingRequest.reset();
  requestPath.clear();
  guard = MakeSecurityGuard(settings.hostPrivileges);
  request.Clear();
  securityDialogPending = true;
  recreateObjects = false;
  InstallWebPlugInSeams(this);
  // Both functions read the settings when called, so changed mail settings apply to the next mail
  // without a new Init.
  pages.SetMailServices(MailServices{
      [this] { return MailSettingsOf(settings.mailHost, settings.mailRecipients); },
      [this](MailMessage message) {
        // A mail that cannot start is logged by the server's side.
        const WebServerSeams* server = InstalledWebServerSeams();
        // A mail that cannot start is logged by the server's side.
        if (server && server->sendMail) (void)server->sendMail(std::move(message), uint16_t(settings.mailPort));
      }});
  LoadLanguageModules();
  neutralFormat = InitNeutralFormat();
}

std::string Tether::CallExternalFunction(int index, const std::string& parameter) {
  switch (index) {
    case kWebVersion:
      return kVersionText;
    case kWebClientAddress:
      return Text(request.GetClientHostName());
    case kWebClientIP:
      return Text(request.clientAddress);
    case kWebClientName:
      return Text(request.clientUserName);
    case kWebClientType:
      return Text(request.clientType);
    case kWebToHTML:
    case kWebToHTTP: {
      if (parameter.empty()) return std::string();
      CharBuffer text(int(parameter.size()), parameter.data(), 64);
      if (index == kWebToHTML)
        text.HTMLEncode(true);
      else
        text.URLEncode();
      return Text(text);
    }
    default:
      return std::string();
  }
}

namespace {

constexpr int kAllDatabasesEntry = 25, kAllUsersEntry = 26;

// A name of the Web Security vocabulary, lower-cased.
CharBuffer SecurityName(int entry) {
  // Stays empty when no string lists are installed. Lower case matches the client's user name,
  // which HandleWebRequest lower-cases too.
  CharBuffer name(0, 32);
  if (PluginStringLists* lists = InstalledPluginStringLists()) lists->GetPluginListString(kSecurityNameList, entry, name);
  name.ToLower();
  return name;
}

bool CanUseField(SecurityGuard* guard, const CharBuffer& database, const CharBuffer& field, int use) {
  const CharBuffer all = SecurityName(kAllDatabasesEntry), everyone = SecurityName(kAllUsersEntry);
  return GuardChecks(guard, all, everyone).CanUseField(database, field, use);
}

}  // namespace

bool Tether::CanViewField(const CharBuffer& database, const CharBuffer& field) {
  return CanUseField(guard.get(), database, field, kFieldShown);
}
bool Tether::CanSearchField(const CharBuffer& database, const CharBuffer& field) {
  return CanUseField(guard.get(), database, field, kFieldSearched);
}
bool Tether::CanEditField(const CharBuffer& database, const CharBuffer& field) {
  return CanUseField(guard.get(), database, field, kFieldChanged);
}
// Judged for the user name of the request in hand, so the answer holds only until EndRequest
// clears the request.
bool Tether::CanDoAction(const CharBuffer& database, int action) {
  const CharBuffer all = SecurityName(kAllDatabasesEntry), everyone = SecurityName(kAllUsersEntry);
  return GuardChecks(guard.get(), all, everyone).CanDoAction(database, request.clientUserName, action);
}

void Tether::LogErrorCode(int list, int index, int code) {
  // Entries of other lists are dropped. The base method takes the code first and the index second,
  // the reverse of this one: (kErrorTextList, 8, 0) logs text 8 with code 0.
  if (list == kErrorTextList) MacAppln::LogErrorCode(code, index);
}

bool Tether::ClientHasGone() {
  const WebServerSeams* server = InstalledWebServerSeams();
  // A DDE request, or a server that cannot tell, counts as still connected, so rendering goes on.
  return requestOverHttp && server && server->isClientConnected && !server->isClientConnected();
}

bool Tether::LookupHostName(uint32_t address, CharBuffer& out) {
  const WebServerSeams* server = InstalledWebServerSeams();
  std::string name;
  // On failure the caller's buffer keeps its old content.
  if (!server || !server->lookupHostName || !server->lookupHostName(address, &name)) return false;
  out.Assign(name.c_str());
  return true;
}

}  // namespace tabulo::web

// The application object's part of a web request: the HTTP request made the
// pending request, parsed, dispatched and ended, with every failure ending
// in a reply. The client address is the connection's own unless the
// connection comes from the one configured relay, so that a client cannot
// name another address to pass the address filter.
#include <new>

#include "request_parser.h"
#include "string_lists.h"
#include "tether.h"
#include "web_errors.h"
#include "web_security_guard.h"

namespace tabulo::web {
namespace {

constexpr int16_t kRequestRefused = -1708;
constexpr int kNoArgumentsEntry = 8;
constexpr int kOutOfMemoryMessage = 4, kRelaunchMessage = 5, kExceptionMessage = 6, kMostLikelyMessage = 7;
constexpr int kDisconnectedMessage = 14;
constexpr int kSecurityClosedMessage = 11;
constexpr int32_t kBadlyFormattedStatus = 5;
constexpr int32_t kUnexpectedException = 951;


}  // namespace

void Tether::SetHost(WebHost* webHost) {
  if (host == webHost) return;
  result.reset();
  host = webHost;
  guardSettings.filterOn = settings.filterOn;
  guardSettings.filterAddresses = settings.filterAddresses;
  guardSettings.remoteAdmin = settings.remoteAdmin;
  guardSettings.adminPasswordMatches = [this](const std::string& presented) { return CheckAdminPassword(presented); };
  InstallSecurityGuardMaker([this](bool hostPrivileges) -> std::unique_ptr<SecurityGuard> {
    if (!host) return nullptr;
    if (hostPrivileges) return std::make_unique<HostPrivilegesGuard>(*host, guardSettings, LoadGuardNames());
    // With the Web Security database closed: logged, and the notice that
    // may switch to host privileges shown once.
    return std::make_unique<WebSecurityGuard>(*host, guardSettings, LoadGuardNames(), LoadSecurityVocabulary(),
                                              [this] {
                                                LogErrorMessage(kSecurityClosedMessage);
                                                ShowSecurityDisabledDialog();
                                              });
  });
  guard = MakeSecurityGuard(settings.hostPrivileges);
}

void Tether::EndRequest() {
  pendingRequest.reset();
  request.Clear();
  if (result) result->Clear();
}

void Tether::FileNotFoundPage(const std::string& name, CharBuffer& reply) {
  if (pendingRequest) return;  // the request in hand keeps its state
  if (!result && host) result = std::make_unique<WebResultSet>(*host);
  request.Clear();
  pages.FileNotFoundPage(name, reply);
  EndRequest();
}

void Tether::Dispatch(CharBuffer& reply, bool overHttp) {
  requestOverHttp = overHttp;
  guardSettings.filterOn = settings.filterOn;
  guardSettings.filterAddresses = settings.filterAddresses;
  guardSettings.remoteAdmin = settings.remoteAdmin;
  if (!host || !result) {
    pages.WriteErrorPage(kPageUnexpectedError, 0, reply);
    return;
  }
  DispatchOptions options;
  options.automaticPublishing = settings.autoPages;
  options.bareQuestionMark = pendingRequest && *pendingRequest == "?";
  // The notice of a closed Web Security database may have replaced the
  // guard: the dispatcher asks again with the one in force.
  options.guardAfterNotice = [this] { return guard.get(); };
  // -dbopen's files: below the request's folder of the Web folder.
  options.webPath = [this](const std::string& name) { return MakeWebPath(name, requestPath); };
  WebRequestDispatcher dispatcher(*host, pages);
  dispatcher.Dispatch(request, *result, guard.get(), LoadGuardNames(), reply, options);
  requestOverHttp = false;
}

void Tether::DispatchPending(CharBuffer& reply, bool overHttp) {
  if (!pendingRequest) {
    pages.WriteErrorPage(kPageUnexpectedError, kWebNoValidAction, reply);
    return;
  }
  if (!result && host) result = std::make_unique<WebResultSet>(*host);
  // A badly formed pair ends the parse: what was read before it is dispatched.
  if (result) (void)ParseRequest(*pendingRequest, request, *result, host);
  // No peer address: a local program, which an address filter does not admit.
  Dispatch(reply, overHttp);
}

int16_t Tether::HandleWebRequest(const HttpRequestFacts& facts, CharBuffer& reply) {
  if (pendingRequest) return kRequestRefused;
  try {
    if (facts.pairs.empty()) {
      LogErrorCode(kErrorTextList, kNoArgumentsEntry, 0);
      if (result) result->lastError = kWebNoValidAction;
      pages.WriteErrorPage(kPageUnexpectedError, kWebNoValidAction, reply);
      return kRequestRefused;
    }
    pendingRequest = std::make_unique<URLArgs>(int(facts.pairs.size()), facts.pairs.data(), 1024);
    // Made at the first request: making it asks the host for a value buffer.
    if (!result && host) result = std::make_unique<WebResultSet>(*host);
    if (!result || !ParseRequest(*pendingRequest, request, *result, host)) {
      request.errorFormatFileName.Clear();
      if (result) result->lastError = kBadlyFormattedStatus;
      pages.WriteErrorPage(kPageUnexpectedError, kBadlyFormattedStatus, reply);
      EndRequest();
      return kRequestRefused;
    }
    if (facts.hasCredentials) {
      request.clientUserName.Assign(facts.user.c_str());
      request.clientPassword.Assign(facts.password.c_str());
      request.clientUserName.ToLower();
      request.clientPassword.ToLower();
    }
    const bool fromRelay = !settings.relayAddress.empty() && facts.peerAddress == settings.relayAddress &&
                           !facts.relayAddress.empty();
    request.clientAddress.Assign(fromRelay ? facts.relayAddress.c_str() : facts.peerAddress.c_str());
    request.clientIPv4Address = fromRelay ? 0 : facts.peer;
    if (fromRelay && !facts.relayHost.empty()) request.clientHostName.Assign(facts.relayHost.c_str());
    request.clientType.Assign(facts.userAgent.c_str());
    request.ParseCookies(CharBuffer(int(facts.header.size()), facts.header.data(), 64));
    requestPath = facts.path;
    Dispatch(reply, true);
    return 0;
  } catch (const std::bad_alloc&) {
    EndRequest();
    LogErrorMessage(kOutOfMemoryMessage);
    LogErrorMessage(kRelaunchMessage);
    reply.Clear();
    pages.WriteErrorPage(kPageUnexpectedError, -108, reply);
    recreateObjects = true;
    return 0;
  } catch (const session_dropped&) {
    EndRequest();
    LogErrorMessage(kDisconnectedMessage);
    throw;
  } catch (...) {
    EndRequest();
    LogErrorMessage(kExceptionMessage);
    LogErrorMessage(kMostLikelyMessage);
    LogErrorMessage(kRelaunchMessage);
    if (result) result->lastError = kUnexpectedException;
    reply.Clear();
    pages.WriteErrorPage(kPageUnexpectedError, kUnexpectedException, reply);
    recreateObjects = true;
    return 0;
  }
}

}  // namespace tabulo::web

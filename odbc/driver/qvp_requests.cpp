// Building, sending and reading the driver's requests.
#include "qvp_requests.h"

#include <new>

#include "qvp_status.h"

namespace {

// Sends the driver's requests over a transport the caller has already checked for null, and reads
// the answers. Layout and record requests share exchangeRaw, which fills a QvpRawResult; name
// lists and images call the transport directly because their bodies have other forms. A nonzero
// exchange status is returned at once and the body is not read.
constexpr int32_t kQvpCaughtException = -108;
constexpr int32_t kQvpNotValidValue = 507;

int32_t exchangeRaw(QvpTransport* transport, const std::string& query, const std::string& user,
                    const std::string& password, bool withCredentials, QvpRawResult* result) {
  QvpExchange answer = transport->exchange(query, user, password, withCredentials);
  if (answer.status != 0) {
    // The result may be reused, so fields and records of an earlier answer must not remain beside
    // the new status.
    result->reset();
    result->status = answer.status;
    return answer.status;
  }
  // Must be set before the read, which carries it over its own reset.
  result->charset = answer.charset;
  qvpReadRawReply(answer.body, result);
  return result->status;
}

}  // namespace

int32_t qvpRequestNameList(QvpTransport* transport, const std::string& password, std::vector<std::string>* names) {
  QvpExchange answer = transport->exchange("-dbnames", "", password, !password.empty());
  if (answer.status != 0) return answer.status;
  return qvpReadNameList(answer.body, names);
}

int32_t qvpRequestLayout(QvpTransport* transport, const std::string& database, const std::string& layout,
                         const std::string& password, QvpRawResult* result) {
  std::string query =
      "-db=" + qvpPercentEncode(database) + "&-lay=" + qvpPercentEncode(layout) + "&-format=-raw&-view";
  return exchangeRaw(transport, query, "", password, !password.empty(), result);
}

int32_t qvpRequestRecords(QvpTransport* transport, const QvpRequestParms& request, QvpRawResult* result) {
  try {
    // Credentials are always passed on here, while the other requests do so only with a non-empty
    // password.
    return exchangeRaw(transport, qvpBuildQuery(request), request.userName, request.password, true, result);
  } catch (int code) {
    result->reset();
    // A thrown int is taken as the status itself; anything else becomes kQvpCaughtException.
    result->status = code;
  } catch (...) {
    result->reset();
    result->status = kQvpCaughtException;
  }
  return result->status;
}

int32_t qvpRequestImage(QvpTransport* transport, const std::string& database, const std::string& key,
                        const std::string& password, std::string* bytes) {
  if (key.empty()) return kQvpNotValidValue;
  QvpExchange answer =
      transport->exchange("-db=" + qvpPercentEncode(database) + "&key=" + key + "&-img", "", password, !password.empty());
  if (answer.status != 0) return answer.status;
  // An empty body counts as a failure, so bytes is changed only when 0 is returned.
  if (answer.body.empty()) return kQvpFileNotFound;
  *bytes = std::move(answer.body);
  return 0;
}

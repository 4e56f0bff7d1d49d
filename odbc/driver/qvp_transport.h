// The carriages of the data access protocol. A transport sends one request
// text with its credentials and gives back a status (0, or a negative code of
// the carriage, or the DDE library's error) with the answer's body and the
// character set its header names ("iso-8859-1" when none).
//
// Remote: one HTTP/1.0 POST to "/QVDAC" per exchange, on its own socket, with
// "Authorization: Basic" carrying user:password (empty when the request kind
// sends no credentials); the answer is read to the end of the stream.
// Local: a DDE conversation with service and topic "QVP_DAC"; the request is
// an execute ("user:password#request" when there is a password, the
// credentials percent-encoded so that ":" and "#" in them cannot split the
// text), the answer a request of "QVP_RESPONSE".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Statuses made by the carriages.
enum QvpCarriageStatus : int32_t {
  kQvpOutOfMemory = -4,
  kQvpOpenFailed = -5,
  kQvpSendFailed = -6,
  kQvpReceiveFailure = -7,
  kQvpInvalidHeader = -8,
  kQvpNoData = -10,
  kQvpFileNotFound = -12,
  kQvpConnectFailed = -151,
  kQvpNoConversation = 16394,
};

constexpr uint16_t kQvpRemotePort = 2399;

struct QvpExchange {
  int32_t status = 0;
  std::string body;
  std::string charset = "iso-8859-1";
};

class QvpTransport {
 public:
  virtual ~QvpTransport() = default;
  // withCredentials: whether the request kind passes credentials.
  virtual QvpExchange exchange(const std::string& request, const std::string& userName, const std::string& password,
                               bool withCredentials) = 0;
};

// address: a host name or dotted address, optionally followed by ":" and a
// port (2399 without one).
std::unique_ptr<QvpTransport> qvpMakeRemoteTransport(const std::string& address);
std::unique_ptr<QvpTransport> qvpMakeLocalTransport();

// The DDE execute text: "user:password#request" when there is a password
// (the user and its ":" left out when there is no user), the credentials
// percent-encoded so that a ":" or "#" inside them cannot move the split the
// plug-in makes at the first "#".
std::string qvpDdeExecuteText(const std::string& request, const std::string& userName, const std::string& password);
// The body, the character set and the status of an answer that carries an
// HTTP-style header ("Content-length: " and "charset=" are read from it).
QvpExchange qvpSplitAnswer(const std::string& answer);
// The seconds an HTTP exchange waits for the next bytes before it fails
// with kQvpReceiveFailure.
constexpr int kQvpReceiveTimeoutSeconds = 60;

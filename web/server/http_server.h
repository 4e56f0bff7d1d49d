// The HTTP server's transport: the listening socket, one thread per
// connection at a time that only receives and sends (and then waits in
// accept again), the connection records that carry
// a request to the host's thread and the answer back, and the send path
// replies are written through, which collects them for the connection's
// thread to send. All request handling happens on the host's
// thread in ServeReadyConnections; a connection thread never calls back into
// the plug-in except through the wake-up hook.
//
// The trusted servers' limits guard the connection threads: a request line,
// header or body beyond its limit, or a client too slow to send its header or
// body, gets its status answer from the connection thread itself, and no
// more than the allowed number of connection threads are ever alive.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "http_response.h"
#include "server_settings.h"
#include "socket_api.h"

namespace tabulo::web {

struct ConnectionRecord;

// StartListener's answers.
enum ListenerResult : int {
  kListening = 0,
  kNoWindowsSockets = -2,
  kPortTaken = -3,
  kNoMemory = -4,
};

// Connection states.
enum ConnectionState : uint8_t {
  kStarting = 0,
  kReadingHeader = 1,
  kReadingBody = 2,
  kReady = 3,
  kAnswerTail = 4,
  kClosing = 5,
  kEnded = 6,
  kFinished = 7,
  kLost = 8,  // an outgoing connection lost before its owner finished
};

// The dotted text of an IPv4 address in network order.
std::string FormatIPv4(uint32_t address);

class HttpServer : public ReplySink {
 public:
  // has body, peer address, header, header length, body (or request target), its length
  using RequestHandler = std::function<void(bool, uint32_t, const char*, int, const char*, int)>;
  // owner, reply (null when the connection was lost), its length; true when
  // the owner is done with the connection.
  using MailHandler = std::function<bool(void*, const char*, int)>;
  static constexpr int kAnswerBufferSize = 1024;

  explicit HttpServer(const ServerLimits& limits);
  ~HttpServer() override;
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int StartListener(uint16_t port);
  // Closes the listener, ends every connection and returns when every
  // connection thread has finished.
  void StopListener();
  bool IsListening() const { return listener_ != kNoSocket; }

  // Frees finished records and starts threads until enough wait in accept
  // (never more connection threads than the limit).
  void KeepConnectionsWaiting();
  // The hand-off: runs `handler` for every ready request and `mail` for
  // every reply of an outgoing connection, on this thread.
  void ServeReadyConnections(const RequestHandler& handler, const MailHandler& mail = nullptr);
  // An outgoing connection for `owner` to `host` (a name or dotted address)
  // and `port`: 0 when its thread runs, -4 without memory, -5 when the host
  // is unknown or no socket can be made. Its replies (complete when a line
  // with a blank as its fourth character has arrived) go to the mail handler,
  // which answers through SendToClient.
  int StartOutgoingConnection(const std::string& host, uint16_t port, void* owner);

  // The send path of the current request: the reply is collected here and
  // sent by the connection's own thread once the host has written it, so
  // that no client, however slowly it reads, ever holds the host's thread.
  void SendToClient(const char* bytes, int count) override;
  // A file's bytes after the reply, sent by the connection's thread too.
  bool SendFileToClient(std::unique_ptr<WebFile>& file, int64_t length) override;
  bool IsClientConnected();
  std::string GetReplyStatusText() const;
  int64_t GetReplyBodyLength() const;
  std::string GetServerAddressText() const { return FormatIPv4(server_address_.load()); }

  // Called on a connection thread when a request has become ready (the
  // plug-in posts its wake-up message from here).
  void SetWakeUp(std::function<void()> wake_up) { wake_up_ = std::move(wake_up); }
  // Waits up to `timeout_ms` for a ready request; true when one is there.
  bool WaitForReadyRequest(int timeout_ms);

  int LiveConnectionThreads() const { return live_threads_.load(); }
  int PeakConnectionThreads() const { return peak_threads_.load(); }
  int WaitingThreads() const { return waiting_.load(); }
  // How many replies are being sent by their connections' threads now.
  int SendingConnections() const { return sending_.load(); }

 private:
  int StartConnection();
  void ConnectionThread(ConnectionRecord* record);
  bool WaitForClient(ConnectionRecord* record);
  bool JoinWaitingThreads();
  bool ReadRequest(ConnectionRecord* record, bool kept);
  bool ReadMailReply(ConnectionRecord* record);
  bool HandOver(ConnectionRecord* record);
  void ServedConnection(ConnectionRecord* record);
  void OutgoingConnection(ConnectionRecord* record);
  int StartThread(std::unique_ptr<ConnectionRecord> record);
  void SendRefusal(ConnectionRecord* record, int status);
  void CloseConnection(ConnectionRecord* record);
  void AbortConnection(ConnectionRecord* record);
  void FreeFinishedConnections(bool include_lost);
  // Finishes the header of the current reply in `pending`, which holds all
  // of it but the file that may follow: the client's HTTP version, whether
  // the connection stays for the client's next request (said in a
  // Connection line), and the body's length when the connection stays and
  // the writer gave none.
  void FinishHeader(ConnectionRecord* record, std::string& pending);
  // Sends the answer tail and the file after it; false on an error.
  bool SendAnswer(ConnectionRecord* record);
  void NotifyReady();

  ServerLimits limits_;
  SocketHandle listener_;
  // The listener as the waiting threads see it.
  std::atomic<SocketHandle> listening_socket_;
  bool sockets_started_ = false;
  std::atomic<bool> stopping_{false};
  std::list<std::unique_ptr<ConnectionRecord>> records_;  // newest first
  std::atomic<int> waiting_{0};
  std::atomic<int> kept_{0};  // connections kept for their clients' next requests
  std::atomic<int> live_threads_{0};
  std::atomic<int> peak_threads_{0};
  std::atomic<uint32_t> server_address_{0};
  ConnectionRecord* current_ = nullptr;
  std::string answer_;
  int reentry_ = 0;
  std::atomic<int> sending_{0};
  std::function<void()> wake_up_;
  std::mutex ready_mutex_;
  std::condition_variable ready_signal_;
  int ready_count_ = 0;
};

}  // namespace tabulo::web

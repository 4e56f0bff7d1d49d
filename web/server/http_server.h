// The HTTP server's transport: the listening socket and one event loop
// thread that accepts, reads requests and sends replies over non-blocking
// sockets for every served connection at once, the connection records that
// carry a request to the host's thread and the answer back, and the send
// path replies are written through, which collects them for the loop to
// send. All request handling happens on the host's thread in
// ServeReadyConnections; the loop never calls back into the plug-in except
// through the wake-up hook. Outgoing (mail) connections have a thread each.
//
// The trusted servers' limits guard the loop: a request line, header or
// body beyond its limit, or a client too slow to send its request or to take
// its reply, gets its status answer or is dropped by the loop at its own
// deadline; a waiting connection costs a socket and a record, no thread, and
// no client address holds more than its share of the connections.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http_response.h"
#include "login_penalties.h"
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
  // Closes the listener, ends every connection (replies being sent get the
  // stop's short grace) and returns when the loop and every outgoing
  // connection's thread have finished.
  void StopListener();
  bool IsListening() const { return listener_ != kNoSocket; }

  // Frees the records of finished outgoing connections (the idle work the
  // host gives the server).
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
  // sent by the event loop once the host has written it, so that no client,
  // however slowly it reads, ever holds the host's thread.
  void SendToClient(const char* bytes, int count) override;
  // A file's bytes after the reply, sent by the loop too.
  bool SendFileToClient(std::unique_ptr<WebFile>& file, int64_t length) override;
  // The current request's address waits longer before its next password.
  void NoteRefusedPassword() override;
  bool IsClientConnected();
  std::string GetReplyStatusText() const;
  int64_t GetReplyBodyLength() const;
  std::string GetServerAddressText() const { return FormatIPv4(server_address_.load()); }

  // Called on the loop's (or an outgoing connection's) thread when a request
  // has become ready (the plug-in posts its wake-up message from here).
  void SetWakeUp(std::function<void()> wake_up) { wake_up_ = std::move(wake_up); }
  // Waits up to `timeout_ms` for a ready request; true when one is there.
  bool WaitForReadyRequest(int timeout_ms);

  // The server's threads: the event loop's and the outgoing connections'.
  int LiveConnectionThreads() const { return live_threads_.load(); }
  int PeakConnectionThreads() const { return peak_threads_.load(); }
  // How many replies are being sent now.
  int SendingConnections() const { return sending_.load(); }
  // Served connections open now, and the most there were at once.
  int OpenConnections() const { return open_connections_.load(); }
  int PeakOpenConnections() const { return peak_open_.load(); }
  // Connections answered 503 because their address had its share.
  int RefusedForAddress() const { return refused_for_address_.load(); }

 private:
  // The event loop (event_loop.cpp).
  void EventLoop();
  void AcceptWaiting();
  void AdmitConnection(SocketHandle socket, uint32_t peer);
  void ReadFromClient(ConnectionRecord* record);
  void ExamineInput(ConnectionRecord* record);
  void TakeAnswer(ConnectionRecord* record);
  void StartSending(ConnectionRecord* record, std::string reply);
  void SendToSocket(ConnectionRecord* record);
  void FinishSending(ConnectionRecord* record);
  void StartDraining(ConnectionRecord* record);
  void Drain(ConnectionRecord* record);
  void EndServed(ConnectionRecord* record, bool abortive);
  void LeaveAddressShare(ConnectionRecord* record);
  std::chrono::steady_clock::time_point DeadlineOf(const ConnectionRecord* record) const;
  int HeaderTimeoutMs() const;
  // The connection that has waited longest without a request, to give its
  // place to a new one on a full server: an idle kept one first, else the
  // oldest whose header is not complete; none when every one has a request.
  ConnectionRecord* OldestWaiting() const;
  void PassDeadline(ConnectionRecord* record);
  void EndLoop();
  void WakeLoop();

  // Outgoing connections (connection_thread.cpp).
  void ConnectionThread(ConnectionRecord* record);
  bool ReadMailReply(ConnectionRecord* record);
  bool HandOver(ConnectionRecord* record);
  void OutgoingConnection(ConnectionRecord* record);
  int StartThread(std::unique_ptr<ConnectionRecord> record);
  void CloseConnection(ConnectionRecord* record);
  void AbortConnection(ConnectionRecord* record);
  void FreeFinishedConnections(bool include_lost);
  void CountThread();
  // Finishes the header of the current reply in `pending`, which holds all
  // of it but the file that may follow: the client's HTTP version, whether
  // the connection stays for the client's next request (said in a
  // Connection line), and the body's length when the connection stays and
  // the writer gave none.
  void FinishHeader(ConnectionRecord* record, std::string& pending);
  void NotifyReady(ConnectionRecord* record);
  // The loop's own hand-off: requests found ready in one pass reach the
  // host together at its end, with one wake-up, instead of one wake-up each.
  void QueueReady(ConnectionRecord* record) { loop_ready_.push_back(record); }
  void HandQueuedToHost();

  ServerLimits limits_;
  SocketHandle listener_;
  bool sockets_started_ = false;
  std::atomic<bool> stopping_{false};
  // Outgoing connections, owned by the host's thread.
  std::list<std::unique_ptr<ConnectionRecord>> records_;  // newest first
  // Served connections, owned by the loop; the wake socket lets the host's
  // thread end the loop's wait when it has answered or stops.
  std::thread loop_;
  std::list<std::unique_ptr<ConnectionRecord>> served_;
  std::unordered_map<uint32_t, int> per_address_;
  LoginPenalties penalties_;
  SocketHandle wake_socket_;
  uint16_t wake_port_ = 0;
  std::atomic<bool> wake_pending_{false};
  std::chrono::steady_clock::time_point accept_pause_until_{};
  std::chrono::steady_clock::time_point stop_deadline_{};
  std::atomic<int> open_connections_{0};
  std::atomic<int> peak_open_{0};
  std::atomic<int> refused_for_address_{0};
  std::atomic<int> kept_{0};  // connections kept for their clients' next requests
  std::atomic<int> live_threads_{0};
  std::atomic<int> peak_threads_{0};
  std::atomic<uint32_t> server_address_{0};
  ConnectionRecord* current_ = nullptr;
  std::string answer_;
  int reentry_ = 0;
  std::atomic<int> sending_{0};
  std::function<void()> wake_up_;
  // Requests ready for the host (and lost outgoing connections), in order.
  std::mutex ready_mutex_;
  std::condition_variable ready_signal_;
  std::vector<ConnectionRecord*> ready_;
  std::vector<ConnectionRecord*> loop_ready_;  // the loop's, this pass
};

}  // namespace tabulo::web

// One connection, shared by the thread that moves its bytes (the event loop
// for served connections, its own thread for an outgoing one) and the
// host's thread. They hand it over through the state: the moving side fills
// the request fields and sets kReady; the host's thread touches the request
// and the socket only while the state is kReady, then leaves the answer
// tail and sets the next state (and, for an outgoing connection, the
// event). Private to the server.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "request_reader.h"
#include "socket_api.h"
#include "web_folder.h"

namespace tabulo::web {

struct ConnectionRecord {
  std::thread thread;
  std::mutex event_mutex;
  std::condition_variable event_signal;
  bool event = false;  // manual-reset: set by the host, reset by the thread
  std::atomic<SocketHandle> socket{kNoSocket};
  uint32_t peer_address = 0;
  std::vector<char> data;  // the header, then the body (when it is read)
  RequestFrame frame;
  // The reply, sent by the connection's thread once the host has written
  // it: its bytes, then the next `file_length` bytes of a file.
  std::string answer_tail;
  std::unique_ptr<WebFile> file;
  int64_t file_length = 0;
  std::atomic<uint8_t> state{0};
  std::atomic<bool> aborted{false};
  // Outgoing connections (mail): the port to connect to, the owner, and
  // whether the owner still wants the connection.
  uint16_t port = 0;
  void* owner = nullptr;
  std::atomic<bool> client_mode{false};
  // The reply as it passes through the send path.
  bool header_sent = false;
  bool status_taken = false;
  char status_code[4] = {0, 0, 0, 0};
  int64_t body_bytes_sent = 0;
  // Keeping the connection for the client's next request: whether it
  // stays, the body length the reply's header gave (-1: none), and how many
  // requests it has served.
  bool keep_alive = false;
  int64_t declared_length = -1;
  int requests_served = 0;
  bool counted_as_kept = false;

  // The event loop's own view of a served connection; only the loop touches it.
  // kHeldBack: ready, but held until `due` (its address guessed passwords).
  enum class Phase : uint8_t { kReading, kHeldBack, kWithHost, kSending, kDraining, kDone };
  Phase phase = Phase::kReading;
  bool kept = false;  // waiting for a further request on a kept connection
  bool refused = false;  // the reply being sent is the server's own refusal
  std::chrono::steady_clock::time_point phase_start{};  // reading, sending or draining began
  std::chrono::steady_clock::time_point header_done{};
  std::chrono::steady_clock::time_point due{};
  std::chrono::steady_clock::time_point last_sent{};  // when a send last moved bytes
  size_t tail_offset = 0;  // answer tail bytes sent
  int64_t file_left = 0;
  int64_t sent_bytes = 0;
  bool counted_for_address = false;

  // Ready for the next request on the same connection; false when the
  // connection has ended meanwhile.
  bool NextRequest() {
    ClearExchange();
    uint8_t answered = state.load();
    return !aborted && answered < 6 /* kEnded */ && state.compare_exchange_strong(answered, 1 /* kReadingHeader */);
  }

  // Ready for the thread's next connection, once the last one is closed;
  // false when the record has finished meanwhile.
  bool Recycle() {
    socket = kNoSocket;
    peer_address = 0;
    data.clear();
    requests_served = 0;
    ClearExchange();
    aborted = false;
    uint8_t closing = state.load();
    return closing < 7 /* kFinished */ && state.compare_exchange_strong(closing, 0 /* kStarting */);
  }
  // Forgets the last request and its reply.
  void ClearExchange() {
    frame = RequestFrame();
    answer_tail.clear();
    file.reset();
    file_length = 0;
    header_sent = status_taken = false;
    std::fill(status_code, status_code + sizeof status_code, '\0');
    body_bytes_sent = 0;
    keep_alive = false;
    declared_length = -1;
    std::lock_guard<std::mutex> lock(event_mutex);
    event = false;
  }
  void SetEvent() {
    std::lock_guard<std::mutex> lock(event_mutex);
    event = true;
    event_signal.notify_all();
  }
  void WaitForEvent() {
    std::unique_lock<std::mutex> lock(event_mutex);
    event_signal.wait(lock, [this] { return event; });
    event = false;
  }
};

}  // namespace tabulo::web

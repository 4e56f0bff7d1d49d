// The listener, the hand-off on the host's thread and the send path; the
// event loop is in event_loop.cpp, the outgoing connections' threads in
// connection_thread.cpp.
#include "http_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "connection_record.h"

namespace tabulo::web {

namespace {

// The value of the header line `name` (letter case ignored) in a reply's
// header; false when there is none.
bool HeaderLineValue(const std::string& header, const char* name, std::string& value) {
  const size_t n = std::strlen(name);
  for (size_t line = header.find("\r\n"); line != std::string::npos && line + 2 < header.size();
       line = header.find("\r\n", line + 2)) {
    const size_t start = line + 2;
    if (header.size() < start + n + 1 || header[start + n] != ':') continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i)
      same = std::tolower(static_cast<unsigned char>(header[start + i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (!same) continue;
    const size_t end = header.find("\r\n", start);
    value = header.substr(start + n + 1, end - start - n - 1);
    return true;
  }
  return false;
}

}  // namespace

std::string FormatIPv4(uint32_t address) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
         std::to_string(bytes[3]);
}

HttpServer::HttpServer(const ServerLimits& limits) : limits_(limits), listener_(kNoSocket), wake_socket_(kNoSocket) {
  answer_.reserve(kAnswerBufferSize);
}

HttpServer::~HttpServer() { StopListener(); }

int HttpServer::StartListener(uint16_t port) {
  if (!StartSockets()) return kNoWindowsSockets;
  sockets_started_ = true;
  stopping_ = false;
  listener_ = OpenListeningSocket(port, limits_.listen_backlog);
  if (listener_ == kNoSocket) {
    StopListener();
    return kPortTaken;
  }
  wake_socket_ = OpenWakeSocket(wake_port_);
  if (wake_socket_ == kNoSocket || !SetNonBlocking(listener_)) {
    StopListener();
    return kNoMemory;
  }
  CountThread();
  try {
    loop_ = std::thread(&HttpServer::EventLoop, this);
  } catch (...) {
    --live_threads_;
    StopListener();
    return kNoMemory;
  }
  return kListening;
}

void HttpServer::StopListener() {
  stopping_ = true;
  if (loop_.joinable()) {
    WakeLoop();
    loop_.join();
  }
  {
    // The loop has ended every served connection, those handed over too.
    std::lock_guard<std::mutex> lock(ready_mutex_);
    ready_.clear();
  }
  for (;;) {
    FreeFinishedConnections(true);
    if (records_.empty()) break;
    // End the oldest remaining outgoing connection and wait for its thread.
    ConnectionRecord* record = records_.back().get();
    AbortConnection(record);
    if (record->thread.joinable()) record->thread.join();
  }
  if (listener_ != kNoSocket) {
    CloseSocket(listener_);
    listener_ = kNoSocket;
  }
  if (wake_socket_ != kNoSocket) {
    CloseSocket(wake_socket_);
    wake_socket_ = kNoSocket;
  }
  if (sockets_started_) {
    EndSockets();
    sockets_started_ = false;
  }
  current_ = nullptr;
  answer_.clear();
}

void HttpServer::WakeLoop() {
  // One wake-up datagram at a time: the loop looks at every answer when it wakes.
  if (wake_socket_ != kNoSocket && !wake_pending_.exchange(true)) Wake(wake_socket_, wake_port_);
}

void HttpServer::FreeFinishedConnections(bool include_lost) {
  for (auto it = records_.begin(); it != records_.end();) {
    const uint8_t state = (*it)->state.load();
    if (state == kFinished || (include_lost && state == kLost)) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpServer::CountThread() {
  const int live = ++live_threads_;
  int peak = peak_threads_.load();
  while (live > peak && !peak_threads_.compare_exchange_weak(peak, live)) {
  }
}

int HttpServer::StartThread(std::unique_ptr<ConnectionRecord> record) {
  ConnectionRecord* raw = record.get();
  CountThread();
  try {
    raw->thread = std::thread(&HttpServer::ConnectionThread, this, raw);
  } catch (...) {
    --live_threads_;
    return -1;
  }
  records_.push_front(std::move(record));
  return 0;
}

int HttpServer::StartOutgoingConnection(const std::string& host, uint16_t port, void* owner) {
  auto record = std::make_unique<ConnectionRecord>();
  record->peer_address = ResolveHostAddress(host.c_str());
  if (record->peer_address == 0) return -5;
  record->socket = OpenClientSocket();
  if (record->socket == kNoSocket) return -5;
  record->port = port;
  record->owner = owner;
  record->client_mode = true;
  const SocketHandle socket = record->socket;
  if (StartThread(std::move(record)) != 0) {
    CloseSocket(socket);
    return -5;
  }
  return 0;
}

void HttpServer::KeepConnectionsWaiting() {
  if (listener_ == kNoSocket || stopping_) return;
  FreeFinishedConnections(false);
}

void HttpServer::AbortConnection(ConnectionRecord* record) {
  uint8_t state = record->state.load();
  do {
    if (state >= kEnded) return;
  } while (!record->state.compare_exchange_weak(state, kEnded));
  record->aborted = true;
  if (record->socket != kNoSocket) {
    SetAbortiveClose(record->socket);
    ShutdownBoth(record->socket);
  }
  record->SetEvent();
}

void HttpServer::NotifyReady(ConnectionRecord* record) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(ready_mutex_);
    first = ready_.empty();
    ready_.push_back(record);
  }
  // The host takes every ready request at once: only the first one of a
  // batch needs to wake it.
  if (!first) return;
  ready_signal_.notify_all();
  if (wake_up_) wake_up_();
}

void HttpServer::HandQueuedToHost() {
  if (loop_ready_.empty()) return;
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(ready_mutex_);
    first = ready_.empty();
    ready_.insert(ready_.end(), loop_ready_.begin(), loop_ready_.end());
  }
  loop_ready_.clear();
  if (!first) return;
  ready_signal_.notify_all();
  if (wake_up_) wake_up_();
}

bool HttpServer::WaitForReadyRequest(int timeout_ms) {
  std::unique_lock<std::mutex> lock(ready_mutex_);
  return ready_signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !ready_.empty(); });
}

void HttpServer::ServeReadyConnections(const RequestHandler& handler, const MailHandler& mail) {
  if (reentry_ > 0) return;
  ++reentry_;
  std::vector<ConnectionRecord*> ready;
  {
    std::lock_guard<std::mutex> lock(ready_mutex_);
    ready.swap(ready_);
  }
  bool answered = false;
  for (ConnectionRecord* record : ready) {
    const uint8_t state = record->state.load();
    if (state == kLost && record->client_mode) {
      if (!mail || mail(record->owner, nullptr, 0)) {
        record->client_mode = false;
        record->state = kFinished;
      }
      continue;
    }
    if (state != kReady) continue;
    current_ = record;
    answer_.clear();
    const RequestFrame& frame = record->frame;
    const char* data = record->data.data();
    const bool outgoing = record->client_mode;
    if (outgoing) {
      if (!mail || mail(record->owner, data, int(frame.header_length))) record->client_mode = false;
    } else if (frame.has_body)
      handler(true, record->peer_address, data, int(frame.header_length), data + frame.header_length,
              int(frame.content_length));
    else
      handler(false, record->peer_address, data, int(frame.header_length), data + frame.target_offset,
              int(frame.target_length));
    if (!outgoing) {
      // The whole reply is here: its header is finished now, its length known.
      FinishHeader(record, answer_);
      // A reply whose body did not match the length it gave ends the connection.
      if (record->body_bytes_sent != record->declared_length) record->keep_alive = false;
    }
    // The request is done with; bytes after it are the client's next request.
    const size_t used = std::min(record->data.size(), frame.header_length + size_t(frame.content_length));
    record->data.erase(record->data.begin(), record->data.begin() + std::ptrdiff_t(used));
    if (record->data.capacity() > 2 * kConnectionBufferSize) record->data.shrink_to_fit();
    record->answer_tail.swap(answer_);
    answer_.clear();
    if (answer_.capacity() > size_t(4 * kAnswerBufferSize)) answer_.shrink_to_fit();
    uint8_t expected = kReady;
    record->state.compare_exchange_strong(expected,
                                          record->answer_tail.empty() && !record->file ? kClosing : kAnswerTail);
    if (outgoing) record->SetEvent();
    else answered = true;
  }
  current_ = nullptr;
  if (answered) WakeLoop();
  --reentry_;
}

void HttpServer::SendToClient(const char* bytes, int count) {
  ConnectionRecord* record = current_;
  if (!record || count <= 0) return;
  if (!record->status_taken) {
    record->status_taken = true;
    const char* blank = static_cast<const char*>(std::memchr(bytes, ' ', size_t(count)));
    if (blank && bytes + count - (blank + 1) >= 3) std::memcpy(record->status_code, blank + 1, 3);
  }
  // A HEAD is answered with the header alone, whoever wrote the reply.
  const bool head_only = record->frame.head_only;
  if (record->header_sent) {
    if (head_only) return;
    record->body_bytes_sent += count;
  } else {
    for (int i = 0; i + 4 <= count; ++i)
      if (std::memcmp(bytes + i, "\r\n\r\n", 4) == 0) {
        record->header_sent = true;
        if (head_only) count = i + 4;
        else record->body_bytes_sent += count - (i + 4);
        break;
      }
  }
  answer_.append(bytes, size_t(count));
}

void HttpServer::NoteRefusedPassword() {
  if (current_ && !current_->client_mode) penalties_.NoteRefused(current_->peer_address, std::chrono::steady_clock::now());
}

bool HttpServer::SendFileToClient(std::unique_ptr<WebFile>& file, int64_t length) {
  ConnectionRecord* record = current_;
  if (!record || record->client_mode || !file || record->file) return false;
  if (!record->frame.head_only) {
    record->body_bytes_sent += length;
    record->file = std::move(file);
    record->file_length = length;
  }
  return true;
}

bool HttpServer::IsClientConnected() {
  ConnectionRecord* record = current_;
  if (!record) return true;
  if (WaitReadable(record->socket, 0) <= 0) return true;
  // Only looked at, not taken: the bytes may be the client's next request.
  char next[8];
  return PeekSome(record->socket, next, sizeof next) > 0;
}

void HttpServer::FinishHeader(ConnectionRecord* record, std::string& pending) {
  record->keep_alive = false;
  const size_t end = pending.find("\r\n\r\n");
  if (end == std::string::npos || pending.compare(0, 7, "HTTP/1.") != 0) return;
  // An HTTP/1.1 client is answered in its version, so that it keeps using it
  // (and the connection) for its next requests.
  if (record->frame.http11 && pending.compare(0, 9, "HTTP/1.0 ") == 0) pending[7] = '1';
  const std::string header = pending.substr(0, end + 2);
  const int status = std::atoi(record->status_code);
  const bool no_body = record->frame.head_only || status == 304 || status == 204 || (status >= 100 && status < 200);
  std::string value;
  record->declared_length = HeaderLineValue(header, "Content-Length", value)
                                ? ParseContentLength(value.data(), value.size())
                                : -1;
  // A writer that speaks of the connection itself is left to it, and it closes.
  if (HeaderLineValue(header, "Connection", value)) return;
  if (!record->frame.keep_alive_asked) {
    // An HTTP/1.1 reply says that it closes: its client would wait for more.
    if (record->frame.http11) pending.insert(end + 2, "Connection: close\r\n");
    return;
  }
  const bool room = record->counted_as_kept || kept_.load() < limits_.max_kept_connections;
  record->keep_alive = !stopping_ && room && record->requests_served + 1 < limits_.keep_alive_requests;
  std::string lines;
  if (record->keep_alive && !no_body && record->declared_length < 0) {
    record->declared_length = int64_t(pending.size() - (end + 4)) + record->file_length;
    lines += "Content-Length: " + std::to_string(record->declared_length) + "\r\n";
  }
  if (no_body) record->declared_length = 0;  // the bytes that follow on the wire
  lines += record->keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  pending.insert(end + 2, lines);
}

std::string HttpServer::GetReplyStatusText() const { return current_ ? current_->status_code : ""; }

int64_t HttpServer::GetReplyBodyLength() const { return current_ ? current_->body_bytes_sent : 0; }

}  // namespace tabulo::web

// HTTPResponse: the router's reply buffer. The plain appends of CharBuffer
// only collect (a writer builds a header with them and then calls Send);
// the virtual appends stream: they first send what the buffer holds, then
// the appended bytes at once. Everything goes out through a ReplySink, the
// server's send path for the request being handled.
#pragma once
#include <cstdint>
#include <memory>

#include "char_buffer.h"

namespace tabulo::web {

class WebFile;

class ReplySink {
 public:
  virtual ~ReplySink() = default;
  virtual void SendToClient(const char* bytes, int count) = 0;
  // Takes the next `length` bytes of an open file as the rest of the reply,
  // to send them itself; false when it cannot (the caller sends them).
  virtual bool SendFileToClient(std::unique_ptr<WebFile>& file, int64_t length) {
    (void)file;
    (void)length;
    return false;
  }
  // The current request gave a password that was refused.
  virtual void NoteRefusedPassword() {}
};

class HTTPResponse : public CharBuffer {
 public:
  static constexpr int kCapacity = 16384;
  static constexpr int kGrowStep = 4096;

  explicit HTTPResponse(ReplySink* sink) : CharBuffer(kCapacity, kGrowStep), sink_(sink) {}
  ~HTTPResponse() override = default;

  CharBuffer& operator+=(const CharBuffer& other) override;
  CharBuffer& operator+=(const char* s) override;
  CharBuffer& operator+=(char c) override;

  // Sends what the buffer holds and empties it.
  void Send();
  // Sends what the buffer holds, then hands the file's next `length` bytes
  // to the sink; false when the sink takes no files.
  bool SendFile(std::unique_ptr<WebFile>& file, int64_t length);
  // Empties the buffer, or makes a fresh one when it grew past its capacity.
  void ResetAfterRequest();

 private:
  void SendBytes(const char* bytes, int count);
  ReplySink* sink_;
};

}  // namespace tabulo::web

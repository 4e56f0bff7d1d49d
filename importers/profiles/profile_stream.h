// The bytes of a stored connection profile, written and read in order. A
// stored profile comes from a document or a script step (outside input):
// every read stays within the bytes there are and says whether it got them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulo::importers {

class ProfileStream {
 public:
  ProfileStream() = default;
  explicit ProfileStream(std::string bytes) : bytes_(std::move(bytes)) {}

  void Write(const void* from, size_t count) { bytes_.append(static_cast<const char*>(from), count); }
  // False, reading nothing, when fewer than `count` bytes are left.
  [[nodiscard]] bool Read(void* into, size_t count);

  const std::string& bytes() const { return bytes_; }
  size_t position() const { return position_; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace tabulo::importers

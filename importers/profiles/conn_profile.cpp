/*
 * Reads and writes the part of a stored profile that the base class owns, and supplies do-nothing
 * answers for the optional queries a derived profile may override.
 */
#include "conn_profile.h"

#include <cstring>

namespace tabulo::importers {

bool ProfileStream::Read(void* into, size_t count) {
  // position_ never passes the end, so this subtraction cannot wrap, whereas position_ + count
  // could.
  if (bytes_.size() - position_ < count) return false;
  std::memcpy(into, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

void CConnProfile::GetDisplayName(std::string* text, unsigned) const { text->clear(); }
void CConnProfile::GetDisplayNamePrompt(std::string* text, unsigned) const { text->clear(); }
int CConnProfile::GetPrintString(unsigned, std::string*, int*) const { return 0; }
int CConnProfile::GetScriptString(unsigned, std::string*) const { return 0; }
void CConnProfile::SetScriptString(unsigned, const std::string&) {}
int CConnProfile::PreProcessFile(const QVFS&, unsigned) { return 0; }

int CConnProfile::LoadProfile(ProfileStream& stream) {
  uint8_t typeBytes[4];
  if (!stream.Read(typeBytes, 4)) return 0;
  uint32_t typeId;
  std::memcpy(&typeId, typeBytes, 4);
  // A refusal here or below leaves version_ and flags_ as they were, but the bytes already read
  // stay consumed.
  if (typeId != typeId_) return 0;
  uint8_t rest[6];
  if (!stream.Read(rest, 6)) return 0;
  // High byte first: 0x01 0x02 gives 258 on any machine.
  version_ = int16_t(rest[0] << 8 | rest[1]);
  flags_ = uint32_t(rest[2]) << 24 | uint32_t(rest[3]) << 16 | uint32_t(rest[4]) << 8 | rest[5];
  return 1;
}

void CConnProfile::SaveProfile(ProfileStream& stream) const {
  uint8_t bytes[10];
  std::memcpy(bytes, &typeId_, 4);
  bytes[4] = uint8_t(uint16_t(version_) >> 8), bytes[5] = uint8_t(version_);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = uint8_t(flags_ >> (24 - 8 * i));
  stream.Write(bytes, sizeof bytes);
}

}  // namespace tabulo::importers

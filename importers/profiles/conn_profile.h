// A connection profile: the small settings object an import filter module
// keeps for its file type (which sheet, whether the first row holds field
// names, whether it may ask). Modules derive their own profiles from it and
// create them on request; the host keeps them, stores them through
// SaveProfile, reads them back through LoadProfile and deletes them through
// the virtual destructor before the module is unloaded.
//
// Stored form of the base, byte-exact: the type id's four bytes as they lie
// in memory (the characters in reading order), the version (2 bytes) and the
// flags (4 bytes), both big-endian; a derived profile appends its own fields.
#pragma once
#include <cstdint>
#include <string>

#include "profile_stream.h"
#include "os/qvfs.h"

namespace tabulo::importers {

// The four characters of a type in reading order, as a 32-bit value whose
// bytes in memory are those characters.
constexpr uint32_t FileTypeId(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

// Flag bits the system's code gives meaning to.
enum : uint32_t {
  kProfileMayAsk = 1,       // the module may show its dialogs
  kProfileStoredBit2 = 2,   // set by the host; no reader
  kProfileReportMissing = 4,// a stored sheet name not found is reported (detail 1)
};

constexpr size_t kProfileDisplayNameLimit = 255;

class CConnProfile {
 public:
  CConnProfile() : CConnProfile(FileTypeId("????"), 0) {}
  CConnProfile(uint32_t typeId, int16_t version) : typeId_(typeId), version_(version) {}
  virtual ~CConnProfile() = default;

  virtual void GetDisplayName(std::string* text, unsigned context) const;
  virtual void GetDisplayNamePrompt(std::string* text, unsigned context) const;
  virtual int GetPrintString(unsigned context, std::string* text, int* flag) const;
  virtual int GetScriptString(unsigned context, std::string* text) const;
  virtual void SetScriptString(unsigned context, const std::string& text);
  virtual int PreProcessFile(const QVFS& file, unsigned context);
  // 1 loaded, 0 refused (another type, or fewer bytes than the form needs).
  [[nodiscard]] virtual int LoadProfile(ProfileStream& stream) = 0;
  virtual void SaveProfile(ProfileStream& stream) const = 0;

  uint32_t GetTypeID() const { return typeId_; }
  void SetTypeID(uint32_t typeId) { typeId_ = typeId; }
  int16_t GetVersion() const { return version_; }
  void SetVersion(int16_t version) { version_ = version; }
  int GetFlag(uint32_t mask) const { return (flags_ & mask) != 0 ? 1 : 0; }
  void SetFlag(uint32_t mask, int on) { flags_ = on ? flags_ | mask : flags_ & ~mask; }

 private:
  uint32_t typeId_;
  int16_t version_;
  uint32_t flags_ = kProfileMayAsk | kProfileStoredBit2 | kProfileReportMissing;
};

}  // namespace tabulo::importers

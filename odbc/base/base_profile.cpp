// The installer library behind BaseProfile. Both unixODBC and the Windows
// installer declare these functions in <odbcinst.h>; their results are
// passed on unchanged.
#include "base_profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "base_odbc.h"
#include <odbcinst.h>

namespace {

constexpr size_t kReadBufferSize = 4096;

class InstallerProfile : public BaseProfile {
 public:
  std::string getString(const char* section, const char* key, const char* file, size_t limit) override {
    // Read into a roomy buffer and cut afterwards: some installers answer
    // nothing at all, rather than a cut text, when the buffer is too small.
    std::vector<char> buffer(std::max(limit + 1, kReadBufferSize), '\0');
    int length = SQLGetPrivateProfileString(section, key, "", buffer.data(), static_cast<int>(buffer.size()), file);
    if (length <= 0) return std::string();
    buffer.back() = '\0';
    std::string text(buffer.data());
    if (text.size() > limit) text.resize(limit);
    return text;
  }
  bool writeString(const char* section, const char* key, const char* value, const char* file) override {
    return SQLWritePrivateProfileString(section, key, value, file) != 0;
  }
  bool validDsn(const char* name) override { return SQLValidDSN(name) != 0; }
  bool writeDsn(const char* name, const char* driverDescription) override {
    return SQLWriteDSNToIni(name, driverDescription) != 0;
  }
  bool removeDsn(const char* name) override { return SQLRemoveDSNFromIni(name) != 0; }
};

constexpr size_t kLongestDsn = 32;

}  // namespace

BaseProfile& baseInstallerProfile() {
  static InstallerProfile profile;
  return profile;
}

bool baseIsAcceptableDsn(BaseProfile& profile, const char* name) {
  if (name == nullptr || !isalpha(static_cast<unsigned char>(name[0]))) return false;
  size_t length = strlen(name);
  if (length > kLongestDsn) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || strchr("[]{}()?*=!@,;", c) != nullptr) return false;
  }
  return profile.validDsn(name);
}

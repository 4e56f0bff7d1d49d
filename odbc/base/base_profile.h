// The data-source profile: the ODBC installer's "ODBC.INI" and "ODBCINST.INI"
// sections, reached through the installer library (unixODBC's odbcinst, or
// odbccp32 on Windows). Connections and setup read and write through this
// interface so that tests can give them a profile held in memory.
#pragma once
#include <cstddef>
#include <string>

constexpr const char* kOdbcIni = "ODBC.INI";
constexpr const char* kOdbcInstIni = "ODBCINST.INI";

class BaseProfile {
 public:
  virtual ~BaseProfile() = default;
  // The key's text cut to `limit` characters; empty when missing.
  virtual std::string getString(const char* section, const char* key, const char* file, size_t limit) = 0;
  virtual bool writeString(const char* section, const char* key, const char* value, const char* file) = 0;
  virtual bool validDsn(const char* name) = 0;
  virtual bool writeDsn(const char* name, const char* driverDescription) = 0;
  virtual bool removeDsn(const char* name) = 0;
};

// The installer library's profile; one stateless object for the process.
BaseProfile& baseInstallerProfile();

// The data source names the setup accepts: a letter first, at most 32
// characters, none of "[]{}()?*=!@,;" and no control character. The installer
// is asked as well; some accept names that this rule refuses.
bool baseIsAcceptableDsn(BaseProfile& profile, const char* name);

// A data-source profile held in memory, standing in for the installer's files
// in tests. Sections and keys compare without case, as the installer's do.
#pragma once
#include <map>
#include <set>
#include <string>

#include "base_profile.h"
#include "qe_text.h"

// Keeps two maps of sections, one for drivers and one for data sources, and answers the profile
// calls from them. The file name picks the map, and tests may fill or read the maps directly.
// Flags and counters let a test force writes to fail or check how many took place.
class MemoryProfile : public BaseProfile {
 public:
  struct CaseFree {
    bool operator()(const std::string& a, const std::string& b) const {
      return strCompareCi(a.c_str(), a.size(), b.c_str(), b.size()) < 0;
    }
  };
  using Section = std::map<std::string, std::string, CaseFree>;

  std::string getString(const char* section, const char* key, const char* file, size_t limit) override {
    // Compares the text of the name, not the pointer. Any other file name leads to the data
    // sources.
    auto& sections = file == std::string(kOdbcInstIni) ? drivers : sources;
    auto s = sections.find(section);
    if (s == sections.end()) return std::string();
    auto k = s->second.find(key);
    if (k == s->second.end()) return std::string();
    return k->second.substr(0, limit);
  }
  bool writeString(const char* section, const char* key, const char* value, const char* file) override {
    if (failWrites) return false;
    auto& sections = file == std::string(kOdbcInstIni) ? drivers : sources;
    // Creates the section and key if missing, else overwrites the value.
    sections[section][key] = value;
    ++writes;
    return true;
  }
  bool validDsn(const char* name) override { return refusedNames.count(name) == 0; }
  bool writeDsn(const char* name, const char* driverDescription) override {
    if (failWrites) return false;
    sources[name]["Driver"] = driverDescription;
    ++dsnWrites;
    return true;
  }
  // False if there was no such section.
  bool removeDsn(const char* name) override { return sources.erase(name) > 0; }

  std::map<std::string, Section, CaseFree> sources;  // "ODBC.INI"
  std::map<std::string, Section, CaseFree> drivers;  // "ODBCINST.INI"
  std::set<std::string> refusedNames;
  bool failWrites = false;
  int writes = 0;
  int dsnWrites = 0;
};

// A plug-in's feature string (string 131 of its own string table): id,
// version digit and the Y/N flags that say which calls it wants.
//
//   1-4 id (letters or digits)   5 version digit   6 'Y' configurable
//   7 'Y' external functions     8 'Y' init/shutdown   9 'Y' idle
//   10 'Y' events                11 present, not read
//   12 for the id "QWEB" only: present and '1' or above
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::hosts {

struct PlugInFeatures {
  char id[4] = {};
  uint8_t version = 0;  // digit minus '1'
  bool configurable = false;
  bool offersFunctions = false;
  bool wantsInitAndShutdown = false;
  bool wantsIdle = false;
  bool wantsEvents = false;
};

// False when the string breaks the rules (the module is then refused).
bool ParsePlugInFeatureString(const std::string& text, PlugInFeatures* features);

}  // namespace tabulo::hosts

// Reading a plug-in's feature string; the rules are in the header.
#include "plugin_feature_string.h"

#include <cctype>
#include <cstring>

namespace tabulo::hosts {

bool ParsePlugInFeatureString(const std::string& text, PlugInFeatures* features) {
  const bool isWeb = text.compare(0, 4, "QWEB") == 0;
  // The web plug-in states the minimal level of its companion in character 12.
  if (isWeb && (text.size() < 12 || uint8_t(text[11]) < uint8_t('1'))) return false;
  if (text.size() < 11) return false;
  for (int i = 0; i < 4; ++i)
    if (!std::isalnum(uint8_t(text[size_t(i)]))) return false;
  if (!std::isdigit(uint8_t(text[4]))) return false;
  std::memcpy(features->id, text.data(), 4);
  features->version = uint8_t(text[4] - '1');
  features->configurable = text[5] == 'Y';
  features->offersFunctions = text[6] == 'Y';
  features->wantsInitAndShutdown = text[7] == 'Y';
  features->wantsIdle = text[8] == 'Y';
  features->wantsEvents = text[9] == 'Y';
  return true;
}

}  // namespace tabulo::hosts

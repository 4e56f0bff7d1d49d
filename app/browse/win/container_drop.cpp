// The items of containers in drags and drops.
#include "container_drop.h"

#include <windows.h>

#include "container_pictures.h"
#include "xsound.h"

namespace tabulo::browse {
namespace {

uint32_t TagOf(const std::string& type) {
  return uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 | uint32_t(uint8_t(type[2])) << 8 |
         uint32_t(uint8_t(type[3]));
}

// The sound item as wave data other programs read.
bool WaveOfSound(const std::vector<uint8_t>& sound, std::vector<uint8_t>* wave) {
  HGLOBAL block = nullptr;
  if (sound.empty() || XSound::SndToWave(sound.data(), int32_t(sound.size()), &block) != 0 || block == nullptr)
    return false;
  const void* bytes = ::GlobalLock(block);
  if (bytes != nullptr) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    wave->assign(from, from + ::GlobalSize(block));
    ::GlobalUnlock(block);
  }
  ::GlobalFree(block);
  return bytes != nullptr;
}

// Dropped wave data as a sound item: false for data the sound code cannot
// convert (a wave other than 8-bit mono, damaged data).
bool SoundOfWave(const std::vector<uint8_t>& wave, std::vector<uint8_t>* sound) {
  XHandle handle = _XNewHandle(0);
  if (handle == nullptr) return false;
  const bool converted = !wave.empty() && XSound::WaveToSnd(wave.data(), int32_t(wave.size()), handle) == 0;
  if (converted) {
    const auto* from = reinterpret_cast<const uint8_t*>(*handle);
    sound->assign(from, from + XGetHandleSize(handle));
  }
  XDisposeHandle(handle);
  return converted;
}

}  // namespace

fieldtext::TypeList ContainerItemTypes(core::DocRecord* document, const uint8_t* id) {
  fieldtext::TypeList types;
  std::vector<ContainerItemInfo> infos;
  if (!ReadContainerItemInfo(document, id, &infos)) return types;
  for (const ContainerItemInfo& info : infos) types.push_back(TagText(info.tag));
  return types;
}

bool ContainerFlavourData(core::DocRecord* document, const uint8_t* id, const std::string& type,
                          std::vector<uint8_t>* data) {
  if (type.size() != 4 || type == "META" || type == "BIT ") return false;
  if (type == "WAVE") {
    std::vector<uint8_t> sound;
    return ReadContainerItem(document, id, Tag("snd "), &sound) && WaveOfSound(sound, data);
  }
  if (ReadContainerItem(document, id, TagOf(type), data)) return true;
  if (type != "PICT") return false;
  // No picture is stored: the GIF or JPEG data it follows, converted.
  std::vector<uint8_t> source;
  const bool gif = ReadContainerItem(document, id, Tag("GIFf"), &source);
  return (gif || ReadContainerItem(document, id, Tag("JPEG"), &source)) && PictureOfData(source, gif, data);
}

std::vector<ContainerItem> DroppedContainerItems(const fieldtext::TypeList& types, const FlavourReader& read,
                                                 std::string* readTypes) {
  std::vector<ContainerItem> items;
  for (const std::string& type : types) {
    if (type.size() != 4 || type == "DIB " || type == "TIFF" || type == "META" || type == "BIT ") continue;
    std::vector<uint8_t> data;
    if (!read(type, &data) || data.empty()) continue;
    if (type == "WAVE") {
      std::vector<uint8_t> sound;
      if (!SoundOfWave(data, &sound)) continue;
      items.push_back({Tag("snd "), std::move(sound)});
    } else {
      items.push_back({TagOf(type), std::move(data)});
    }
    if (readTypes != nullptr) *readTypes += " " + type;
  }
  return items;
}

}  // namespace tabulo::browse

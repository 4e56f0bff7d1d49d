// The font table of picture playback: up to 48 pairs of a font number as the
// picture names it and the local font number it draws with. It starts with 29
// well-known families; font name opcodes add pairs in a ring that overwrites
// the oldest pairs, built-in ones included, once it is full.
#pragma once
#include <cstdint>
#include <functional>

namespace toolbox {

class PictFontTable {
 public:
  static constexpr int kCapacity = 48;
  static constexpr int kBuiltInCount = 29;
  // `installedNumber` answers the local number of a family given as a
  // length-prefixed name, 0 when it is not installed.
  void Init(const std::function<int16_t(const uint8_t* name)>& installedNumber);
  // The local number of a picture font number, newest pairs first; a number
  // not in the table gives 0 for font 0 and 1 for any other.
  int16_t Map(int16_t pictureNumber) const;
  // Records what a font name opcode found (0: not installed).
  void Record(int16_t pictureNumber, int16_t localNumber);
  int count() const { return count_; }

 private:
  int16_t picture_[kCapacity] = {};
  int16_t local_[kCapacity] = {};
  int count_ = 0;
  int next_ = 0;
};

}  // namespace toolbox

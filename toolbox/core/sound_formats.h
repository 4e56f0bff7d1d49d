// The byte layouts of sounds, free of any platform: Macintosh "snd " data
// (the stored form of sound fields and of the clipboard's sound type) and
// RIFF WAVE data, and the conversions between them.
//
// "snd " data is big-endian:
//   format 1: format (2, value 1), data format count n (2), n entries of 6
//     bytes (id 2, init option 4), command count (2), commands of 8 bytes
//     (command 2, param1 2, param2 4);
//   format 2: format (2, value 2), reference count (2), command count (2),
//     commands; the sound header follows the commands.
//   A buffer command is command 81 (0x51) with or without the top bit. With
//   the top bit (0x8000) set, param2 is the sound header's offset from the
//   start of the data. Without it, param2 would be a memory address: such a
//   sound is refused, an address read from data is never followed.
//   Sound header (22 bytes): sample pointer (4, 0: the samples follow the
//   header), length in bytes (4), rate (16.16 fixed, only the integer part
//   counts), loop start (4), loop end (4), encoding (1, only 0 is plain
//   8-bit unsigned mono), base frequency (1), then the samples. Header and
//   samples must lie inside the data.
//
// "snd " data as written has a 42-byte header (format 1, one data format:
// sampled sound, mono; one buffer command in the offset form pointing at
// offset 20; a sound header with base frequency 60) followed by the samples.
//
// RIFF WAVE data as written: "RIFF" size "WAVE", a format chunk of 18 bytes
// (PCM, 1 channel, rate, rate bytes per second, block alignment 1, 8 bits,
// extra size 0) and a data chunk with the samples (padded to even length).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolbox {

constexpr size_t kWrittenSndHeaderSize = 42;
constexpr size_t kSoundHeaderSize = 22;

// One sampled sound found in "snd " data.
struct SampledSound {
  const uint8_t* samples = nullptr;  // inside the data given to the parser
  uint32_t length = 0;               // bytes (one byte per sample)
  uint16_t rate = 0;                 // samples per second (integer part)
  uint8_t encoding = 0;
};

enum class SndParse {
  kOk,
  kNoBufferCommand,  // format 1 without any buffer command
  kUnsupported,      // another format, another encoding, an address-form command
  kDamaged,          // a count, offset or length that leaves the data
};

// The sampled sounds of "snd " data in the order of their buffer commands
// (format 1), or the one after the commands (format 2). Stops at the first
// sound that cannot be played: every sound before it stays in the list.
SndParse ParseSnd(const uint8_t* data, size_t size, std::vector<SampledSound>* sounds);

// The 42-byte header of written "snd " data for that many samples.
void WriteSndHeader(uint8_t* header, uint32_t length, uint16_t rate);
std::vector<uint8_t> MakeSnd(const uint8_t* samples, uint32_t length, uint16_t rate);

std::vector<uint8_t> MakeWave(const uint8_t* samples, uint32_t length, uint16_t rate);

// The PCM fields of a wave's format chunk and where its data chunk lies.
struct WaveInfo {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;  // cut to what the block holds
};

enum class WaveParse {
  kOk,
  kUnreadable,   // not RIFF WAVE, or no format or data chunk
  kNotMono8Bit,  // anything but PCM, one channel, 8 bits, 1 to 65535 samples a second
  kEmpty,        // a data chunk of size 0
};
WaveParse ParseWave(const uint8_t* data, size_t size, WaveInfo* info);

}  // namespace toolbox

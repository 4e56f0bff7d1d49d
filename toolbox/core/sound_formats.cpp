// "snd " and RIFF WAVE layouts and their conversions (see sound_formats.h).
// Every read is held against the size of the data it comes from.
#include "sound_formats.h"

#include <cstring>

namespace toolbox {

namespace {

// Turns big-endian "snd " data and little-endian RIFF WAVE data into sample pointers and lengths,
// and builds both forms from plain 8-bit samples. ParseSnd finds where a sound header lies and
// leaves checking it to ParseHeader, while ParseWave walks the chunks by itself. The parsers copy
// no samples: their results point into the caller's block and hold only as long as it does.
// MakeSnd and MakeWave return buffers with their own copy of the samples.
constexpr uint16_t kBufferCommand = 81;
constexpr uint16_t kOffsetFormBit = 0x8000;
constexpr size_t kCommandSize = 8;

uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Big32(const uint8_t* p) {
  // The cast comes before the shift because a plain byte is promoted to int, where 0x80 << 24 does
  // not fit.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void PutBig16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void PutBig32(uint8_t* p, uint32_t v) {
  PutBig16(p, static_cast<uint16_t>(v >> 16));
  PutBig16(p + 2, static_cast<uint16_t>(v));
}
uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void PutLittle16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void PutLittle32(std::vector<uint8_t>* out, uint32_t v) {
  PutLittle16(out, static_cast<uint16_t>(v));
  PutLittle16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

// The sound header at an offset of the data, with its samples behind it.
SndParse ParseHeader(const uint8_t* data, size_t size, size_t offset, SampledSound* sound) {
  // Testing the offset first keeps the subtraction from wrapping. In 30 bytes of data, offset 20
  // leaves 10, less than the 22 of a header.
  if (offset > size || size - offset < kSoundHeaderSize) return SndParse::kDamaged;
  const uint8_t* header = data + offset;
  if (Big32(header) != 0) return SndParse::kUnsupported;  // samples elsewhere in memory
  sound->length = Big32(header + 4);
  sound->rate = Big16(header + 8);
  sound->encoding = header[20];
  if (sound->encoding != 0) return SndParse::kUnsupported;
  // Compared by subtraction, as offset + 22 + length could overflow a 32-bit size_t. A length that
  // ends exactly at the end of the data passes.
  if (size - offset - kSoundHeaderSize < sound->length) return SndParse::kDamaged;
  sound->samples = header + kSoundHeaderSize;
  return SndParse::kOk;
}

}  // namespace

SndParse ParseSnd(const uint8_t* data, size_t size, std::vector<SampledSound>* sounds) {
  sounds->clear();
  if (data == nullptr || size < 2) return SndParse::kDamaged;
  const uint16_t format = Big16(data);
  if (format == 2) {
    if (size < 6) return SndParse::kDamaged;
    // The commands of format 2 are only stepped over, never read: with a count of 1 the header is
    // expected at 6 + 8 = 14. A count that leads past the data is caught in ParseHeader.
    const size_t headerOffset = 6 + kCommandSize * Big16(data + 4);
    SampledSound sound;
    const SndParse result = ParseHeader(data, size, headerOffset, &sound);
    if (result == SndParse::kOk) sounds->push_back(sound);
    return result;
  }
  if (format != 1) return SndParse::kUnsupported;
  if (size < 4) return SndParse::kDamaged;
  // One data format puts the command count at 4 + 6 = 10 and the first command at 12.
  size_t position = 4 + 6 * static_cast<size_t>(Big16(data + 2));
  if (position + 2 > size) return SndParse::kDamaged;
  const size_t commandCount = Big16(data + position);
  position += 2;
  // Dividing the bytes left avoids a product, and it covers every read in the loop below, which
  // therefore has no check of its own.
  if (commandCount > (size - position) / kCommandSize) return SndParse::kDamaged;
  for (size_t i = 0; i < commandCount; ++i, position += kCommandSize) {
    const uint16_t command = Big16(data + position);
    // With the top bit masked off, 0x8051 and 0x0051 both compare equal to 81; other commands are
    // skipped.
    if ((command & ~kOffsetFormBit) != kBufferCommand) continue;
    if ((command & kOffsetFormBit) == 0) return SndParse::kUnsupported;  // an address, never followed
    SampledSound sound;
    // The offset in the command's last four bytes counts from the start of the data, not from the
    // command.
    const SndParse result = ParseHeader(data, size, Big32(data + position + 4), &sound);
    if (result != SndParse::kOk) return result;
    sounds->push_back(sound);
  }
  return sounds->empty() ? SndParse::kNoBufferCommand : SndParse::kOk;
}

void WriteSndHeader(uint8_t* header, uint32_t length, uint16_t rate) {
  // The caller provides 42 bytes. Clearing them first supplies each field not written below, among
  // them the sample pointer, loop points and encoding that ParseHeader reads or steps over.
  std::memset(header, 0, kWrittenSndHeaderSize);
  PutBig16(header + 0, 1);        // format 1
  PutBig16(header + 2, 1);        // one data format
  PutBig16(header + 4, 5);        // sampled sound
  PutBig32(header + 6, 0x80);     // mono
  PutBig16(header + 10, 1);       // one command
  PutBig16(header + 12, kOffsetFormBit | kBufferCommand);
  // 4 bytes of format and count, 6 of data format, 2 of command count and 8 of command make 20.
  PutBig32(header + 16, 20);      // the sound header's offset
  PutBig32(header + 24, length);  // (sample pointer 0 at 20)
  PutBig16(header + 28, rate);    // integer part of the 16.16 rate
  header[41] = 60;                // base frequency; encoding 0 at 40
}

std::vector<uint8_t> MakeSnd(const uint8_t* samples, uint32_t length, uint16_t rate) {
  std::vector<uint8_t> snd(kWrittenSndHeaderSize + length);
  WriteSndHeader(snd.data(), length, rate);
  // An empty sound may come with a null pointer, which memcpy must not get even for 0 bytes.
  if (length > 0) std::memcpy(snd.data() + kWrittenSndHeaderSize, samples, length);
  return snd;
}

std::vector<uint8_t> MakeWave(const uint8_t* samples, uint32_t length, uint16_t rate) {
  std::vector<uint8_t> wave;
  const uint32_t padded = length + (length & 1);
  wave.reserve(46 + padded);
  PutTag(&wave, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 5 samples are padded to 6, giving 44 here and 52
  // bytes in all.
  PutLittle32(&wave, 4 + 8 + 18 + 8 + padded);
  PutTag(&wave, "WAVE");
  PutTag(&wave, "fmt ");
  PutLittle32(&wave, 18);
  PutLittle16(&wave, 1);     // PCM
  PutLittle16(&wave, 1);     // one channel
  PutLittle32(&wave, rate);  // samples per second
  PutLittle32(&wave, rate);  // bytes per second
  PutLittle16(&wave, 1);     // block alignment
  PutLittle16(&wave, 8);     // bits per sample
  PutLittle16(&wave, 0);     // no extra bytes
  PutTag(&wave, "data");
  // The unpadded length goes here, so a reader does not take the pad byte for a sample.
  PutLittle32(&wave, length);
  wave.insert(wave.end(), samples, samples + length);
  if (length & 1) wave.push_back(0);
  return wave;
}

WaveParse ParseWave(const uint8_t* data, size_t size, WaveInfo* info) {
  *info = WaveInfo{};
  if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return WaveParse::kUnreadable;
  // The chunks of the RIFF form, within the block and the form's own size.
  const size_t formEnd = 8 + static_cast<size_t>(Little32(data + 4)) < size ? 8 + Little32(data + 4) : size;
  bool formatSeen = false;
  size_t position = 12;
  while (position + 8 <= formEnd) {
    const uint8_t* chunk = data + position;
    const uint32_t chunkSize = Little32(chunk + 4);
    const size_t available = formEnd - position - 8;
    // Only the first format chunk counts. A later one, or a data chunk ahead of the format, is
    // stepped over like an unknown chunk.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !formatSeen) {
      // The fields read below end 16 bytes into the chunk, so both the stated size and the bytes
      // really there must reach that far.
      if (available < 16 || chunkSize < 16) return WaveParse::kUnreadable;
      info->formatTag = Little16(chunk + 8);
      info->channels = Little16(chunk + 10);
      info->samplesPerSecond = Little32(chunk + 12);
      info->bytesPerSecond = Little32(chunk + 16);
      info->blockAlign = Little16(chunk + 20);
      info->bitsPerSample = Little16(chunk + 22);
      if (info->formatTag != 1 || info->channels != 1 || info->bitsPerSample != 8) return WaveParse::kNotMono8Bit;
      // A sound keeps its rate in 16 bits: another rate would play at a wrong speed.
      if (info->samplesPerSecond == 0 || info->samplesPerSecond > 0xFFFF) return WaveParse::kNotMono8Bit;
      formatSeen = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && formatSeen) {
      info->data = chunk + 8;
      // A cut-off file still plays what it has: a stated size of 1000 with 600 bytes left gives
      // 600.
      info->dataSize = chunkSize < available ? chunkSize : static_cast<uint32_t>(available);
      return info->dataSize == 0 ? WaveParse::kEmpty : WaveParse::kOk;
    }
    // Leaving here keeps the position inside the form, so the sum below cannot run past it by more
    // than a pad byte.
    if (chunkSize > available) break;
    // Chunks start at even distances: a size of 5 moves on by 8 + 5 + 1 = 14.
    position += 8 + chunkSize + (chunkSize & 1);
  }
  return WaveParse::kUnreadable;
}

}  // namespace toolbox

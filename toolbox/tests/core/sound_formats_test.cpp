// The byte layouts of sounds: "snd " data in its two formats, read only in
// the offset form and within its own bytes; the written "snd " header; RIFF
// WAVE written and read. Natively, WAVE files written by Python's wave
// module and by sox become "snd " data with their rate and samples, and
// waves written from "snd " data are read by both with theirs. (The Windows
// build's sound oracle test reads the conversions of the program's own
// calls with soxi and sox.)
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound_formats.h"

namespace {

using Bytes = std::vector<uint8_t>;
using toolbox::SndParse;

// The high byte goes first because "snd " data is big-endian: 0x8051 is appended as 0x80, 0x51.
void Put16(Bytes* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}
// Writes the upper half before the lower, so 0x12345678 comes out as 12 34 56 78.
void Put32(Bytes* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v >> 16));
  Put16(b, static_cast<uint16_t>(v));
}
// A 22-byte sound header and its samples.
void PutHeader(Bytes* b, const Bytes& samples, uint16_t rate, uint8_t encoding = 0, uint32_t samplePointer = 0,
               uint32_t statedLength = 0xFFFFFFFF) {
  Put32(b, samplePointer);
  // The default 0xFFFFFFFF asks for the true sample count. Another value is written as it stands,
  // which lets a test state a length that differs from the bytes that follow.
  Put32(b, statedLength == 0xFFFFFFFF ? static_cast<uint32_t>(samples.size()) : statedLength);
  Put16(b, rate);
  // The rate is 16.16 fixed point: the whole number was written just before and this is its
  // fraction, so 22050 is stored as 0x56220000.
  Put16(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  b->push_back(encoding);
  // This byte completes the header: 4 + 4 + 2 + 2 + 4 + 4 + 1 + 1 = 22. Samples start right after
  // it, and the offsets in the tests rely on that size.
  b->push_back(60);
  b->insert(b->end(), samples.begin(), samples.end());
}

// Format 1 with one data format and the given commands (command, param2);
// the caller appends what the commands point at.
Bytes Format1(const std::vector<std::pair<uint16_t, uint32_t>>& commands) {
  // The fields before the commands take 2 + 2 + 2 + 4 + 2 = 12 bytes and each command takes 8.
  // What the caller appends therefore starts at 20 after one command, 28 after two and 36 after
  // three.
  Bytes b;
  Put16(&b, 1);
  Put16(&b, 1);
  Put16(&b, 5);
  Put32(&b, 0x80);
  Put16(&b, static_cast<uint16_t>(commands.size()));
  for (const auto& c : commands) {
    Put16(&b, c.first);
    Put16(&b, 0);
    // The second parameter holds the offset of the sound header, counted from the start of the
    // data.
    Put32(&b, c.second);
  }
  return b;
}

// The odd length matters in the wave tests, where five bytes of data need a pad byte.
const Bytes kFirst = {0x80, 0x90, 0xA0, 0x70, 0x60};
const Bytes kSecond = {1, 2, 3};

TEST(SndData, WrittenHeaderIsTheFortyTwoBytesOfTheTable) {
  const Bytes snd = toolbox::MakeSnd(kFirst.data(), 5, 11025);
  // The 42 bytes are 12 of leading fields, 8 of one command and a 22-byte header. The command's
  // offset is 20, where that header begins, and 11025 appears as 0x2B, 0x11 at bytes 28 and 29.
  const Bytes expected = {0, 1, 0, 1, 0, 5, 0, 0, 0, 0x80, 0, 1, 0x80, 0x51, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0,
                          0, 0, 0, 5, 0x2B, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60};
  ASSERT_EQ(snd.size(), 42u + 5u);
  EXPECT_EQ(Bytes(snd.begin(), snd.begin() + 42), expected);
  EXPECT_EQ(Bytes(snd.begin() + 42, snd.end()), kFirst);
}

TEST(SndData, FormatOneWithTwoBufferCommandsGivesBothInOrder) {
  // Commands: a volume command (ignored), then two buffer commands by offset.
  Bytes snd = Format1({{0x002B, 0}, {0x8051, 0}, {0x8051, 0}});
  // Three commands end at 12 + 3 * 8 = 36, so the first header is at 36 and the second at 36 + 22
  // + 5 = 63.
  const uint32_t first = static_cast<uint32_t>(snd.size());
  PutHeader(&snd, kFirst, 22050);
  const uint32_t second = static_cast<uint32_t>(snd.size());
  PutHeader(&snd, kSecond, 8000);
  auto patch = [&snd](size_t commandIndex, uint32_t offset) {
    // Skips the 12 leading bytes, the earlier commands and the 4 bytes of command and first
    // parameter: command 1 has its offset at 24 and command 2 at 32.
    const size_t at = 12 + 8 * commandIndex + 4;
    for (int i = 0; i < 4; ++i) snd[at + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
  };
  patch(1, first);
  patch(2, second);
  std::vector<toolbox::SampledSound> sounds;
  ASSERT_EQ(toolbox::ParseSnd(snd.data(), snd.size(), &sounds), SndParse::kOk);
  ASSERT_EQ(sounds.size(), 2u);
  // The two sounds differ in length, samples and rate, so swapped or merged results cannot pass.
  EXPECT_EQ(Bytes(sounds[0].samples, sounds[0].samples + sounds[0].length), kFirst);
  EXPECT_EQ(sounds[0].rate, 22050);
  EXPECT_EQ(Bytes(sounds[1].samples, sounds[1].samples + sounds[1].length), kSecond);
  EXPECT_EQ(sounds[1].rate, 8000);
}

TEST(SndData, FormatTwoHasItsHeaderAfterTheCommands) {
  Bytes snd;
  Put16(&snd, 2);
  // Format 2 has this single word where format 1 has its list of data formats, so the commands
  // start at byte 6 instead of 12.
  Put16(&snd, 0);
  Put16(&snd, 1);
  Put16(&snd, 0x8051);
  Put16(&snd, 0);
  // 6 leading bytes and one 8-byte command put the header at 14.
  Put32(&snd, 14);
  PutHeader(&snd, kFirst, 11127);
  std::vector<toolbox::SampledSound> sounds;
  ASSERT_EQ(toolbox::ParseSnd(snd.data(), snd.size(), &sounds), SndParse::kOk);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].rate, 11127);
  EXPECT_EQ(Bytes(sounds[0].samples, sounds[0].samples + sounds[0].length), kFirst);
}

TEST(SndData, RefusedFormsAndDamage) {
  struct Case {
    const char* what;
    Bytes snd;
    SndParse expected;
    // Sounds found before the fault stay in the vector even though the parse reports a failure.
    size_t soundsKept;
  };
  std::vector<Case> cases;
  {
    // 0x0051 is the same command as 0x8051 without the top bit, which marks the parameter as an
    // offset into the data.
    Bytes snd = Format1({{0x0051, 0x00400000}});  // the address form
    PutHeader(&snd, kFirst, 11025);
    cases.push_back({"buffer command holding an address", snd, SndParse::kUnsupported, 0});
  }
  {
    Bytes snd = Format1({{0x8051, 20}});
    // The offset 20 is right, so the encoding byte alone causes the refusal.
    PutHeader(&snd, kFirst, 11025, 0xFE);
    cases.push_back({"extended header (encoding 0xFE)", snd, SndParse::kUnsupported, 0});
  }
  {
    Bytes snd = Format1({{0x8051, 20}});
    // A sample pointer other than 0 means that the samples do not follow the header, so there is
    // nothing within the data to read.
    PutHeader(&snd, kFirst, 11025, 0, 0x12345678);
    cases.push_back({"samples behind a pointer", snd, SndParse::kUnsupported, 0});
  }
  {
    Bytes snd = Format1({{0x8051, 20}});
    // Six samples are stated and five are there, the smallest possible overrun.
    PutHeader(&snd, kFirst, 11025, 0, 0, 6);
    cases.push_back({"length beyond the data", snd, SndParse::kDamaged, 0});
  }
  {
    // Adding the 22-byte header to this offset in 32 bits wraps round to 6, so a bounds check that
    // lets the sum wrap would accept it.
    Bytes snd = Format1({{0x8051, 0xFFFFFFF0}});
    PutHeader(&snd, kFirst, 11025);
    cases.push_back({"offset beyond the data", snd, SndParse::kDamaged, 0});
  }
  {
    // 28 is the header's true place after two commands. The data ends at 28 + 22 + 5 = 55, which
    // leaves 500 well outside.
    Bytes snd = Format1({{0x8051, 28}, {0x8051, 500}});
    PutHeader(&snd, kFirst, 11025);
    cases.push_back({"second command damaged, first kept", snd, SndParse::kDamaged, 1});
  }
  {
    // The data is well formed but plays no samples, which has a result of its own apart from
    // damage.
    Bytes snd = Format1({{0x002B, 0}});
    cases.push_back({"no buffer command", snd, SndParse::kNoBufferCommand, 0});
  }
  {
    Bytes snd = Format1({});
    // Byte 11 is the low byte of the command count. 200 commands would need 1600 bytes after the
    // first 12, and none follow.
    snd[11] = 200;  // 200 commands stated, none there
    cases.push_back({"command count beyond the data", snd, SndParse::kDamaged, 0});
  }
  cases.push_back({"format 3", Bytes{0, 3, 0, 0, 0, 0}, SndParse::kUnsupported, 0});
  // Too short even for the two-byte format number.
  cases.push_back({"one byte", Bytes{0}, SndParse::kDamaged, 0});
  // The last word states zero commands. In format 2 the absent header counts as damage, whereas
  // format 1 without a buffer command has its separate result.
  cases.push_back({"format 2 without its header", Bytes{0, 2, 0, 0, 0, 0}, SndParse::kDamaged, 0});
  for (const Case& c : cases) {
    // A fresh vector for each case keeps the count of kept sounds from including those of the case
    // before.
    std::vector<toolbox::SampledSound> sounds;
    EXPECT_EQ(toolbox::ParseSnd(c.snd.data(), c.snd.size(), &sounds), c.expected) << c.what;
    EXPECT_EQ(sounds.size(), c.soundsKept) << c.what;
  }
}

TEST(WaveData, WrittenWaveReadsBackWithItsFields) {
  const Bytes wave = toolbox::MakeWave(kFirst.data(), 5, 11025);
  // The samples start at 46: 12 bytes of RIFF header, 8 + 18 of format chunk and 8 of data chunk
  // header. Five samples and one pad byte make 52.
  ASSERT_EQ(wave.size(), 46u + 6u);  // odd data padded
  toolbox::WaveInfo info;
  ASSERT_EQ(toolbox::ParseWave(wave.data(), wave.size(), &info), toolbox::WaveParse::kOk);
  EXPECT_EQ(info.formatTag, 1);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplesPerSecond, 11025u);
  // One channel of one byte makes the byte rate equal to the sample rate.
  EXPECT_EQ(info.bytesPerSecond, 11025u);
  EXPECT_EQ(info.blockAlign, 1);
  EXPECT_EQ(info.bitsPerSample, 8);
  // The data size read back is 5, without the pad byte.
  EXPECT_EQ(Bytes(info.data, info.data + info.dataSize), kFirst);
}

TEST(WaveData, RefusedWaves) {
  Bytes stereo = toolbox::MakeWave(kFirst.data(), 5, 11025);
  // Each refused wave starts as a good one with one thing changed. Byte 22 is the low byte of the
  // channel count.
  stereo[22] = 2;
  Bytes sixteen = toolbox::MakeWave(kFirst.data(), 5, 11025);
  // Byte 34 is the low byte of the bits per sample.
  sixteen[34] = 16;
  // The data chunk is there with a size of 0, which is reported differently from a chunk that is
  // absent.
  Bytes empty = toolbox::MakeWave(kFirst.data(), 0, 11025);
  Bytes noData = toolbox::MakeWave(kFirst.data(), 5, 11025);
  // Byte 38 is the first letter of the data chunk's name, so a reader looking for "data" finds no
  // such chunk.
  noData[38] = 'x';
  Bytes truncated = toolbox::MakeWave(kFirst.data(), 5, 11025);
  // The format chunk's 18 bytes run from 20 to 38, so a cut at 30 leaves its size pointing past
  // the end.
  truncated.resize(30);
  // Rates a sound's 16-bit rate cannot hold (little-endian at byte 24).
  Bytes fast = toolbox::MakeWave(kFirst.data(), 5, 11025);
  const uint32_t kFastRate = 96000;
  // 96000 is 0x17700 and is stored as 00 77 01 00. Cut to 16 bits it would become 30464, a wrong
  // rate that looks plausible.
  for (int i = 0; i < 4; ++i) fast[size_t(24 + i)] = uint8_t(kFastRate >> (8 * i));
  // A rate of 0 is refused with the same result as a wrong channel count or sample size.
  Bytes still = toolbox::MakeWave(kFirst.data(), 5, 0);
  const struct {
    const char* what;
    Bytes wave;
    toolbox::WaveParse expected;
  } cases[] = {
      {"stereo", stereo, toolbox::WaveParse::kNotMono8Bit},
      {"16-bit", sixteen, toolbox::WaveParse::kNotMono8Bit},
      {"empty data chunk", empty, toolbox::WaveParse::kEmpty},
      {"no data chunk", noData, toolbox::WaveParse::kUnreadable},
      {"cut inside the format chunk", truncated, toolbox::WaveParse::kUnreadable},
      {"96000 samples a second", fast, toolbox::WaveParse::kNotMono8Bit},
      {"no samples a second", still, toolbox::WaveParse::kNotMono8Bit},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, toolbox::WaveParse::kUnreadable},
  };
  for (const auto& c : cases) {
    toolbox::WaveInfo info;
    EXPECT_EQ(toolbox::ParseWave(c.wave.data(), c.wave.size(), &info), c.expected) << c.what;
  }
}

#ifndef _WIN32  // Python and sox run beside the native build
// The output of a shell command, or "failed: <status>".
std::string Shell(const std::string& command) {
  // Standard output alone is captured; what a tool writes to its error stream does not get into
  // the compared text.
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    // The output of a failed command is dropped in favour of the raw status from pclose, which on
    // Linux is 256 for an exit code of 1.
    if (status != 0) return "failed: " + std::to_string(status);
  }
  return out;
}
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  // Lower-case digits, high half first, match the output of hex() in Python: 0x5A becomes "5a".
  for (uint8_t b : bytes) text += {kDigits[b >> 4], kDigits[b & 15]};
  return text;
}

// A WAVE file of another writer becomes "snd " data whose one sound has the
// file's rate and samples (the samples as Python's wave module reads them).
TEST(WaveOracles, OtherWritersWavesBecomeSoundsWithTheirRateAndSamples) {
  // The process number keeps test programs that run at the same time out of each other's files.
  const std::string dir = "/tmp/sound_formats_" + std::to_string(getpid());
  // mkdir prints nothing when it succeeds, so an empty text means success here and for the
  // commands that make the files.
  ASSERT_EQ(Shell("mkdir -p " + dir), "");
  const struct {
    const char* what;
    std::string make;  // writes dir/in.wav
    uint32_t rate;
  } cases[] = {
      {"python wave", "python3 -c \"import wave; w = wave.open('" + dir +
                          "/in.wav', 'wb'); w.setnchannels(1); w.setsampwidth(1); w.setframerate(8000); "
                          "w.writeframes(bytes((i * 37) % 256 for i in range(999))); w.close()\"",
       8000},
      {"sox", "sox -n -r 22050 -c 1 -b 8 -e unsigned-integer " + dir + "/in.wav synth 0.05 sine 440 vol 0.6", 22050},
  };
  for (const auto& c : cases) {
    // Both cases write the same in.wav. Stopping at a failed command keeps the test from reading
    // the file of the case before.
    ASSERT_EQ(Shell(c.make), "") << c.what;
    const Bytes file = ReadBytes(dir + "/in.wav");
    // Python's own reading of the frames is the reference, so the expected samples do not come
    // from the code under test.
    const std::string frames = Shell("python3 -c \"import wave; w = wave.open('" + dir +
                                   "/in.wav'); print(w.readframes(w.getnframes()).hex())\"");
    toolbox::WaveInfo info;
    ASSERT_EQ(toolbox::ParseWave(file.data(), file.size(), &info), toolbox::WaveParse::kOk) << c.what;
    // The cast loses nothing, because ParseWave has accepted the file and it refuses rates that do
    // not fit 16 bits.
    const Bytes snd = toolbox::MakeSnd(info.data, info.dataSize, static_cast<uint16_t>(info.samplesPerSecond));
    std::vector<toolbox::SampledSound> sounds;
    ASSERT_EQ(toolbox::ParseSnd(snd.data(), snd.size(), &sounds), SndParse::kOk) << c.what;
    ASSERT_EQ(sounds.size(), 1u) << c.what;
    EXPECT_EQ(sounds[0].rate, c.rate) << c.what;
    // The line end is added because print ends its output with one.
    EXPECT_EQ(Hex(Bytes(sounds[0].samples, sounds[0].samples + sounds[0].length)) + "\n", frames) << c.what;
  }
  Shell("rm -rf " + dir);
}

// A sound's wave, odd and even in length, read by Python's wave module and
// by soxi with the sound's rate, one channel of 8 bits and its samples.
TEST(WaveOracles, SoundsWavesAreReadByPythonAndSoxi) {
  const std::string dir = "/tmp/sound_formats_" + std::to_string(getpid());
  ASSERT_EQ(Shell("mkdir -p " + dir), "");
  // The odd length gets a pad byte in the wave and the even one does not; neither reader may count
  // it as a sample.
  for (uint32_t length : {1001u, 1000u}) {
    Bytes samples;
    // The values run from 128 - 45 = 83 to 128 + 89 - 45 = 172, around 128, the middle of unsigned
    // 8-bit sound.
    for (uint32_t i = 0; i < length; ++i) samples.push_back(static_cast<uint8_t>(128 + (i * 11) % 90 - 45));
    const Bytes snd = toolbox::MakeSnd(samples.data(), length, 11025);
    std::vector<toolbox::SampledSound> sounds;
    ASSERT_EQ(toolbox::ParseSnd(snd.data(), snd.size(), &sounds), SndParse::kOk);
    // The wave is made from the pointer, length and rate that ParseSnd returned, so this checks
    // the whole way from "snd " data to WAVE.
    const Bytes wave = toolbox::MakeWave(sounds[0].samples, sounds[0].length, sounds[0].rate);
    const std::string path = dir + "/out.wav";
    // The temporary stream is destroyed at the end of this statement. That closes the file and
    // writes out its bytes before Python and soxi open it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), wave.size());
    EXPECT_EQ(Shell("python3 -c \"import wave; w = wave.open('" + path +
                  "'); print(w.getnchannels(), w.getsampwidth(), w.getframerate(), "
                  "w.readframes(w.getnframes()).hex())\""),
              "1 1 11025 " + Hex(samples) + "\n")
        << length;
    // The four calls print one line each, in the order rate, channels, bits, sample count. With &&
    // a failure of any of them turns the whole text into "failed: ...".
    EXPECT_EQ(Shell("soxi -r " + path + " && soxi -c " + path + " && soxi -b " + path + " && soxi -s " + path),
              "11025\n1\n8\n" + std::to_string(length) + "\n")
        << length;
  }
  Shell("rm -rf " + dir);
}

#endif

}  // namespace

// A command-line door to the sound conversions, for checks with outside
// tools (sox, soxi): converts stored "snd " files to RIFF WAVE files and
// back, each conversion given as three arguments, printing
// "result <output> <code>" with each conversion's result.
//   sound_tool snd-to-wave <in.snd> <out.wav> wave-to-snd <in.wav> <out.snd> ...
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "xml_library.h"
#include "xsound.h"

namespace {

bool ReadFile(const char* path, std::vector<char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const char* path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// One conversion: its result code, or 2 for an unknown command, 3 or 4 when
// a file cannot be read or written.
int Convert(const char* command, const char* inputPath, const char* outputPath) {
  std::vector<char> input;
  if (!ReadFile(inputPath, &input)) return 3;
  int16_t result = 0;
  if (std::strcmp(command, "snd-to-wave") == 0) {
    HGLOBAL wave = nullptr;
    result = XSound::SndToWave(input.data(), static_cast<int32_t>(input.size()), &wave);
    if (result == 0) {
      const void* bytes = GlobalLock(wave);
      const bool written = WriteFile(outputPath, bytes, GlobalSize(wave));
      GlobalUnlock(wave);
      GlobalFree(wave);
      if (!written) return 4;
    }
  } else if (std::strcmp(command, "wave-to-snd") == 0) {
    XHandle sound = _XNewHandle(0);
    result = XSound::WaveToSnd(input.data(), static_cast<int32_t>(input.size()), sound);
    const bool written = result != 0 || WriteFile(outputPath, *sound, static_cast<size_t>(XGetHandleSize(sound)));
    XDisposeHandle(sound);
    if (!written) return 4;
  } else {
    return 2;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0 || !XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  XSound::WinSoundInit();
  for (int i = 1; i + 2 < argc; i += 3) std::printf("result %s %d\n", argv[i + 2], Convert(argv[i], argv[i + 1], argv[i + 2]));
  XMLLibraryProcessDetach();
  return 0;
}

// Sound capability, playing, the beep, the conversions between "snd " and
// RIFF WAVE data, and the sound error box (see xsound.h; recording is in
// sound_recording.cpp).
#include <cstring>
#include <vector>

#include "afxwin.h"
#include "app_registry.h"
#include "sound_formats.h"
#include "sound_internal.h"
#include "xsound.h"

namespace {

// Zero until WinSoundInit has run, and while it is zero SndPlay, SndToWave and WaveToSnd refuse to
// work.
uint16_t gSoundFlags = 0;

UINT SystemOutCount() { return waveOutGetNumDevs(); }
UINT SystemInCount() { return waveInGetNumDevs(); }
MMRESULT SystemOutOpen(HWAVEOUT* device, UINT id, const WAVEFORMATEX* format, DWORD_PTR callback,
                       DWORD_PTR instance, DWORD flags) {
  return waveOutOpen(device, id, format, callback, instance, flags);
}
MMRESULT SystemInOpen(HWAVEIN* device, UINT id, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                      DWORD flags) {
  return waveInOpen(device, id, format, callback, instance, flags);
}

// Filled by position, so the entries must stay in the order of the members of WaveDevices.
const toolbox::WaveDevices kSystemDevices = {
    SystemOutCount, SystemOutOpen,   waveOutPrepareHeader, waveOutUnprepareHeader, waveOutWrite,
    waveOutPause,   waveOutRestart,  waveOutReset,         waveOutClose,           SystemInCount,
    SystemInOpen,   waveInPrepareHeader, waveInUnprepareHeader, waveInAddBuffer,   waveInStart,
    waveInStop,     waveInReset,     waveInClose,
};
// A copy of the table in use, so one passed to SetWaveDevices need not outlive that call.
toolbox::WaveDevices gDevices = kSystemDevices;

// The window property under which PlayOne leaves the instance for PlayingDevice and
// ReleasePlayingInstance.
constexpr char kPlayingInstanceProperty[] = "WAVEINST";
constexpr UINT kCaptionString = 1;

// The instance of one playing sound: the device and, in one global block,
// the wave header followed by a copy of the samples.
struct PlayingInstance {
  HWAVEOUT device;
  HGLOBAL headerBlock;
  // Points into headerBlock, which therefore stays locked until the sound is released; the device
  // reads the samples through it.
  WAVEHDR* header;
};

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Plays one sound and reports failures both in a box and as a result. An asynchronous call returns
// while the sound is still playing, and its memory stays in use until ReleasePlayingInstance is
// called for the owner.
int16_t PlayOne(HWND owner, const toolbox::SampledSound& sound, BOOL asynchronous) {
  if (toolbox::Wave().outCount() == 0) return XSound::kNoHardwareErr;
  // Zero filling matters because the header's flags must be 0 before it is prepared.
  HGLOBAL headerBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(WAVEHDR) + sound.length);
  HGLOBAL instanceBlock = headerBlock != nullptr ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PlayingInstance))
                                                 : nullptr;
  // Covers both allocations, since the second is not tried when the first fails.
  if (instanceBlock == nullptr) {
    if (headerBlock != nullptr) GlobalFree(headerBlock);
    toolbox::ShowSoundError(MMSYSERR_NOMEM);
    return XSound::kMemFullErr;
  }
  auto* instance = static_cast<PlayingInstance*>(GlobalLock(instanceBlock));
  instance->headerBlock = headerBlock;
  instance->header = static_cast<WAVEHDR*>(GlobalLock(headerBlock));
  // The samples begin right behind the header. Being a copy, they do not depend on the caller's
  // data, which may be gone before an asynchronous sound ends.
  char* samples = reinterpret_cast<char*>(instance->header + 1);
  std::memcpy(samples, sound.samples, sound.length);
  instance->header->lpData = samples;
  instance->header->dwBufferLength = sound.length;

  const WAVEFORMATEX format = toolbox::SoundWaveFormat(sound.rate);
  const DWORD callback = asynchronous ? CALLBACK_WINDOW : CALLBACK_NULL;
  MMRESULT result = toolbox::Wave().outOpen(&instance->device, WAVE_MAPPER, &format,
                                            asynchronous ? reinterpret_cast<DWORD_PTR>(owner) : 0, 0, callback);
  if (result == MMSYSERR_NOERROR) {
    result = toolbox::Wave().outPrepare(instance->device, instance->header, sizeof(WAVEHDR));
    // An opened device that cannot be prepared must be closed here, because the cleanup below only
    // frees memory.
    if (result != MMSYSERR_NOERROR) toolbox::Wave().outClose(instance->device);
  }
  if (result != MMSYSERR_NOERROR) {
    toolbox::ShowSoundError(result);
    GlobalUnlock(headerBlock);
    GlobalFree(headerBlock);
    GlobalUnlock(instanceBlock);
    GlobalFree(instanceBlock);
    return XSound::kBadChannelErr;
  }
  // From here on the window property holds the instance, so a later failure is undone by
  // ReleasePlayingInstance instead of by hand.
  SetPropA(owner, kPlayingInstanceProperty, instanceBlock);
  result = toolbox::Wave().outWrite(instance->device, instance->header, sizeof(WAVEHDR));
  if (result != MMSYSERR_NOERROR) {
    toolbox::ShowSoundError(result);
    toolbox::ReleasePlayingInstance(owner);
    return XSound::kBadChannelErr;
  }
  if (asynchronous) return 0;
  // Wait for the device to finish; Escape stops the sound.
  while ((instance->header->dwFlags & WHDR_DONE) == 0) {
    // A negative value means the high bit is set, that is, the key is down now.
    if (GetAsyncKeyState(VK_ESCAPE) < 0) {
      MSG message;
      // Takes the waiting key messages away so that the window does not act on the same Escape
      // afterwards.
      while (PeekMessageA(&message, owner, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) {
      }
      // Resetting marks the buffer as done, which ends the outer loop.
      toolbox::Wave().outReset(instance->device);
    }
    Sleep(5);
  }
  toolbox::ReleasePlayingInstance(owner);
  return 0;
}

// Only a well-read file in the wrong sample format gets a message box; other parse failures are
// left to the caller through the result.
int16_t WaveParseResult(toolbox::WaveParse parse) {
  switch (parse) {
    case toolbox::WaveParse::kOk:
      return 0;
    case toolbox::WaveParse::kNotMono8Bit:
      toolbox::ShowSoundError(toolbox::kUnsupportedWaveString);
      return XSound::kBadFormatErr;
    default:
      return XSound::kResProblemErr;
  }
}

}  // namespace

namespace toolbox {

// Null brings the system's devices back.
void SetWaveDevices(const WaveDevices* devices) { gDevices = devices != nullptr ? *devices : kSystemDevices; }
const WaveDevices& Wave() { return gDevices; }
void SetSoundFlagsForTesting(uint16_t flags) { gSoundFlags = flags; }
uint16_t SoundFlags() { return gSoundFlags; }

// One channel of 8 bits makes a sample one byte, so the bytes per second equal the rate: 22,050
// for both at 22,050 Hz.
WAVEFORMATEX SoundWaveFormat(uint16_t rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate;
  format.nBlockAlign = 1;
  format.wBitsPerSample = 8;
  format.cbSize = 0;
  return format;
}

UINT SoundErrorString(UINT code) {
  // Larger codes are taken as string numbers already, so ShowSoundError accepts both kinds.
  // Smaller ones are mapped: MMSYSERR_NOMEM, which is 7, gives 24036.
  if (code > 128) return code;
  switch (code) {
    case 2: case 3: case 5: case 6: case 8:
      return 24035;
    case 4:
      return 24033;
    case 7:
      return 24036;
    case 32:
      return 24034;
    default:
      return 24030;
  }
}

void ShowSoundError(UINT code) {
  HWND main = MainWindow();
  // Without a visible main window the error stays silent, and callers have only the returned code.
  if (main == nullptr || !IsWindowVisible(main)) return;
  const std::string caption = LoadResourceString(kCaptionString);
  const std::string text = LoadResourceString(SoundErrorString(code));
  MessageBoxA(main, text.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING | MB_OK);
}

void ReleasePlayingInstance(HWND owner) {
  // Taking the property off first makes a second call for the same window do nothing.
  HGLOBAL instanceBlock = RemovePropA(owner, kPlayingInstanceProperty);
  if (instanceBlock == nullptr) return;
  auto* instance = static_cast<PlayingInstance*>(GlobalLock(instanceBlock));
  // The reset comes first because a buffer still queued can be neither unprepared nor left behind
  // in a closing device.
  Wave().outReset(instance->device);
  Wave().outUnprepare(instance->device, instance->header, sizeof(WAVEHDR));
  Wave().outClose(instance->device);
  GlobalUnlock(instance->headerBlock);
  GlobalFree(instance->headerBlock);
  GlobalUnlock(instanceBlock);
  GlobalFree(instanceBlock);
}

HWAVEOUT PlayingDevice(HWND owner) {
  // Only looks the property up, so the sound goes on and the handle stays owned by the instance.
  // Null means the window has no sound.
  HGLOBAL instanceBlock = GetPropA(owner, kPlayingInstanceProperty);
  if (instanceBlock == nullptr) return nullptr;
  auto* instance = static_cast<PlayingInstance*>(GlobalLock(instanceBlock));
  HWAVEOUT device = instance->device;
  GlobalUnlock(instanceBlock);
  return device;
}

int16_t PlaySamples(HWND owner, const uint8_t* samples, uint32_t length, uint16_t rate, BOOL asynchronous) {
  SampledSound sound;
  sound.samples = samples;
  sound.length = length;
  sound.rate = rate;
  return PlayOne(owner, sound, asynchronous);
}

}  // namespace toolbox

// Needed before the other calls, which test these flags. The device counts are taken only now, so
// later changes need another call.
uint16_t XSound::WinSoundInit() {
  gSoundFlags = kSoundAvailable;
  if (toolbox::Wave().inCount() > 0) gSoundFlags |= kWaveInput;
  if (toolbox::Wave().outCount() > 0) gSoundFlags |= kWaveOutput;
  return gSoundFlags;
}

int16_t XSound::SndPlay(void*, XHandle sound, BOOL asynchronous) {
  if ((gSoundFlags & (kSoundAvailable | kWaveOutput)) != (kSoundAvailable | kWaveOutput)) return kNotEnoughHardwareErr;
  HWND owner = MainWindow();
  if (sound == nullptr || *sound == nullptr || XGetHandleSize(sound) == 0 || owner == nullptr) return kResProblemErr;
  // The lock keeps the block in place while the parser and player use the pointer taken from it;
  // the caller's own lock state is restored at the end.
  const uint8_t state = XHGetState(sound);
  XHLock(sound);
  std::vector<toolbox::SampledSound> sounds;
  const toolbox::SndParse parse =
      toolbox::ParseSnd(reinterpret_cast<const uint8_t*>(*sound), static_cast<size_t>(XGetHandleSize(sound)), &sounds);
  // Every sound before a refused one still plays, in order.
  int16_t result = 0;
  for (const toolbox::SampledSound& one : sounds) {
    result = PlayOne(owner, one, asynchronous);
    if (result != 0) break;
  }
  // Data without a buffer command counts as success with nothing played. Other parse failures are
  // reported only if playing itself went well, so a device error is not overwritten.
  if (result == 0 && parse != toolbox::SndParse::kOk && parse != toolbox::SndParse::kNoBufferCommand) {
    toolbox::ShowSoundError(toolbox::kUnsupportedSoundString);
    result = kBadFormatErr;
  }
  XHSetState(sound, state);
  return result;
}

// Widening through a signed type turns -1 into 0xFFFFFFFF, the value MessageBeep takes for the
// simple beep.
void XSound::SysBeep(int16_t value) { MessageBeep(static_cast<UINT>(static_cast<int32_t>(value))); }

int16_t XSound::SndToWave(const void* snd, int32_t length, HGLOBAL* wave) {
  *wave = nullptr;
  if ((gSoundFlags & kSoundAvailable) == 0) return kResProblemErr;
  // Two bytes are needed for the format test that follows.
  if (snd == nullptr || length < 2) return kNoTypeErr;
  const uint8_t* data = static_cast<const uint8_t*>(snd);
  if (data[0] != 0 || data[1] != 1) return kNoTypeErr;  // format 1 only
  std::vector<toolbox::SampledSound> sounds;
  const toolbox::SndParse parse = toolbox::ParseSnd(data, static_cast<size_t>(length), &sounds);
  // One usable sound is enough, even if a later one was refused. Only the first is converted.
  if (sounds.empty()) {
    if (parse == toolbox::SndParse::kNoBufferCommand) return kNoTypeErr;
    toolbox::ShowSoundError(toolbox::kUnsupportedSoundString);
    return kBadFormatErr;
  }
  const toolbox::SampledSound& first = sounds.front();
  const std::vector<uint8_t> riff = toolbox::MakeWave(first.samples, first.length, first.rate);
  // On success the block passes to the caller, unlocked; on failure the caller's handle stays
  // null.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, riff.size());
  void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
  if (bytes == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return kNoTypeErr;
  }
  std::memcpy(bytes, riff.data(), riff.size());
  GlobalUnlock(block);
  *wave = block;
  return 0;
}

int16_t XSound::WaveToSnd(const void* wave, int32_t length, XHandle sound) {
  if ((gSoundFlags & kSoundAvailable) == 0 || wave == nullptr || length <= 0 || sound == nullptr)
    return kResProblemErr;
  toolbox::WaveInfo info;
  const int16_t parsed =
      WaveParseResult(toolbox::ParseWave(static_cast<const uint8_t*>(wave), static_cast<size_t>(length), &info));
  // Parsing comes before the resize, so refused data leaves the caller's handle as it was.
  if (parsed != 0) return parsed;
  if (!_XSetHandleSize(sound, static_cast<XSize>(info.dataSize + toolbox::kWrittenSndHeaderSize))) return kMemFullErr;
  // Read only after the resize, which may have moved the handle's block.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*sound);
  toolbox::WriteSndHeader(bytes, info.dataSize, static_cast<uint16_t>(info.samplesPerSecond));
  std::memcpy(bytes + toolbox::kWrittenSndHeaderSize, info.data, info.dataSize);
  return 0;
}

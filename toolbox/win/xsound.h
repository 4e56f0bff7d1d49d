// XSound: Macintosh "snd " sounds played and recorded with the Windows wave
// devices, and converted to and from RIFF WAVE data (layouts in
// core/sound_formats.h).
//
// Playing converts nothing: the sampled sound is 8-bit mono PCM already and
// goes to the wave mapper as it is. Recording runs the dialog "RECORDDLG" of
// the resource instance (record, stop, pause and play buttons, a progress
// bar, the elapsed and maximum times and a level meter) and returns new
// "snd " data in the 42-byte written form.
//
// Errors are Macintosh codes: -108 no memory, -128 cancelled, -200 no device
// at that moment, -201 no sound or no device of that kind at start-up, -204
// no sound data, -205 the device refused, -206 an unsupported sound or wave,
// -102 a "snd " without buffer command or a wave that could not be written.
// Most failures also show a task-modal warning box owned by the main window
// (only while it is visible): caption string 1, text string 24030 to 24036.
//
// Stored sounds are read only in the offset form and within the data given
// (its handle's size, or the length passed): a sound header address read
// from the data is never followed.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

#include "core/xcore.h"
#include "qd_types.h"

class XSound {
 public:
  static constexpr int16_t kUserCanceledErr = -128;
  static constexpr int16_t kNoHardwareErr = -200;
  static constexpr int16_t kNotEnoughHardwareErr = -201;
  static constexpr int16_t kResProblemErr = -204;
  static constexpr int16_t kBadChannelErr = -205;
  static constexpr int16_t kBadFormatErr = -206;
  static constexpr int16_t kNoTypeErr = -102;
  static constexpr int16_t kMemFullErr = -108;

  // Capability flags.
  static constexpr uint16_t kSoundAvailable = 1;
  static constexpr uint16_t kWaveInput = 2;
  static constexpr uint16_t kWaveOutput = 4;

  static uint16_t WinSoundInit();  // the flags; before it runs all are clear
  static int16_t SndPlay(void* channel, XHandle sound, BOOL asynchronous);
  // The new sound goes into *sound (a caller's handle is resized; none: one
  // is allocated); on failure *sound is none.
  static int16_t SndRecord(void* filterProc, XNPoint corner, uint32_t quality, XHandle* sound);
  static void SysBeep(int16_t value);
  // The RIFF WAVE in a new global block (none on failure). length is the
  // number of bytes of snd that may be read.
  static int16_t SndToWave(const void* snd, int32_t length, HGLOBAL* wave);
  static int16_t WaveToSnd(const void* wave, int32_t length, XHandle sound);
};

namespace toolbox {

// The wave device calls the sound code makes: the system's, unless a test
// puts others in their place (a machine without sound hardware has no device
// to play to). Null: back to the system's.
struct WaveDevices {
  UINT (*outCount)();
  MMRESULT (*outOpen)(HWAVEOUT*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD);
  MMRESULT (*outPrepare)(HWAVEOUT, WAVEHDR*, UINT);
  MMRESULT (*outUnprepare)(HWAVEOUT, WAVEHDR*, UINT);
  MMRESULT (*outWrite)(HWAVEOUT, WAVEHDR*, UINT);
  MMRESULT (*outPause)(HWAVEOUT);
  MMRESULT (*outRestart)(HWAVEOUT);
  MMRESULT (*outReset)(HWAVEOUT);
  MMRESULT (*outClose)(HWAVEOUT);
  UINT (*inCount)();
  MMRESULT (*inOpen)(HWAVEIN*, UINT, const WAVEFORMATEX*, DWORD_PTR, DWORD_PTR, DWORD);
  MMRESULT (*inPrepare)(HWAVEIN, WAVEHDR*, UINT);
  MMRESULT (*inUnprepare)(HWAVEIN, WAVEHDR*, UINT);
  MMRESULT (*inAddBuffer)(HWAVEIN, WAVEHDR*, UINT);
  MMRESULT (*inStart)(HWAVEIN);
  MMRESULT (*inStop)(HWAVEIN);
  MMRESULT (*inReset)(HWAVEIN);
  MMRESULT (*inClose)(HWAVEIN);
};
void SetWaveDevices(const WaveDevices* devices);
const WaveDevices& Wave();

// The recording settings as read from the value "Sound" (maximum seconds,
// rate, unused, buffer count); read once per process, tests may reset.
struct SoundSettings {
  int32_t maximumSeconds;
  int32_t rate;
  int32_t bufferCount;
};
SoundSettings ParseSoundSettings(const char* text);
void ResetSoundSettingsForTesting();

// The capability flags may be set by tests (WinSoundInit sets them from the
// devices).
void SetSoundFlagsForTesting(uint16_t flags);

}  // namespace toolbox

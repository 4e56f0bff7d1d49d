// What the playing and the recording halves of the sound code share, private
// to the library: the capability flags, the wave format, the error box, and
// the playing instance attached to an owner window as "WAVEINST".
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

namespace toolbox {

constexpr UINT kUnsupportedSoundString = 24031;
constexpr UINT kUnsupportedWaveString = 24032;

uint16_t SoundFlags();
WAVEFORMATEX SoundWaveFormat(uint16_t rate);  // 8-bit mono PCM

// The string a sound error shows: codes above 128 are string numbers, the
// others wave device errors.
UINT SoundErrorString(UINT code);
// The warning box of a code, owned by the main window; nothing while that
// window is hidden or missing.
void ShowSoundError(UINT code);

// Plays a copy of the samples through the wave mapper, attached to the owner
// as its playing instance; asynchronous play notifies the owner
// (MM_WOM_DONE) and returns at once.
int16_t PlaySamples(HWND owner, const uint8_t* samples, uint32_t length, uint16_t rate, BOOL asynchronous);
// The device of the owner's playing instance, or none.
HWAVEOUT PlayingDevice(HWND owner);
// Resets and closes the device and frees the instance; nothing without one.
void ReleasePlayingInstance(HWND owner);

}  // namespace toolbox

// The stand-in wave devices of tests (see test_wave_devices.h).
#include "test_wave_devices.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <deque>

#include "event_log.h"
#include "xsound.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

// What the devices remember between calls: the window told of recorded
// buffers, the buffers queued for input and the bytes produced so far.
struct StandInState {
  HWND inputWindow = nullptr;
  HWND outputWindow = nullptr;
  std::deque<WAVEHDR*> queued;
  bool started = false;
  uint32_t produced = 0;
};
StandInState& State() {
  static StandInState state;
  return state;
}

HWAVEOUT OutDevice() { return reinterpret_cast<HWAVEOUT>(static_cast<intptr_t>(0x51)); }
HWAVEIN InDevice() { return reinterpret_cast<HWAVEIN>(static_cast<intptr_t>(0x52)); }

uint8_t RampByte(uint32_t n) { return uint8_t(128 + int(n % 64) - 32); }

// Hands every queued buffer back filled while input runs, as a device does
// when its buffers are full.
void Deliver() {
  StandInState& s = State();
  while (s.started && !s.queued.empty()) {
    WAVEHDR* buffer = s.queued.front();
    s.queued.pop_front();
    for (DWORD i = 0; i < buffer->dwBufferLength; ++i) buffer->lpData[i] = char(RampByte(s.produced++));
    buffer->dwBytesRecorded = buffer->dwBufferLength;
    buffer->dwFlags |= WHDR_DONE;
    ::PostMessageA(s.inputWindow, MM_WIM_DATA, reinterpret_cast<WPARAM>(InDevice()), reinterpret_cast<LPARAM>(buffer));
  }
}

const char* Notified(DWORD flags) { return (flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW ? "window" : "wait"; }

const toolbox::WaveDevices kStandIns = {
    [] { return UINT(1); },
    [](HWAVEOUT* device, UINT, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR, DWORD flags) -> MMRESULT {
      LogEvent("wave out open rate %lu bits %u channels %u %s", format->nSamplesPerSec, format->wBitsPerSample,
               format->nChannels, Notified(flags));
      State().outputWindow =
          (flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
      *device = OutDevice();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEOUT, WAVEHDR* header, UINT) -> MMRESULT {
      LogEvent("wave out prepare %lu", header->dwBufferLength);
      return MMSYSERR_NOERROR;
    },
    [](HWAVEOUT, WAVEHDR*, UINT) -> MMRESULT { LogEvent("wave out unprepare"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT, WAVEHDR* header, UINT) -> MMRESULT {
      // The samples' sum lets a test compare what was played with what was stored.
      unsigned long sum = 0;
      for (DWORD i = 0; i < header->dwBufferLength; ++i) sum += uint8_t(header->lpData[i]);
      LogEvent("wave out write %lu sum %lu", header->dwBufferLength, sum);
      header->dwFlags |= WHDR_DONE;
      if (HWND window = State().outputWindow)
        ::PostMessageA(window, MM_WOM_DONE, reinterpret_cast<WPARAM>(OutDevice()), reinterpret_cast<LPARAM>(header));
      return MMSYSERR_NOERROR;
    },
    [](HWAVEOUT) -> MMRESULT { LogEvent("wave out pause"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { LogEvent("wave out restart"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { LogEvent("wave out reset"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { LogEvent("wave out close"); return MMSYSERR_NOERROR; },
    [] { return UINT(1); },
    [](HWAVEIN* device, UINT, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR, DWORD flags) -> MMRESULT {
      LogEvent("wave in open rate %lu bits %u channels %u %s", format->nSamplesPerSec, format->wBitsPerSample,
               format->nChannels, Notified(flags));
      State().inputWindow = reinterpret_cast<HWND>(callback);
      *device = InDevice();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN, WAVEHDR*, UINT) -> MMRESULT { return MMSYSERR_NOERROR; },
    [](HWAVEIN, WAVEHDR*, UINT) -> MMRESULT { return MMSYSERR_NOERROR; },
    [](HWAVEIN, WAVEHDR* header, UINT) -> MMRESULT {
      State().queued.push_back(header);
      Deliver();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT {
      LogEvent("wave in start");
      State().started = true;
      Deliver();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT {
      LogEvent("wave in stop");
      State().started = false;
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT {
      LogEvent("wave in reset");
      State().started = false;
      State().queued.clear();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT { LogEvent("wave in close"); return MMSYSERR_NOERROR; },
};

}  // namespace

bool InstallTestWaveDevices() {
  const char* asked = std::getenv("TABULO_TEST_WAVE_DEVICES");
  if (asked == nullptr || *asked == 0) return false;
  toolbox::SetWaveDevices(&kStandIns);
  // The facts are read again for the stand-ins; the movie flag is no fact of
  // the system but the movie start-up's, and stays as it set it.
  const bool movies = XGetSysEnv().HasQuickTime();
  XGetSysEnv().Fill(XSysEnv::CurrentFacts());
  XGetSysEnv().SetQuickTime(movies);
  LogEvent("wave stand-ins flags %lx", static_cast<unsigned long>(XGetSysEnv().GetFlags()));
  return true;
}

}  // namespace tabulo::app

// Playing and recording sounds against stand-in wave devices (the test
// machine has no sound hardware): the calls made on the devices, the samples
// played, the recording dialog driven through its buttons until the capacity
// is full, cancelling, the error boxes, the settings value, and the
// conversions' round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_formats.h"
#include "sound_internal.h"
#include "window_test_support.h"
#include "xml_resources.h"
#include "xsound.h"

namespace {

// Stand-in wave devices: every call is written to a log; output completes
// at once (asynchronous output notifies its window), input fills each
// queued buffer with the next bytes of a known pattern while started.
struct FakeDevices {
  UINT outputs = 1;
  UINT inputs = 1;
  std::vector<std::string> log;
  std::vector<std::vector<uint8_t>> played;
  // Buffers waiting to be filled, oldest first. The headers belong to the recording code and are
  // not copied.
  std::vector<WAVEHDR*> queued;
  HWND inputWindow = nullptr;
  bool started = false;
  // Counts bytes over all buffers, so the pattern runs on from one buffer into the next and a lost
  // or swapped buffer shows in the samples.
  uint32_t produced = 0;
  int buffersLeft = 1 << 30;  // buffers the input will still fill
  HWND outputWindow = nullptr;
};
// The device table holds plain function pointers, which cannot carry state, so its functions reach
// the current test's devices through this pointer. It must be set before any of them is called.
FakeDevices* gFake = nullptr;

// Values run from 78 to 178 and repeat after 101 samples: n = 0 gives 78, n = 1 gives 85, n = 15
// gives 82 (105 % 101 = 4). As 400 is no multiple of 101, neighbouring buffers of 400 bytes start
// at different values.
uint8_t PatternByte(uint32_t n) { return static_cast<uint8_t>(128 + (n * 7) % 101 - 50); }

HWAVEOUT FakeOut() { return reinterpret_cast<HWAVEOUT>(static_cast<intptr_t>(0x51)); }
HWAVEIN FakeIn() { return reinterpret_cast<HWAVEIN>(static_cast<intptr_t>(0x52)); }

// Fills buffers until the queue is empty, the input is stopped or its allowance is used up. It
// runs both when a buffer is added and when the input starts, since either can be the last
// condition to be met. The notices are posted, not sent, so the recording code handles them from
// its message loop and not in the middle of its own device call.
void Deliver() {
  while (gFake->started && !gFake->queued.empty() && gFake->buffersLeft > 0) {
    --gFake->buffersLeft;
    WAVEHDR* buffer = gFake->queued.front();
    gFake->queued.erase(gFake->queued.begin());
    for (DWORD i = 0; i < buffer->dwBufferLength; ++i) buffer->lpData[i] = static_cast<char>(PatternByte(gFake->produced++));
    buffer->dwBytesRecorded = buffer->dwBufferLength;
    buffer->dwFlags |= WHDR_DONE;
    PostMessageA(gFake->inputWindow, MM_WIM_DATA, reinterpret_cast<WPARAM>(FakeIn()), reinterpret_cast<LPARAM>(buffer));
  }
}

// The entries must stand in the order of the members of WaveDevices. Several share one signature,
// such as pause, restart, reset and close, so the compiler would not notice if two of them were
// exchanged.
const toolbox::WaveDevices kFakeDevices = {
    [] { return gFake->outputs; },
    [](HWAVEOUT* device, UINT, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR, DWORD flags) -> MMRESULT {
      gFake->log.push_back("out-open " + std::to_string(format->nSamplesPerSec) + " " +
                           std::to_string(format->wBitsPerSample) + "-bit " + std::to_string(format->nChannels) +
                           (flags == CALLBACK_WINDOW ? " window" : " wait"));
      // Only an open with CALLBACK_WINDOW names a window to notify. Otherwise this is null and the
      // done flag alone tells that the output has finished.
      gFake->outputWindow = flags == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
      *device = FakeOut();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEOUT, WAVEHDR*, UINT) -> MMRESULT { gFake->log.push_back("out-prepare"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT, WAVEHDR*, UINT) -> MMRESULT { gFake->log.push_back("out-unprepare"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT, WAVEHDR* header, UINT) -> MMRESULT {
      gFake->log.push_back("out-write " + std::to_string(header->dwBufferLength));
      // The samples are copied, because the player may free its buffer long before the test
      // compares them.
      gFake->played.emplace_back(header->lpData, header->lpData + header->dwBufferLength);
      // The flag is set before the write returns, so a caller that waits for it finds the sound
      // finished at once.
      header->dwFlags |= WHDR_DONE;
      if (gFake->outputWindow != nullptr)
        PostMessageA(gFake->outputWindow, MM_WOM_DONE, reinterpret_cast<WPARAM>(FakeOut()),
                     reinterpret_cast<LPARAM>(header));
      return MMSYSERR_NOERROR;
    },
    [](HWAVEOUT) -> MMRESULT { gFake->log.push_back("out-pause"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { gFake->log.push_back("out-restart"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { gFake->log.push_back("out-reset"); return MMSYSERR_NOERROR; },
    [](HWAVEOUT) -> MMRESULT { gFake->log.push_back("out-close"); return MMSYSERR_NOERROR; },
    [] { return gFake->inputs; },
    [](HWAVEIN* device, UINT, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR, DWORD flags) -> MMRESULT {
      gFake->log.push_back("in-open " + std::to_string(format->nSamplesPerSec) +
                           (flags == CALLBACK_WINDOW ? " window" : " other"));
      gFake->inputWindow = reinterpret_cast<HWND>(callback);
      *device = FakeIn();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN, WAVEHDR* header, UINT) -> MMRESULT {
      gFake->log.push_back("in-prepare " + std::to_string(header->dwBufferLength));
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN, WAVEHDR*, UINT) -> MMRESULT { gFake->log.push_back("in-unprepare"); return MMSYSERR_NOERROR; },
    [](HWAVEIN, WAVEHDR* header, UINT) -> MMRESULT {
      // Adding a buffer is not logged: the recorder queues buffers again while it runs, and the
      // expected logs would otherwise need an entry for each round.
      gFake->queued.push_back(header);
      Deliver();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT {
      gFake->log.push_back("in-start");
      gFake->started = true;
      // Buffers queued before the start are filled now; until then Deliver leaves them alone.
      Deliver();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT { gFake->log.push_back("in-stop"); gFake->started = false; return MMSYSERR_NOERROR; },
    [](HWAVEIN) -> MMRESULT {
      gFake->log.push_back("in-reset");
      // Waiting buffers are dropped without a notice to the window, so nothing more arrives after
      // a reset.
      gFake->queued.clear();
      return MMSYSERR_NOERROR;
    },
    [](HWAVEIN) -> MMRESULT { gFake->log.push_back("in-close"); return MMSYSERR_NOERROR; },
};

// One second at 8000 samples per second with three buffers, so the capacity is 8000 samples and a
// recording is full quickly.
std::string gSettingsText = "1,8000,0,3";
// Only the value named Sound is answered; for others the result is 0. The length is taken from the
// buffer after copying, so it is right even when the text had to be cut to fit.
int ReadSettings(const char*, const char* valueName, const char*, char* buffer, int size) {
  if (std::string(valueName) != "Sound") return 0;
  lstrcpynA(buffer, gSettingsText.c_str(), size);
  return lstrlenA(buffer);
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = &fake_;
    toolbox::SetWaveDevices(&kFakeDevices);
    ASSERT_EQ(XSound::WinSoundInit(), XSound::kSoundAvailable | XSound::kWaveInput | XSound::kWaveOutput);
    XMLRegistry::SetAppRegStrCBProc(ReadSettings);
    toolbox::ResetSoundSettingsForTesting();
  }
  void TearDown() override {
    toolbox::SetWaveDevices(nullptr);
    XMLRegistry::SetAppRegStrCBProc(nullptr);
    toolbox::ResetSoundSettingsForTesting();
    gFake = nullptr;
    toolbox_test::PumpMessages();
  }
  FakeDevices fake_;
};

// High byte first, whatever the processor's order: 0x8051 is stored as 80 51.
void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v >> 8));
  b->push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v >> 16));
  Put16(b, static_cast<uint16_t>(v));
}
// Writes 22 bytes and then the samples. The rate is a fixed-point number with 16 bits of fraction,
// so 11025 (0x2B11) is stored as 2B 11 00 00.
void PutHeader(std::vector<uint8_t>* b, const std::vector<uint8_t>& samples, uint16_t rate, uint8_t encoding) {
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(samples.size()));
  Put32(b, static_cast<uint32_t>(rate) << 16);
  Put32(b, 0);
  Put32(b, 0);
  b->push_back(encoding);
  b->push_back(60);
  b->insert(b->end(), samples.begin(), samples.end());
}

// Format 1 with one buffer command per sound, each pointing at its header.
XHandle SoundHandle(const std::vector<std::vector<uint8_t>>& sounds, const std::vector<uint16_t>& rates,
                    uint8_t encoding = 0) {
  std::vector<uint8_t> b;
  Put16(&b, 1);
  Put16(&b, 1);
  Put16(&b, 5);
  Put32(&b, 0x80);
  Put16(&b, static_cast<uint16_t>(sounds.size()));
  // The fixed part takes 12 bytes and each command 8, so with two sounds the first header is at
  // 28. If that sound has 4 samples, the second header is at 28 + 22 + 4 = 54. This holds only
  // while kSoundHeaderSize equals the 22 bytes PutHeader writes.
  uint32_t offset = static_cast<uint32_t>(12 + 8 * sounds.size());
  for (const auto& samples : sounds) {
    Put16(&b, 0x8051);
    Put16(&b, 0);
    Put32(&b, offset);
    offset += static_cast<uint32_t>(toolbox::kSoundHeaderSize + samples.size());
  }
  for (size_t i = 0; i < sounds.size(); ++i) PutHeader(&b, sounds[i], rates[i], encoding);
  XHandle handle = nullptr;
  _XPtrToHand(b.data(), &handle, static_cast<XSize>(b.size()));
  return handle;
}

TEST_F(SoundTest, AFormatOneSoundPlaysEveryBufferCommandInOrder) {
  const std::vector<uint8_t> first = {10, 20, 30, 40}, second = {200, 100, 150};
  XHandle sound = SoundHandle({first, second}, {22050, 11025});
  ASSERT_EQ(XSound::SndPlay(nullptr, sound, FALSE), 0);
  // The device is opened anew for each buffer command, since the two sounds differ in rate, and is
  // closed before the next one is opened.
  const std::vector<std::string> expected = {
      "out-open 22050 8-bit 1 wait", "out-prepare", "out-write 4", "out-reset", "out-unprepare", "out-close",
      "out-open 11025 8-bit 1 wait", "out-prepare", "out-write 3", "out-reset", "out-unprepare", "out-close"};
  EXPECT_EQ(fake_.log, expected);
  EXPECT_EQ(fake_.played, (std::vector<std::vector<uint8_t>>{first, second}));
  // No property may be left on the main frame once the sound has been played.
  EXPECT_EQ(GetPropA(toolbox_test::TestMainFrame()->GetSafeHwnd(), "WAVEINST"), nullptr);
  XDisposeHandle(sound);
}

TEST_F(SoundTest, AnExtendedHeaderIsRefusedWithItsMessage) {
  XHandle sound = SoundHandle({{1, 2, 3}}, {11025}, 0xFE);
  std::string boxText;
  // The box is modal and SndPlay does not return while it is open, so the timer that closes it
  // must be running beforehand.
  const UINT_PTR timer = toolbox_test::CloseNextMessageBox(&boxText);
  EXPECT_EQ(XSound::SndPlay(nullptr, sound, FALSE), XSound::kBadFormatErr);
  KillTimer(nullptr, timer);
  EXPECT_EQ(boxText, "This sound is in a form that cannot be played.");
  EXPECT_TRUE(fake_.played.empty());
  XDisposeHandle(sound);
}

TEST_F(SoundTest, MissingDevicesAndDataGiveTheirCodes) {
  XHandle sound = SoundHandle({{1, 2, 3}}, {11025});
  XHandle empty = _XNewHandle(0);
  EXPECT_EQ(XSound::SndPlay(nullptr, nullptr, FALSE), XSound::kResProblemErr);
  EXPECT_EQ(XSound::SndPlay(nullptr, empty, FALSE), XSound::kResProblemErr);
  // The flags from start-up still promise an output here, so this error comes from the device
  // count at the time of playing. Below, the flags themselves lack the wave devices and the code
  // is a different one.
  fake_.outputs = 0;  // the device went away after start-up
  EXPECT_EQ(XSound::SndPlay(nullptr, sound, FALSE), XSound::kNoHardwareErr);
  toolbox::SetSoundFlagsForTesting(XSound::kSoundAvailable);  // none at start-up
  EXPECT_EQ(XSound::SndPlay(nullptr, sound, FALSE), XSound::kNotEnoughHardwareErr);
  XHandle recorded = nullptr;
  EXPECT_EQ(XSound::SndRecord(nullptr, XNPoint{0, 0}, 0, &recorded), XSound::kNotEnoughHardwareErr);
  // Each of the calls must fail before a device is opened.
  EXPECT_TRUE(fake_.log.empty());
  XDisposeHandle(sound);
  XDisposeHandle(empty);
}

// Drives the recording dialog: presses a button once it is enabled.
struct DialogScript {
  std::vector<int> buttons;  // pressed in turn, each once enabled
  size_t next = 0;
};
DialogScript gScript;
// Runs from the dialog's own message loop and presses at most one button per tick. A disabled
// button is tried again at the next tick, which is how a script waits for a recording to fill up.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA(nullptr, "Record Sound");
  if (dialog == nullptr || gScript.next >= gScript.buttons.size()) return;
  const int button = gScript.buttons[gScript.next];
  if (!IsWindowEnabled(GetDlgItem(dialog, button))) return;
  // Advanced before the message is sent: the click may run a message loop of its own, and a tick
  // arriving there would press the same button again.
  ++gScript.next;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  if (gScript.next == gScript.buttons.size()) KillTimer(nullptr, timer);
}

int16_t RecordWithScript(std::vector<int> buttons, XHandle* sound) {
  gScript = DialogScript{std::move(buttons), 0};
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, DriveDialog);
  const int16_t result = XSound::SndRecord(nullptr, XNPoint{0, 0}, 0, sound);
  // A dialog that ends before the script is used up leaves the timer running, so it is stopped
  // here too.
  KillTimer(nullptr, timer);
  return result;
}

TEST_F(SoundTest, ARecordingToTheFullCapacityStopsByItselfWithExactlyThatManySamples) {
  // One second at 8000 samples per second, three buffers of 400 bytes;
  // record, then (once stopped by the full capacity, Play is enabled) play and OK.
  XHandle sound = nullptr;
  ASSERT_EQ(RecordWithScript({101, 104, 1}, &sound), 0);
  ASSERT_NE(sound, nullptr);
  // One byte for each sample after 42 bytes of head: 12 fixed, 8 for the single command and 22 for
  // the sound header.
  ASSERT_EQ(XGetHandleSize(sound), 8000 + 42);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*sound);
  std::vector<toolbox::SampledSound> sounds;
  ASSERT_EQ(toolbox::ParseSnd(bytes, 8042, &sounds), toolbox::SndParse::kOk);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].rate, 8000);
  ASSERT_EQ(sounds[0].length, 8000u);
  // The 8000 samples come from 20 fillings of the three buffers, and the unbroken pattern shows
  // that none was lost, repeated or put out of order.
  for (uint32_t i = 0; i < 8000; ++i) ASSERT_EQ(sounds[0].samples[i], PatternByte(i)) << i;
  const std::vector<uint8_t> written = toolbox::MakeSnd(sounds[0].samples, 8000, 8000);
  // The head must match that of MakeSnd for the same length and rate, byte for byte.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 42), std::vector<uint8_t>(written.begin(), written.begin() + 42));
  // The device calls: three buffers prepared and queued, started; at the
  // full capacity stopped, reset, unprepared and closed; then the recorded
  // sound played to the dialog.
  const std::vector<std::string> opening = {"in-open 8000 window", "in-prepare 400", "in-prepare 400",
                                            "in-prepare 400", "in-start"};
  ASSERT_GE(fake_.log.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(fake_.log.begin(), fake_.log.begin() + 5), opening);
  const std::vector<std::string> closing = {"in-stop", "in-reset", "in-unprepare", "in-unprepare", "in-unprepare",
                                            "in-close", "out-open 8000 8-bit 1 window", "out-prepare",
                                            "out-write 8000", "out-reset", "out-unprepare", "out-close"};
  // Everything after the five opening calls is compared, so an extra or missing device call fails
  // the test. Playing opens the output only after the input has been closed.
  EXPECT_EQ(std::vector<std::string>(fake_.log.begin() + 5, fake_.log.end()), closing);
  ASSERT_EQ(fake_.played.size(), 1u);
  EXPECT_EQ(fake_.played[0], std::vector<uint8_t>(sounds[0].samples, sounds[0].samples + 8000));
  XDisposeHandle(sound);
}

TEST_F(SoundTest, CancellingTheRecordingLeavesNoHandle) {
  XHandle sound = _XNewHandle(10);  // a caller's handle is freed too
  EXPECT_EQ(RecordWithScript({IDCANCEL}, &sound), XSound::kUserCanceledErr);
  EXPECT_EQ(sound, nullptr);
  // The input is opened by the record button, not by showing the dialog, so cancelling at once
  // touches no device.
  EXPECT_TRUE(fake_.log.empty());
}

TEST_F(SoundTest, OkWhileRecordingStopsFirstAndKeepsWhatWasRecorded) {
  // The input fills five buffers and then nothing more arrives: record,
  // pause, OK (which stops the recording before ending the dialog).
  fake_.buffersLeft = 5;
  // The five notices are handled before the next button is pressed, because timer messages come
  // only when no posted message is waiting. This makes the recorded length exactly 5 * 400 = 2000
  // samples.
  XHandle sound = nullptr;
  ASSERT_EQ(RecordWithScript({101, 103, 1}, &sound), 0);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(XGetHandleSize(sound), 5 * 400 + 42);
  for (uint32_t i = 0; i < 2000; ++i) ASSERT_EQ(static_cast<uint8_t>((*sound)[42 + i]), PatternByte(i)) << i;
  // Only three buffers are prepared although five fillings arrive, as emptied buffers are queued
  // again. They are unprepared once, after the last reset.
  const std::vector<std::string> expected = {"in-open 8000 window", "in-prepare 400", "in-prepare 400",
                                             "in-prepare 400", "in-start", "in-stop", "in-reset",
                                             "in-stop", "in-reset", "in-unprepare", "in-unprepare",
                                             "in-unprepare", "in-close"};
  EXPECT_EQ(fake_.log, expected);
  XDisposeHandle(sound);
}

// The last field is also limited to 16, as the 40 in the first case shows. An empty field counts
// as missing: "7,,,2" keeps 7 seconds and 2 buffers and takes the default rate.
TEST(SoundSettings, FieldsThatAreZeroOrMissingTakeTheirDefaults) {
  const struct {
    const char* text;
    int32_t seconds, rate, buffers;
  } cases[] = {
      {"0,0,0,40", 30, 11025, 16}, {"30,11025,2048,4", 30, 11025, 4}, {"5,22050", 5, 22050, 4},
      {"", 30, 11025, 4},          {"12,8000,1,16", 12, 8000, 16},   {"7,,,2", 7, 11025, 2},
  };
  for (const auto& c : cases) {
    const toolbox::SoundSettings settings = toolbox::ParseSoundSettings(c.text);
    EXPECT_EQ(settings.maximumSeconds, c.seconds) << c.text;
    EXPECT_EQ(settings.rate, c.rate) << c.text;
    EXPECT_EQ(settings.bufferCount, c.buffers) << c.text;
  }
}

TEST_F(SoundTest, SndToWaveThenWaveToSndGivesTheSameSamplesAndRate) {
  // An odd number of samples, for which a wave file adds a padding byte; it must not come back as
  // a sample.
  std::vector<uint8_t> samples(777);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = PatternByte(static_cast<uint32_t>(i * 3));
  const std::vector<uint8_t> snd = toolbox::MakeSnd(samples.data(), 777, 11127);
  HGLOBAL wave = nullptr;
  ASSERT_EQ(XSound::SndToWave(snd.data(), static_cast<int32_t>(snd.size()), &wave), 0);
  XHandle back = _XNewHandle(0);
  // GlobalSize may report more than was asked for, so the reader has to go by the lengths inside
  // the wave and not by the size of the block.
  ASSERT_EQ(XSound::WaveToSnd(GlobalLock(wave), static_cast<int32_t>(GlobalSize(wave)), back), 0);
  GlobalUnlock(wave);
  GlobalFree(wave);
  EXPECT_EQ(std::vector<uint8_t>(*back, *back + XGetHandleSize(back)), snd);
  XDisposeHandle(back);
}

// Codes without a string of their own, such as 1 and 11, get the general 24030. 24031 and 24032
// are string numbers already and come back unchanged.
TEST(SoundErrors, DeviceErrorsPickTheirStrings) {
  const struct {
    UINT code, string;
  } cases[] = {{2, 24035}, {3, 24035}, {4, 24033}, {5, 24035}, {6, 24035}, {7, 24036},
               {8, 24035}, {32, 24034}, {1, 24030}, {11, 24030}, {24031, 24031}, {24032, 24032}};
  for (const auto& c : cases) EXPECT_EQ(toolbox::SoundErrorString(c.code), c.string) << c.code;
}

}  // namespace

// Recording sounds: the settings, SndRecord and the recording dialog
// "RECORDDLG" (see xsound.h).
//
// The dialog is a small state machine (stopped, recording, recording paused,
// playing, playing paused) over one wave-in device, fed by a ring of up to
// 16 buffers of 50 ms each, and the playing instance of sound.cpp for
// listening to what was recorded. The samples go straight into the "snd "
// handle behind its 42-byte header.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afxwin.h"
#include "app_registry.h"
#include "sound_formats.h"
#include "sound_internal.h"
#include "toolbox_state.h"
#include "xml_resources.h"
#include "xsound.h"

namespace {

// Four comma-separated fields, of which ParseSoundSettings keeps the first, second and fourth: 30
// seconds, 11025 samples a second and 4 buffers. The third is read past and dropped.
constexpr char kDefaultSettings[] = "30,11025,2048,4";
constexpr UINT kRegistryKeyString = 24072;
// The size of the buffers array in RecordingBlock. ParseSoundSettings clamps the count to it, and
// that clamp alone keeps AllocateBuffers inside the array.
constexpr int kMaximumBuffers = 16;
// This and kKeptFree matter only when SndRecord cannot get a handle of the full size. Since the
// minimum is twice what is kept free, at least 128 KiB remain to record into, about 11 seconds at
// 11025 samples a second.
constexpr size_t kMinimumObtainable = 256 * 1024;
constexpr size_t kKeptFree = 128 * 1024;

// The four buttons must stay consecutive and in the order of the button images, because DrawItem
// takes the image index as the id minus kRecordButton: 103 gives image 2.
enum Control {
  kRecordButton = 101,
  kStopButton = 102,
  kPauseButton = 103,
  kPlayButton = 104,
  kProgressBar = 105,
  kElapsedTime = 106,
  kMaximumTime = 108,
  kLevelMeter = 109,
};

enum DialogState { kPlaying = 0, kRecording = 1, kStopped = 2, kPlayingPaused = 3, kRecordingPaused = 4 };

bool gSettingsRead = false;
// Shared by later recordings in the process. SndRecord lowers maximumSeconds here when memory is
// short, so the shorter time holds until the settings are read again.
toolbox::SoundSettings gSettings{30, 11025, 4};

// Lives on the stack of SndRecord and is reached by the dialog through DWLP_USER, so it is valid
// only while the modal dialog runs. The rules to keep are write == start + recorded and recorded
// <= capacity; TakeBuffer relies on both.
struct RecordingBlock {
  int state = kStopped;
  HIMAGELIST meterImages = nullptr;
  HIMAGELIST buttonImages = nullptr;
  uint8_t* header = nullptr;  // the locked "snd " handle
  uint32_t capacity = 0;
  // Counted in bytes, which are also samples, because the format is 8-bit mono; dividing by rate
  // therefore gives seconds.
  uint32_t recorded = 0;
  uint8_t* start = nullptr;
  uint8_t* write = nullptr;
  HWAVEIN device = nullptr;
  HWND dialog = nullptr;
  WAVEHDR* buffers[kMaximumBuffers] = {};
  int bufferCount = 0;
  uint16_t rate = 0;
  int32_t maximumSeconds = 0;
  int meterLevel = 0;
  uint32_t buffersTaken = 0;
};

void EnableControl(HWND dialog, int control, bool enabled) { EnableWindow(GetDlgItem(dialog, control), enabled); }

void SetDefaultButton(HWND dialog, int control) { SendMessageA(dialog, DM_SETDEFID, control, 0); }

// Below a minute the minutes are left blank: 7 gives "  :07" and 75 gives " 1:15".
std::string FormatTime(uint32_t seconds) {
  char text[32];
  if (seconds >= 60) std::snprintf(text, sizeof text, " %u:%02u", seconds / 60, seconds % 60);
  else std::snprintf(text, sizeof text, "  :%02u", seconds);
  return text;
}

void ShowProgress(RecordingBlock* block) {
  // Adding half the rate rounds to the nearest second: at 11025, 16537 bytes still show 1 and
  // 16538 show 2. A zero rate shows 0 instead of dividing by it.
  const uint32_t seconds = block->rate != 0 ? (block->recorded + block->rate / 2) / block->rate : 0;
  SetDlgItemTextA(block->dialog, kElapsedTime, FormatTime(seconds).c_str());
  // The product is formed in 64 bits because recorded * 100 would overflow 32 bits from about 43
  // million bytes on.
  const uint32_t percent =
      block->capacity != 0 ? static_cast<uint32_t>(uint64_t{block->recorded} * 100 / block->capacity) : 0;
  SendDlgItemMessageA(block->dialog, kProgressBar, PBM_SETPOS, percent, 0);
}

void SetMeter(RecordingBlock* block, int level) {
  // An unchanged level causes no repaint. Otherwise the new level is only stored here, and the
  // WM_DRAWITEM that follows the invalidation picks it up in DrawItem.
  if (block->meterLevel == level) return;
  block->meterLevel = level;
  InvalidateRect(GetDlgItem(block->dialog, kLevelMeter), nullptr, FALSE);
}

// Buttons when the dialog comes to rest: stopped, with something to play.
void EnterStopped(RecordingBlock* block) {
  block->state = kStopped;
  ShowProgress(block);
  SetMeter(block, 0);
  HWND d = block->dialog;
  for (int control : {IDOK, IDCANCEL, static_cast<int>(kRecordButton), static_cast<int>(kPlayButton)})
    EnableControl(d, control, true);
  EnableControl(d, kStopButton, false);
  EnableControl(d, kPauseButton, false);
  SetDefaultButton(d, kPlayButton);
}

// The buffers must be prepared and none may still be queued, which is the case after opening and
// after the reset in Pause. The first refusal ends the loop and leaves the earlier buffers queued.
bool QueueBuffers(RecordingBlock* block) {
  for (int i = 0; i < block->bufferCount; ++i) {
    if (toolbox::Wave().inAddBuffer(block->device, block->buffers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
      return false;
  }
  return true;
}

// The order matters: the reset makes the device give back its queued buffers, and only then can
// they be unprepared and the device closed. The buffers stay allocated for the next recording.
// Clearing device makes a second call do nothing, which WM_DESTROY relies on after a normal stop.
void CloseInput(RecordingBlock* block) {
  if (block->device == nullptr) return;
  toolbox::Wave().inStop(block->device);
  toolbox::Wave().inReset(block->device);
  for (int i = 0; i < block->bufferCount; ++i)
    toolbox::Wave().inUnprepare(block->device, block->buffers[i], sizeof(WAVEHDR));
  toolbox::Wave().inClose(block->device);
  block->device = nullptr;
}

// From the paused state this goes on behind the samples already taken; from the stopped state it
// starts again at the beginning and replaces an earlier recording.
void Record(RecordingBlock* block) {
  HWND d = block->dialog;
  if (block->state == kRecordingPaused) {
    // The reset in Pause emptied the device's queue, so the buffers have to be queued again before
    // the device has anywhere to write.
    QueueBuffers(block);
    toolbox::Wave().inStart(block->device);
    block->state = kRecording;
    SetDefaultButton(d, kPauseButton);
    return;
  }
  if (block->state != kStopped || block->bufferCount == 0) return;
  const WAVEFORMATEX format = toolbox::SoundWaveFormat(block->rate);
  // With CALLBACK_WINDOW the filled buffers arrive as MM_WIM_DATA messages to the dialog, so
  // TakeBuffer runs on the dialog's thread and the block needs no lock.
  MMRESULT result = toolbox::Wave().inOpen(&block->device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(d), 0,
                                           CALLBACK_WINDOW);
  if (result != MMSYSERR_NOERROR) {
    block->device = nullptr;
    toolbox::ShowSoundError(result);
    return;
  }
  // Each step runs only if those before it succeeded. One failure leads to CloseInput, which may
  // also unprepare buffers that were not prepared yet; the wave API accepts that and does nothing.
  for (int i = 0; i < block->bufferCount && result == MMSYSERR_NOERROR; ++i)
    result = toolbox::Wave().inPrepare(block->device, block->buffers[i], sizeof(WAVEHDR));
  if (result == MMSYSERR_NOERROR && !QueueBuffers(block)) result = MMSYSERR_ERROR;
  if (result == MMSYSERR_NOERROR) result = toolbox::Wave().inStart(block->device);
  if (result != MMSYSERR_NOERROR) {
    CloseInput(block);
    toolbox::ShowSoundError(result);
    return;
  }
  // Cleared only once the device has started, so a failed start leaves the previous recording and
  // its length in place for playing.
  block->recorded = 0;
  block->write = block->start;
  block->buffersTaken = 0;
  block->state = kRecording;
  EnableControl(d, kRecordButton, false);
  EnableControl(d, kStopButton, true);
  EnableControl(d, kPauseButton, true);
  SetDefaultButton(d, kStopButton);
  SendDlgItemMessageA(d, kProgressBar, PBM_SETPOS, 0, 0);
}

// Ends playing or recording, paused or not, and comes to rest through EnterStopped. Being called
// while already stopped is expected, as TakeBuffer may send the stop click for a buffer that
// arrives late; the default case then leaves everything alone.
void Stop(RecordingBlock* block) {
  switch (block->state) {
    case kPlaying:
    case kPlayingPaused: {
      HWAVEOUT output = toolbox::PlayingDevice(block->dialog);
      // An MM_WOM_DONE that arrives after this finds the state stopped and is ignored by the
      // dialog procedure, so the instance is not released from there as well.
      if (output != nullptr) toolbox::Wave().outReset(output);
      toolbox::ReleasePlayingInstance(block->dialog);
      break;
    }
    case kRecording:
    case kRecordingPaused:
      // Buffers the reset hands back are taken while stopped.
      block->state = kStopped;
      CloseInput(block);
      break;
    default:
      return;
  }
  EnterStopped(block);
}

// Works as a toggle: a running state is paused and a paused one resumed, after which the buttons
// are set from the new state.
void Pause(RecordingBlock* block) {
  HWND d = block->dialog;
  HWAVEOUT output = toolbox::PlayingDevice(d);
  switch (block->state) {
    case kPlaying:
      if (output != nullptr) toolbox::Wave().outPause(output);
      block->state = kPlayingPaused;
      break;
    case kRecording:
      toolbox::Wave().inStop(block->device);
      // The reset gives the queued buffers back. TakeBuffer skips those that arrive while paused,
      // neither copying nor queueing them, which is why each way of resuming calls QueueBuffers
      // first.
      toolbox::Wave().inReset(block->device);
      block->state = kRecordingPaused;
      break;
    case kPlayingPaused:
      if (output != nullptr) toolbox::Wave().outRestart(output);
      block->state = kPlaying;
      break;
    case kRecordingPaused:
      QueueBuffers(block);
      toolbox::Wave().inStart(block->device);
      block->state = kRecording;
      break;
    default:
      return;
  }
  const bool playing = block->state == kPlaying || block->state == kPlayingPaused;
  EnableControl(d, kStopButton, true);
  EnableControl(d, kPauseButton, true);
  if (playing) {
    EnableControl(d, IDOK, false);
    EnableControl(d, IDCANCEL, false);
  }
  // While paused, the button of the paused activity is enabled too, so recording resumes with
  // Record or Pause and playing with Play or Pause.
  EnableControl(d, kRecordButton, block->state == kRecordingPaused);
  EnableControl(d, kPlayButton, block->state == kPlayingPaused);
  SetDefaultButton(d, kPauseButton);
}

// Resumes paused playback, or starts playing what was recorded if stopped and not empty.
// PlaySamples works on a copy and returns at once; the end comes later as MM_WOM_DONE, which
// brings the dialog back to rest.
void Play(RecordingBlock* block) {
  HWND d = block->dialog;
  if (block->state == kPlayingPaused) {
    HWAVEOUT output = toolbox::PlayingDevice(d);
    if (output != nullptr) toolbox::Wave().outRestart(output);
    SetDefaultButton(d, kPauseButton);
  } else if (block->state == kStopped && block->recorded > 0) {
    // A nonzero result leaves the state stopped and the buttons as they were.
    if (toolbox::PlaySamples(d, block->start, block->recorded, block->rate, TRUE) != 0) return;
    SetDefaultButton(d, kStopButton);
  } else {
    return;
  }
  block->state = kPlaying;
  for (int control : {IDOK, IDCANCEL, static_cast<int>(kRecordButton), static_cast<int>(kPlayButton)})
    EnableControl(d, control, false);
  EnableControl(d, kStopButton, true);
  EnableControl(d, kPauseButton, true);
}

// The level of a buffer from its first, middle and last samples, 0 to 4.
int LevelOf(const uint8_t* samples, uint32_t count) {
  if (count == 0) return 0;
  // Silence is 128 in 8-bit PCM, so each term is a distance from silence. Samples 228, 28 and 178
  // give 100 + 100 + 50 = 250, then 83 on average and level 3. The extreme, 128 on average, would
  // give 5, hence the cap at 4.
  const int sum = std::abs(samples[0] - 128) + std::abs(samples[count / 2] - 128) + std::abs(samples[count - 1] - 128);
  const int level = sum / 3 / 25;
  return level > 4 ? 4 : level;
}

// Appends a returned buffer to the recording. In the stopped state it still takes the samples, as
// they were recorded before the stop, but does not queue the buffer again.
void TakeBuffer(RecordingBlock* block, WAVEHDR* buffer) {
  if (block->state != kRecording && block->state != kStopped) return;
  uint32_t bytes = buffer->dwBytesRecorded;
  if (bytes > buffer->dwBufferLength) bytes = buffer->dwBufferLength;
  // Cannot wrap, as recorded stays within capacity. With 200 bytes of room and 551 in the buffer,
  // 200 are copied and the rest is dropped.
  const uint32_t room = block->capacity - block->recorded;
  const uint32_t taken = bytes < room ? bytes : room;
  std::memcpy(block->write, buffer->lpData, taken);
  block->write += taken;
  block->recorded += taken;
  if (block->state == kRecording) {
    // The level is shown for every other buffer and 0 for those between, so the meter drops back
    // and moves even when the sound is steady.
    const bool shown = (block->buffersTaken++ & 1) == 0;
    SetMeter(block, shown ? LevelOf(reinterpret_cast<const uint8_t*>(buffer->lpData), bytes) : 0);
  }
  ShowProgress(block);
  if (block->recorded >= block->capacity) {
    // Sent, not posted: Stop has closed the device by the time this returns, so the full handle
    // gets no further buffer. If already stopped, the click changes nothing.
    SendMessageA(block->dialog, WM_COMMAND, MAKEWPARAM(kStopButton, BN_CLICKED), 0);
  } else if (block->state == kRecording) {
    buffer->dwBytesRecorded = 0;
    toolbox::Wave().inAddBuffer(block->device, buffer, sizeof(WAVEHDR));
  }
}

void AllocateBuffers(RecordingBlock* block) {
  // A twentieth of a second at one byte a sample: 11025 gives 551 bytes.
  const size_t bytes = block->rate / 20;
  for (int i = 0; i < gSettings.bufferCount; ++i) {
    // Header and samples share one allocation, so one GlobalFree releases both, and GPTR zeroes
    // the header flags that the wave calls expect to be clear.
    auto* buffer = static_cast<WAVEHDR*>(GlobalAlloc(GPTR, sizeof(WAVEHDR) + bytes));
    if (buffer == nullptr) {
      toolbox::ShowSoundError(MMSYSERR_NOMEM);
      // The buffers obtained so far are kept and counted, and recording works with fewer. With
      // none, Record returns without opening the device.
      return;
    }
    buffer->lpData = reinterpret_cast<char*>(buffer + 1);
    buffer->dwBufferLength = static_cast<DWORD>(bytes);
    block->buffers[block->bufferCount++] = buffer;
  }
}

// Call only after CloseInput, since the device writes into these buffers until it is reset.
void FreeBuffers(RecordingBlock* block) {
  for (int i = 0; i < block->bufferCount; ++i) GlobalFree(block->buffers[i]);
  block->bufferCount = 0;
}

void Initialise(RecordingBlock* block) {
  HWND d = block->dialog;
  RECT box{};
  GetWindowRect(d, &box);
  SetWindowPos(d, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  AllocateBuffers(block);
  for (int control : {IDOK, IDCANCEL, static_cast<int>(kRecordButton)}) EnableControl(d, control, true);
  for (int control : {kStopButton, kPauseButton, kPlayButton}) EnableControl(d, control, false);
  SetDefaultButton(d, kRecordButton);
  SetDlgItemTextA(d, kMaximumTime, FormatTime(static_cast<uint32_t>(block->maximumSeconds)).c_str());
  // The range matches the percentage that ShowProgress sends.
  SendDlgItemMessageA(d, kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendDlgItemMessageA(d, kProgressBar, PBM_SETSTEP, 1, 0);
}

void DrawItem(RecordingBlock* block, const DRAWITEMSTRUCT* item) {
  RECT area = item->rcItem;
  HDC dc = item->hDC;
  if (item->CtlID == kLevelMeter) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
    int width = 0, height = 0;
    if (block->meterImages != nullptr && ImageList_GetIconSize(block->meterImages, &width, &height)) {
      ImageList_Draw(block->meterImages, block->meterLevel, dc, (area.left + area.right - width) / 2,
                     (area.top + area.bottom - height) / 2, ILD_TRANSPARENT);
    }
    return;
  }
  const bool pushed = (item->itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &area, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The distance from the first button is the index in the image list: kPlayButton, 104, draws
  // image 3.
  const int glyph = static_cast<int>(item->CtlID) - kRecordButton;
  const int offset = pushed ? 1 : 0;
  // 18 is the image width RunRecordingDialog loads the list with. A pushed button shifts its image
  // one pixel right and down.
  const int left = (area.left + area.right - 18) / 2 + offset;
  const int top = (area.top + area.bottom - 18) / 2 + offset;
  if (block->buttonImages != nullptr) {
    ImageList_DrawEx(block->buttonImages, glyph, dc, left, top, 18, 18, CLR_NONE, CLR_NONE,
                     (item->itemState & ODS_DISABLED) ? ILD_BLEND50 : ILD_TRANSPARENT);
  }
  if (item->itemState & ODS_FOCUS) {
    RECT focus = area;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it, and a dialog receives messages before that, hence the
  // null checks below.
  auto* block = reinterpret_cast<RecordingBlock*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      block = reinterpret_cast<RecordingBlock*>(lParam);
      block->dialog = dialog;
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Initialise(block);
      return TRUE;
    case MM_WIM_DATA:
      if (block != nullptr) TakeBuffer(block, reinterpret_cast<WAVEHDR*>(lParam));
      return TRUE;
    case MM_WOM_DONE:
      if (block != nullptr && (block->state == kPlaying || block->state == kPlayingPaused)) {
        toolbox::ReleasePlayingInstance(dialog);
        EnterStopped(block);
      }
      return TRUE;
    case WM_DRAWITEM:
      if (block != nullptr) DrawItem(block, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (block == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kRecordButton: Record(block); return TRUE;
        case kStopButton: Stop(block); return TRUE;
        case kPauseButton: Pause(block); return TRUE;
        case kPlayButton: Play(block); return TRUE;
        case IDOK:
        case IDCANCEL:
          // The buttons are disabled during playback; this ignores the commands if they arrive all
          // the same.
          if (block->state == kPlaying || block->state == kPlayingPaused) return TRUE;
          if (block->state == kRecording || block->state == kRecordingPaused) Stop(block);
          // The value becomes the result of DialogBoxParamA and then of SndRecord, which keeps the
          // handle for 0 and disposes of it otherwise.
          EndDialog(dialog, LOWORD(wParam) == IDOK ? 0 : XSound::kUserCanceledErr);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (block != nullptr) {
        // The device must let go of the buffers before FreeBuffers releases them. The block itself
        // belongs to SndRecord and is not freed here.
        CloseInput(block);
        toolbox::ReleasePlayingInstance(dialog);
        FreeBuffers(block);
      }
      return FALSE;
  }
  return FALSE;
}

// The first module in the list that has the resource wins, so one in resourceInstance overrides
// the same one in the library or the process.
HINSTANCE ModuleHolding(LPCSTR name, LPCSTR type) {
  const toolbox::LibraryState& state = toolbox::State();
  for (HINSTANCE module : {state.resourceInstance, state.libraryModule, state.processModule})
    if (module != nullptr && FindResourceA(module, name, type) != nullptr) return module;
  return nullptr;
}

HIMAGELIST LoadImages(int bitmap, int width) {
  HINSTANCE module = ModuleHolding(MAKEINTRESOURCEA(bitmap), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (module == nullptr) return nullptr;
  return ImageList_LoadImageA(module, MAKEINTRESOURCEA(bitmap), width, 0, RGB(255, 0, 255), IMAGE_BITMAP, 0);
}

int16_t RunRecordingDialog(RecordingBlock* block) {
  if (toolbox::Wave().inCount() == 0) {
    toolbox::ShowSoundError(MMSYSERR_NODRIVER);
    return XSound::kNoHardwareErr;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  // Registers the progress bar class, without which creating a dialog that contains one fails.
  InitCommonControlsEx(&controls);
  HINSTANCE module = ModuleHolding("RECORDDLG", MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  if (module == nullptr) return XSound::kResProblemErr;
  // Missing images are tolerated: DrawItem tests both lists for null and still draws the frames.
  block->meterImages = LoadImages(101, 22);
  block->buttonImages = LoadImages(102, 18);
  CWnd* main = AfxGetMainWnd();
  const INT_PTR result = DialogBoxParamA(module, "RECORDDLG", main != nullptr ? main->GetSafeHwnd() : nullptr,
                                         RecordingDialogProc, reinterpret_cast<LPARAM>(block));
  if (block->meterImages != nullptr) ImageList_Destroy(block->meterImages);
  if (block->buttonImages != nullptr) ImageList_Destroy(block->buttonImages);
  // DialogBoxParamA returns -1 when the dialog could not be created.
  if (result == -1) return XSound::kResProblemErr;
  return static_cast<int16_t>(result);
}

void ReadSettingsOnce() {
  if (gSettingsRead) return;
  gSettingsRead = true;
  const std::string key = toolbox::LoadResourceString(kRegistryKeyString);
  char text[256] = "";
  XMLRegistry::ReadAppRegString(key.c_str(), "Sound", kDefaultSettings, text, sizeof text);
  gSettings = toolbox::ParseSoundSettings(text);
}

}  // namespace

namespace toolbox {

SoundSettings ParseSoundSettings(const char* text) {
  int32_t fields[4] = {0, 0, 0, 0};
  const char* position = text != nullptr ? text : "";
  // An empty or unreadable field counts as 0 and gets its default below, and so do fields missing
  // at the end. "60,,2048,8" gives 60 seconds, the default rate 11025 and 8 buffers.
  for (int i = 0; i < 4 && *position != '\0'; ++i) {
    fields[i] = static_cast<int32_t>(std::strtol(position, nullptr, 10));
    const char* comma = std::strchr(position, ',');
    if (comma == nullptr) break;
    position = comma + 1;
  }
  SoundSettings settings{fields[0], fields[1], fields[3]};
  if (settings.maximumSeconds <= 0) settings.maximumSeconds = 30;
  // The rate has to fit the 16 bits it is later cast to.
  if (settings.rate <= 0 || settings.rate > 0xFFFF) settings.rate = 11025;
  if (settings.bufferCount <= 0) settings.bufferCount = 4;
  if (settings.bufferCount > kMaximumBuffers) settings.bufferCount = kMaximumBuffers;
  return settings;
}

void ResetSoundSettingsForTesting() { gSettingsRead = false; }

}  // namespace toolbox

int16_t XSound::SndRecord(void*, XNPoint, uint32_t, XHandle* sound) {
  const uint16_t needed = kSoundAvailable | kWaveInput;
  if ((toolbox::SoundFlags() & needed) != needed) return kNotEnoughHardwareErr;
  ReadSettingsOnce();
  RecordingBlock block;
  block.rate = static_cast<uint16_t>(gSettings.rate);
  block.maximumSeconds = gSettings.maximumSeconds;
  // One byte a sample: 11025 * 30 makes 330750 bytes.
  block.capacity = static_cast<uint32_t>(gSettings.rate) * static_cast<uint32_t>(gSettings.maximumSeconds);
  XHandle handle = *sound;
  if (handle != nullptr) {
    if (!_XSetHandleSize(handle, static_cast<XSize>(block.capacity + toolbox::kWrittenSndHeaderSize))) return kMemFullErr;
  } else {
    handle = _XNewHandle(static_cast<XSize>(block.capacity + toolbox::kWrittenSndHeaderSize));
    if (handle == nullptr) {
      // Take what memory there is, keeping some free, and shorten the time.
      MEMORYSTATUSEX memory{};
      memory.dwLength = sizeof memory;
      GlobalMemoryStatusEx(&memory);
      const uint64_t obtainable = memory.ullAvailPhys;
      if (obtainable < kMinimumObtainable) {
        toolbox::ShowSoundError(MMSYSERR_NOMEM);
        return kMemFullErr;
      }
      const uint64_t usable = obtainable - kKeptFree;
      // With 300 KiB available, 307200 - 131072 leaves 176128 bytes, which is 15 whole seconds at
      // 11025. A capacity that already fits is not changed.
      if (usable < block.capacity) block.capacity = static_cast<uint32_t>(usable);
      handle = _XNewHandle(static_cast<XSize>(block.capacity + toolbox::kWrittenSndHeaderSize));
      if (handle == nullptr) {
        toolbox::ShowSoundError(MMSYSERR_NOMEM);
        return kMemFullErr;
      }
      gSettings.maximumSeconds = static_cast<int32_t>(block.capacity / block.rate);
      block.maximumSeconds = gSettings.maximumSeconds;
    }
  }
  // The block holds raw pointers into the handle while the dialog runs, so it must stay locked
  // until the dialog has returned.
  XHLock(handle);
  block.header = reinterpret_cast<uint8_t*>(*handle);
  // The length is not known yet, so the header says 0; it is written again with the real count at
  // the end.
  toolbox::WriteSndHeader(block.header, 0, block.rate);
  block.start = block.header + toolbox::kWrittenSndHeaderSize;
  block.write = block.start;
  const int16_t result = RunRecordingDialog(&block);
  XHUnlock(handle);
  if (result != 0) {
    // Cancelling and failing both end here, also for a handle the caller passed in, which must not
    // be used afterwards.
    XDisposeHandle(handle);
    *sound = nullptr;
    return result;
  }
  _XSetHandleSize(handle, static_cast<XSize>(block.recorded + toolbox::kWrittenSndHeaderSize));
  // The handle is dereferenced anew because resizing may have moved its memory, which makes
  // block.header stale.
  toolbox::WriteSndHeader(reinterpret_cast<uint8_t*>(*handle), block.recorded, block.rate);
  *sound = handle;
  return 0;
}

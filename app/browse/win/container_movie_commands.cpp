// The window's side of container movies: the player's session, the value's
// file reference resolved, alert 100 for a file that is gone, the Insert
// Movie dialog offering a replacement, and the one open movie.
#include "container_movie_commands.h"

#include <windows.h>

#include <memory>
#include <string>

#include "alert_wiring.h"
#include "browse_window.h"
#include "container_movie.h"
#include "container_movie_insert.h"
#include "container_pictures.h"
#include "event_log.h"
#include "error_alerts.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xfiledialog.h"
#include "xmovie.h"
#include "xscrap.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr int16_t kMissingFileAlert = 100;  // ^0: the file's name
constexpr int16_t kOutOfMemoryAlert = 2;
constexpr int16_t kReplaceMoviePrompt = 1519;
constexpr UINT kInsertMovieTitle = 2033, kMovieFileTypes = 30;

// The player is started with the program and stays for the run (it is the
// process's, like the library it loads); the movies belong to the windows.
bool PlayerPresent() { return XGetSysEnv().HasQuickTime(); }

// Content points to the window's client points, where the player draws.
PixelRect InWindow(const shell::DocRecord* doc, const PixelRect& r) {
  return r.Offset(doc->contentRect.left, doc->contentRect.top);
}

class WindowDisplayHost : public MovieDisplayHost {
 public:
  explicit WindowDisplayHost(shell::DocRecord* doc) : doc_(doc) {}
  // The run state's flag, which the script steps set, as well as the engine's.
  bool ScriptRunning() override { return app::ScriptRunning() || app::ScriptErrors().scriptRunning; }
  void InvalidateArea(const PixelRect& area) override {
    const RECT r{area.left, area.top, area.right, area.bottom};
    ::InvalidateRect(static_cast<HWND>(doc_->window), &r, TRUE);
  }
  void ShowOutOfMemory() override { app::ShowErrorAlert(kOutOfMemoryAlert); }
  PixelRect WindowClip() override {
    const auto& c = doc_->contentRect;
    return PixelRect{c.top, c.left, c.bottom, c.right};
  }
  // The content is drawn straight into the window, its origin at the window's.
  bool OwnDrawingMode() override { return false; }
  void BeginMovieDrawing(const PixelRect& clip) override {
    HDC dc = ::GetDC(static_cast<HWND>(doc_->window));
    const int saved = dc != nullptr ? ::SaveDC(dc) : 0;
    if (dc != nullptr) ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    drawing_.push_back({dc, saved});
  }
  void EndMovieDrawing() override {
    if (drawing_.empty()) return;
    const Drawing last = drawing_.back();
    drawing_.pop_back();
    if (last.dc == nullptr) return;
    ::RestoreDC(last.dc, last.saved);
    ::ReleaseDC(static_cast<HWND>(doc_->window), last.dc);
  }

 private:
  struct Drawing {
    HDC dc;
    int saved;
  };
  shell::DocRecord* doc_;
  std::vector<Drawing> drawing_;
};

bool FileIsThere(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The Insert Movie dialog: an open dialog over the movie file types.
class CMovieGetDlg : public XFileDialog {
 public:
  CMovieGetDlg() : XFileDialog(TRUE, nullptr, nullptr, 1, kMovieFileTypes, kInsertMovieTitle, nullptr, nullptr, 0, nullptr) {}
  BOOL PreSetTemplate(UINT& templateID) override {
    templateID = 0;  // the system's dialog as it stands
    return FALSE;
  }
};

// The movie's poster frame as a picture.
bool PosterOf(XQTMovie& movie, std::vector<uint8_t>* picture) {
  const XMovieRef dib = movie.GetPosterDIB();
  if (dib == 0) return false;
  XHandle handle = _XNewHandle(0);
  const bool made = handle != nullptr && XScrap::DIBToPict(reinterpret_cast<HGLOBAL>(dib), nullptr, handle) == 0;
  if (made) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
    picture->assign(bytes, bytes + XGetHandleSize(handle));
  }
  if (handle != nullptr) XDisposeHandle(handle);
  movie.ReleasePosterDIB(dib);
  LogEvent("movie poster %s %d bytes", made ? "taken" : "refused", int(picture->size()));
  return made && picture->size() >= 10;
}

// The Insert Movie dialog with the prompt of a string id (none for 0).
bool ChooseMovie(int16_t promptId, std::string* path) {
  CMovieGetDlg dialog;
  LogEvent("movie-dialog open");
  if (promptId != 0) LogEvent("movie-dialog prompt %d", int(promptId));
  if (dialog.DoModal() != IDOK) {
    LogEvent("insert movie cancelled");
    return false;
  }
  *path = std::string(dialog.GetPathName());
  return true;
}

// Opens a movie of the window through the window's player port.
std::unique_ptr<XQTMovie> OpenInWindow(shell::DocRecord* doc, WindowMoviePort& port, const std::string& path) {
  // The device context is the player's own for the window.
  port.SetWindowMoviePort(doc->window, nullptr);
  return std::unique_ptr<XQTMovie>(XQTMovie::CreateNewMovieFromFile(path.c_str(), 1, doc->window, nullptr));
}

// Insert Movie for the selected container: the dialog, the player, and the
// value stored by reference to the movie's file.
class WindowInsertHost : public MovieInsertHost {
 public:
  WindowInsertHost(shell::DocRecord* doc, const ContainerTarget& target, WindowMoviePort& port)
      : doc_(doc), target_(target), port_(port) {}
  bool ChooseMovieFile(int16_t promptId, std::string* path) override { return ChooseMovie(promptId, path); }
  bool StepSkipsDialog(std::string* path) override {
    if (!shell::StepWithoutDialog(app::ScriptErrors())) return false;
    if (!app::ResolveStepFilePath(false, path)) path->clear();
    LogEvent("insert movie by script step %s", path->empty() ? "naming no file" : "naming its file");
    return true;
  }
  bool FileExists(const std::string& path) override { return FileIsThere(path); }
  std::unique_ptr<XQTMovie> OpenMovie(const std::string& path) override { return OpenInWindow(doc_, port_, path); }
  bool PosterPicture(XQTMovie& movie, std::vector<uint8_t>* picture) override { return PosterOf(movie, picture); }
  // The movie's file by its full path.
  bool FileReferenceItems(const std::string& path, std::vector<ContainerItem>* items) override {
    items->assign({{Tag("FPTH"), std::vector<uint8_t>(path.begin(), path.end())}});
    return !path.empty();
  }
  int16_t StoreItems(const std::vector<ContainerItem>& items) override {
    const int16_t code = StoreContainerItems(target_.set, target_.object, target_.repetition, items);
    LogEvent("insert movie stored code %d", int(code));
    if (code == 0) BrowseContainerChanged(doc_);
    return code;
  }
  void ShowErrorAlert(int16_t code) override { app::ShowErrorAlert(code); }
  void ShowMovieNotInserted(int16_t number) override {
    LogEvent("insert movie refused %d", int(number));
    app::Alerts().SetAlertParamTexts(std::to_string(number));
    app::ShowErrorAlert(kMovieNotInsertedAlert);
  }
  void UpdateWindow() override { ::UpdateWindow(static_cast<HWND>(doc_->window)); }

 private:
  shell::DocRecord* doc_;
  ContainerTarget target_;
  WindowMoviePort& port_;
};

class WindowMovieHost : public MovieOpenHost {
 public:
  WindowMovieHost(shell::DocRecord* doc, const ContainerTarget& target, const uint8_t* id, WindowMoviePort& port)
      : doc_(doc), target_(target), id_(id), port_(port) {}

  bool ResolveMovieReference(std::string* path) override {
    *path = ReferencedPicturePath(target_.set->document, id_);
    return !path->empty();
  }
  bool FileExists(const std::string& path) override { return FileIsThere(path); }
  void ShowMissingFile(const std::string& path) override {
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    LogEvent("missing movie file %s", name.c_str());
    app::Alerts().SetAlertParamTexts(name);
    app::ShowErrorAlert(kMissingFileAlert);
  }
  // A script step performed without dialog is not interrupted by one.
  bool MayOfferReplacement() override { return !shell::StepWithoutDialog(app::ScriptErrors()); }
  bool OfferReplacement(std::vector<ContainerItem>* items) override {
    // A write-protected document takes no new value.
    if (doc_->openState.readOnly != 0) {
      LogEvent("movie replacement not offered: read-only document");
      return false;
    }
    WindowInsertHost inserter(doc_, target_, port_);
    if (!InsertMovie(items, kReplaceMoviePrompt, true, inserter)) return false;
    // The new value's id: the replacement is opened from it.
    ContainerValueId(target_.set, target_.object, target_.repetition, newId_);
    id_ = newId_;
    return true;
  }
  bool OpenMovie(const std::string& path) override {
    opened_ = OpenInWindow(doc_, port_, path);
    LogEvent("movie open %s", opened_ != nullptr ? "done" : "failed");
    return opened_ != nullptr;
  }
  std::unique_ptr<XQTMovie> TakeMovie() { return std::move(opened_); }
  const uint8_t* ValueId() const { return id_; }

 private:
  shell::DocRecord* doc_;
  ContainerTarget target_;
  const uint8_t* id_;
  uint8_t newId_[8] = {};
  std::unique_ptr<XQTMovie> opened_;
  WindowMoviePort& port_;
};

// The selected container's value id and its movie items; false when it holds none.
bool SelectedMovieValue(shell::DocRecord* doc, ContainerTarget* target, uint8_t (&id)[8],
                        std::vector<ContainerItem>* items) {
  std::vector<ContainerItemInfo> infos;
  if (!BrowseContainerTarget(doc, target) || !ContainerValueId(target->set, target->object, target->repetition, id) ||
      !ReadContainerItemInfo(target->set->document, id, &infos))
    return false;
  for (const ContainerItemInfo& info : infos) {
    if (info.tag != Tag("PATH") && info.tag != Tag("moov")) continue;
    ContainerItem item{info.tag, {}};
    ReadContainerItem(target->set->document, id, info.tag, &item.data);
    items->push_back(std::move(item));
  }
  return !items->empty();
}

// The movie and its bar where the content shows its field now.
void FollowContent(shell::DocRecord* doc, WindowMovie& movie) {
  ContainerTarget target;
  if (!BrowseContainerTarget(doc, &target) || target.frame.Empty()) return;
  const PixelRect before = movie.display.BarRect();
  movie.display.RepositionMovieController(movie.shownIn.left - target.frame.left, movie.shownIn.top - target.frame.top);
  const PixelRect& bar = movie.display.BarRect();
  if (bar.top != before.top || bar.left != before.left)
    LogEvent("movie moved bar %d %d %d %d", bar.top, bar.left, bar.bottom, bar.right);
}

void CloseWindowMovie(shell::DocRecord* doc, WindowMovie& movie) {
  if (movie.display.Movie() == nullptr) return;
  WindowDisplayHost host(doc);
  movie.display.Close(host);
  movie.valueId.clear();
  LogEvent("movie closed volume %d", int(movie.display.Volume()));
}

}  // namespace

bool StartMovieSupport() {
  const bool present = XMovieBeginSession();
  XGetSysEnv().SetQuickTime(present);
  LogEvent("movie player %s", present ? "present" : "absent");
  return present;
}

void StopMovieSupport() {
  if (!XGetSysEnv().HasQuickTime()) return;
  XMovieEndSession();
  XGetSysEnv().SetQuickTime(false);
}

bool OpenContainerMovieCommand(shell::DocRecord* doc) {
  ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<ContainerItem> items;
  WindowMovie* movie = BrowseWindowMovie(doc);
  if (movie == nullptr || !SelectedMovieValue(doc, &target, id, &items) || !PlayerPresent())
    return false;  // without a player the poster stands for the movie
  const std::vector<uint8_t> valueId(id, id + 8);
  if (movie->display.Movie() == nullptr || movie->valueId != valueId) {
    CloseWindowMovie(doc, *movie);
    WindowMovieHost opener(doc, target, id, movie->port);
    const int16_t code = OpenContainerMovie(&items, opener);
    LogEvent("movie opened code %d", int(code));
    std::unique_ptr<XQTMovie> opened = opener.TakeMovie();
    if (opened == nullptr) return true;
    // A replacement chosen is the selected container's value now: its frame
    // and format are read again.
    BrowseContainerTarget(doc, &target);
    const PixelRect frame = InWindow(doc, target.frame);
    WindowDisplayHost host(doc);
    movie->shownIn = target.frame;
    const bool shown = movie->display.Show(std::move(opened), frame, target.pictureFormat, host);
    ::UpdateWindow(static_cast<HWND>(doc->window));
    movie->display.Draw(host);  // over the window just drawn
    movie->valueId.assign(opener.ValueId(), opener.ValueId() + 8);
    const PixelRect& bar = movie->display.BarRect();
    LogEvent("movie shown %s bar %d %d %d %d", shown ? "with controller" : "without controller", bar.top, bar.left,
             bar.bottom, bar.right);
  }
  movie->display.Toggle();
  LogEvent("movie %s", movie->display.Playing() ? "started" : "stopped");
  return true;
}

void ContainerMovieIdle(shell::DocRecord* doc) {
  WindowMovie* movie = BrowseWindowMovie(doc);
  if (movie == nullptr || movie->display.Movie() == nullptr) return;
  ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<ContainerItem> items;
  if (!SelectedMovieValue(doc, &target, id, &items) || movie->valueId != std::vector<uint8_t>(id, id + 8)) {
    CloseWindowMovie(doc, *movie);
    return;
  }
  FollowContent(doc, *movie);
  WindowDisplayHost host(doc);
  movie->display.Idle(host);
}

void DrawContainerMovie(shell::DocRecord* doc) {
  WindowMovie* movie = BrowseWindowMovie(doc);
  if (movie == nullptr || movie->display.Movie() == nullptr) return;
  FollowContent(doc, *movie);
  movie->port.SetWindowMoviePort(doc->window, nullptr);
  WindowDisplayHost host(doc);
  movie->display.Draw(host);
}

bool ContainerMovieClick(shell::DocRecord* doc, int h, int v) {
  WindowMovie* movie = BrowseWindowMovie(doc);
  if (movie == nullptr || !(movie->display.Flags() & kMovieControllerFlag)) return false;
  FollowContent(doc, *movie);
  const PixelRect& bar = movie->display.BarRect();
  const int x = h + doc->contentRect.left, y = v + doc->contentRect.top;
  if (x < bar.left || x >= bar.right || y < bar.top || y >= bar.bottom) return false;
  WindowDisplayHost host(doc);
  const bool taken = movie->display.Event(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), host);
  LogEvent("movie bar click %s", taken ? "taken" : "passed");
  return taken;
}

bool ContainerMovieKey(shell::DocRecord* doc, uint32_t character) {
  WindowMovie* movie = BrowseWindowMovie(doc);
  ContainerTarget target;
  if (movie == nullptr || !(movie->display.Flags() & kMovieControllerFlag) || !BrowseContainerTarget(doc, &target))
    return false;
  FollowContent(doc, *movie);
  WindowDisplayHost host(doc);
  const bool taken = movie->display.Event(WM_CHAR, character, 0, host);
  LogEvent("movie key %u %s", unsigned(character), taken ? "taken" : "passed");
  return taken;
}

bool RunInsertMovieDialog(std::string* path) { return ChooseMovie(0, path); }

int16_t InsertMovieCommand(shell::DocRecord* doc) {
  ContainerTarget target;
  WindowMovie* movie = BrowseWindowMovie(doc);
  if (movie == nullptr || !BrowseContainerTarget(doc, &target)) return 1;
  if (!PlayerPresent()) {
    LogEvent("insert movie without a player");
    return 1;
  }
  WindowInsertHost host(doc, target, movie->port);
  std::vector<ContainerItem> items;
  const bool stored = InsertMovie(&items, 0, false, host);
  LogEvent("insert movie %s", stored ? "stored" : "not stored");
  return stored ? 0 : 1;
}

}  // namespace tabulo::browse

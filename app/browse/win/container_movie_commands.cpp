// The window's side of container movies: the player's session, the value's
// file reference resolved, alert 100 for a file that is gone, the Insert
// Movie dialog offering a replacement, and the one open movie.
#include "container_movie_commands.h"

#include <windows.h>

#include <memory>

#include "alert_wiring.h"
#include "browse_window.h"
#include "container_movie.h"
#include "container_pictures.h"
#include "event_log.h"
#include "xapp.h"
#include "xfiledialog.h"
#include "xmovie.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr int16_t kMissingFileAlert = 100;  // ^0: the file's name
constexpr UINT kInsertMovieTitle = 2033, kMovieFileTypes = 30;

// The player is started on first need and stays for the run; the one open
// movie belongs to the container value it was opened for.
struct MovieState {
  bool sessionTried = false, playerPresent = false;
  std::unique_ptr<XQTMovie> movie;
  std::vector<uint8_t> valueId;
  bool playing = false;
};
MovieState& Movies() {
  static MovieState state;
  return state;
}

bool PlayerPresent() {
  MovieState& state = Movies();
  if (!state.sessionTried) {
    state.sessionTried = true;
    state.playerPresent = XMovieBeginSession();
    LogEvent("movie player %s", state.playerPresent ? "present" : "absent");
  }
  return state.playerPresent;
}

HWND MainWindow() { return AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr; }

// The Insert Movie dialog: an open dialog over the movie file types.
class CMovieGetDlg : public XFileDialog {
 public:
  CMovieGetDlg() : XFileDialog(TRUE, nullptr, nullptr, 1, kMovieFileTypes, kInsertMovieTitle, nullptr, nullptr, 0, nullptr) {}
  BOOL PreSetTemplate(UINT& templateID) override {
    templateID = 0;  // the system's dialog as it stands
    return FALSE;
  }
};

class WindowMovieHost : public MovieOpenHost {
 public:
  WindowMovieHost(shell::DocRecord* doc, const ContainerTarget& target, const uint8_t* id)
      : doc_(doc), target_(target), id_(id) {}

  bool ResolveMovieReference(std::string* path) override {
    *path = ReferencedPicturePath(target_.set->document, id_);
    return !path->empty();
  }
  bool FileExists(const std::string& path) override {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  void ShowMissingFile(const std::string& path) override {
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    LogEvent("missing movie file %s", name.c_str());
    app::Alerts().SetAlertParamTexts(name);
    app::ShowErrorAlert(kMissingFileAlert);
  }
  bool MayOfferReplacement() override { return true; }
  bool OfferReplacement(std::vector<ContainerItem>* items) override {
    CMovieGetDlg dialog;
    LogEvent("movie-dialog open");
    if (dialog.DoModal() != IDOK) {
      LogEvent("insert movie cancelled");
      return false;
    }
    const std::string path(dialog.GetPathName());
    // The movie's file by its full path, and the 4-byte reference mark.
    *items = {{Tag("FPTH"), std::vector<uint8_t>(path.begin(), path.end())}, {Tag("PATH"), {0, 0, 0, 0}}};
    const int16_t code = StoreContainerItems(target_.set, target_.object, target_.repetition, *items);
    LogEvent("insert movie stored code %d", int(code));
    if (code != 0) {
      app::ShowErrorAlert(code);
      return false;
    }
    BrowseContainerChanged(doc_);
    // The new value's id: the replacement is opened from it.
    ContainerValueId(target_.set, target_.object, target_.repetition, newId_);
    id_ = newId_;
    return true;
  }
  bool OpenMovie(const std::string& path) override {
    opened_.reset(XQTMovie::CreateNewMovieFromFile(path.c_str(), 1, MainWindow(), nullptr));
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
};

}  // namespace

bool OpenContainerMovieCommand(shell::DocRecord* doc) {
  ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<ContainerItemInfo> infos;
  if (!BrowseContainerTarget(doc, &target) || !ContainerValueId(target.set, target.object, target.repetition, id) ||
      !ReadContainerItemInfo(target.set->document, id, &infos))
    return false;
  std::vector<ContainerItem> items;
  for (const ContainerItemInfo& info : infos) {
    if (info.tag != Tag("PATH") && info.tag != Tag("moov")) continue;
    ContainerItem item{info.tag, {}};
    ReadContainerItem(target.set->document, id, info.tag, &item.data);
    items.push_back(std::move(item));
  }
  if (items.empty() || !PlayerPresent()) return false;  // without a player the poster stands for the movie
  MovieState& state = Movies();
  const std::vector<uint8_t> valueId(id, id + 8);
  if (state.movie == nullptr || state.valueId != valueId) {
    state.movie.reset();
    WindowMovieHost host(doc, target, id);
    const int16_t code = OpenContainerMovie(&items, host);
    LogEvent("movie opened code %d", int(code));
    state.movie = host.TakeMovie();
    state.valueId.assign(host.ValueId(), host.ValueId() + 8);
    state.playing = false;
    if (state.movie == nullptr) return true;
  }
  ToggleContainerMovie(*state.movie, &state.playing);
  LogEvent("movie %s", state.playing ? "started" : "stopped");
  return true;
}

}  // namespace tabulo::browse

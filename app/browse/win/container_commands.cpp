// Picture import, Insert Picture and the clipboard of container fields.
#include "container_commands.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "active_field.h"
#include "alert_wiring.h"
#include "browse_window.h"
#include "container_movie_commands.h"
#include "container_pictures.h"
#include "core/handle_bytes.h"
#include "clipboard_commands.h"
#include "clipboard_items.h"
#include "data_types.h"
#include "feature_calls.h"
#include "undo_state.h"
#include "doc_preferences.h"
#include "event_log.h"
#include "filter_picture.h"
#include "graphic_filter.h"
#include "registry_defaults.h"
#include "script_list_models.h"
#include "error_alerts.h"
#include "subsystem_seams.h"
#include "scrap_state.h"
#include "scrap_formats.h"
#include "xapp.h"
#include "xfiledialog.h"
#include "xregistry.h"
#include "xresource.h"
#include "xscrap.h"
#include "xsound.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;

constexpr int16_t kSeparatorString = 2021, kAllPicturesString = 2030, kFilterSectionString = 2074;
constexpr int16_t kFilterSuffixString = 2089, kDialogTitleString = 24006, kPrinterSectionString = 24072;
constexpr UINT kDialogTemplate = 24009;
constexpr int kStoreReferenceBox = 1053;
constexpr int16_t kNoFilterSectionAlert = 712;
constexpr uint32_t kBetterQuality = 0x62657472;  // 'betr', the recorder's better quality
constexpr int16_t kMissingFileAlert = 100;  // ^0: the file's name
constexpr int16_t kStepFileMissing = -43;   // a step's file that cannot be found
constexpr int16_t kPictureTextsList = 2032, kUnshownValueText = 5;

std::string LoadText(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

struct FilterState {
  bool built = false;
  std::vector<GraphicFilter> filters;
  std::string dialogList;
  std::string selectedTitle;  // empty: the all-pictures title, the extension chooses
  bool optionsFlag = false;   // set while Insert Picture imports: filters show their options
};
FilterState& Filters() {
  static FilterState state;
  return state;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

XHandle HandleOf(const std::vector<uint8_t>& bytes) {
  XHandle handle = _XNewHandle(XSize(bytes.size()));
  if (handle != nullptr && !bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

// The information context a filter measures with: the default printer's,
// else the display's.
HDC CreatePrinterInfoContext() {
  XCString device;
  if (XRegistry* registry = XGetAppRegistry())
    registry->Read(LoadText(kPrinterSectionString).c_str(), "printer", device, "");
  std::string text(device);
  if (text.empty()) {
    char profile[256] = {};
    ::GetProfileStringA("windows", "device", "", profile, sizeof profile);
    text = profile;
  }
  const size_t first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
  if (first != std::string::npos && second != std::string::npos) {
    const std::string name = text.substr(0, first), driver = text.substr(first + 1, second - first - 1),
                      port = text.substr(second + 1);
    if (HDC context = ::CreateICA(driver.c_str(), name.c_str(), port.c_str(), nullptr)) return context;
  }
  return ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
}

// The file's own name, after the last folder separator of its path.
std::string FileNameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

int16_t ImportThroughFilter(const GraphicFilter& filter, const std::string& path, PictureImport* result) {
  if (!IsPlainLibraryName(filter.library)) return -9999;  // only libraries beside the program are loaded
  const std::string library = ProgramFolder() + filter.library + LoadText(kFilterSuffixString).substr(0, 5);
  if (::GetFileAttributesA(library.c_str()) == INVALID_FILE_ATTRIBUTES) return -9999;
  HMODULE module = ::LoadLibraryA(library.c_str());
  if (module == nullptr) return -9999;
  auto start = reinterpret_cast<graphic_filter::StartProc>(::GetProcAddress(module, MAKEINTRESOURCEA(1)));
  auto import = reinterpret_cast<graphic_filter::ImportProc>(::GetProcAddress(module, MAKEINTRESOURCEA(2)));
  auto options = reinterpret_cast<graphic_filter::OptionsProc>(::GetProcAddress(module, MAKEINTRESOURCEA(3)));
  HGLOBAL preferences = nullptr;
  int32_t code = -9991;
  if (start != nullptr && import != nullptr &&
      start(graphic_filter::kInterfaceVersion, filter.options.c_str(), &preferences, 0) ==
          graphic_filter::kInterfaceVersion) {
    if (Filters().optionsFlag && options != nullptr)
      options(::GetModuleHandleA(nullptr), AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr,
              preferences, 1);
    graphic_filter::FileDescription description{};
    if (!Filters().optionsFlag) description.bytes[graphic_filter::kNoOptionsOffset] = 1;
    std::string fitting;
    if (!FilterPathFor(path, sizeof description.bytes - graphic_filter::kPathOffset, &fitting)) {
      code = 7;  // the filter could not be told the file: it cannot be read
    } else {
      std::memcpy(description.bytes + graphic_filter::kPathOffset, fitting.c_str(), fitting.size() + 1);
      graphic_filter::PictureResult picture{};
      HDC context = CreatePrinterInfoContext();
      code = import(context, &description, &picture, preferences);
      if (context != nullptr) ::DeleteDC(context);
      FilterPicture taken;
      code = TakeFilterPicture(code, &picture, &taken);
      result->metafile = taken.metafile;
      result->xExtent = taken.xExtent;
      result->yExtent = taken.yExtent;
    }
  }
  if (preferences != nullptr) ::GlobalFree(preferences);
  ::FreeLibrary(module);
  return FilterResultCode(code);
}

int16_t ImportWithFilters(const std::string& path, const std::string& title, bool epsAllowed,
                          PictureImport* result);

// An EPS file: its preview written to a temporary file named with the
// preview's extension and imported through the filter of that extension,
// and its PostScript code kept as the EPS code.
int16_t ReadEpsFile(const std::string& path, PictureImport* result) {
  std::vector<uint8_t> file;
  if (!ReadFile(path, &file)) return 12;
  EpsFileSections sections;
  if (int16_t code = ReadEpsSections(file, &sections)) return code;
  const char* extension = sections.tiffPreview ? "TIF" : "WMF";
  char folder[MAX_PATH] = {};
  if (::GetTempPathA(MAX_PATH, folder) == 0) return -108;
  std::string previewPath;
  for (int attempt = 0; attempt < 32 && previewPath.empty(); ++attempt) {
    char made[MAX_PATH] = {};
    if (::GetTempFileNameA(folder, extension, 0, made) == 0) continue;
    std::string named(made);
    if (named.size() > 3) named.replace(named.size() - 3, 3, extension);
    if (::MoveFileA(made, named.c_str())) previewPath = named;
    else ::DeleteFileA(made);
  }
  if (previewPath.empty()) return -108;
  int16_t code = 0;
  {
    std::ofstream out(previewPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data() + sections.previewOffset),
              std::streamsize(sections.previewLength));
    if (!out) code = -108;
  }
  // The preview is read like any file of its type; an EPS reader is not
  // asked again, whatever the filter section says.
  if (code == 0) code = ImportWithFilters(previewPath, std::string(), false, result);
  ::DeleteFileA(previewPath.c_str());
  if (code != 0) return code;
  result->eps.assign(file.begin() + sections.codeOffset, file.begin() + sections.codeOffset + sections.codeLength);
  return 0;
}

METAFILEPICT MetafilePicture(const PictureImport& import) {
  return METAFILEPICT{MM_ANISOTROPIC, import.xExtent, import.yExtent, import.metafile};
}

// Drawing a 'META' item: the metafile made from the item's bits, as a picture.
bool MetaItemToPicture(const std::vector<uint8_t>& item, std::vector<uint8_t>* picture) {
  MetaItemHeader header;
  std::vector<uint8_t> bits;
  if (!ReadMetaItem(item, &header, &bits)) return false;
  HMETAFILE metafile = ::SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  if (metafile == nullptr) return false;
  METAFILEPICT source{header.mapMode, header.xExtent, header.yExtent, metafile};
  XHandle handle = _XNewHandle(0);
  bool made = handle != nullptr && XScrap::MetaToPict(&source, handle) == 0;
  if (made) *picture = BytesOfHandle(handle);
  if (handle != nullptr) XDisposeHandle(handle);
  ::DeleteMetaFile(metafile);
  return made && picture->size() >= 10;
}

bool ReadReferencedPicture(const std::string& path, std::vector<uint8_t>* picture) {
  PictureImport import;
  if (ImportPictureFile(path, &import) != 0) return false;
  if (!import.picture.empty()) {
    *picture = import.picture;
    return true;
  }
  if (import.metafile == nullptr) return false;
  METAFILEPICT source = MetafilePicture(import);
  XHandle handle = _XNewHandle(0);
  bool made = handle != nullptr && XScrap::MetaToPict(&source, handle) == 0;
  if (made) *picture = BytesOfHandle(handle);
  if (handle != nullptr) XDisposeHandle(handle);
  return made;
}

// The window hands its drawing these conversions once it is loaded.
[[maybe_unused]] const bool kHooksSet = [] {
  SetContainerPictureHooks(ContainerPictureHooks{MetaItemToPicture, ReadReferencedPicture});
  return true;
}();

// The Insert Picture dialog: an open dialog over the filter list with the
// check box that stores only a reference.
class CFltrGetDlg : public XFileDialog {
 public:
  CFltrGetDlg(const unsigned char* title, const char* filters)
      : XFileDialog(TRUE, title, nullptr, 1, filters, kDialogTitleString, nullptr, nullptr, 0, nullptr) {}
  bool storeReference = false;

  BOOL PreSetTemplate(UINT& templateID) override {
    templateID = kDialogTemplate;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(templateID), RT_DIALOG);
    return ::FindResourceA(module, MAKEINTRESOURCEA(templateID), RT_DIALOG) != nullptr;
  }
  BOOL OnFileNameOK() override {
    storeReference = m_hWnd != nullptr && ::IsDlgButtonChecked(m_hWnd, kStoreReferenceBox) == BST_CHECKED;
    return XFileDialog::OnFileNameOK();
  }
};

}  // namespace

PictureImport::~PictureImport() {
  if (metafile != nullptr) ::DeleteMetaFile(metafile);
}

int16_t BuildGraphicFilterList() {
  FilterState& state = Filters();
  if (state.built) return 0;
  XRegistry* registry = XGetAppRegistry();
  const std::string section = LoadText(kFilterSectionString);
  char names[shell::kRegistrySectionBufferSize] = {};
  if (registry == nullptr || section.empty() || !shell::InstallRegistryDefaults(*registry, section.c_str(), names))
    return kNoFilterSectionAlert;
  if (names[0] == '\0') registry->ReadSection(section.c_str(), names, sizeof names);
  const std::string separator = LoadText(kSeparatorString);
  for (const char* name = names; *name != '\0'; name += std::strlen(name) + 1) {
    XCString value;
    registry->Read(section.c_str(), name, value, "");
    state.filters.push_back(ParseFilterValue(name, std::string(value), separator.empty() ? '|' : separator[0]));
  }
  if (state.filters.empty()) return kNoFilterSectionAlert;
  state.dialogList = BuildFilterList(LoadText(kAllPicturesString), state.filters);
  state.built = true;
  LogEvent("picture filters %d", int(state.filters.size()));
  return 0;
}

const std::string& GraphicFilterDialogList() { return Filters().dialogList; }

int16_t ImportPictureFile(const std::string& path, PictureImport* result) {
  if (BuildGraphicFilterList() != 0) return -1;
  return ImportWithFilters(path, Filters().selectedTitle, true, result);
}

namespace {

int16_t ImportWithFilters(const std::string& path, const std::string& title, bool epsAllowed,
                          PictureImport* result) {
  const std::string name = FileNameOfPath(path);
  const GraphicFilter* filter = FindFilterForFile(Filters().filters, name, title);
  if (filter == nullptr) return -9999;
  const OwnReader reader = OwnReaderOf(filter->library);
  if (filter->library.empty() || filter->library[0] != '*') return ImportThroughFilter(*filter, path, result);
  std::vector<uint8_t> file;
  switch (reader) {
    case OwnReader::kGif:
    case OwnReader::kJpeg: {
      if (!ReadFile(path, &file)) return -2;
      const bool gif = reader == OwnReader::kGif;
      return ReadGifOrJpegFile(std::move(file), gif, &result->picture, gif ? &result->gif : &result->jpeg);
    }
    case OwnReader::kPict:
      if (!ReadFile(path, &file)) return 12;
      return ReadPictFileBytes(file, &result->picture);
    case OwnReader::kEps:
      if (epsAllowed) return ReadEpsFile(path, result);
      return -9999;
    case OwnReader::kNone: return -9999;
  }
  return -9999;
}

}  // namespace

int16_t BuildPictureItems(const PictureImport& import, const std::string& path, bool storeReference,
                          bool ownFormatOnly, std::vector<ContainerItem>* items) {
  items->clear();
  if (storeReference) {
    PixelRect bounds;
    uint8_t kinds = 0;
    if (import.metafile != nullptr) {
      bounds = MetafileBoundsInPoints(import.xExtent, import.yExtent);
      kinds = kRefMetafile;
    } else if (!import.picture.empty()) {
      PictureFrame(import.picture.data(), import.picture.size(), &bounds);
      kinds = kRefPicture;
    }
    if (!import.eps.empty()) kinds |= kRefEps;
    if (!import.gif.empty()) kinds |= kRefGif;
    if (!import.jpeg.empty()) kinds |= kRefJpeg;
    if (import.picture.empty() && import.metafile == nullptr && (!import.gif.empty() || !import.jpeg.empty())) {
      const bool gif = !import.gif.empty();
      bounds = FrameOfData(gif ? import.gif : import.jpeg, gif);
    }
    // The file is named by its full path.
    items->push_back({Tag("FPTH"), std::vector<uint8_t>(path.begin(), path.end())});
    items->push_back({Tag("PTFR"), PictureFileRef(bounds, kinds)});
    return 0;
  }
  bool ownData = false;
  if (!import.jpeg.empty()) {
    items->push_back({Tag("JPEG"), import.jpeg});
    ownData = true;
  } else if (!import.gif.empty()) {
    items->push_back({Tag("GIFf"), import.gif});
    ownData = true;
  } else if (import.metafile != nullptr) {
    METAFILEPICT source = MetafilePicture(import);
    XHandle flat = _XNewHandle(0);
    if (flat == nullptr || XScrap::MetaToMetaFlat(&source, flat) != 0) {
      if (flat != nullptr) XDisposeHandle(flat);
      return -108;
    }
    items->push_back({Tag("META"), BytesOfHandle(flat)});
    XDisposeHandle(flat);
    ownData = true;
    if (!ownFormatOnly && import.picture.empty()) {
      XHandle picture = _XNewHandle(0);
      if (picture != nullptr && XScrap::MetaToPict(&source, picture) == 0)
        items->push_back({Tag("PICT"), BytesOfHandle(picture)});
      if (picture != nullptr) XDisposeHandle(picture);
    }
  }
  if (!import.picture.empty() && !(ownData && ownFormatOnly)) items->push_back({Tag("PICT"), import.picture});
  if (!import.eps.empty()) items->push_back({Tag("EPS "), import.eps});
  return items->empty() ? int16_t(12) : int16_t(0);
}

int16_t RunInsertPictureDialog(std::string* path, bool* storeReference) {
  int16_t code = BuildGraphicFilterList();
  if (code != 0) {
    app::ShowErrorAlert(code);
    return code;
  }
  const std::string title = LoadText(kDialogTitleString);
  uint8_t pascalTitle[256];
  pascalTitle[0] = uint8_t(title.size() > 255 ? 255 : title.size());
  std::memcpy(pascalTitle + 1, title.data(), pascalTitle[0]);
  CFltrGetDlg dialog(pascalTitle, GraphicFilterDialogList().c_str());
  LogEvent("picture-dialog open");
  const bool chosen = dialog.DoModal() == IDOK;
  Filters().selectedTitle.clear();  // imports choose by the file's extension again
  if (!chosen) {
    LogEvent("insert picture cancelled");
    return 1;
  }
  *path = std::string(dialog.GetPathName());
  *storeReference = dialog.storeReference;
  return 0;
}

namespace {

// The picture file read and its items made as the document keeps pictures;
// the import's code (its alert shown), or 0.
int16_t ImportedPictureItems(shell::DocRecord* doc, const std::string& path, bool storeReference,
                             std::vector<ContainerItem>* items) {
  Filters().optionsFlag = true;
  PictureImport import;
  int16_t code = ImportPictureFile(path, &import);
  Filters().optionsFlag = false;
  if (code == -1) return code;
  // A document keeping pictures in their own format only stores no picture
  // copy beside GIF, JPEG or metafile data.
  const bool ownFormatOnly = (doc->settingsFlags & shell::kDocSettingsNoPictCopy) != 0;
  if (code == 0) code = BuildPictureItems(import, path, storeReference, ownFormatOnly, items);
  if (code == 0) return 0;
  LogEvent("insert picture import code %d", code);
  if (int16_t alert = PictureImportAlert(code)) app::ShowErrorAlert(alert);
  return code;
}

}  // namespace

bool StoreLayoutPictureFile(shell::DocRecord* doc, const std::string& path, bool storeReference, uint8_t* key,
                            PixelRect* bounds) {
  std::vector<ContainerItem> items;
  if (ImportedPictureItems(doc, path, storeReference, &items) != 0) return false;
  uint8_t id[256] = {};
  if (PutContainerItems(&doc->core, items, id) != 0 || id[0] == 0 || id[0] > 5) return false;
  std::vector<ContainerItemInfo> infos;
  for (const ContainerItem& item : items) infos.push_back({item.tag, uint32_t(item.data.size())});
  *bounds = StoredPictureBounds(&doc->core, id, infos);
  std::memcpy(key, id, size_t(id[0]) + 1);
  LogEvent("layout picture %s items %d bounds %d %d", storeReference ? "reference" : "embedded", int(items.size()),
           bounds->bottom - bounds->top, bounds->right - bounds->left);
  return !bounds->Empty();
}

int16_t ChoosePictureItems(shell::DocRecord* doc, std::vector<ContainerItem>* items, bool* reference) {
  items->clear();
  *reference = false;
  std::string path;
  if (const int16_t code = RunInsertPictureDialog(&path, reference)) return code;
  return ImportedPictureItems(doc, path, *reference, items);
}

int16_t InsertPictureCommand(shell::DocRecord* doc) {
  ContainerTarget target;
  if (doc == nullptr || !BrowseContainerTarget(doc, &target)) return 1;
  std::string path;
  bool storeReference = false;
  if (shell::StepWithoutDialog(app::ScriptErrors())) {
    // A script step performed without dialog inserts the file it names,
    // kept by reference when its own option says so; one naming no file
    // that can be found inserts nothing.
    const bool named = app::ResolveStepFilePath(false, &path);
    storeReference = (app::ScriptErrors().stepOptions & scripts_dialog::kStepStoresReference) != 0;
    LogEvent("insert picture by script step %s", named ? "naming its file" : "naming no file");
    if (!named) return kStepFileMissing;
  } else if (const int16_t code = RunInsertPictureDialog(&path, &storeReference)) {
    return code;
  }
  std::vector<ContainerItem> items;
  const int16_t code = ImportedPictureItems(doc, path, storeReference, &items);
  if (code == 0) {
    int16_t stored = StoreContainerItems(target.set, target.object, target.repetition, items);
    std::string tags;
    for (const ContainerItem& item : items) tags += " " + TagText(item.tag);
    LogEvent("insert picture %s code %d items%s", storeReference ? "reference" : "embedded", stored,
             tags.c_str());
    BrowseContainerChanged(doc);
    if (stored != 0) app::ShowErrorAlert(stored);
    return stored;
  }
  return code;
}

namespace {

constexpr int16_t kAlertCopyFailed = 2;  // something could not be put on or read from the clipboard
constexpr int16_t kNoReferenceErr = -43;        // the value names no file (file not found)

using toolbox::FourCharTypeOf;

// A stored metafile item (the flattened header, then the metafile's bits)
// offered as the clipboard's metafile picture.
bool PutMetafileItem(const std::vector<uint8_t>& stored) {
  const std::vector<uint8_t> item = FlattenedMetaItem(stored);  // the older form too
  if (item.size() <= sizeof(XNMetaFlat)) return false;
  XNMetaFlat flat;
  std::memcpy(&flat, item.data(), sizeof flat);
  if (flat.marker != kMetaFlatMarker) return false;
  HMETAFILE metafile = SetMetaFileBitsEx(UINT(item.size() - sizeof flat), item.data() + sizeof flat);
  if (metafile == nullptr) return false;
  HGLOBAL block = nullptr;
  if (XScrap::MetaFlatToMeta(&flat, metafile, &block) != 0 || block == nullptr) {
    DeleteMetaFile(metafile);
    return false;
  }
  bool put = false;
  if (toolbox::OpenScrapClipboard()) {
    put = SetClipboardData(CF_METAFILEPICT, block) != nullptr;
    CloseClipboard();
  }
  if (!put) {
    DeleteMetaFile(metafile);
    GlobalFree(block);
  }
  return put;
}

// One type of a container's copy on the clipboard: pictures through the
// scrap's picture path, metafiles through the metafile path, anything else
// (sounds, GIF and JPEG data, file references) as its bytes.
bool PutContainerType(const std::string& type, const std::vector<uint8_t>& data) {
  if (type == "META") return PutMetafileItem(data);
  // The scrap keeps its own copy of a picture or a sound; other programs
  // take sounds as wave data, converted when they ask.
  int (*putHandle)(XHandle) = type == "PICT" ? XScrap::PutScrapPICT : type == "snd " ? XScrap::PutScrapSND : nullptr;
  if (putHandle != nullptr) {
    XHandle handle = HandleOf(data);
    if (handle == nullptr) return false;
    const bool put = putHandle(handle) == 1;
    XDisposeHandle(handle);
    return put;
  }
  return XScrap::PutScrap(int32_t(data.size()), FourCharTypeOf(type), data.data()) == 1;
}

// A metafile the clipboard keeps a copy of, beside what is on it already.
bool PutImportedMetafile(const PictureImport& import) {
  HMETAFILE copy = ::CopyMetaFileA(import.metafile, nullptr);
  HGLOBAL block = copy != nullptr ? ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)) : nullptr;
  bool put = false;
  if (block != nullptr) {
    METAFILEPICT* picture = static_cast<METAFILEPICT*>(::GlobalLock(block));
    if (picture != nullptr) {
      *picture = MetafilePicture(import);
      picture->hMF = copy;
      ::GlobalUnlock(block);
    }
    if (picture != nullptr && toolbox::OpenScrapClipboard()) {
      put = ::SetClipboardData(CF_METAFILEPICT, block) != nullptr;
      ::CloseClipboard();
    }
  }
  if (!put) {
    if (copy != nullptr) ::DeleteMetaFile(copy);
    if (block != nullptr) ::GlobalFree(block);
  }
  return put;
}

// The file a container refers to ('PTFR'), read and put on the clipboard:
// its picture, or its metafile, then its EPS code. 0; 2 when the clipboard
// or the import's reading failed; 100 (the file named in the alert) when the
// file could not be found or read.
int16_t PutReferencedPictureOnScrap(core::DocRecord* document, const uint8_t* id) {
  const std::string path = ReferencedPicturePath(document, id);
  const std::string name = path.empty() ? "?" : FileNameOfPath(path);
  PictureImport import;
  const int16_t code = path.empty() ? kNoReferenceErr : ImportPictureFile(path, &import);
  if (code >= -117 && code <= -100) return kAlertCopyFailed;
  if (code != 0 || (import.picture.empty() && import.metafile == nullptr)) {
    app::Alerts().SetAlertParamTexts(name);
    return kMissingFileAlert;
  }
  bool put = false;
  if (!import.picture.empty()) {
    XHandle picture = HandleOf(import.picture);
    put = picture != nullptr && XScrap::PutScrapPICT(picture) == 1;
    if (picture != nullptr) XDisposeHandle(picture);
  } else {
    put = PutImportedMetafile(import);
  }
  if (put && !import.eps.empty())
    put = XScrap::PutScrap(int32_t(import.eps.size()), FourCharTypeOf("EPS "), import.eps.data()) == 1;
  return put ? 0 : kAlertCopyFailed;
}

}  // namespace

bool CopyContainerItems(shell::DocRecord* doc) {
  ContainerTarget target;
  if (!BrowseContainerTarget(doc, &target)) return false;
  core::DocRecord* document = target.set->document;
  uint8_t id[8] = {};
  std::vector<ContainerItemInfo> infos;
  if (!ContainerValueId(target.set, target.object, target.repetition, id) ||
      !ReadContainerItemInfo(document, id, &infos) || infos.empty())
    return false;
  fieldtext::TypeList stored;
  for (const ContainerItemInfo& info : infos) stored.push_back(TagText(info.tag));
  XScrap::ZeroScrap();
  std::string put;
  // An OLE object goes through the OLE support library, then its
  // presentation as the other items (alone without OLE support).
  if (std::find(stored.begin(), stored.end(), "EMBO") != stored.end() && OleTransferOn()) {
    if (const int16_t code = OleToScrap(doc, document, id); code != 0) {
      LogEvent("container copy of the object failed code %d", code);
      app::ShowErrorAlert(kAlertCopyFailed);
      return false;
    }
    put += " object";
  }
  for (const std::string& type : fieldtext::ContainerCopyTypes(stored)) {
    const uint32_t tag = ItemTagOf(type);
    std::vector<uint8_t> data;
    bool read = ReadContainerItem(document, id, tag, &data);
    if (!read && tag == Tag("PICT")) {
      // No picture is stored: the GIF or JPEG data it follows, converted.
      std::vector<uint8_t> source;
      const bool gif = ReadContainerItem(document, id, Tag("GIFf"), &source);
      read = (gif || ReadContainerItem(document, id, Tag("JPEG"), &source)) && PictureOfData(source, gif, &data);
    }
    if (!read || !PutContainerType(type, data)) {
      LogEvent("container copy failed at %s", type.c_str());
      app::ShowErrorAlert(kAlertCopyFailed);
      return false;
    }
    put += " " + type;
  }
  // A picture kept by reference: the file's own picture goes with the items.
  if (std::find(stored.begin(), stored.end(), "PTFR") != stored.end()) {
    if (const int16_t code = PutReferencedPictureOnScrap(document, id); code != 0) {
      LogEvent("container copy of the referenced file failed code %d", code);
      app::ShowErrorAlert(code);
      return false;
    }
    put += " file";
  }
  // The source window named for other programs' pastes, as a text copy names it.
  if (!XScrap::TestScrap(FourCharTypeOf("ODES"))) {
    char title[256] = {};
    GetWindowTextA(static_cast<HWND>(doc->window), title, sizeof title);
    const std::vector<uint8_t> descriptor = fieldtext::ObjectDescriptor(title);
    XScrap::PutScrap(int32_t(descriptor.size()), FourCharTypeOf("ODES"), descriptor.data());
  }
  LogEvent("container copy done types%s", put.c_str());
  return true;
}

namespace {

// The clipboard's wave data as a sound item: 0, -102 when there is none, or
// the conversion's code (a wave other than 8-bit mono, damaged data).
int16_t ReadClipboardWave(std::vector<ContainerItem>* items) {
  XHandle wave = _XNewHandle(0), sound = _XNewHandle(0);
  int16_t code = XSound::kMemFullErr;
  if (wave != nullptr && sound != nullptr) {
    const int32_t size = XScrap::GetScrap(wave, FourCharTypeOf("WAVE"), nullptr);
    code = size > 0 ? XSound::WaveToSnd(*wave, size, sound) : int16_t(XScrap::kNoTypeErr);
    if (code == 0) items->push_back({Tag("snd "), BytesOfHandle(sound)});
  }
  if (wave != nullptr) XDisposeHandle(wave);
  if (sound != nullptr) XDisposeHandle(sound);
  return code;
}

}  // namespace

namespace {

// The items pasted as the selected container's value, Undo given its
// value before; false when there is nothing to store or it failed.
bool StorePastedItems(shell::DocRecord* doc, const ContainerTarget& target, const std::vector<ContainerItem>& items,
                      const std::string& read) {
  if (items.empty()) {
    LogEvent("container paste nothing");
    return false;
  }
  BrowseContainerChanging(doc, fieldtext::kUndoPaste);
  int16_t code = StoreContainerItems(target.set, target.object, target.repetition, items);
  LogEvent("container paste code %d types%s", code, read.c_str());
  BrowseContainerChanged(doc);
  if (code != 0) app::ShowErrorAlert(code);
  return code == 0;
}

// Reads the types from the clipboard, in order, as the selected container's
// new value; false when nothing was read or stored.
bool StoreClipboardTypes(shell::DocRecord* doc, const ContainerTarget& target, const fieldtext::TypeList& types,
                         bool pictureCopy) {
  if (RefuseReadOnlyContainer(target)) return false;
  std::vector<ContainerItem> items;
  std::string read;
  for (const std::string& type : types) {
    bool done = false;
    if (type == "WAVE") {
      const int16_t code = ReadClipboardWave(&items);
      if (code != 0 && code != XScrap::kNoTypeErr) {
        LogEvent("container paste wave code %d", int(code));
        app::ShowErrorAlert(kAlertCopyFailed);
        return false;
      }
      done = code == 0;
    } else {
      done = ReadClipboardType(type, pictureCopy, &items);
    }
    if (done) read += " " + type;
  }
  return StorePastedItems(doc, target, items, read);
}

// A new OLE object made from the clipboard's data of the type, stored as
// the selected container's value. 0; -102 when the OLE support library
// made no object of it (nothing shown); 1 when the container refused it
// or its store failed (shown there); else the code, shown as alert 2.
int16_t PasteOleObject(shell::DocRecord* doc, const ContainerTarget& target, const std::string& type) {
  if (RefuseReadOnlyContainer(target)) return 1;
  std::vector<ContainerItem> items;
  const int16_t code = OleFromScrap(doc, type, nullptr, &items);
  if (code == 0) return StorePastedItems(doc, target, items, " " + type) ? 0 : 1;
  if (code != XScrap::kNoTypeErr) {
    LogEvent("container paste object code %d", int(code));
    app::ShowErrorAlert(kAlertCopyFailed);
  }
  return code;
}

bool PicturesKept(const shell::DocRecord* doc) { return !(doc->settingsFlags & shell::kDocSettingsNoPictCopy); }

}  // namespace

bool PasteContainerItems(shell::DocRecord* doc, bool plain) {
  ContainerTarget target;
  if (!BrowseContainerTarget(doc, &target)) return false;
  fieldtext::TypeList present = ClipboardTypes();
  fieldtext::TypeList types = fieldtext::ContainerPasteTypes(present, plain, false, PicturesKept(doc));
  if (types.size() == 1 && IsOleType(types.front())) {
    const int16_t code = PasteOleObject(doc, target, types.front());
    if (code != XScrap::kNoTypeErr) return code == 0;
    // Another program's object the library cannot make: its pictures beside it.
    present.erase(std::remove_if(present.begin(), present.end(), IsOleType), present.end());
    types = fieldtext::ContainerPasteTypes(present, plain, false, PicturesKept(doc));
  }
  return StoreClipboardTypes(doc, target, types, PicturesKept(doc));
}

fieldtext::TypeList ContainerPasteSpecialTypes() {
  return fieldtext::OfferedPasteSpecialTypes(fieldtext::PasteContext::kContainer,
                                             fieldtext::AvailabilityBits(ClipboardTypes()));
}

bool PasteContainerType(shell::DocRecord* doc, const std::string& type) {
  ContainerTarget target;
  if (!BrowseContainerTarget(doc, &target)) return false;
  if (IsOleType(type)) return PasteOleObject(doc, target, type) == 0;
  fieldtext::TypeList types = {type};
  if (type == "PATH") {
    // A path comes with the parts of its file reference, then its picture.
    const fieldtext::TypeList present = ClipboardTypes();
    for (const std::string& part : fieldtext::FileReferenceParts())
      if (std::find(present.begin(), present.end(), part) != present.end()) types.push_back(part);
    types.push_back("PICT");
  }
  return StoreClipboardTypes(doc, target, types, PicturesKept(doc));
}

bool ReinsertMissingPicture(shell::DocRecord* doc) {
  ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<uint8_t> reference;
  if (!BrowseContainerTarget(doc, &target) || !ContainerValueId(target.set, target.object, target.repetition, id) ||
      !ReadContainerItem(target.set->document, id, Tag("PTFR"), &reference))
    return false;
  const std::string path = ReferencedPicturePath(target.set->document, id);
  if (!path.empty()) {
    PictureImport import;
    if (ImportPictureFile(path, &import) == 0 && (!import.picture.empty() || import.metafile != nullptr))
      return false;  // the file is there: nothing to replace
  }
  std::string name = FileNameOfPath(path);
  if (name.empty()) {
    XString text;
    XGetIndString(text, kPictureTextsList, int16_t(kUnshownValueText - 1), true);
    name.assign(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
  }
  LogEvent("missing picture file %s", name.c_str());
  app::Alerts().SetAlertParamTexts(name);
  app::ShowErrorAlert(kMissingFileAlert);
  const int16_t code = InsertPictureCommand(doc);
  LogEvent("missing picture replacement code %d", int(code));
  return code == 0;
}

int16_t PlayContainerSound(shell::DocRecord* doc) {
  // A movie the player opened is started or stopped instead.
  if (OpenContainerMovieCommand(doc)) return 0;
  // A picture stored by reference whose file is gone is offered a
  // replacement first; one chosen ends the command.
  if (ReinsertMissingPicture(doc)) return 0;
  ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<uint8_t> sound;
  if (!BrowseContainerTarget(doc, &target) || !ContainerValueId(target.set, target.object, target.repetition, id) ||
      !ReadContainerItem(target.set->document, id, Tag("snd "), &sound) || sound.empty()) {
    LogEvent("container play no sound");
    return 0;
  }
  XHandle handle = HandleOf(sound);
  const int16_t code = handle != nullptr ? XSound::SndPlay(nullptr, handle, FALSE) : XSound::kMemFullErr;
  if (handle != nullptr) XDisposeHandle(handle);
  LogEvent("container play sound size %d code %d", int(sound.size()), int(code));
  return code;
}

int16_t RecordContainerSound(shell::DocRecord* doc) {
  ContainerTarget target;
  // Sound input needs the sound service and a wave input device.
  constexpr uint32_t kSoundInput = XSysEnv::kSoundIOMgr | XSysEnv::kSoundInputDevice;
  if (!BrowseContainerTarget(doc, &target)) {
    LogEvent("container record unavailable");
    return 0;
  }
  // Recording into a container the password may only read does nothing: the
  // recorder never opens, so no sound is taken only to be thrown away.
  if ((target.object.stateFlags & layout::kStateReadOnly) != 0) {
    LogEvent("record sound read only");
    return 0;
  }
  if ((XGetSysEnv().GetFlags() & kSoundInput) != kSoundInput) {
    LogEvent("container record unavailable");
    return 0;
  }
  XHandle sound = nullptr;
  const int16_t recorded = XSound::SndRecord(nullptr, XNPoint{50, 50}, kBetterQuality, &sound);
  if (recorded != 0 || sound == nullptr) {
    // Cancelled or failed: nothing is stored and the recorder has said why.
    if (sound != nullptr) XDisposeHandle(sound);
    LogEvent("container record code %d", int(recorded));
    return recorded;
  }
  const std::vector<ContainerItem> items = {{Tag("snd "), BytesOfHandle(sound)}};
  XDisposeHandle(sound);
  BrowseContainerChanging(doc, fieldtext::kUndoRecordSound);
  const int16_t stored = StoreContainerItems(target.set, target.object, target.repetition, items);
  LogEvent("container record sound size %d code %d", int(items.front().data.size()), int(stored));
  BrowseContainerChanged(doc);
  if (stored != 0) app::ShowErrorAlert(stored);
  return stored;
}

}  // namespace tabulo::browse

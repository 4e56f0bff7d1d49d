// Start-up, shut-down and the command ranges of the application object.
#include "qvpro_app.h"

#include <commctrl.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "app_preferences.h"
#include "feature_calls.h"
#include "feature_command_seams.h"
#include "frame_placement.h"
#include "frame_commands.h"
#include "help_path.h"
#include "ruler_drawing.h"
#include "ole_objects.h"
#include "registry_defaults.h"
#include "registry_preference_store.h"
#include "indexes/index_work_records.h"
#include "intl/xintl.h"
#include "records/record_core.h"
#include "runtime_data.h"
#include "network_wiring.h"
#include "hosts_dialog.h"
#include "event_log.h"
#include "palette_realisation.h"
#include "plugin_wiring.h"
#include "popup_list_window.h"
#include "shell_state.h"
#include "spelling_wiring.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "subsystem_seams.h"
#include "os/os_file_layer.h"
#include "windows_fonts.h"
#include "windows_hosts.h"
#include "xfont.h"
#include "alert_start.h"
#include "alert_wiring.h"
#include "choice_fields.h"
#include "layout_mode.h"
#include "command_wiring.h"
#include "container_movie_commands.h"
#include "core_services.h"
#include "doc_window_drawing.h"
#include "engine_field_editor.h"
#include "document_windows.h"
#include "menu_bar_wiring.h"
#include "access_dialogs_wiring.h"
#include "exported_window_procs.h"
#include "status_text_output.h"
#include "system_formats.h"
#include "xml_library.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCaptionString = 1, kNoMemoryString = 5000, kSystemRefusedString = 5001;
constexpr int16_t kSpellerMissingString = 2051, kSpellerCaptionString = 2052, kSpellerFileString = 2055;
constexpr int16_t kExtensionString = 2081, kUserNameValue = 10011, kCommandLineValue = 10043;
constexpr int16_t kPreferencesSection = 24072, kUserTextList = 1011, kFontSubstitutesSection = 2072;
constexpr int16_t kSettingsSection = 24071, kFontsSection = 24060;
constexpr UINT kCommandExit = 0xE141, kMessageOpenCommandLine = 0x5F4;
// The Help menu: Help Topics, Contents (F1) and the framework's default help.
constexpr UINT kCommandHelpTopics = 0xE142, kCommandHelpContents = 0xE146, kCommandDefaultHelp = 0xE147;

std::string LoadText(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

// Item `item` (from 0) of the start-up status texts, on the splash window.
constexpr int16_t kStartStatusList = 1136;
constexpr int32_t kStartingStatusItem = 0;
void ShowStartStatus(int32_t item) {
  XString text;
  XGetIndString(text, kStartStatusList, item, false);
  XGetApp()->DisplayStatusMessage(text);
}

// "^0" in a text becomes the parameter.
std::string WithParameter(std::string text, const std::string& parameter) {
  size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, parameter);
  return text;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQVProApp, XApp)
  ON_COMMAND_EX_RANGE(0xC000, 0xEFFF, OnStandardCommand)
  ON_COMMAND_EX_RANGE(0xFF00, 0xFFFF, OnWindowListItem)
  ON_UPDATE_COMMAND_UI_RANGE(0xC000, 0xEFFF, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI_RANGE(0xFF00, 0xFFFF, OnUpdateCommand)
  ON_COMMAND_RANGE(0x8000, 0x87FF, OnMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(0x8000, 0x87FF, OnUpdateCommand)
  ON_COMMAND_RANGE(0xA000, 0xA7FF, OnMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(0xA000, 0xA7FF, OnUpdateCommand)
END_MESSAGE_MAP()

CQVProApp::CQVProApp(TestHooks* hooks) : XApp("Tabulo Pro"), testHooks(hooks) {}

CQVProApp* GetProApp() { return static_cast<CQVProApp*>(AfxGetApp()); }

automation::AutomationHold& automation::Hold() { return GetProApp()->automation; }
bool automation::StartedForAutomation() { return GetProApp()->startedForAutomation; }

BOOL CQVProApp::MinimumSystemEnvironment() {
  if (XApp::MinimumSystemEnvironment()) return TRUE;
  ::MessageBoxA(nullptr, LoadText(kSystemRefusedString).c_str(), LoadText(kCaptionString).c_str(),
                MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
  return FALSE;
}

bool CQVProApp::LoadResourceLibrary() {
  // Only the library in the program's own folder, by its full path.
  HINSTANCE library = XLoadResourceLibrary("QVRSRC.DLL");
  if (library == nullptr) return false;
  ShellState& state = MakeShellState(std::make_unique<WindowsCursorHost>(), std::make_unique<WindowsTickHost>());
  state.resourceLibrary = library;
  state.testHooks = testHooks;  // the views reach them through the shell's state
  return true;
}

bool CQVProApp::LoadSpeller() {
  std::string fileName = LoadText(kSpellerFileString);
  // Only from the program's folder: a library of that name beside a
  // document or on the search path is never loaded.
  HMODULE speller = fileName.empty() ? nullptr : ::LoadLibraryExA((ProgramFolder() + fileName).c_str(), nullptr,
                                                                  LOAD_WITH_ALTERED_SEARCH_PATH);
  if (speller == nullptr) {
    std::string text = WithParameter(LoadText(kSpellerMissingString), fileName);
    ::MessageBoxA(nullptr, text.c_str(), LoadText(kSpellerCaptionString).c_str(), MB_OK | MB_ICONERROR);
    return false;
  }
  Shell()->speller = speller;
  auto init = reinterpret_cast<BOOL (*)()>(::GetProcAddress(speller, "SPInitSpeller"));
  return init != nullptr && init();
}

void CQVProApp::UnloadSpeller() {
  ShellState* state = Shell();
  if (state == nullptr || state->speller == nullptr) return;
  if (auto done = reinterpret_cast<void (*)()>(::GetProcAddress(state->speller, "FreeSpeller"))) done();
  ::FreeLibrary(state->speller);
  state->speller = nullptr;
}

bool CQVProApp::RegisterWindowClasses() {
  Shell()->postCommandMessage = ::RegisterWindowMessageA("OM_POST_WM_COMMAND");
  HCURSOR arrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  WNDCLASSA floating = {};
  floating.style = CS_OWNDC;
  floating.lpfnWndProc = FloatWndProc;
  floating.hInstance = m_hInstance;
  floating.hCursor = arrow;
  floating.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  floating.lpszClassName = "QVPROFLOAT";
  WNDCLASSA popupList = {};
  popupList.lpfnWndProc = PopupListProc;
  popupList.hInstance = m_hInstance;
  popupList.hCursor = arrow;
  popupList.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  popupList.lpszClassName = "QVPRO5POPUPLIST";
  WNDCLASSA popupRows = {};
  popupRows.style = CS_DBLCLKS;
  popupRows.lpfnWndProc = browse::PopupListRowsProc;
  popupRows.hInstance = m_hInstance;
  popupRows.hCursor = arrow;
  popupRows.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  popupRows.lpszClassName = browse::kPopupListRowsClass;
  return ::RegisterClassA(&floating) != 0 && ::RegisterClassA(&popupList) != 0 && ::RegisterClassA(&popupRows) != 0;
}

BOOL CQVProApp::InitApplication() {
  if (!LoadResourceLibrary()) return FALSE;  // every text lives there: stop without a word
  // Two features wired to one command is a fault of the build, found by any
  // start of the program rather than by the one user who picks that command.
  if (!RegisterFeatureCommandSeams(Shell()->commandSeams)) return FALSE;
  // The views reach the command wiring through its answers, from the first window on.
  InstallCommandWiringCalls();
  if (!XApp::InitApplication()) return FALSE;
  startedForAutomation = RunEmbedded() || RunAutomated();
  // Start-up's status messages go to the splash window while it is up.
  if (!startedForAutomation) {
    OpenSplash(Shell()->resourceLibrary);
    fFrameworkStatus = SetStatusOutput(&fSplashStatus);
  }
  ::SetErrorMode(SEM_FAILCRITICALERRORS);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (!RegisterWindowClasses()) return FALSE;
  return LoadSpeller();
}

namespace {
// Sections of the application's key that a first start writes from the
// resource library's template.
void InstallDefaultSections(std::initializer_list<int16_t> sections) {
  XRegistry* registry = XGetAppRegistry();
  if (registry == nullptr) return;
  for (int16_t section : sections) {
    char names[shell::kRegistrySectionBufferSize];
    shell::InstallRegistryDefaults(*registry, LoadText(section).c_str(), names);
  }
}
}  // namespace

void CQVProApp::ReadUserName() {
  XCString stored;
  if (XRegistry* registry = XGetAppRegistry())
    registry->Read(LoadText(kPreferencesSection).c_str(), LoadText(kUserNameValue).c_str(), stored, "");
  XString fallback;
  XGetIndString(fallback, kUserTextList, 18, false);
  std::string name = shell::ChooseUserName(
      std::string(stored), std::string(reinterpret_cast<const char*>(fallback.Text()), fallback.Length()));
  Shell()->userName = name;
}

bool CQVProApp::CreateMainFrame() {
  ShellState& state = *Shell();
  // The views reach the frame through its answers, from its first message on.
  InstallMainFrameCalls();
  // Graphics and the emulated windows the document frames are.
  if (!XMLLibraryProcessAttach(m_hInstance)) return false;
  state.graphicsStarted = true;
  XQD::InitGraf();
  // Before the first window: its port takes the palette.
  InitDrawingPalette(m_hInstance);
  XMLWindow::InitWindows("QVPRO5DOC", RUNTIME_CLASS(QVDocFrameWnd));
  InstallDefaultSections({kSettingsSection, kFontSubstitutesSection});
  XFont::InitFonts();
  if (XRegistry* registry = XGetAppRegistry())
    state.fonts = std::make_unique<WindowsFontServices>(*registry, LoadText(kFontSubstitutesSection));
  state.windowTable = std::make_unique<shell::WindowTable>();
  state.spareRecord = std::make_unique<shell::DocRecord>();
  state.periodicWork = std::make_unique<shell::PeriodicWork>(state.windowTable.get(), state.tickHost.get());
  XCString stored;
  if (XRegistry* registry = XGetAppRegistry())
    registry->Read(LoadText(kPreferencesSection).c_str(), "Window", stored, "");
  InstallDefaultSections({kFontsSection});
  ResetRefusedActivations();
  fFrame = new CQVMainFrame;
  fFrame->placement = shell::PlaceMainFrame(std::string(stored), ::GetSystemMetrics(SM_CXSCREEN),
                                            ::GetSystemMetrics(SM_CYSCREEN), m_nCmdShow);
  m_nCmdShow = fFrame->placement.showCommand;
  return LoadMainFrame(fFrame, 1) != FALSE;
}

void CQVProApp::RunStartupRoutines() {
  ShellState& state = *Shell();
  state.appActive = true;
  ReadUserName();
  automation::RegisterFileTypes();
  if (auto registerDictionaries = reinterpret_cast<int32_t (*)()>(
          ::GetProcAddress(state.speller, "SPRegisterDictionaries")))
    registerDictionaries();
  InitSpellingDefaults();
  state.cursors->Init();
  shell::GetAppRuntimeData();
  InitDocWindowDrawing();
  InitRulerMetrics();
  // Before any window: the lower features' views call the higher ones through these.
  InstallFeatureCalls();
  BuildSystemFormats();
  browse::StartMovieSupport();
  // The network module and flush interval the preferences choose, then the
  // network itself; without it the program runs alone.
  ApplyNetworkPreferences();
  StartProgramNetwork(fFrame->m_hWnd, !startedForAutomation);
}

BOOL CQVProApp::InitInstance() {
  if (!XApp::InitInstance()) return FALSE;
  automation::StartAutomationServer(m_hInstance, startedForAutomation);
  if (!CreateMainFrame()) return FALSE;
  // The engine: the database file extension, then the core's start-up.
  std::string extension = LoadText(kExtensionString);
  unsigned char pascalExtension[32] = {uint8_t(extension.size())};
  std::memcpy(pascalExtension + 1, extension.data(), std::min<size_t>(extension.size(), 30));
  OSSetQVPExt(pascalExtension);
  Shell()->networkStarted = false;
  if (XRegistry* registry = XGetAppRegistry()) {
    shell::RegistryPreferenceStore store(*registry);
    shell::ReadGeneralPreferences(store, 0, &shell::gAppPreferences, &shell::gRecentFilesShown, nullptr);
  }
  // The bars were made before the preferences were read.
  fFrame->RecentFilesPreferenceChanged();
  // The storage engine and the record core, assembled as in every program.
  if (!startedForAutomation) ShowStartStatus(kStartingStatusItem);
  core::CoreStart start = core::StartCore(ProgramCoreServices());
  if (start.error != 0) {
    if (start.error == core::kErrServiceMissing) {
      const std::string text = std::string("The database core cannot start without its ") +
                               core::CoreServiceName(start.missing) + ".";
      ::MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    }
    return FALSE;
  }
  // Finds, related lists and lookups search the field indexes through the
  // index work records: without them no related record is ever found.
  if (!core::InitIndexWorkRecords()) return FALSE;
  InstallProgramFieldRules(Shell()->userName);
  StartAlertsAndProgress(fFrame->m_hWnd);
  StartOleSupport(fFrame->m_hWnd, fFrame->m_hWndMDIClient);
  RegisterWheelMessage();
  RunStartupRoutines();
  DocumentsStartUp();
  InstallDocumentPasswordCheck();
  InstallProgramPasswordCheck();
  InstallNetworkHostSearch();
  LoadPlugIns();
  if (!startedForAutomation) {
    CloseSplash();
    SetStatusOutput(fFrameworkStatus);
    fFrame->ShowWindow(m_nCmdShow);
    shell::DocRecord* front = FrontDocument();
    fFrame->ShowModeBars(front != nullptr ? front->mode : uint8_t(shell::kBrowseMode));
    fFrame->UpdateWindow();
    OpenStartupDocuments(m_lpCmdLine);
    fFrame->UpdateTitle();
    RebuildMenuBar(FrontDocument(), 0);
    if (testHooks != nullptr) testHooks->AfterStartUp();
  }
  fFrame->SetTimer(kPeriodicTimer, kPeriodicMilliseconds);
  Shell()->accelerators = ::LoadAcceleratorsA(Shell()->resourceLibrary, "IPACCELS");
  if (Shell()->accelerators != nullptr) fFrame->m_hAccelTable = Shell()->accelerators;
  Shell()->cursors->SetCursorKind(shell::kArrowCursor, 0);
  // A command line a second start may have left in the registry is taken
  // up once the message loop runs.
  if (m_lpCmdLine != nullptr && *m_lpCmdLine != 0) fFrame->PostMessage(kMessageOpenCommandLine);
  return TRUE;
}

BOOL CQVProApp::PreTranslateMessage(MSG* pMsg) {
  // A plug-in's wake-up: the idle pass at once, when no other message is
  // being handled, as the timer's own pass would be. Inside a dialog or a
  // long operation it waits for the next tick that may run it.
  if (pMsg->hwnd == nullptr && pMsg->message == app::PlugInWakeUpMessage()) {
    if (Shell()->messageNesting == 0) {
      app::LogEvent("plug-in wake-up");
      app::IdlePlugIns(0);
    }
    return TRUE;
  }
  // The keys of a field's pop-up list are the list's, not the accelerators'.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && browse::IsPopupListWindow(pMsg->hwnd)) return FALSE;
  // So are the size palette's, typed into its cells.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && app::IsLayoutSizePalette(pMsg->hwnd)) return FALSE;
  return XApp::PreTranslateMessage(pMsg);
}

int CQVProApp::ExitInstance() {
  ShellState* state = Shell();
  if (state != nullptr) {
    if (state->windowTable) ExitDocuments();
    browse::StopMovieSupport();  // the windows' movies are closed with them
    automation::StopAutomationServer();
    LogEvent("exit automation stopped");
    // Each step that may wait on another thread or process says so when it
    // is over, so an ending that never comes shows where it stopped.
    StopProgramNetwork();
    LogEvent("exit network stopped");
    RemoveDocumentPasswordCheck();
    RemoveProgramPasswordCheck();
    FreeRulerMetrics();
    FreeDocWindowDrawing();
    UnloadPlugIns();
    LogEvent("exit plug-ins unloaded");
    StopOleSupport();
    LogEvent("exit OLE stopped");
    StopAlertsAndProgress();
    RemoveProgramFieldRules();
    core::DisposeIndexWorkRecords();
    core::StopCore();
    LogEvent("exit core stopped");
    UnloadSpeller();
    shell::FreeRuntimeData();
    browse::StopFieldTextEngine();
    if (state->graphicsStarted) {
      XQD::ShutDownGraf();
      XMLLibraryProcessDetach();
    }
  }
  LogEvent("exit program state freed");
  int result = XApp::ExitInstance();
  FreeShellState();
  LogEvent("exit done");
  return result;
}

bool CQVProApp::HandOverCommandLine(const char* text) {
  if (text == nullptr || *text == 0) return false;
  if (Shell() == nullptr && !LoadResourceLibrary()) return false;
  std::string section = LoadText(kPreferencesSection), value = LoadText(kCommandLineValue);
  if (section.empty() || value.empty() || XGetAppRegistry() == nullptr) return false;
  while (*text == ' ') ++text;
  return XGetAppRegistry()->Append(section.c_str(), value.c_str(), text);
}

void CQVProApp::SetHelpFilePath() {
  char name[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameA(nullptr, name, sizeof name);
  fHelpFilePath = shell::HelpFilePath(std::string(name, length < sizeof name ? length : 0));
  m_pszHelpFilePath = fHelpFilePath.c_str();
  shell::SuspendStatusText(false);
}

void CQVProApp::ShowHelp(UINT command) { WinHelp(0, command); }

void CQVProApp::WinHelp(DWORD_PTR data, UINT command) {
  if (command == HELP_CONTEXT)
    LogEvent("help %u %s %04lx", command, fHelpFilePath.c_str(), static_cast<unsigned long>(data));
  else
    LogEvent("help %u %s", command, fHelpFilePath.c_str());
  XApp::WinHelp(data, command);
}

void CQVProApp::QuitHelp(HWND frame) {
  if (fHelpFilePath.empty()) return;
  ::WinHelpA(frame, fHelpFilePath.c_str(), HELP_QUIT, 0);
  LogEvent("help quit");
}

BOOL CQVProApp::OnStandardCommand(UINT id) {
  switch (id) {
    case kCommandExit:
      if (!exitInProgress) OnAppExit();
      return TRUE;
    case kCommandHelpTopics:
      ShowHelp(HELP_FINDER);
      return TRUE;
    case kCommandHelpContents:
    case kCommandDefaultHelp:
      ShowHelp(HELP_CONTENTS);
      return TRUE;
    case 0xE131:
    case 0xE132:
    case 0xE133:
    case 0xE134:
    case 0xE145:
    case 0xE801:
      return FALSE;  // the framework's
    default:
      if (fFrame != nullptr) fFrame->commandBusy = true;
      PerformCommand(this, id);
      if (fFrame != nullptr) fFrame->commandBusy = false;
      return TRUE;
  }
}

BOOL CQVProApp::OnWindowListItem(UINT id) {
  if (!ExitActiveField(true, true)) return TRUE;
  return FALSE;  // the framework activates that window
}

void CQVProApp::OnMenuCommand(UINT id) { PerformCommand(this, id); }

void CQVProApp::OnUpdateCommand(CCmdUI* pCmdUI) { UpdateCommand(pCmdUI); }

}  // namespace tabulo::app

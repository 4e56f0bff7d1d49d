// The web plug-in's application object base: its settings, kept in the
// registry under the user's "Web" key of the program, and its three log files
// (access, error, information) beside the host program, each gathering lines
// in a 2,048-byte buffer before they are appended to the file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "string_lists.h"
#include "web_log.h"

namespace tabulo::web {

// The registry key of the settings, under HKEY_CURRENT_USER.
inline constexpr char kWebSettingsKey[] = "Software\\Tabulo\\Tabulo Pro\\5.0\\Web";

// The settings with their defaults.
struct WebSettings {
  LogSwitches logging;
  int32_t port = 80;
  char languageLetter = 'Z';
  bool hostPrivileges = true;
  bool autoPages = true;
  int32_t remoteAdmin = 0;  // 0 disabled, 1 without password, 2 password required
  std::string password;     // the stored hash text, empty when none is set
  std::string homePage = "(Built-in)";
  bool filterOn = false;
  std::string filterAddresses;
  // The one address whose relay headers name the client (empty: none is trusted).
  std::string relayAddress;
  // The one mail host requests may send through, and the addresses they may
  // name (separated by commas, semicolons or blanks); empty: no mail is sent.
  std::string mailHost;
  std::string mailRecipients;
  // The mail host's port ("MailPort", for hosts that do not listen on 25).
  int32_t mailPort = 25;
};

class MacAppln {
 public:
  // `lists`: the plug-in's own string lists (log file names, the error prefix).
  explicit MacAppln(PluginStringLists& lists);
  virtual ~MacAppln();
  MacAppln(const MacAppln&) = delete;
  MacAppln& operator=(const MacAppln&) = delete;

  // Defaults, then the registry's settings, then the logs that are on opened.
  void Init();
  void ReadSettings();
  void WriteSettings();

  void SetAccessLogging(bool on);
  void SetErrorLogging(bool on);
  void SetInfoLogging(bool on);

  void LogAccess(const std::string& text);
  void LogInfo(const std::string& text);
  void LogError(const std::string& text);
  // Entry n of the error message list.
  void LogErrorMessage(int n);
  // "ERROR: ", the code, ".  " and entry n of the error text list.
  void LogErrorCode(int code, int n);
  void FlushAccessLog();
  void FlushErrorLog();
  void FlushInfoLog();
  // Each log that is on.
  void FlushLogs();

  void SetPassword(const std::string& text) { settings.password = text; }
  // Stores the salted hash of a newly typed remote administration password
  // (a fresh random salt each time); false when no random salt can be drawn.
  bool SetAdminPassword(const std::string& password);
  // Whether a presented password is the stored one (none set: never).
  bool CheckAdminPassword(const std::string& presented) const;
  void SetFilterAddresses(const std::string& text) { settings.filterAddresses = text; }
  void SetHomePage(const std::string& text) { settings.homePage = text; }

  WebSettings settings;
  // The folder of the running host program, ending in '\'.
  static std::string ProgramFolder();

 protected:
  std::string ListString(int list, int n);

 private:
  // One log: its file (appended to) and its buffer, while the log is on.
  struct OpenLog {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::unique_ptr<WebLog> buffer;
  };
  void SetLogging(OpenLog& log, bool& on, bool wanted, int nameEntry, size_t reserve);
  void CloseLog(OpenLog& log);

  PluginStringLists& lists_;
  OpenLog access_, error_, info_;
};

// The bracketed local time stamp of log lines, "[DD/Mon/YYYY:hh:mm:ss +hhmm]".
std::string CurrentLogTimeStamp();

}  // namespace tabulo::web

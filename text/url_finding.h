// Finding a URL in text around a selection, splitting it into scheme, host,
// path and port, and opening it with the system's shell.
//
// Opening is guarded: http, https, ftp and mailto addresses go to the shell
// directly; any other scheme (file, telnet, news, ...) is opened only after
// the user confirmed the full target; a target that names a program or
// script (by its extension) is never opened, nor is text holding control
// characters. Texts come from records that other users and imports fill.
#pragma once
#include <cstdint>
#include <string>

#include "qte.h"

// Scheme codes of the table below; 0x1000: no known scheme.
enum : int16_t { kUrlNone = 0x1000 };

class XUrlShell {
 public:
  virtual ~XUrlShell() = default;
  // Asks the user whether to open `target` (shown in full).
  virtual bool Confirm(const std::string& target) = 0;
  // Opens with the shell's "open" verb; true when the shell accepted it.
  virtual bool Open(const std::string& target) = 0;
};

enum class XUrlLaunch { kDirect, kAskFirst, kRefused };
XUrlLaunch DecideUrlLaunch(const std::string& target);
// Whether a file's path names a program or script that the shell would run
// (by its extension, as Windows reads names).
bool XFileNamesProgram(const std::string& path);

void QTECALL QTESetUrlShell(XUrlShell* shell);

int32_t QTECALL XFindURL(const char* text, int32_t length, int32_t flag, int32_t* start, int32_t* end);
// host and path: buffers of at least 256 bytes, C strings (cut to 255).
int32_t QTECALL XParseURL(const char* url, int16_t* scheme, char* host, char* path, int32_t* port);
int32_t QTECALL XLaunchURL(const char* text, int32_t length, int32_t flag);
int32_t QTECALL XOpenURL(const char* text, int32_t length);
int32_t QTECALL QTEGetURLText(QTERecord* record, XHandle handle);

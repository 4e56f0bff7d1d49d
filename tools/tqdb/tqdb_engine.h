// tqdb's bridge to the engine: starting and stopping it, opening a file by
// its path, hex text of keys and values, and key paths from the command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "file/net_file_block.h"

namespace tabulo::core {
struct CoreServices;
struct ShellServices;
}  // namespace tabulo::core

namespace tqdb {

// Starts the core (with the storage engine) through the assembly every
// program uses; an engine error report is written to stderr and ends the
// program with status 3.
bool StartEngine();
void StopEngine();
// The services tqdb starts the core with.
tabulo::core::CoreServices ToolCoreServices(const tabulo::core::ShellServices* shell);

// A database file opened (or created) through its owning cursor slot.
class OpenDatabase {
 public:
  OpenDatabase() = default;
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;
  ~OpenDatabase();

  int16_t Create(const std::string& path);  // the engine's error number
  int16_t Open(const std::string& path, bool readOnly);
  // Writes and closes the file now; the engine's first failure.
  int16_t Close();
  int16_t id() const { return id_; }
  NetFileBlock* file() { return &file_; }

 private:
  QVFS spec_ = {};
  NetFileBlock file_ = {};
  int16_t id_ = 0;
};

bool SpecFromPath(const std::string& path, QVFS* spec);

// "the disk is full (error -34)": an engine result as a user reads it.
std::string ErrorText(int16_t error);
// Prints "tqdb: MESSAGE" on stderr; the command's exit status (1).
int Fail(const std::string& message);
// A file's close at the end of a command, where its last writes reach the
// disk: a close that failed is printed on stderr and makes the command's
// exit status 1 (ExitStatus). For the destructors that close files, which
// have no status to return.
void NoteCloseResult(int16_t error);
// The command's exit status, 1 when it was 0 but a file's close failed.
int ExitStatus(int status);

std::string ToHex(const uint8_t* bytes, size_t count);
bool FromHex(const std::string& text, std::string* bytes);
// "0A0B/01": segments separated by '/', each in hex; the length-prefixed path.
bool PathFromHex(const std::string& text, std::string* path);

}  // namespace tqdb

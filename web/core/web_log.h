// The web plug-in's three logs (access, error, information) as text: the
// "Logging" setting's switches, the time stamp and line forms, and the
// 2,048-byte buffer each log gathers lines in before they are written to its
// file. Lines are appended across runs; the file itself belongs to the
// application object, which hands each log a writer. Bytes below 32 in a
// logged text are written as \xHH, so a client's user name or request cannot
// forge further lines.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::web {

// The log switches of the "Logging" registry value. On reading only the low
// 8 bits count: 0 all off, 1 only the error log, 2 all three, anything else
// bit by bit (4 access, 8 error, 16 information); writing always stores bits.
struct LogSwitches {
  bool access = false;
  bool error = false;
  bool info = false;
};
constexpr uint32_t kAccessLogBit = 4;
constexpr uint32_t kErrorLogBit = 8;
constexpr uint32_t kInfoLogBit = 16;
LogSwitches ReadLoggingValue(uint32_t value);
uint32_t LoggingValueOf(const LogSwitches& switches);

// A local time and the zone's bias (minutes to add to local time for UTC, as
// Windows gives it) made into "[DD/Mon/YYYY:hh:mm:ss +hhmm]".
struct LogClock {
  int year, month, day, hour, minute, second;  // month 1-12
  int bias_minutes;
};
std::string FormatLogTimeStamp(const LogClock& clock);

// The common log format line of one request, without its line end.
std::string FormatAccessLogLine(const std::string& client_address, const std::string& user_name,
                                const std::string& time_stamp, const std::string& request_line, int status,
                                long long body_bytes);

// One log's buffer. Lines go to the writer when a line is about to be added
// and fewer than `reserve` bytes are free, and on Flush.
class WebLog {
 public:
  using Writer = std::function<void(const char* bytes, size_t count)>;
  static constexpr size_t kCapacity = 2048;
  static constexpr size_t kReserve = 255;
  static constexpr size_t kInfoReserve = 285;
  static constexpr size_t kInfoTextLimit = 255;

  WebLog(Writer writer, size_t reserve) : writer_(std::move(writer)), reserve_(reserve) {}
  ~WebLog() { Flush(); }
  WebLog(const WebLog&) = delete;
  WebLog& operator=(const WebLog&) = delete;

  // The access log's line: the text as it stands.
  void LogAccess(const std::string& text);
  // Error and information lines: time stamp, two blanks, the text (an
  // information text cut to its first 255 characters).
  void LogError(const std::string& time_stamp, const std::string& text);
  void LogInfo(const std::string& time_stamp, const std::string& text);
  // time stamp, two blanks, the error prefix ("ERROR: "), the code, ".  ", the text.
  void LogErrorCode(const std::string& time_stamp, const std::string& prefix, int code, const std::string& text);
  void Flush();
  const std::string& Pending() const { return buffer_; }

 private:
  void AddLine(const std::string& text);

  Writer writer_;
  size_t reserve_;
  std::string buffer_;
};

}  // namespace tabulo::web

// The web plug-in's log lines and buffers (see web_log.h). A line longer than
// the buffer is cut so that its line end always fits: two lines never run
// together in the file.
#include "web_log.h"

#include <cstdio>
#include <cstdlib>

#include "http_date.h"

namespace tabulo::web {

namespace {

// Bytes from 0x80 up pass unchanged: the unsigned copy keeps them from comparing as negative, and
// so below 0x20, where char is signed.
std::string EscapeControlBytes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      // Four characters, such as \x0A for a line feed, plus the terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// 1 and 2 are whole settings, not bits, so they are tested first; 0x101 has the low byte 1 and
// gives the error log alone.
LogSwitches ReadLoggingValue(uint32_t value) {
  const uint32_t low = value & 0xff;
  LogSwitches switches;
  if (low == 1) {
    switches.error = true;
  } else if (low == 2) {
    switches.access = switches.error = switches.info = true;
  } else {
    switches.access = (low & kAccessLogBit) != 0;
    switches.error = (low & kErrorLogBit) != 0;
    switches.info = (low & kInfoLogBit) != 0;
  }
  return switches;
}

// The result is never 1 or 2, so ReadLoggingValue reads it back bit by bit to the same switches;
// error alone gives 8.
uint32_t LoggingValueOf(const LogSwitches& switches) {
  return (switches.access ? kAccessLogBit : 0) | (switches.error ? kErrorLogBit : 0) |
         (switches.info ? kInfoLogBit : 0);
}

std::string FormatLogTimeStamp(const LogClock& clock) {
  // A month out of range becomes January, which keeps the offset inside the name table.
  const int month = (clock.month >= 1 && clock.month <= 12) ? clock.month : 1;
  // The bias runs opposite to the printed offset: -330 gives +0530, 480 gives -0800. The sign is
  // printed separately because 30 minutes west has zero hours.
  const int zone = -clock.bias_minutes;
  const int zone_size = std::abs(zone);
  char text[64];
  std::snprintf(text, sizeof text, "[%02d/%.3s/%04d:%02d:%02d:%02d %c%02d%02d]", clock.day,
                kEnglishMonthNames + 3 * (month - 1), clock.year, clock.hour, clock.minute, clock.second,
                zone < 0 ? '-' : '+', zone_size / 60, zone_size % 60);
  return text;
}

std::string FormatAccessLogLine(const std::string& client_address, const std::string& user_name,
                                const std::string& time_stamp, const std::string& request_line, int status,
                                long long body_bytes) {
  // An empty user name becomes "-" so that the later fields keep their places.
  return client_address + " - " + (user_name.empty() ? "-" : user_name) + " " + time_stamp + " \"" + request_line +
         "\" " + std::to_string(status) + " " + std::to_string(body_bytes);
}

void WebLog::LogAccess(const std::string& text) { AddLine(text); }

void WebLog::LogError(const std::string& time_stamp, const std::string& text) { AddLine(time_stamp + "  " + text); }

void WebLog::LogInfo(const std::string& time_stamp, const std::string& text) {
  // The cut comes before escaping, so the stored text can exceed 255 bytes.
  AddLine(time_stamp + "  " + text.substr(0, kInfoTextLimit));
}

void WebLog::LogErrorCode(const std::string& time_stamp, const std::string& prefix, int code,
                          const std::string& text) {
  AddLine(time_stamp + "  " + prefix + std::to_string(code) + ".  " + text);
}

void WebLog::Flush() {
  if (buffer_.empty()) return;
  // Without a writer the gathered lines are dropped.
  if (writer_) writer_(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void WebLog::AddLine(const std::string& text) {
  // The reserve, not the line's length, decides the flush. It must be at least 2, or the unsigned
  // room below could wrap.
  if (kCapacity - buffer_.size() < reserve_) Flush();
  std::string line = EscapeControlBytes(text);
  // Two bytes are kept for the line end: with 300 free, a line keeps at most 298.
  const size_t room = kCapacity - buffer_.size() - 2;
  if (line.size() > room) line.resize(room);
  buffer_ += line;
  buffer_ += "\r\n";
}

}  // namespace tabulo::web

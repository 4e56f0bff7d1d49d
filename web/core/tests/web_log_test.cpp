// The "Logging" setting's switches and the log buffers: when lines reach the
// file, their forms, the information text limit, long lines and control bytes
// (Python parses the time stamps and access lines in web_plugin_oracle.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web_log.h"

namespace tabulo::web {
namespace {

// Checks the conversion of the stored logging number to switches and back, the buffering of log
// lines, and the time stamp. A WebLog collects lines in memory and hands them to a writer function
// in larger pieces; here the writer appends each piece to a Capture, so a test can tell what is
// still pending from what was written.
TEST(LoggingValue, ReadsTheOldFormsAndBitsAndWritesBitsBack) {
  struct Case {
    uint32_t stored;
    bool access, error, info;
    uint32_t written;
  };
  // Access is 4, error 8 and information 16, so 20 means access and information. The values 1 and
  // 2 are whole codes, not bits: 1 means errors only, 2 means everything, and 3 means nothing.
  // Only the low byte counts: 0x101 reads as 1 and 0x1c00 as 0.
  const Case cases[] = {
      {0, false, false, false, 0},  {1, false, true, false, 8},  {2, true, true, true, 28},
      {20, true, false, true, 20},  {28, true, true, true, 28},  {4, true, false, false, 4},
      {0x101, false, true, false, 8}, {0x1c00, false, false, false, 0}, {3, false, false, false, 0},
  };
  for (const Case& c : cases) {
    const LogSwitches switches = ReadLoggingValue(c.stored);
    EXPECT_EQ(switches.access, c.access) << c.stored;
    EXPECT_EQ(switches.error, c.error) << c.stored;
    EXPECT_EQ(switches.info, c.info) << c.stored;
    EXPECT_EQ(LoggingValueOf(switches), c.written) << c.stored;
    EXPECT_EQ(LoggingValueOf(ReadLoggingValue(c.written)), c.written) << c.stored;
  }
}

struct Capture {
  std::vector<std::string> writes;
  WebLog::Writer Writer() {
    // The function keeps a pointer to this Capture, which must therefore outlive the log, since
    // the log still writes in its destructor.
    return [this](const char* bytes, size_t count) { writes.emplace_back(bytes, count); };
  }
};

TEST(WebLog, WritesLinesOnlyWhenTheBufferRunsShortOrOnFlush) {
  Capture file;
  {
    WebLog log(file.Writer(), WebLog::kReserve);
    log.LogError("[01/Jan/2000:00:00:00 +0000]", "HTTP session disconnected.");
    log.LogErrorCode("[01/Jan/2000:00:00:00 +0000]", "ERROR: ", 4, "No valid action in input form.");
    EXPECT_TRUE(file.writes.empty());
    EXPECT_EQ(log.Pending(),
              "[01/Jan/2000:00:00:00 +0000]  HTTP session disconnected.\r\n"
              "[01/Jan/2000:00:00:00 +0000]  ERROR: 4.  No valid action in input form.\r\n");
    log.Flush();
    ASSERT_EQ(file.writes.size(), 1u);
    log.Flush();
    EXPECT_EQ(file.writes.size(), 1u);  // nothing pending, nothing written
    // Lines of 100 bytes: the buffer is written before a line when fewer than 255 bytes are free.
    const std::string hundred(98, 'a');
    // Each line is 98 characters plus CR LF. Eighteen make 1800 bytes; the nineteenth finds too
    // little room, so those 1800 go out first and it starts the next piece.
    for (int i = 0; i < 18; ++i) log.LogAccess(hundred);
    EXPECT_EQ(file.writes.size(), 1u);
    log.LogAccess(hundred);
    ASSERT_EQ(file.writes.size(), 2u);
    EXPECT_EQ(file.writes[1].size(), 1800u);
    log.LogAccess("last");
  }
  ASSERT_EQ(file.writes.size(), 3u);  // the rest on destruction
  EXPECT_EQ(file.writes[2], std::string(98, 'a') + "\r\nlast\r\n");
}

TEST(WebLog, CutsInformationTextsAndOverlongLinesButKeepsLineEnds) {
  Capture file;
  WebLog info(file.Writer(), WebLog::kInfoReserve);
  info.LogInfo("[t]", std::string(300, 'i'));
  // The limit of 255 applies to the text alone, not to the stamp and the two blanks.
  EXPECT_EQ(info.Pending(), "[t]  " + std::string(255, 'i') + "\r\n");
  info.Flush();
  info.LogAccess(std::string(5000, 'x'));
  EXPECT_EQ(info.Pending().size(), WebLog::kCapacity);
  EXPECT_EQ(info.Pending().substr(WebLog::kCapacity - 2), "\r\n");
}

TEST(WebLog, WritesControlBytesOfALoggedTextAsEscapes) {
  Capture file;
  WebLog log(file.Writer(), WebLog::kReserve);
  // A raw line break here would make one request look like two log entries.
  log.LogAccess("1.2.3.4 - eve\r\n5.6.7.8 - admin");
  EXPECT_EQ(log.Pending(), "1.2.3.4 - eve\\x0D\\x0A5.6.7.8 - admin\r\n");
}

TEST(FormatLogTimeStamp, GivesTheNegatedBiasAsTheZone) {
  // The last part is the bias in minutes, UTC minus local time: 480 gives -0800 and -330 gives
  // +0530.
  EXPECT_EQ(FormatLogTimeStamp({2000, 1, 2, 3, 4, 5, 0}), "[02/Jan/2000:03:04:05 +0000]");
  EXPECT_EQ(FormatLogTimeStamp({1999, 12, 31, 23, 59, 59, 480}), "[31/Dec/1999:23:59:59 -0800]");
  EXPECT_EQ(FormatLogTimeStamp({2026, 12, 15, 4, 30, 0, -330}), "[15/Dec/2026:04:30:00 +0530]");
}

}  // namespace
}  // namespace tabulo::web

// The remote data access listener over a database of doubles, asked by
// curl as the driver asks (a POST of the request text with basic
// credentials): "/QVDAC" and the same segment in mixed case or after a
// folder answer the dispatcher's raw reply; a further segment, another
// path, or a request carrying an Origin header get no answer at all (curl
// reports an empty reply); idle calls above level 0 serve nothing; a port
// already in use is alerted with its number and still answers ready.
#include <gtest/gtest.h>

#include <atomic>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "fake_web_host.h"
#include "remote_data_access.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;

struct Curl {
  std::string output;
  int exitCode = -1;
};

Curl RunCurl(const std::string& arguments) {
  Curl curl;
  FILE* pipe = ::popen(("curl -s -m 10 " + arguments + "; echo \"exit=$?\"").c_str(), "r");
  if (!pipe) return curl;
  char buffer[4096];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) curl.output.append(buffer, read);
  ::pclose(pipe);
  const size_t mark = curl.output.rfind("exit=");
  if (mark != std::string::npos) {
    curl.exitCode = std::atoi(curl.output.c_str() + mark + 5);
    curl.output.erase(mark);
  }
  return curl;
}

struct RemoteTest : ::testing::Test {
  FakeWebHost host;
  std::vector<std::pair<int, long>> alerts;
  RemoteDataAccess remote{host, [this](int kind, long number) { alerts.emplace_back(kind, number); }};
  uint16_t port = 0;

  void SetUp() override {
    host.plugInId = kRemoteDataAccessId;
    host.openDocumentNames = {"Sales.tq5"};
    host.document.passwords = {{"", 0}, {"pw", 0x63}};
    host.document.fields = {FakeField("Name")};
    for (int i = 1; i <= 2; ++i) {
      FakeRecord record;
      record.segment = {uint8_t(i)};
      record.values["Name"] = {"Caf\x8E " + std::to_string(i)};
      host.document.records.push_back(record);
    }
    for (port = 23990; port < 24990; ++port) {
      if (remote.Start(port) == kDataAccessReady && alerts.empty()) break;
      alerts.clear();
    }
    ASSERT_TRUE(remote.IsListening());
  }

  // curl's answer while the host's thread makes idle calls of `level`.
  Curl Ask(const std::string& arguments, uint8_t level = 0) {
    auto asked = std::async(std::launch::async, RunCurl, arguments);
    while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      remote.WaitForRequest(20);
      remote.Idle(level);
    }
    return asked.get();
  }
  std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(RemoteTest, OnlyTheDataAccessPathIsAnswered) {
  // The find's raw reply; é goes out as the Windows character 0xE9.
  const std::string found = std::string("0\v1\vName\vf\vt\vc\ve\v0\v1\v2\vCaf\xE9 2\v1\v2\v");
  const std::string body = "-db=sales&-format=-raw&Name=Caf%E9+2&-find";
  struct Case {
    std::string path;
    std::string extra;
    std::string body;  // empty: no answer
  };
  const Case cases[] = {
      {"/QVDAC", "", found},
      {"/QvDaC", "", found},
      {"/some/folder/qvdac", "", found},
      {"/QVDAC/x", "", ""},
      {"/QVPro", "", ""},
      {"/QVDAC", "-H 'Origin: http://example.com'", ""},
  };
  for (const Case& c : cases) {
    const Curl curl = Ask("-i -u user:pw " + c.extra + " --data-binary '" + body + "' " + Url(c.path));
    if (c.body.empty()) {
      EXPECT_EQ(52, curl.exitCode) << c.path << ": curl's empty reply";
      EXPECT_EQ("", curl.output) << c.path;
      continue;
    }
    EXPECT_EQ(0, curl.exitCode) << c.path;
    EXPECT_EQ(0u, curl.output.find("HTTP/1.")) << curl.output;
    EXPECT_NE(std::string::npos, curl.output.find("Content-type: text/plain\r\n")) << curl.output;
    const size_t end = curl.output.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, end) << curl.output;
    EXPECT_EQ(c.body, curl.output.substr(end + 4)) << c.path;
  }
  // A wrong password: the refusal, its code and a VT.
  const Curl refused = Ask("-u user:no --data-binary '-db=sales&-format=-raw&-findall' " + Url("/QVDAC"));
  EXPECT_EQ("972\v", refused.output);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(RemoteTest, IdleCallsAboveLevelZeroServeNothing) {
  auto asked = std::async(std::launch::async, RunCurl, "-m 2 --data-binary '-dbnames' " + Url("/QVDAC"));
  while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    remote.WaitForRequest(20);
    remote.Idle(1);
  }
  const Curl curl = asked.get();
  EXPECT_EQ(28, curl.exitCode) << "curl timed out: " << curl.output;
  EXPECT_EQ("0\vSales\v", Ask("--data-binary '-dbnames' " + Url("/QVDAC")).output);
}

TEST_F(RemoteTest, APortInUseIsAlertedAndStillReady) {
  std::vector<std::pair<int, long>> second;
  RemoteDataAccess other(host, [&second](int kind, long number) { second.emplace_back(kind, number); });
  EXPECT_EQ(kDataAccessReady, other.Start(port));
  EXPECT_FALSE(other.IsListening());
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ((std::pair<int, long>{1, long(port)}), second[0]);
}

// The host serves only when woken: a request that has arrived calls the
// wake-up hook from its connection's thread, so nothing waits for a tick.
TEST_F(RemoteTest, AnArrivedRequestWakesTheHost) {
  std::atomic<int> wakes{0};
  RemoteDataAccess woken(host, [this](int kind, long number) { alerts.emplace_back(kind, number); });
  woken.SetWakeUp([&wakes] { ++wakes; });
  uint16_t wokenPort = uint16_t(port + 1);
  for (; wokenPort < 25990; ++wokenPort) {
    if (woken.Start(wokenPort) == kDataAccessReady && alerts.empty()) break;
    alerts.clear();
  }
  ASSERT_TRUE(woken.IsListening());
  auto asked = std::async(std::launch::async, RunCurl,
                          "-m 30 --data-binary '-dbnames' http://127.0.0.1:" + std::to_string(wokenPort) + "/QVDAC");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    if (wakes.exchange(0) > 0) woken.Idle(0);
  }
  ASSERT_EQ(std::future_status::ready, asked.wait_for(std::chrono::seconds(0))) << "never woken";
  EXPECT_EQ("0\vSales\v", asked.get().output);
}

}  // namespace
}  // namespace tabulo::web

// The DDE service "QVP_WEB" with a second Wine process as its client
// (dde_client): an execute with credentials, a path and a query, then the
// reply asked for once; a bare query; an execute while a request is pending
// answered busy; pokes refused by the library; nothing processed without a
// dispatcher. The execute string's parts by table.
#include <string>
#include <vector>

#include "dde_service.h"
#include "web_plugin_fixture.h"

namespace tabulo::web::testing {
namespace {

TEST(DdeExecute, SplitsCredentialsPathAndQuery) {
  const struct {
    std::string text;
    bool credentials;
    std::string user, password;
    bool path;
    std::string pathText, query;
  } cases[] = {
      {"chief:secret#/sales/?-db=sales&-findall", true, "chief", "secret", true, "/sales/", "-db=sales&-findall"},
      {"secret#?-dbnames", true, "", "secret", true, "", "-dbnames"},
      {"-db=sales&-dbnames", false, "", "", false, "", "-db=sales&-dbnames"},
      {"a:b:c#x?y?z", true, "a", "b:c", true, "x", "y?z"},
      {"#-db=a", true, "", "", false, "", "-db=a"},
      {"-db=a&x=1#2", true, "", "-db=a&x=1", false, "", "2"},
      {"p?q#r", true, "", "p?q", false, "", "r"},  // the ':' and '?' only count in their own part
      {"", false, "", "", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DdeExecuteParts parts = SplitDdeExecute(c.text);
    EXPECT_EQ(parts.hasCredentials, c.credentials);
    EXPECT_EQ(parts.userName, c.user);
    EXPECT_EQ(parts.password, c.password);
    EXPECT_EQ(parts.hasPath, c.path);
    EXPECT_EQ(parts.path, c.pathText);
    EXPECT_EQ(parts.query, c.query);
  }
}

class DdeServiceTest : public WebPluginTest {
 protected:
  void TearDown() override {
    InstallRequestDispatcher(nullptr);
    WebPluginTest::TearDown();
  }
  // Runs the client with its steps while this thread serves the DDE
  // library's calls; its output lines.
  std::vector<std::string> RunClient(const std::vector<std::string>& steps) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string output = std::string(folder) + "dde_client_out.txt";
    ::DeleteFileA(output.c_str());
    std::string command = "\"" + std::string(TABULO_DDE_CLIENT) + "\" \"" + output + "\"";
    for (const std::string& step : steps) command += " \"" + step + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process))
        << command;
    if (!process.hProcess) return {};
    for (;;) {
      const DWORD woken = ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT);
      if (woken != WAIT_OBJECT_0 + 1) break;
      MSG message;
      while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
      }
    }
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u) << ReadWholeFile(output);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(output));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ::DeleteFileA(output.c_str());
    return lines;
  }
  // A dispatcher that answers with what the request carried.
  static void EchoRequests() {
    InstallRequestDispatcher([](Tether& application, URLArgs& pending, CharBuffer& reply, bool overHttp) {
      std::string text = "HTTP/1.0 200 OK\r\n\r\n";
      text += "user=" + std::string(application.request.clientUserName.CStr()) +
              " password=" + application.request.clientPassword.CStr() + " path=" + application.requestPath +
              " http=" + (overHttp ? "1" : "0") + " pairs=";
      for (int i = 0; i < pending.Length(); ++i) text += pending.CStr()[i] == '\n' ? '|' : pending.CStr()[i];
      reply.Assign(text.c_str());
    });
  }
};

TEST_F(DdeServiceTest, AnExecuteIsAnsweredOnceByTheNextRequest) {
  ASSERT_EQ(Start(), 13);
  EchoRequests();  // in place of the plug-in's own dispatcher
  ASSERT_TRUE(WebApplication()->dde->Running());
  // One conversation an exchange, as local clients hold them.
  EXPECT_EQ(RunClient({"execute", "Chief:Secret#/sales/?-db=sales&-findall", "request", "request"}),
            (std::vector<std::string>{
                "execute ack",
                "request HTTP/1.0 200 OK\\r\\n\\r\\nuser=Chief password=Secret path=/sales/ http=0 "
                "pairs=-db=sales|-findall",
                "request none"}));
  // No credentials; the path kept from the request before.
  EXPECT_EQ(RunClient({"execute", "-db=sales&-dbnames", "request"}),
            (std::vector<std::string>{
                "execute ack",
                "request HTTP/1.0 200 OK\\r\\n\\r\\nuser= password= path=/sales/ http=0 pairs=-db=sales|-dbnames"}));
  // A poke never reaches the service (the library's filter): nothing is run
  // or stored. (What the library acknowledges to the client is its own.)
  const std::vector<std::string> poked = RunClient({"poke", "-db=x", "request"});
  ASSERT_EQ(poked.size(), 2u);
  EXPECT_EQ(poked[1], "request none");
  EXPECT_EQ(WebApplication()->pendingRequest, nullptr);
  EXPECT_EQ(WebApplication()->dde->StoredReplies(), 0u);
}

// Two exchanges on one conversation: the second execute is acknowledged and
// its request gets its own reply, not the first's. Under Wine the server's
// library acknowledges each request once more after its data, whatever the
// service answers; the client hands that acknowledgement to its library
// ("settle", as the ODBC driver's DDE carriage does) before the next
// exchange, or it would answer the next execute.
TEST_F(DdeServiceTest, TwoExchangesFollowEachOtherOnOneConversation) {
  ASSERT_EQ(Start(), 13);
  EchoRequests();
  const std::vector<std::string> got =
      RunClient({"execute", "-db=first&-findall", "request", "settle", "execute", "-db=second&-dbnames", "request"});
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(std::vector<std::string>({got[0], got[1], got[3], got[4]}),
            (std::vector<std::string>{
                "execute ack", "request HTTP/1.0 200 OK\\r\\n\\r\\nuser= password= path= http=0 pairs=-db=first|-findall",
                "execute ack",
                "request HTTP/1.0 200 OK\\r\\n\\r\\nuser= password= path= http=0 pairs=-db=second|-dbnames"}));
}

TEST_F(DdeServiceTest, AnExecuteWhileARequestIsPendingIsBusy) {
  ASSERT_EQ(Start(), 13);
  EchoRequests();
  WebApplication()->pendingRequest = std::make_unique<URLArgs>("-db=other", 0);
  EXPECT_EQ(RunClient({"execute", "-db=sales&-findall", "request"}),
            (std::vector<std::string>{"execute busy", "request none"}));
  WebApplication()->pendingRequest.reset();
  EXPECT_EQ(RunClient({"execute", "-db=sales", "request"})[0], "execute ack");
}

TEST_F(DdeServiceTest, WithoutADispatcherNothingIsProcessed) {
  ASSERT_EQ(Start(), 13);
  InstallRequestDispatcher(nullptr);
  EXPECT_EQ(RunClient({"execute", "-db=sales&-findall", "request"}),
            (std::vector<std::string>{"execute refused", "request none"}));
  EXPECT_EQ(WebApplication()->pendingRequest, nullptr);
}

}  // namespace
}  // namespace tabulo::web::testing

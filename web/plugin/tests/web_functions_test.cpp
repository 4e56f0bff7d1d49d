// The external functions the host's calculations call, through the
// application object of a started plug-in.
#include "web_errors.h"
#include "web_plugin_fixture.h"
#include "web_plugin_seams.h"
#include "web_server_seams.h"

namespace tabulo::web::testing {
namespace {

TEST_F(WebPluginTest, ExternalFunctions) {
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  const struct {
    int index;
    const char* parameter;
    const char* result;
  } cases[] = {
      {kWebVersion, "", "Web Adjunct 5.0v1"},
      {kWebVersion, "ignored", "Web Adjunct 5.0v1"},
      {kWebToHTTP, "a b/\x8E", "a%20b%2f%e9"},  // Macintosh e acute, sent as its Windows byte
      {kWebToHTTP, "", ""},
      {kWebToHTML, "a<b\rc&\"d\"", "a&#60;b<br>c&#38;&#34;d&#34;"},
      {kWebToHTML, "", ""},
      {kWebClientIP, "", ""},  // outside a request
      {kWebClientName, "", ""},
      {kWebClientType, "", ""},
      {7, "x", ""},
      {-1, "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.parameter);
    EXPECT_EQ(application.CallExternalFunction(c.index, c.parameter), c.result);
  }
  // Inside a request the client's texts; the address when no name is known.
  application.request.clientAddress.Assign("10.1.2.3");
  application.request.clientType.Assign("Agent/1.0");
  application.request.clientUserName.Assign("ada");
  EXPECT_EQ(application.CallExternalFunction(kWebClientIP, ""), "10.1.2.3");
  EXPECT_EQ(application.CallExternalFunction(kWebClientType, ""), "Agent/1.0");
  EXPECT_EQ(application.CallExternalFunction(kWebClientName, ""), "ada");
  EXPECT_EQ(application.CallExternalFunction(kWebClientAddress, ""), "10.1.2.3");
}

// The web core's dropped-client check asks the server, and only for a
// request that came over HTTP.
TEST_F(WebPluginTest, DroppedClientComesFromTheServer) {
  ASSERT_EQ(Start(), 13);
  Tether& application = *WebApplication();
  bool connected = true;
  WebServerSeams server;
  server.isClientConnected = [&connected] { return connected; };
  InstallWebServerSeams(&server);
  const struct {
    bool overHttp, connected, gone;
  } cases[] = {{true, true, false}, {true, false, true}, {false, false, false}};
  for (const auto& c : cases) {
    application.requestOverHttp = c.overHttp;
    connected = c.connected;
    EXPECT_EQ(application.ClientHasGone(), c.gone) << c.overHttp << c.connected;
    bool dropped = false;
    try {
      CheckClientConnected();
    } catch (const session_dropped&) {
      dropped = true;
    }
    EXPECT_EQ(dropped, c.gone);
  }
  InstallWebServerSeams(nullptr);
  EXPECT_FALSE(application.ClientHasGone());  // no server: the client counts as there
}

}  // namespace
}  // namespace tabulo::web::testing

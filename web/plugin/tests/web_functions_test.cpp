// The external functions the host's calculations call, through the
// application object of a started plug-in.
#include "web_plugin_fixture.h"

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

}  // namespace
}  // namespace tabulo::web::testing

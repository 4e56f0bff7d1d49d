// The router over a small Web folder with a recording send path: which
// route a request takes, what the simple replies hold, the rights of remote
// administration and database files, and the access log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "http_router.h"
#include "plain_web_files.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

namespace fs = std::filesystem;

class RecordingSink : public ReplySink {
 public:
  void SendToClient(const char* bytes, int count) override { sent.append(bytes, size_t(count)); }
  std::string sent;
};

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::current_path() / "router_test_root";
    fs::remove_all(root_);
    fs::create_directories(root_ / "Web" / "docs");
    Write("Web/page.htm", "<p>page</p>");
    Write("Web/docs/index.html", "<p>docs</p>");
    Write("Web/sales.tq5", "database");
    Write("secret.txt", "sentinel");
    settings_.program_folder = root_.string() + "/";
    settings_.web_folder_name = "Web";
    settings_.access_log = true;
    settings_.admin_password_matches = [](const std::string& password) { return password == "open sesame"; };
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name, std::ios::binary) << text; }

  // Routes one request from `client` and returns what was sent.
  std::string Send(const std::string& header, const std::string& body = "", uint32_t client = 0x0100007f) {
    RouterSeams seams;
    seams.handle_web_request = [this](HTTPRequest& request, HTTPResponse& reply, const std::string& text, uint32_t) {
      dispatched_.push_back(request.GetRequestLine() + " prefix=" + request.PathPrefix().CStr() + " from " + text);
      if (request.GetQuery(last_query_) && last_query_ == "drop") throw session_dropped();
      reply.Append("HTTP/1.0 200 OK\r\n\r\ndispatched");
    };
    seams.end_request = [this] { ++ended_; };
    seams.open_web_file = [this](const std::string& path) {
      // A shortcut stands in for a missing file as the plug-in's opener
      // follows it: the target opened, its name told.
      const auto shortcut = shortcuts_.find(path);
      const std::string opened = shortcut == shortcuts_.end() ? path : "/" + shortcut->second;
      auto file = OpenPlainWebFile({settings_.program_folder, settings_.web_folder_name}, opened);
      if (file && shortcut != shortcuts_.end()) file->target_name = shortcut->second;
      return file;
    };
    seams.find_resource = [](const std::string& name, std::string& bytes) {
      if (name != "logo.gif") return false;
      bytes = "GIF89a";
      return true;
    };
    seams.reply_status_text = [this] { return sink_.sent.size() > 12 ? sink_.sent.substr(9, 3) : std::string(); };
    seams.reply_body_length = [this] {
      const size_t end = sink_.sent.find("\r\n\r\n");
      return int64_t(end == std::string::npos ? 0 : sink_.sent.size() - end - 4);
    };
    seams.log_access = [this](const std::string& line) { log_.push_back(line); };
    seams.log_time_stamp = [] { return std::string("[15/Dec/2026:06:00:00 +0000]"); };
    HTTPRouter router(settings_, seams, &sink_);
    HTTPRequest request;
    request.SetHeader(header.data(), int(header.size()));
    if (!body.empty()) request.SetBody(body.data(), int(body.size()));
    sink_.sent.clear();
    router.Route(request, client);
    return sink_.sent;
  }

  static std::string StatusOf(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

  fs::path root_;
  ServerSettings settings_;
  RecordingSink sink_;
  std::vector<std::string> dispatched_;
  std::vector<std::string> log_;
  std::map<std::string, std::string> shortcuts_;  // request path -> target in the Web folder
  std::string last_query_;
  int ended_ = 0;
};

TEST_F(RouterTest, RoutesByPath) {
  EXPECT_EQ(Send("GET /shop/QvPrO?-db=x HTTP/1.0\r\n\r\n"), "HTTP/1.0 200 OK\r\n\r\ndispatched");
  EXPECT_EQ(Send("GET / HTTP/1.0\r\n\r\n"), "HTTP/1.0 200 OK\r\n\r\ndispatched");
  EXPECT_EQ(Send("GET /qvpro?drop HTTP/1.0\r\n\r\n"), "") << "a dropped session sends nothing more";
  ASSERT_EQ(dispatched_.size(), 3u);
  EXPECT_EQ(dispatched_[0], "GET /shop/QvPrO?-db=x HTTP/1.0 prefix=/shop from 127.0.0.1");
  EXPECT_EQ(dispatched_[1], "GET /QVPro?? prefix= from 127.0.0.1") << "the built-in start page";
  EXPECT_EQ(ended_, 3);

  const std::string resource = Send("GET /QVRes/logo.gif HTTP/1.0\r\n\r\n");
  EXPECT_NE(resource.find("Content-type: image/gif\r\n"), std::string::npos);
  EXPECT_EQ(resource.substr(resource.size() - 6), "GIF89a");
  EXPECT_EQ(StatusOf(Send("GET /qvres/logo.gif HTTP/1.0\r\n\r\n")), "HTTP/1.0 404 Not Found")
      << "in small letters it names a file of the Web folder";

  settings_.homepage = "page.htm";
  EXPECT_EQ(Send("GET / HTTP/1.0\r\nHost: localhost:8080\r\n\r\n"),
            "HTTP/1.0 302 Found\r\nLocation: http://localhost:8080/page.htm\r\n\r\n");
}

TEST_F(RouterTest, WebFolderFiles) {
  const std::string page = Send("GET /page.htm HTTP/1.0\r\n\r\n");
  EXPECT_EQ(StatusOf(page), "HTTP/1.0 200 OK");
  EXPECT_NE(page.find("Last-Modified: "), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 11), "<p>page</p>");
  EXPECT_EQ(Send("GET /docs HTTP/1.0\r\nHost: h\r\n\r\n"), "HTTP/1.0 302 Found\r\nLocation: http://h/docs/\r\n\r\n");
  const std::string docs = Send("GET /docs/ HTTP/1.0\r\n\r\n");
  EXPECT_EQ(docs.substr(docs.size() - 11), "<p>docs</p>");
  const std::string missing = Send("GET /nothing/here.htm HTTP/1.0\r\n\r\n");
  EXPECT_EQ(StatusOf(missing), "HTTP/1.0 404 Not Found");
  EXPECT_NE(missing.find("nothing/here.htm/index.html"), std::string::npos) << "names the last path tried";
  // A Host that is more than host[:port] is not echoed into a Location.
  EXPECT_EQ(StatusOf(Send("GET /docs HTTP/1.0\r\nHost: evil/\r\n\r\n")), "HTTP/1.0 404 Not Found");
  const std::string encoded = Send("GET /docs%0d%0aX:%20y HTTP/1.0\r\nHost: h\r\n\r\n");
  EXPECT_EQ(encoded.find("\r\nX: y"), std::string::npos);
}

TEST_F(RouterTest, ClimbingNamesNeverReachOutside) {
  for (const char* target : {"/../secret.txt", "/..%5csecret.txt", "/%2e%2e/secret.txt", "/....//secret.txt",
                             "/docs/../../secret.txt", "/C:/secret.txt", "/page.htm.", "/page.htm%20"}) {
    const std::string reply = Send(std::string("GET ") + target + " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(reply.find("sentinel"), std::string::npos) << target;
  }
}

TEST_F(RouterTest, FilterComesFirst) {
  settings_.filter_enabled = true;
  settings_.filter_addresses = "10.0.0.*";
  for (const char* target : {"/page.htm", "/missing.htm", "/qvpro", "/QVRes/logo.gif", "/"})
    EXPECT_EQ(Send(std::string("GET ") + target + " HTTP/1.0\r\n\r\n"), "HTTP/1.0 403 Forbidden\r\n\r\n") << target;
  EXPECT_EQ(Send("PUT /x.htm HTTP/1.0\r\nContent-Length: 1\r\n\r\n", "x"), "HTTP/1.0 403 Forbidden\r\n\r\n");
  EXPECT_TRUE(dispatched_.empty());
  EXPECT_EQ(StatusOf(Send("GET /page.htm HTTP/1.0\r\n\r\n", "", 0x0500000a)), "HTTP/1.0 200 OK") << "10.0.0.5";
}

TEST_F(RouterTest, RemoteAdministrationModes) {
  const std::string chief = "Authorization: Basic Q0hJRUY6T1BFTiBTRVNBTUU=\r\n";  // CHIEF:OPEN SESAME
  const std::string wrong = "Authorization: Basic Y2hpZWY6d3Jvbmc=\r\n";           // chief:wrong
  auto put = [&](const std::string& credentials, const std::string& path) {
    return StatusOf(Send("PUT " + path + " HTTP/1.0\r\n" + credentials + "Content-Length: 5\r\n\r\n", "hello"));
  };
  settings_.admin_mode = RemoteAdminMode::kDisabled;
  EXPECT_EQ(put(chief, "/up.htm"), "HTTP/1.0 401 Unauthorized");
  settings_.admin_mode = RemoteAdminMode::kNoPassword;
  EXPECT_EQ(put(wrong, "/up.htm"), "HTTP/1.0 401 Unauthorized") << "not without the address filter";
  settings_.filter_enabled = true;
  settings_.filter_addresses = "127.0.0.1";
  EXPECT_EQ(put(wrong, "/up.htm"), "HTTP/1.0 200 OK");
  settings_.filter_enabled = false;
  settings_.admin_mode = RemoteAdminMode::kPassword;
  EXPECT_EQ(put(wrong, "/up2.htm"), "HTTP/1.0 401 Unauthorized");
  EXPECT_EQ(put("", "/up2.htm"), "HTTP/1.0 401 Unauthorized");
  EXPECT_EQ(put(chief, "/new/deep/up2.htm"), "HTTP/1.0 200 OK");
  EXPECT_TRUE(fs::exists(root_ / "Web" / "up.htm"));
  std::ifstream written(root_ / "Web" / "new" / "deep" / "up2.htm");
  std::string text;
  std::getline(written, text);
  EXPECT_EQ(text, "hello");
  for (const char* escape : {"/../escaped.htm", "/..%5cescaped.htm", "/a/%2e%2e/%2e%2e/escaped.htm",
                             "/C:%5cescaped.htm", "/escaped.htm.", "/con.htm"})
    EXPECT_EQ(put(chief, escape), "HTTP/1.0 500 Internal Server Error") << escape;
  EXPECT_FALSE(fs::exists(root_ / "escaped.htm"));

  EXPECT_EQ(StatusOf(Send("GET /sales.tq5 HTTP/1.0\r\n\r\n")), "HTTP/1.0 401 Unauthorized");
  const std::string download = Send("GET /sales.tq5 HTTP/1.0\r\n" + chief + "\r\n");
  EXPECT_NE(download.find("Content-type: application/tabulo5"), std::string::npos);

  // A shortcut of a page's name to the database file, or to a file without
  // extension, needs the same rights; one to a page does not.
  Write("Web/notes", "no extension");
  shortcuts_ = {{"/report.htm", "sales.tq5"}, {"/readme.htm", "notes"}, {"/other.htm", "page.htm"}};
  const struct {
    const char* path;
    const char* without;
  } cases[] = {{"/report.htm", "HTTP/1.0 401 Unauthorized"},
               {"/readme.htm", "HTTP/1.0 401 Unauthorized"},
               {"/other.htm", "HTTP/1.0 200 OK"}};
  for (const auto& c : cases) {
    const std::string refused = Send(std::string("GET ") + c.path + " HTTP/1.0\r\n\r\n");
    EXPECT_EQ(StatusOf(refused), c.without) << c.path;
    EXPECT_EQ(refused.find("database"), std::string::npos) << c.path;
    EXPECT_EQ(StatusOf(Send(std::string("GET ") + c.path + " HTTP/1.0\r\n" + chief + "\r\n")), "HTTP/1.0 200 OK")
        << c.path;
  }
}

TEST_F(RouterTest, AccessLogLines) {
  Send("GET /page.htm HTTP/1.0\r\n\r\n");
  Send("PUT /x.htm HTTP/1.0\r\nAuthorization: Basic Q2hpZWY6eA==\r\nContent-Length: 1\r\n\r\n", "x");
  Send("GET /none.htm HTTP/1.0\r\n\r\n", "", 0x0302000a);
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[0], "127.0.0.1 - - [15/Dec/2026:06:00:00 +0000] \"GET /page.htm HTTP/1.0\" 200 11");
  EXPECT_EQ(log_[1].substr(0, 20), "127.0.0.1 - Chief [1");
  EXPECT_NE(log_[1].find("\" 401 26"), std::string::npos);
  EXPECT_EQ(log_[2].substr(0, 12), "10.0.2.3 - -");
  EXPECT_NE(log_[2].find("\" 404 "), std::string::npos);
}

}  // namespace
}  // namespace tabulo::web

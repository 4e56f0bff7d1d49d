// The dispatcher's page path over files held in memory: a FormatPages with
// Web folder files and built-in pages from maps (every read recorded), the
// request folder "/shop" (or `folder`), and helpers that render a format or an error page.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format_pages.h"
#include "page_test_support.h"

namespace tabulo::web::testing {

struct PagePath : ::testing::Test {
  Page page{3};
  std::map<std::string, std::string> webFiles, builtIn;
  std::vector<std::string> reads;
  char letter = 'Z';
  std::string folder = "/shop";
  WebHost* host = &page.host;
  std::unique_ptr<WebResultSet> result = std::make_unique<WebResultSet>(page.host);
  FormatPages pages{host, nullptr, page.services, Sources(), page.request, result};

  PageSources Sources() {
    PageSources sources;
    sources.readWebFile = [this](const std::string& name, const std::string& folder, CharBuffer& text) -> int16_t {
      reads.push_back(folder + "|" + name);
      const auto found = webFiles.find(name);
      if (found == webFiles.end()) return -1;
      text = found->second.c_str();
      return found->second.empty() ? -50 : 0;
    };
    sources.readBuiltInPage = [this](const std::string& name, CharBuffer& text) {
      reads.push_back("built-in|" + name);
      const auto found = builtIn.find(name);
      if (found == builtIn.end()) return false;
      text = found->second.c_str();
      return true;
    };
    sources.languageLetter = [this] { return letter; };
    sources.requestFolder = [this] { return folder; };
    return sources;
  }
  std::string ErrorPage(int32_t status) {
    CharBuffer reply(0, 1024);
    pages.WriteErrorPage(ErrorPageKindOf(status), status, reply);
    return std::string(reply.CStr(), size_t(reply.Length()));
  }
  // Loads the format file (noting its fields), fetches the page of records
  // and renders the whole reply.
  std::string RenderFormat(const std::string& name) {
    page.request.formatFileName = name.c_str();
    result->Clear();
    CharBuffer reply(0, 1024), header(0, 64);
    if (pages.LoadFormats(page.request, *result, reply) != 0) return std::string(reply.CStr());
    static const uint8_t kLayoutKey[] = {2, 1, 1};
    if (result->LoadLayout(page.host.Doc(), kLayoutKey, false) != 0) return "no layout";
    if (result->LoadRecords(page.request, page.host.Doc()) != 0) return "no records";
    if (!pages.RenderPage(page.request, *result, header, reply)) return "not rendered";
    return std::string(reply.CStr(), size_t(reply.Length()));
  }
  static std::string BodyOf(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }
};

}  // namespace tabulo::web::testing

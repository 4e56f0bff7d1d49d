// A web request's mail, from the request's text to the mail host: the
// request parsed, its mail planned against the mail settings given here,
// and the message sent over an outgoing connection of the HTTP server, the
// host's loop serving the mail hand-off until the mail is done.
//
//   web_mail_probe --port P --mailhost HOST [--allow A,B] [--field NAME=V1,V2]
//                  --body-hex HEX QUERY
//   web_mail_probe --port P --mailhost HOST [--allow A,B] --body-hex HEX
//                  --inline ARGUMENTS
// prints "nothing", "log ENTRY CODE" (what the error log got) and "started N";
// "finished" once the mail is done. With --inline the mail is an inline
// action's: a page holding "[qvp-inlineaction: ARGUMENTS]" is rendered over
// the page tests' three people (Note "bob@example.org"), the body (the
// action's "mail.txt") rendered over what the action found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake_web_host.h"
#include "mail_client.h"
#include "mail_request.h"
#include "page_test_support.h"
#include "request_parser.h"

using namespace tabulo::web;

namespace {

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

void PrintLog(int entry, int code) {
  std::printf("log %d %d\n", entry, code);
  std::fflush(stdout);
}

// The plan of the mail an inline action's arguments ask for.
MailPlan InlineMailPlan(const std::string& arguments, const MailSettings& settings, const std::string& format) {
  tabulo::web::testing::Page page(3, "bob@example.org");
  page.services.mailSettings = settings;
  page.services.mailFormats["mail.txt"] = format;
  (void)page.Body("[qvp-inlineaction: " + arguments + "][/qvp-inlineaction]");
  return page.services.mailPlans.empty() ? MailPlan() : page.services.mailPlans[0];
}

// The plan of a request's own mail, over a result the probe's fields fill.
bool RequestMailPlan(const std::string& query, const MailSettings& settings, const std::string& body,
                     std::map<std::string, std::vector<std::string>>& fields, MailPlan& plan) {
  tabulo::web::testing::FakeWebHost host;
  host.openDocumentNames = {"sales"};
  WebRequestParms request;
  WebResultSet result(host);
  URLArgs args(int(query.size()), query.data(), 0);
  args.Decode();
  args.AnsiToMac();
  if (!ParseRequest(args, request, result, &host)) return false;
  plan = PlanMail(request, settings, true, body, [&](const std::string& field, bool all) {
    std::vector<std::string> values = fields[field];
    if (!all && values.size() > 1) values.resize(1);
    return values;
  });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 0;
  MailSettings settings;
  std::map<std::string, std::vector<std::string>> fields;
  std::string body, query, inlineArguments;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--port") port = uint16_t(std::atoi(argv[++i]));
    else if (arg == "--mailhost") settings.host = argv[++i];
    else if (arg == "--allow") settings.recipients = Split(argv[++i]);
    else if (arg == "--field") {
      const std::string spec = argv[++i];
      const size_t equals = spec.find('=');
      fields[spec.substr(0, equals)] = Split(spec.substr(equals + 1));
    } else if (arg == "--body-hex") body = FromHex(argv[++i]);
    else if (arg == "--inline") inlineArguments = argv[++i];
    else query = arg;
  }

  MailPlan plan;
  if (!inlineArguments.empty()) {
    plan = InlineMailPlan(inlineArguments, settings, body);
  } else if (!RequestMailPlan(query, settings, body, fields, plan)) {
    std::printf("unparsed\n");
    return 2;
  }
  if (plan.kind == MailPlan::Kind::kNothing) {
    std::printf("nothing\n");
    return 0;
  }
  if (plan.kind == MailPlan::Kind::kLog) {
    PrintLog(plan.entry, plan.code);
    return 0;
  }

  HttpServer server{ServerLimits()};
  MailOutbox outbox(server, PrintLog);
  const int started = outbox.Send(plan.message, port);
  std::printf("started %d\n", started);
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto handler = [](bool, uint32_t, const char*, int, const char*, int) {};
  while (outbox.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    server.WaitForReadyRequest(200);
    server.ServeReadyConnections(handler, [&outbox](void* owner, const char* reply, int length) {
      return outbox.OnReply(owner, reply, length);
    });
  }
  // The last command goes out on the connection's own thread.
  while (server.LiveConnectionThreads() > 0 && std::chrono::steady_clock::now() < deadline)
    server.WaitForReadyRequest(50);
  std::printf(outbox.Pending() == 0 ? "finished\n" : "timed out\n");
  return outbox.Pending() == 0 ? 0 : 1;
}

// The web plug-in's DDE service "QVP_WEB": another program on the machine
// sends one request of the web request language as an execute string
// ([user:]password#path?query, the credentials and the path optional) and
// then asks for the reply, the same text an HTTP client would get, with a
// request transaction on the same conversation; each reply is given once.
// The service runs on the host's thread, which the DDE library calls back on.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dde_execute.h"
#include "url_args.h"

namespace tabulo::web {

class Tether;

// Turns the pending request of the application object into its reply (the
// request dispatcher fills it in; with none the execute is not processed).
using RequestDispatcher = std::function<void(Tether& application, URLArgs& pending, CharBuffer& reply,
                                             bool overHttp)>;
void InstallRequestDispatcher(RequestDispatcher dispatcher);


class DdeService {
 public:
  explicit DdeService(Tether& application) : application_(application) {}
  ~DdeService();
  DdeService(const DdeService&) = delete;
  DdeService& operator=(const DdeService&) = delete;

  // Starts the DDE instance and registers "QVP_WEB"; a failure is logged
  // and leaves no service (HTTP is not affected).
  void Start();
  bool Running() const { return instance_ != 0; }
  // Replies stored and not yet asked for.
  size_t StoredReplies() const { return replies_.size(); }

 private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);
  HDDEDATA Execute(HCONV conversation, HDDEDATA data);
  HDDEDATA Request(HCONV conversation, HSZ item);
  void EndRequest();

  Tether& application_;
  DWORD instance_ = 0;
  bool lockMade_ = false;
  CRITICAL_SECTION lock_{};
  std::map<HCONV, std::unique_ptr<CharBuffer>> replies_;
};

}  // namespace tabulo::web

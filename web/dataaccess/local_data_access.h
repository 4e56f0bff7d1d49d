// The local data access plug-in's DDE server "QVP_DAC": the driver on this
// machine sends one request as an execute string ([user:]password#query,
// the credentials percent-encoded) and fetches the reply with a request on
// the same conversation, once. An execute while another is being served is
// answered busy. Everything runs on the host's thread, which the DDE library
// calls back on from its message loop.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "char_buffer.h"
#include "web_host.h"

namespace tabulo::web {

class LocalDataAccess {
 public:
  explicit LocalDataAccess(WebHost& host) : host_(host) {}
  ~LocalDataAccess();
  LocalDataAccess(const LocalDataAccess&) = delete;
  LocalDataAccess& operator=(const LocalDataAccess&) = delete;

  // Registers the service; false when it could not (the plug-in then stays
  // loaded and no driver finds it).
  bool Start();

 private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);
  HDDEDATA Execute(HCONV conversation, HDDEDATA data);
  HDDEDATA Request(HCONV conversation, HSZ item);

  WebHost& host_;
  DWORD instance_ = 0;
  bool lockMade_ = false;
  CRITICAL_SECTION lock_{};
  bool pending_ = false;
  std::map<HCONV, std::string> replies_;
};

}  // namespace tabulo::web

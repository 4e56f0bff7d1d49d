// The DDE carriage to the data access plug-in of the application running on
// this machine. The conversation is made once, when the transport is made;
// a plug-in that is not there gives every exchange the DDE library's "no
// conversation" error. Each transaction waits at most 60 seconds. Where the
// system has no DDE (the native build) there is never a partner.
//
// Wine's DDE library acknowledges a request once more after its data,
// whatever the serving application answers (its server side posts a
// positive acknowledgement after every request's WM_DDE_DATA): that
// late acknowledgement would answer the next transaction of the
// conversation (a request then fails as "not processed"). There the
// acknowledgement is awaited after each request's data (at most a second)
// and handed to the library, which finds no transaction for it; before each
// exchange any still queued is taken the same way. Other systems send none
// and nothing is awaited.
#include "qvp_request.h"
#include "qvp_transport.h"

#ifdef _WIN32
#include <windows.h>
#include <ddeml.h>
#endif

namespace {

#ifdef _WIN32
constexpr DWORD kTransactionTimeout = 60000;
constexpr DWORD kLateAcknowledgementWait = 1000;

HDDEDATA CALLBACK clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

class LocalTransport : public QvpTransport {
 public:
  LocalTransport() {
    UINT error = DdeInitializeA(&instance_, clientCallback, APPCMD_CLIENTONLY, 0);
    if (error != DMLERR_NO_ERROR) {
      instance_ = 0;
      connectError_ = static_cast<int32_t>(error);
      return;
    }
    HSZ service = DdeCreateStringHandleA(instance_, "QVP_DAC", CP_WINANSI);
    conversation_ = DdeConnect(instance_, service, service, nullptr);
    connectError_ = conversation_ != nullptr ? 0 : static_cast<int32_t>(DdeGetLastError(instance_));
    if (connectError_ == 0 && conversation_ == nullptr) connectError_ = kQvpNoConversation;
    DdeFreeStringHandle(instance_, service);
    if (conversation_ == nullptr) {
      DdeUninitialize(instance_);
      instance_ = 0;
    }
  }
  ~LocalTransport() override {
    if (conversation_ != nullptr) DdeDisconnect(conversation_);
    if (instance_ != 0) DdeUninitialize(instance_);
  }

  QvpExchange exchange(const std::string& request, const std::string& userName, const std::string& password,
                       bool withCredentials) override {
    QvpExchange result;
    if (connectError_ != 0) {
      result.status = connectError_;
      return result;
    }
    takeLateAcknowledgements(0);
    std::string text = withCredentials ? qvpDdeExecuteText(request, userName, password) : request;
    std::string bytes(text.c_str(), text.size() + 1);
    DWORD answerCode = 0;
    HDDEDATA done = DdeClientTransaction(reinterpret_cast<LPBYTE>(&bytes[0]), static_cast<DWORD>(bytes.size()),
                                         conversation_, nullptr, 0, XTYP_EXECUTE, kTransactionTimeout, &answerCode);
    if (done == nullptr) {
      result.status = static_cast<int32_t>(DdeGetLastError(instance_));
      return result;
    }
    HSZ item = DdeCreateStringHandleA(instance_, "QVP_RESPONSE", CP_WINANSI);
    HDDEDATA data =
        DdeClientTransaction(nullptr, 0, conversation_, item, CF_TEXT, XTYP_REQUEST, kTransactionTimeout, &answerCode);
    DdeFreeStringHandle(instance_, item);
    if (data == nullptr) {
      result.status = static_cast<int32_t>(DdeGetLastError(instance_));
      return result;
    }
    if (lateAcknowledgements_) takeLateAcknowledgements(kLateAcknowledgementWait);
    DWORD size = 0;
    const BYTE* answer = DdeAccessData(data, &size);
    std::string copy(reinterpret_cast<const char*>(answer), size);
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    // The answer ends with its zero byte.
    size_t zero = copy.find('\0');
    if (zero != std::string::npos && copy.find("Content-length: ") == std::string::npos) copy.resize(zero);
    return qvpSplitAnswer(copy);
  }

 private:
  // Hands the acknowledgements queued for the conversation's window to the
  // library; with a wait, until one came or the wait ended.
  void takeLateAcknowledgements(DWORD waitMs) {
    CONVINFO info{};
    info.cb = sizeof info;
    if (DdeQueryConvInfo(conversation_, QID_SYNC, &info) == 0 || info.hwnd == nullptr) return;
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
      MSG message;
      bool taken = false;
      while (PeekMessageA(&message, info.hwnd, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE)) {
        DispatchMessageA(&message);
        taken = true;
      }
      const ULONGLONG now = GetTickCount64();
      if (taken || now >= deadline) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE);
    }
  }

  // Wine's ntdll names its version; Windows' does not.
  static bool onWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }

  const bool lateAcknowledgements_ = onWine();

  DWORD instance_ = 0;
  HCONV conversation_ = nullptr;
  int32_t connectError_ = 0;
};
#else
class LocalTransport : public QvpTransport {
 public:
  QvpExchange exchange(const std::string&, const std::string&, const std::string&, bool) override {
    QvpExchange result;
    result.status = kQvpNoConversation;
    return result;
  }
};
#endif

}  // namespace

std::string qvpDdeExecuteText(const std::string& request, const std::string& userName, const std::string& password) {
  if (password.empty()) return request;
  std::string text = userName.empty() ? "" : qvpPercentEncode(userName) + ":";
  return text + qvpPercentEncode(password) + "#" + request;
}

std::unique_ptr<QvpTransport> qvpMakeLocalTransport() { return std::make_unique<LocalTransport>(); }

// The core's notice and external-function seams filled by the plug-in host.
#include "plugin_core_seams.h"

#include "core/xcore.h"

namespace tabulo::hosts {

void PlugInNoticeSender::NotifyPlugIns(uint8_t event, core::DocRecord* document, const uint8_t* recordId) {
  host_.NotifyPlugIns(event, reinterpret_cast<intptr_t>(document), reinterpret_cast<intptr_t>(recordId));
}

bool PlugInCalcEnvironment::CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                                         std::string* result) {
  // Both handles stay the host's; the plug-in fills the result through the
  // memory services.
  XHandle parameterHandle = nullptr;
  if (!_XPtrToHand(parameter.data(), &parameterHandle, XSize(parameter.size()))) return false;
  XHandle resultHandle = _XNewHandle(0);
  if (!resultHandle) {
    XDisposeHandle(parameterHandle);
    return false;
  }
  const bool called = host_.CallExternalFunction(uint16_t(fileNumber), name, parameterHandle, resultHandle);
  result->assign(*resultHandle, size_t(XGetHandleSize(resultHandle)));
  XDisposeHandle(resultHandle);
  XDisposeHandle(parameterHandle);
  return called;
}

}  // namespace tabulo::hosts

// A plug-in for the host's tests: it writes every call it gets as one line
// to the file named by TABULO_PLUGIN_TRACE and calls host services by slot.
// Its string table (one per built module) gives its name, feature string,
// init answer (string 140) and external function names (144 on):
//   function 0 answers "echo:" and the parameter, function 1 answers
//   64,001 bytes; idle calls at level 0 may list the host's documents and
//   post the wake-up message.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin_call_block.h"

namespace {

using NewHandleProc = char** (QV_SERVICE_CALL*)(int32_t);
using SetHandleSizeProc = int (QV_SERVICE_CALL*)(char**, int32_t);
using GetHandleSizeProc = int32_t (QV_SERVICE_CALL*)(char**);
using DisposeHandleProc = void (QV_SERVICE_CALL*)(char**);
using NoOperationProc = intptr_t (QV_SERVICE_CALL*)(intptr_t, intptr_t);

template <typename Proc>
Proc Service(PlugInCallBlock* block, int offset) {
  return reinterpret_cast<Proc>(block->services[PlugInServiceSlot(offset)]);
}

std::string String(PlugInCallBlock* block, int number) {
  char text[256];
  const int length = LoadStringA(static_cast<HINSTANCE>(block->moduleHandle), UINT(number), text, sizeof text);
  return length > 0 ? std::string(text, size_t(length)) : std::string();
}

void Log(const std::string& line) {
  const char* path = std::getenv("TABULO_PLUGIN_TRACE");
  if (!path) return;
  if (FILE* file = std::fopen(path, "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

void Answer(PlugInCallBlock* block, char** result, const std::string& text) {
  if (!Service<SetHandleSizeProc>(block, 36)(result, int32_t(text.size()))) return;
  text.copy(*result, text.size());
}

void ExternalFunction(PlugInCallBlock* block, const std::string& id) {
  char** parameter = reinterpret_cast<char**>(block->parameter2);
  char** result = reinterpret_cast<char**>(block->result);
  const std::string text(*parameter, size_t(Service<GetHandleSizeProc>(block, 40)(parameter)));
  Log(id + " function " + std::to_string(block->parameter1) + " (" + text + ") file " +
      std::to_string(block->callerFile));
  if (block->parameter1 == 0) Answer(block, result, "echo:" + text);
  else Answer(block, result, std::string(64001, 'x'));
}

using NextDocumentProc = void* (QV_SERVICE_CALL*)(void*);
using FindDocumentProc = void* (QV_SERVICE_CALL*)(const uint8_t*);
using DocumentInfoProc = bool (QV_SERVICE_CALL*)(void*, const char*, PlugInDocumentInfo*);

// With TABULO_PLUGIN_DOCUMENTS set, the first idle call at level 0 lists
// the host's open documents with their information records, and whether
// each is found again by its name in lower case.
void ListDocuments(PlugInCallBlock* block, const std::string& id) {
  static bool listed = false;
  if (listed || !std::getenv("TABULO_PLUGIN_DOCUMENTS")) return;
  listed = true;
  for (void* document = Service<NextDocumentProc>(block, 744)(nullptr); document;
       document = Service<NextDocumentProc>(block, 744)(document)) {
    PlugInDocumentInfo info{};
    info.version = 1;
    if (!Service<DocumentInfoProc>(block, 664)(document, id.c_str(), &info)) {
      Log(id + " document without information");
      continue;
    }
    uint8_t lower[256];
    for (int i = 0; i <= info.fileName[0]; ++i) lower[i] = i ? uint8_t(std::tolower(info.fileName[i])) : info.fileName[0];
    const bool found = Service<FindDocumentProc>(block, 748)(lower) == document;
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08X", unsigned(info.flags));
    Log(id + " document " + std::string(reinterpret_cast<const char*>(info.fileName) + 1, info.fileName[0]) +
        " records " + std::to_string(info.recordCount) + " flags " + flags + " found " + (found ? "yes" : "no") +
        " path " + info.fullPath);
  }
}

// With TABULO_PLUGIN_WAKE_UPS set to N, the first N idle calls at level 0
// each end by posting the wake-up message to the host's thread, as a
// plug-in with more work waiting does.
void PostWakeUp(const std::string& id) {
  static int posted = 0;
  const char* wanted = std::getenv("TABULO_PLUGIN_WAKE_UPS");
  if (!wanted || posted >= std::atoi(wanted)) return;
  ++posted;
  Log(id + " wake-up " + std::to_string(posted));
  ::PostThreadMessageA(::GetCurrentThreadId(), ::RegisterWindowMessageA(kPlugInWakeUpMessageName), 0, 0);
}

}  // namespace

extern "C" __declspec(dllexport) void QVExternCallProc(PlugInCallBlock* block) {
  const std::string id = String(block, 131).substr(0, 4);
  switch (block->selector) {
    case kPlugInInit: {
      block->result = std::atoi(String(block, 140).c_str());
      // The services answer by slot: a handle made and given back, the no-op.
      char** handle = Service<NewHandleProc>(block, 32)(3);
      const bool handleWorks = handle && Service<GetHandleSizeProc>(block, 40)(handle) == 3;
      if (handle) Service<DisposeHandleProc>(block, 44)(handle);
      Log(id + " init -> " + std::to_string(block->result) + (handleWorks ? " handles" : " no handles") +
          " noop " + std::to_string(Service<NoOperationProc>(block, 624)(1, 2)));
      break;
    }
    case kPlugInIdle:
      Log(id + " idle " + std::to_string(block->idleLevel));
      if (block->idleLevel == 0) ListDocuments(block, id);
      if (block->idleLevel == 0) PostWakeUp(id);
      break;
    case kPlugInEvent: {
      const uint8_t* key = reinterpret_cast<const uint8_t*>(block->parameter2);
      Log(id + " event " + std::to_string(block->eventCode) + (block->parameter1 ? " document" : " none") + " key " +
          (key ? Hex(key, size_t(key[0]) + 1) : "none"));
      break;
    }
    case kPlugInExternalFunction:
      ExternalFunction(block, id);
      break;
    case kPlugInShutdown:
      Log(id + " shutdown");
      break;
    case kPlugInConfigure:
    case kPlugInConfigureDocument:
      Log(id + " configure " + std::to_string(block->selector) + " " + std::to_string(block->parameter1));
      break;
  }
}

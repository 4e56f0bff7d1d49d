// The web plug-in's global objects and the calls its entry point makes: the
// start (InitWebPlugin), the idle call, external functions and shut-down.
// Everything runs on the host's thread inside the entry point's calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "tether.h"

namespace tabulo::web {

// Init answers.
constexpr intptr_t kWebPluginReady = 13;
constexpr intptr_t kWebPluginRefused = -1;
constexpr intptr_t kWebPluginFailed = -2;

// 13 when the plug-in started (also when its port is taken: it then serves
// nothing over HTTP), -1 for a host interface version outside 13..255, -2
// when start-up failed. `module`: the plug-in's own module.
intptr_t InitWebPlugin(int16_t version, void* module);
// The objects made afresh: application object (settings read, logs opened).
void CreateWebObjects(void* module);
void DestroyWebObjects();
// Null while the plug-in is not started.
Tether* WebApplication();

// Idle: the server's upkeep, then at level 0 the request pass and the logs flushed.
void IdleWebPlugin(uint8_t level);
// One request the server received completely.
void HandleIdleRequest(bool hasBody, uint32_t peer, const char* header, size_t headerLength, const char* body,
                       size_t bodyLength);
void ShutDownWebPlugin();

// The plug-in's own message box: kind 0 network error, 1 port conflict,
// other kinds show the string `number` of the plug-in.
void ShowPluginAlert(int kind, long number);

// A string of the plug-in's string table (empty when missing).
std::string PluginString(int number);

}  // namespace tabulo::web

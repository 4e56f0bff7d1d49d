// A database's web setup as pages read it: its view setup record, through
// the host, and its layouts' names by the keys the record holds.
#pragma once
#include <cstdint>

#include "char_buffer.h"
#include "web_host.h"
#include "web_style_theme.h"

namespace tabulo::web {

// Layout names by key through the host's numbered layouts.
class HostLayoutNames : public LayoutNameSource {
 public:
  HostLayoutNames(WebHost& host, HostDocument* document) : host_(host), document_(document) {}
  void GetLayoutName(const uint8_t key[kLayoutKeyBytes], unsigned char name[256]) override;

 private:
  WebHost& host_;
  HostDocument* document_;
};

// The web setup of the open database of that name; false, with the record
// left alone, when it is not open.
bool ReadWebSetup(WebHost& host, const CharBuffer& database, uint8_t setup[kWebSetupBytes],
                  HostDocument** document);

}  // namespace tabulo::web

// The plug-in host in the core's seams: record notices from the end of
// edits and deletions become event calls, and a formula's call of an
// external function becomes an external function call of the plug-in that
// bears the name.
#pragma once
#include "calc_environment.h"
#include "editing/plugin_notices.h"
#include "plugin_host.h"

namespace tabulo::hosts {

class PlugInNoticeSender : public core::PlugInNotices {
 public:
  explicit PlugInNoticeSender(PlugInHost& host) : host_(host) {}
  void NotifyPlugIns(uint8_t event, core::DocRecord* document, const uint8_t* recordId) override;

 private:
  PlugInHost& host_;
};

// Answers external functions from the plug-ins; every other question keeps
// its plain default.
class PlugInCalcEnvironment : public core::CalcEnvironment {
 public:
  explicit PlugInCalcEnvironment(PlugInHost& host) : host_(host) {}
  bool CallExternal(const std::string& name, const std::string& parameter, int fileNumber,
                    std::string* result) override;

 private:
  PlugInHost& host_;
};

}  // namespace tabulo::hosts

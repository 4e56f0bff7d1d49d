// A HostApplication for the tests: a list of open documents with their
// facts, an alert mode, a first menu layout, and a log of the services it
// was asked for by offset.
#pragma once
#include <map>
#include <vector>

#include "plugin_host_application.h"

namespace tabulo::hosts::testing {

class HostApplicationDouble : public HostApplication {
 public:
  core::DocRecord* NextOpenDocument(core::DocRecord* after) override {
    if (!after) return documents.empty() ? nullptr : documents.front();
    for (size_t i = 0; i + 1 < documents.size(); ++i)
      if (documents[i] == after) return documents[i + 1];
    return nullptr;
  }
  core::DocRecord* FindOpenDocumentByName(const uint8_t*) override { return nullptr; }
  bool DocumentFacts(core::DocRecord* document, const uint8_t* plugInKey, HostDocumentFacts* out) override {
    auto found = facts.find(document);
    if (found == facts.end()) return false;
    *out = found->second;
    out->plugInMarked = markedId.size() == 4 && std::string(reinterpret_cast<const char*>(plugInKey) + 2, 4) == markedId;
    return true;
  }
  uint8_t AlertMode() override { return alertMode; }
  void SetAlertMode(uint8_t mode) override { alertMode = mode; }
  bool FirstMenuLayout(core::DocRecord*, uint8_t key[6]) override {
    if (firstMenuLayout.empty()) return false;
    std::copy(firstMenuLayout.begin(), firstMenuLayout.end(), key);
    return true;
  }
  std::optional<std::string> ReadDisabledPlugIns() override { return disabled; }
  intptr_t Service(int offset, intptr_t a, intptr_t, intptr_t, intptr_t) override {
    services.push_back(offset);
    return offset + a;
  }

  std::vector<core::DocRecord*> documents;
  std::map<core::DocRecord*, HostDocumentFacts> facts;
  std::string markedId;
  uint8_t alertMode = 0;
  std::vector<uint8_t> firstMenuLayout;
  std::optional<std::string> disabled;
  std::vector<int> services;
};

}  // namespace tabulo::hosts::testing

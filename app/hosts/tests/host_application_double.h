// A HostApplication for the tests: a list of open documents with their
// facts, an alert mode, a first menu layout, a log of the services it was
// asked for by offset, and windows that log what they were asked to do
// (their reorder runs on a record set over the found set, kept open for the
// test to read).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "password_document.h"
#include "plugin_host_application.h"
#include "records/record_set.h"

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

  passwords::PasswordDocument* DocumentPasswords(core::DocRecord*) override { return passwordDocument; }
  std::string PrefsUserName() override { return userName; }
  bool EndActiveEdit(bool ask) override {
    windowCalls.push_back(ask ? "end edit asking" : "end edit");
    return !refuseEdit;
  }
  int16_t PerformFind(core::DocRecord*) override { return WindowCall("find"); }
  int16_t ShowAllRecords(core::DocRecord*) override { return WindowCall("show all"); }
  int16_t ResetFindRequests(core::DocRecord*) override { return WindowCall("reset requests"); }
  int16_t ShowFoundRecords(core::DocRecord*) override { return WindowCall("show found"); }
  int16_t ResetFoundSetToAll(core::DocRecord*) override { return WindowCall("found set all"); }
  bool ReorderWindowRecords(core::DocRecord* window,
                            const std::function<void(core::RecordSet*)>& reorder) override {
    if (refuseEdit) {
      windowCalls.push_back("reorder refused");
      return false;
    }
    // The window's set of the last reorder goes; the document must not keep it as its shown set.
    if (window->mainRecordSet == shown) window->mainRecordSet = nullptr;
    core::CloseRecordSet(&shown);
    if (!core::OpenRecordSetAtIndex(window, 1, core::kFoundSetListKey, false, &shown)) return false;
    reorder(shown);
    windowCalls.push_back("reordered, first record");
    return true;
  }
  void ShowErrorAlert(int16_t code) override { windowCalls.push_back("alert " + std::to_string(code)); }
  int16_t OpenDocumentByPath(const std::string& path, core::DocRecord** document) override {
    windowCalls.push_back("open " + path);
    *document = opened;
    return windowCode;
  }
  void CloseDocumentWindow(core::DocRecord*) override { windowCalls.push_back("close"); }
  bool ResolveFileReference(core::DocRecord*, int16_t kind, const uint8_t* key, std::string* path) override {
    const std::string asked(reinterpret_cast<const char*>(key) + 1, key[0]);
    windowCalls.push_back("resolve " + std::to_string(kind) + " " + asked);
    if (resolvedPath.empty()) return false;
    *path = resolvedPath;
    return true;
  }
  bool CurrentLayoutKey(core::DocRecord*, uint8_t key[6]) override {
    if (currentLayout.empty()) return false;
    std::copy(currentLayout.begin(), currentLayout.end(), key);
    return true;
  }
  // "Face n" for system font n; "Doc face n" for a document's stored index n.
  std::string FontName(core::DocRecord* document, int16_t font) override {
    if (font == longFontIndex) return std::string(300, 'F');
    return (document ? "Doc face " : "Face ") + std::to_string(font);
  }
  int16_t WindowCall(const std::string& what) {
    windowCalls.push_back(what);
    return windowCode;
  }

  std::vector<core::DocRecord*> documents;
  std::map<core::DocRecord*, HostDocumentFacts> facts;
  std::string markedId;
  uint8_t alertMode = 0;
  std::vector<uint8_t> firstMenuLayout;
  std::vector<uint8_t> currentLayout;
  std::string resolvedPath;  // what a stored file reference resolves to; none: unresolved  // the window's layout key; none: no window
  std::optional<std::string> disabled;
  std::vector<int> services;
  std::vector<std::string> windowCalls;
  bool refuseEdit = false;
  int16_t windowCode = 0;
  core::RecordSet* shown = nullptr;  // closed by the test
  core::DocRecord* opened = nullptr;  // what an open gives
  passwords::PasswordDocument* passwordDocument = nullptr;
  std::string userName;
  int16_t longFontIndex = -1;  // the font whose name is too long for a buffer
};

}  // namespace tabulo::hosts::testing

// A field text host in memory for the tests: one document window whose
// active text is the bridge's editing record, fonts mapped as system font =
// document index + 20, a zoom to set, the clipboard in memory, and a log of
// the alerts, ruler flags and key timer calls.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_text.h"
#include "fixed_metrics_port.h"
#include "recording_ports.h"
#include "undo_state.h"

// Answers the text engine's questions about its window from public members that a test sets
// beforehand, and records what the engine asks for in members that the test reads afterwards.
// FieldTextFixture hands this host to the engine, points the active text at the editing record,
// and then loads and types text through the engine's own functions. Host and fixture share one
// clipboard and one format, so a change made on either side shows on the other.
class MemoryHost : public tabulo::fieldtext::FieldTextHost {
 public:
  tabulo::shell::DocRecord doc;
  tabulo::fieldtext::ActiveText active;
  tabulo::shell::ScreenScale scale;
  MemoryScrap scrap;
  std::vector<int16_t> alerts;
  std::vector<std::string> log;
  int rulerFlags = 0;

  tabulo::fieldtext::ActiveText Active() override { return active; }
  tabulo::shell::ScreenScale Scale(tabulo::shell::DocRecord*) override { return scale; }
  int16_t SystemFont(tabulo::shell::DocRecord*, int16_t index) override { return static_cast<int16_t>(index + 20); }
  // The inverse of SystemFont: index 2 becomes font 22 and font 22 becomes index 2 again. Only
  // this direction is logged, so a test can tell that a font was looked up in the document.
  int16_t DocFontIndex(tabulo::shell::DocRecord*, int16_t font) override {
    log.push_back("font index of " + std::to_string(font));
    return static_cast<int16_t>(font - 20);
  }
  void ShowErrorAlert(int16_t code) override { alerts.push_back(code); }
  void FlushKeyEvents() override { log.push_back("flush keys"); }
  void SetKeyTimer(bool running) override { log.push_back(running ? "timer on" : "timer off"); }
  void FlagTextRuler() override { ++rulerFlags; }
  XScrapPort* Scrap() override { return &scrap; }
  uint32_t highlightRgb = 0xFFFFFF;
  int16_t highlightKind = 1;
  void HighlightColour(uint32_t* rgb, int16_t* kind) override {
    *rgb = highlightRgb;
    *kind = highlightKind;
  }
  std::string WindowTitle(tabulo::shell::DocRecord*) override { return "Contacts"; }
  int32_t growthRoom = -1, contentTop = 0;
  bool enlargeLayout = false;
  std::vector<int32_t> enlargeAsked;
  std::vector<tabulo::shell::XNRect> scrolledTo;
  int32_t FieldGrowthRoom(tabulo::shell::DocRecord*, int32_t* top) override {
    *top = contentTop;
    return growthRoom;
  }
  // The proposed bottom is recorded before the answer is given, so a refused request can be
  // checked too.
  bool EnlargeLayoutForText(tabulo::shell::DocRecord*, int32_t proposedBottom) override {
    enlargeAsked.push_back(proposedBottom);
    return enlargeLayout;
  }
  void ScrollIntoView(tabulo::shell::DocRecord*, const tabulo::shell::XNRect& box) override { scrolledTo.push_back(box); }
};

// The engine started with the memory host, fixed metrics and an active
// text field in browse mode 300 pixels wide.
class FieldTextFixture : public ::testing::Test {
 protected:
  // The engine starts first because the editing record is fetched from it further down. A failed
  // start ends SetUp there, before any port is attached.
  void SetUp() override {
    ASSERT_TRUE(tabulo::fieldtext::StartTextEngine(&host_));
    QTESetMeasuringPort(&metrics_);
    QTESetDrawingPort(&port_);
    QTESetEventSource(&events_);
    QTESetScrapPort(&host_.scrap);
    tabulo::fieldtext::InitUndo();
    host_.active.doc = &host_.doc;
    host_.active.record = tabulo::fieldtext::EditingRecord();
    host_.active.editingKind = 1;
    host_.active.textKind = 1;
    format_.font = 2;
    format_.size = 12;
    // A pointer, not a copy: a test that changes format_ changes what Active() reports from then
    // on.
    host_.active.fieldFormat = &format_;
  }
  // Undoes SetUp in exactly the reverse order. The ports are members of the fixture, so the engine
  // has to let go of them before they are destroyed.
  void TearDown() override {
    tabulo::fieldtext::FreeUndo();
    QTESetScrapPort(nullptr);
    QTESetEventSource(nullptr);
    QTESetDrawingPort(nullptr);
    QTESetMeasuringPort(nullptr);
    tabulo::fieldtext::StopTextEngine();
  }
  QTERecord* Record() { return tabulo::fieldtext::EditingRecord(); }
  // Uses format_ as it is at the time of the call, so a test that wants another font or size sets
  // it first.
  void Load(const std::string& text) {
    tabulo::fieldtext::FieldText value;
    value.text.assign(text.begin(), text.end());
    tabulo::fieldtext::LoadFieldValueText(Record(), &host_.doc, value, format_, tabulo::shell::XNRect{0, 0, 100, 300}, 0);
  }
  // Copies by the record's length and not up to a zero byte, so the result does not depend on a
  // terminator and stays unchanged by later edits.
  std::string Text() {
    XHandle handle = QTEGetText(Record());
    return std::string(*handle, static_cast<size_t>(QTEGetTextLen(Record())));
  }
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 arrives as 233, not -23.
  void Type(const std::string& keys) {
    for (char c : keys) tabulo::fieldtext::KeyFieldText(static_cast<uint8_t>(c), 0);
  }

  MemoryHost host_;
  tabulo::shell::TextFormat format_;
  FixedMetricsPort metrics_;
  RecordingDrawingPort port_;
  ScriptedEvents events_;
};

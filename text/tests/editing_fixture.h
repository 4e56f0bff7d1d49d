// A text record bound to the test seams: fixed metrics (a character 6
// pixels at size 12, a blank 4, lines 13 high), a recording drawing port,
// scripted events and a clipboard in memory; the view and destination are
// 200 pixels wide and 100 high.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_metrics_port.h"
#include "qte.h"
#include "qte_record.h"
#include "recording_ports.h"

class EditingFixture : public ::testing::Test {
 protected:
  static std::vector<int32_t>& Errors() {
    static std::vector<int32_t> errors;
    return errors;
  }
  static int32_t QTECALL RecordError(int32_t code) {
    if (code) Errors().push_back(code);
    return code;
  }

  void SetUp() override {
    ASSERT_NE(0, QTEInit(25000));
    QTESetMeasuringPort(&metrics_);
    QTESetDrawingPort(&port_);
    QTESetEventSource(&events_);
    QTESetScrapPort(&scrap_);
    QTERect destination{0, 0, 100, 200};
    record_ = QTENew(&destination, &destination, nullptr);
    ASSERT_NE(nullptr, record_);
    QTESetErrorProc(&RecordError, record_);
    Errors().clear();
  }
  void TearDown() override {
    QTEDispose(record_);
    QTESetScrapPort(nullptr);
    QTESetEventSource(nullptr);
    QTESetDrawingPort(nullptr);
    QTESetMeasuringPort(nullptr);
    QTEShutdown();
  }

  void Put(const std::string& text, int32_t start, int32_t end) {
    QTEReplace(text.data(), static_cast<int32_t>(text.size()), nullptr, nullptr, record_);
    QTESetSelect(start, end, record_);
    port_.Take();
  }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(record_->text.Bytes()), record_->text.Length());
  }
  // A click at a point after the given number of ticks since the last one.
  void ClickAt(int16_t h, int16_t v, uint32_t after = 1, bool extend = false) {
    events_.ticks += after;
    QTEClick(QTEPoint{v, h}, extend ? 1 : 0, record_);
  }
  std::pair<int32_t, int32_t> Selection() const { return {record_->selectionStart, record_->selectionEnd}; }

  FixedMetricsPort metrics_;
  RecordingDrawingPort port_;
  ScriptedEvents events_;
  MemoryScrap scrap_;
  QTERecord* record_ = nullptr;
};

// Device state snapshots and the playback bracket.
#include <gtest/gtest.h>

#include "gdi_caches.h"
#include "pixel_test_support.h"
#include "port_device_state.h"

namespace {

using toolbox_test::MemoryPort;

// Changes a port's DC behind the port's back and checks that captured state, or a playback
// bracket, brings it back. Captures and brackets are taken before the damage and applied after it.
// The checks look at both the DC and the port's own brush and pen fields, because the two must
// agree on what is selected. Reference counts in the brush cache show whether a bracket returned
// what it took.
TEST(PortDeviceState, ApplyRestoresWhatPlaybackChanged) {
  MemoryPort memory(16, 16);
  GrafPort* port = memory.port();
  XQD::MoveTo(3, 4);
  toolbox::PortDeviceState state{};
  toolbox::CapturePortDeviceState(port, &state);
  const HBRUSH brush = port->brush;
  const HPEN pen = port->pen;
  HDC dc = memory.dc();
  // The mode has to come first, as MM_TEXT ignores a new window extent.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 7, 9, nullptr);
  SetWindowExtEx(dc, 3, 5, nullptr);
  SetROP2(dc, R2_XORPEN);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(1, 2, 3));
  SetPolyFillMode(dc, WINDING);
  SetTextAlign(dc, TA_TOP);
  SetTextCharacterExtra(dc, 4);
  // A null handle selects a stock object, so both port and DC lose the brush and pen noted above.
  toolbox::SelectBrushIntoPort(port, nullptr);
  toolbox::SelectPenIntoPort(port, nullptr);
  // Moves the position away from (3,4), so the check below can tell that it was put back.
  MoveToEx(dc, 0, 0, nullptr);
  ASSERT_TRUE(toolbox::ApplyPortDeviceState(port, state));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), state.textColor);
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_BASELINE));
  EXPECT_EQ(GetTextCharacterExtra(dc), 0);
  POINT position{};
  GetCurrentPositionEx(dc, &position);
  EXPECT_EQ(position.x, 3);
  EXPECT_EQ(position.y, 4);
  EXPECT_EQ(port->brush, brush);
  EXPECT_EQ(port->pen, pen);
  // The port's fields could be right while the DC still held the stock objects, so the DC is asked
  // as well.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
}

TEST(PortDeviceState, ObjectsMoveToASecondPort) {
  MemoryPort first(8, 8);
  MemoryPort second(8, 8);
  toolbox::PortDeviceState state{};
  toolbox::CapturePortDeviceState(second.port(), &state);
  const HBRUSH firstBrush = first.port()->brush;
  state.brush = nullptr;  // the stock brush goes into the first port
  // The second port takes whatever the first one gives up, so the displaced brush stays selected
  // somewhere.
  ASSERT_TRUE(toolbox::ApplyPortDeviceState(first.port(), state, second.port()));
  EXPECT_EQ(first.port()->brush, nullptr);
  EXPECT_EQ(second.port()->brush, firstBrush) << "the displaced brush went to the second port";
  EXPECT_EQ(GetCurrentObject(second.dc(), OBJ_BRUSH), firstBrush);
}

TEST(PortDeviceState, PlaybackBracketKeepsSelectedObjectsCounted) {
  MemoryPort memory(8, 8);
  GrafPort* port = memory.port();
  const HBRUSH brush = port->brush;
  const int before = toolbox::CachedBrushCount(brush);
  const toolbox::PlaybackBracket bracket = toolbox::BeginPlaybackBracket(port);
  // The bracket holds a reference of its own, which keeps the brush counted while playback has
  // other objects selected.
  EXPECT_EQ(toolbox::CachedBrushCount(brush), before + 1);
  toolbox::SelectBrushIntoPort(port, nullptr);  // playback selects other objects
  SetROP2(memory.dc(), R2_BLACK);
  toolbox::EndPlaybackBracket(port, bracket);
  // Back to the starting count: the bracket's extra reference is gone and the port's own is in
  // place again.
  EXPECT_EQ(toolbox::CachedBrushCount(brush), before);
  EXPECT_EQ(port->brush, brush);
  EXPECT_EQ(GetCurrentObject(memory.dc(), OBJ_BRUSH), brush);
  EXPECT_EQ(GetROP2(memory.dc()), R2_COPYPEN);
}

TEST(PortDeviceState, ResetKeepsTheStateAcrossTheSavedLevel) {
  MemoryPort memory(8, 8);
  GrafPort* port = memory.port();
  const int level = SaveDC(memory.dc());
  // Set after the save, so a plain RestoreDC would discard it; the reset has to carry it across.
  SetROP2(memory.dc(), R2_XORPEN);
  toolbox::ResetPortDeviceState(port);
  EXPECT_EQ(GetROP2(memory.dc()), R2_XORPEN) << "the captured state survives the restore";
  // The level saved at the start must still exist after the reset, or this restore would fail.
  EXPECT_EQ(RestoreDC(memory.dc(), level), TRUE);
}

}  // namespace

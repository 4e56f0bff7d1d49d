// The foundation classes' command-test object and stack measure.
#include <wfc.h>
#include <gtest/gtest.h>

namespace {

// Checks that CWinTestCmdUI ends up with the enabled state a command's handlers imply, and that
// reported stack space falls as calls nest. Target's message map gives 0x8001 an update handler
// and a command handler, 0x8002 a command handler alone and 0x8003 neither, so the case table can
// reach each outcome of DoUpdate.
class Target : public CCmdTarget {
 public:
  bool allow = true;
  void OnUpdateThing(CCmdUI* pCmdUI) { pCmdUI->Enable(allow); }
  void OnThing() {}
  void OnOther() {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Target, CCmdTarget)
  ON_UPDATE_COMMAND_UI(0x8001, OnUpdateThing)
  ON_COMMAND(0x8001, OnThing)
  ON_COMMAND(0x8002, OnOther)
END_MESSAGE_MAP()

TEST(WinTestCmdUI, RecordsWhatTheUpdateHandlerDecided) {
  Target target;
  struct Case { UINT id; bool allow; BOOL bDisableIfNoHandler; BOOL enabled; };
  const Case cases[] = {
      {0x8001, true, TRUE, TRUE},   {0x8001, false, TRUE, FALSE},  // the handler decides
      {0x8002, true, TRUE, TRUE},                                   // no update handler, a command handler
      {0x8003, true, TRUE, FALSE},                                  // nothing handles it
      {0x8003, true, FALSE, TRUE},                                  // nothing asked: stays enabled
  };
  for (const Case& c : cases) {
    target.allow = c.allow;
    // A fresh object for each case matters: m_bEnabled starts TRUE, and the last case passes
    // because nothing changes it.
    CWinTestCmdUI state;
    state.m_nID = c.id;
    state.DoUpdate(&target, c.bDisableIfNoHandler);
    EXPECT_EQ(state.m_bEnabled, c.enabled) << std::hex << c.id << " " << c.allow;
  }
}

TEST(WXApp, StackSpaceShrinksDeeperDown) {
  CWXApp app;
  DWORD outer = app.GetStackSpace();
  DWORD inner = 0;
  auto deeper = [&app, &inner]() {
    // The volatile write keeps the 4096-byte array in the frame.
    volatile char pad[4096];
    pad[0] = 1;
    inner = app.GetStackSpace();
    return pad[0];
  };
  deeper();
  EXPECT_GT(outer, 4096u);
  EXPECT_LT(inner, outer);
  EXPECT_TRUE(app.MinimumSystemEnvironment());
}

}  // namespace

// The observer protocol on a dialog whose controls are a table: what each
// observer does to its dependents, recorded as the calls it makes on the
// view, for typing into an edit, clicking and setting check boxes and radio
// buttons, a check/radio group, and observers that leave during a broadcast.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "xobserver.h"

namespace {

struct FakeControl {
  bool enabled = true;
  int textLength = 0;
  int check = 0;
};

// A dialog view over a table of controls; every change an observer makes is
// written to the log as "enable 12", "disable 12", "select 12", "focus 12",
// "uncheck 12".
class TableView : public XWndViewBase {
 public:
  std::map<int, FakeControl> controls;
  int focus = 0;
  std::vector<std::string> log;

  bool HasCtl(int id) const override { return controls.count(id) != 0; }
  bool IsCtlEnabled(int id) const override { return HasCtl(id) && controls.at(id).enabled; }
  void SetCtlEnable(int id, bool enable) override {
    controls.at(id).enabled = enable;
    Log(enable ? "enable" : "disable", id);
  }
  int GetCtlTextLen(int id) const override { return controls.at(id).textLength; }
  int GetCtlCheck(int id) const override { return controls.at(id).check; }
  void SetCtlCheckQuietly(int id, int state) override {
    controls.at(id).check = state;
    Log(state == 0 ? "uncheck" : "check", id);
  }
  int GetCtlFocus() const override { return focus; }
  void SetCtlFocus(int id) override {
    focus = id;
    Log("focus", id);
  }
  void SelectCtlText(int id) override { Log("select", id); }

  // The user types or deletes: the edit's text length changes and the view
  // hears of it.
  void Type(int id, int textLength) {
    controls.at(id).textLength = textLength;
    NotifyDependents(kXWndNotifyEditChanged, id, nullptr);
  }
  // The user clicks a check box (it toggles) or a radio button (it is chosen
  // and the others of its group cleared, as the system does).
  void ClickCheck(int id) {
    controls.at(id).check = controls.at(id).check == 0 ? 1 : 0;
    NotifyDependents(kXWndNotifyButton, id, nullptr);
  }
  void ClickRadio(int id, int first, int last) {
    for (int other = first; other <= last; ++other) controls.at(other).check = other == id ? 1 : 0;
    NotifyDependents(kXWndNotifyButton, id, nullptr);
  }
  void SetCheckByProgram(int id, int state) {
    controls.at(id).check = state;
    NotifyDependents(kXWndNotifyProgramSet, id, nullptr);
  }
  std::vector<std::string> TakeLog() { return std::move(log); }

 private:
  void Log(const char* what, int id) { log.push_back(std::string(what) + " " + std::to_string(id)); }
};

using Log = std::vector<std::string>;

TEST(Observers, EditObserverFollowsWhetherTheTextIsEmpty) {
  TableView view;
  view.controls[10] = {};
  view.controls[1] = {false};  // OK, disabled while the edit is empty
  view.controls[3] = {false};
  XEditObserver observer(10, 1, 3, XWndObserver::kEnable);  // 2 does not exist: skipped
  view.AddObserver(&observer);
  struct Step { int textLength; Log expected; };
  const Step steps[] = {
      {1, {"enable 1", "enable 3"}},    // the first character typed
      {2, {}},                          // already enabled: not touched
      {0, {"disable 1", "disable 3"}},  // the last character deleted
      {0, {}},
  };
  for (const Step& step : steps) {
    view.Type(10, step.textLength);
    EXPECT_EQ(view.TakeLog(), step.expected) << "text length " << step.textLength;
  }
  XEditObserver withoutEnableFlag(10, 1, 3, 0);
  view.RemoveObserver(&observer);
  view.AddObserver(&withoutEnableFlag);
  view.Type(10, 5);
  EXPECT_EQ(view.TakeLog(), Log{});
}

TEST(Observers, CheckObserverEnablesSelectsAndFocusesItsDependent) {
  TableView view;
  view.controls[20] = {};
  view.controls[21] = {false, 4};  // the dependent edit
  view.focus = 20;
  XCheckObserver observer(20, 21, 21, XWndObserver::kEnable | XWndObserver::kSelectText | XWndObserver::kFocus);
  view.AddObserver(&observer);
  struct Step { const char* what; int state; bool byProgram; Log expected; };
  const Step steps[] = {
      {"checked by the user", 1, false, {"enable 21", "select 21", "focus 21"}},
      {"unchecked by the user", 0, false, {"disable 21"}},
      {"checked by the program", 1, true, {"enable 21", "select 21"}},  // no focus
      {"set indeterminate by the program", 2, true, {}},                // still on
      {"cleared by the program", 0, true, {"disable 21"}},
  };
  for (const Step& step : steps) {
    if (step.byProgram) view.SetCheckByProgram(20, step.state);
    else view.ClickCheck(20);
    EXPECT_EQ(view.controls[20].check, step.state) << step.what;
    EXPECT_EQ(view.TakeLog(), step.expected) << step.what;
  }
  EXPECT_EQ(view.focus, 21);  // from the user's click only
}

TEST(Observers, CheckObserverFocusesEveryDependentSoTheLastKeepsIt) {
  TableView view;
  view.controls[20] = {};
  view.controls[21] = {};
  view.controls[22] = {};
  XCheckObserver observer(20, 21, 22, XWndObserver::kEnable | XWndObserver::kFocus);
  view.AddObserver(&observer);
  view.ClickCheck(20);
  EXPECT_EQ(view.TakeLog(), (Log{"focus 21", "focus 22"}));
  EXPECT_EQ(view.focus, 22);
}

TEST(Observers, RadioObserverJudgesByItsOwnButtonWhicheverWasClicked) {
  TableView view;
  for (int id = 30; id <= 32; ++id) view.controls[id] = {};
  view.controls[40] = {false};
  XRadioObserver observer(31, 30, 32, 40, 40, XWndObserver::kEnable);
  view.AddObserver(&observer);
  struct Step { int clicked; Log expected; };
  const Step steps[] = {
      {30, {}}, {31, {"enable 40"}}, {31, {}}, {32, {"disable 40"}}, {31, {"enable 40"}}, {30, {"disable 40"}},
  };
  for (const Step& step : steps) {
    view.ClickRadio(step.clicked, 30, 32);
    EXPECT_EQ(view.TakeLog(), step.expected) << "clicked " << step.clicked;
  }
}

TEST(Observers, CheckRadioGroupKeepsAtMostOneBoxOn) {
  TableView view;
  for (int id = 50; id <= 52; ++id) view.controls[id] = {};
  XCheckRadioGroup group(50, 52);
  group.Initialize(&view);
  struct Step { int clicked; int expected[3]; };
  const Step steps[] = {
      {50, {1, 0, 0}},
      {52, {0, 0, 1}},  // clicking one on clears the others
      {52, {0, 0, 0}},  // clicking it off leaves all off
      {51, {0, 1, 0}},
  };
  for (const Step& step : steps) {
    view.ClickCheck(step.clicked);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view.controls[50 + i].check, step.expected[i]) << "clicked " << step.clicked;
  }
  EXPECT_EQ(view.CountObservers(), 1);
}

TEST(Observers, DestroyingTheGroupDetachesItsBroadcaster) {
  TableView view;
  {
    XCheckRadioGroup group(50, 52);
    group.Initialize(&view);
    EXPECT_EQ(view.CountObservers(), 1);
  }
  EXPECT_EQ(view.CountObservers(), 0);
}

// Records each notification it hears; may remove itself when it does.
class RecordingObserver : public XWndObserver {
 public:
  RecordingObserver(XSubject* subject, std::vector<std::string>* heard, std::string name, int16_t kind,
                    int16_t first, int16_t last, bool leaves = false)
      : XWndObserver(kind, 0, first, last, 0, 0), fSubject(subject), fHeard(heard), fName(std::move(name)),
        fLeaves(leaves) {}
  void OnNotify(const XAspect& aspect) override {
    const auto& notification = static_cast<const XWndNotification&>(aspect);
    fHeard->push_back(fName + " " + std::to_string(notification.fControlID) + " kind " +
                      std::to_string(notification.fKind) + " reason " + std::to_string(notification.fReason));
    if (fLeaves) fSubject->RemoveObserver(this);
  }

 private:
  XSubject* fSubject;
  std::vector<std::string>* fHeard;
  std::string fName;
  bool fLeaves;
};

TEST(Observers, TheViewDeliversByKindAndRangeAndSendsProgramSetsAsClicks) {
  TableView view;
  std::vector<std::string> heard;
  RecordingObserver everyKind(&view, &heard, "every", kXWndNotifyOther, 1, 9);
  RecordingObserver buttons(&view, &heard, "buttons", kXWndNotifyButton, 5, 5);
  RecordingObserver edits(&view, &heard, "edits", kXWndNotifyEditChanged, 1, 9);
  view.AddObserver(&everyKind);
  view.AddObserver(&buttons);
  view.AddObserver(&edits);
  view.NotifyDependents(kXWndNotifyButton, 5, nullptr);
  view.NotifyDependents(kXWndNotifyProgramSet, 5, nullptr);
  view.NotifyDependents(kXWndNotifyEditChanged, 4, nullptr);
  view.NotifyDependents(kXWndNotifyEditFocus, 10, nullptr);  // outside every range
  EXPECT_EQ(heard, (std::vector<std::string>{"every 5 kind 1 reason 0", "buttons 5 kind 1 reason 0",
                                             "every 5 kind 1 reason 2", "buttons 5 kind 1 reason 2",
                                             "every 4 kind 3 reason 0", "edits 4 kind 3 reason 0"}));
}

TEST(Observers, AnObserverLeavingDuringABroadcastDoesNotStopTheOthers) {
  TableView view;
  std::vector<std::string> heard;
  RecordingObserver first(&view, &heard, "first", kXWndNotifyOther, 1, 1);
  RecordingObserver leaving(&view, &heard, "leaving", kXWndNotifyOther, 1, 1, true);
  RecordingObserver last(&view, &heard, "last", kXWndNotifyOther, 1, 1);
  for (XObserver* observer : {static_cast<XObserver*>(&first), static_cast<XObserver*>(&leaving),
                              static_cast<XObserver*>(&last)})
    view.AddObserver(observer);
  view.NotifyDependents(kXWndNotifyButton, 1, nullptr);
  view.NotifyDependents(kXWndNotifyButton, 1, nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1 kind 1 reason 0", "leaving 1 kind 1 reason 0",
                                             "last 1 kind 1 reason 0", "first 1 kind 1 reason 0",
                                             "last 1 kind 1 reason 0"}));
  EXPECT_EQ(view.CountObservers(), 2);
  EXPECT_EQ(leaving.NextObserver(), nullptr);
  EXPECT_EQ(leaving.PreviousObserver(), nullptr);
}

TEST(Observers, SubjectSkipsTheGivenObserverAndUnlinksAllWhenDestroyed) {
  auto* model = new XModel;
  std::vector<std::string> heard;
  RecordingObserver a(model, &heard, "a", 0, 0, 0), b(model, &heard, "b", 0, 0, 0);
  model->AddObserver(&a);
  model->AddObserver(&b);
  model->AddObserver(&a);  // already there
  EXPECT_EQ(model->CountObservers(), 2);
  XWndNotification aspect(nullptr, 7, nullptr, 1, 0);
  model->NotifyAllObservers(&a, aspect);  // the plain subject does not filter
  EXPECT_EQ(heard, std::vector<std::string>{"b 7 kind 1 reason 0"});
  delete model;
  EXPECT_EQ(a.NextObserver(), nullptr);
  EXPECT_EQ(b.PreviousObserver(), nullptr);
}

}  // namespace

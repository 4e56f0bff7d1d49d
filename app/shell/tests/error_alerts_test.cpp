// Every code of the error, validation and calculation alerts against the
// alert it must show (template, kind and ^0..^3, the list items named by
// their list and number), with the script's error capture on and off; the
// question, confirmation, script-step and fatal alerts; and the mappings of
// operating-system and engine errors.
#include "error_alerts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "native_resources.h"
#include "validation_alerts.h"

namespace tabulo::shell {
namespace {

// Shows nothing: records each alert; list items read "L<list>.<item>".
class RecordingHost : public AlertHost {
 public:
  // Stores a copy before returning, so a test can still read the request after the call. The same
  // answer goes to every alert until the test changes it.
  int Run(const AlertRequest& request) override {
    shown.push_back(request);
    return answer;
  }
  // Reads no resource text, so a wrong list or item number shows up in the compared string itself:
  // list 1049, item 14 gives "L1049.14".
  std::string ListItem(int16_t list, int index) override {
    return "L" + std::to_string(list) + "." + std::to_string(index);
  }
  void EnterRememberedField() override { ++fieldsEntered; }
  void Beep() override { ++beeps; }
  void Quit() override { ++quits; }
  void FindAgainAndPause() override { ++findsAgain; }
  void HaltScript() override { ++halts; }
  std::vector<AlertRequest> shown;
  // An answer of 1 is the default. A test that needs another button sets it before the call, since
  // Run reads it at that moment.
  int answer = 1, fieldsEntered = 0, beeps = 0, quits = 0, findsAgain = 0, halts = 0;
};

// Writes a bar before each parameter, empty ones included, so a single filled ^0 reads
// "10000/0|L1049.14|||". Focus, hidden items and item text are left out, so tests that depend on
// them must check them separately.
std::string Describe(const AlertRequest& r) {
  std::string text = std::to_string(r.templateId) + "/" + std::to_string(r.kind);
  for (const std::string& p : r.params) text += "|" + p;
  return text;
}

struct Expected {
  int16_t code;
  // The empty string is also what the test builds when the host recorded nothing, so one
  // comparison covers both outcomes.
  const char* alert;  // template/kind|^0|^1|^2|^3, or "" for none
};

// One row per code of the alert table, written from the table's rows.
const Expected kAlerts[] = {
    {2, "10000/0|L1049.14|||"}, {104, "10000/0|L1049.21|||"}, {200, "10000/0|L1235.3|||"},
    {204, "10000/0|L1235.4|||"}, {300, "10000/0|L1237.3|||"}, {411, "10000/0|L1240.6|||"},
    {700, "10000/0|L1600.26|||"}, {809, "10000/0|L1237.1|||"}, {810, "10000/0|L1237.2|||"},
    {904, "10000/0|L1049.31|||"}, {2005, "10000/0|L1240.1|||"}, {2006, "10000/0|L1240.2|||"},
    {2009, "10000/0|L1238.7|||"}, {2013, "10000/0|L1238.1|||"}, {2017, "10000/0|L1235.6|||"},
    {2019, "10000/0|L8400.1|||"}, {3158, "10000/0|L1049.32|||"}, {3353, "10000/0|L1235.3|||"},
    {3400, "10000/0|L1235.3|||"}, {3551, "10000/0|L1235.3|||"}, {3403, "10000/0|L1234.1|||"},
    {3410, "10000/0|L1234.6|||"}, {3418, "10000/0|L1234.14|||"}, {3420, "10000/0|L1963.1|||"},
    {3421, "10000/0|L1963.2|||"}, {3422, "10000/0|L1963.4|||"}, {3423, "10000/0|L1963.5|||"},
    {3750, "10000/0|L1233.1|||"}, {3751, "10000/0|L1233.2|||"}, {3851, "10000/0|L1235.5|||"},
    {3904, "10000/0|L1600.3|||"}, {3905, "10000/0|L1600.24|||"}, {3906, "10000/0|L1600.35|||"},
    {3907, "10000/0|L1600.37|||"}, {3950, "10000/0|L1240.4|||"}, {4004, "10000/0|L1049.22|||"},
    {4006, "10000/0|L8400.2|||"}, {4051, "10000/0|L1239.2|||"}, {4052, "10000/0|L1239.3|||"},
    {4053, "10000/0|L1239.4|||"}, {4100, "10000/0|L1236.1|||"}, {3702, "10000/0|a|b|c|d"},
    {3703, "10000/0|a|b|c|d"}, {3704, "10000/0|a|b|c|d"},
    {201, "10000/1|L1236.3|||"}, {2008, "10000/1|L1049.23|||"}, {3550, "10000/1|L1049.24|||"},
    {3552, "10000/1|L1049.25|||"}, {3600, "10000/1|L1234.11|||"}, {3601, "10000/1|L1234.12|||"},
    {3602, "10000/1|L1234.13|||"}, {3603, "10000/1|L1234.10|||"}, {3850, "10000/1|L1236.2|||"},
    {203, "10001/0|L1238.5|||"}, {404, "10001/0|L1239.1|||"}, {601, "10001/0|L1238.2|||"},
    {602, "10001/0|L1238.3|||"}, {603, "10001/0|L1238.4|||"}, {710, "10001/0|L1240.5|||"},
    {808, "10001/0|L1235.1|||"}, {816, "10001/0|L26897.13|||"}, {817, "10001/0|L1237.4|||"},
    {2000, "10001/0|L26897.10|||"}, {2002, "10001/0|L1240.3|||"}, {2007, "10001/0|L1600.22|||"},
    {2010, "10001/0|L1238.8|||"}, {2011, "10001/0|L1049.27|||"}, {2012, "10001/0|L1238.6|||"},
    {2014, "10001/0|L26897.17|||"}, {2015, "10001/0|L26897.16|||"}, {3404, "10001/0|L1234.2|||"},
    {3405, "10001/0|L1234.3|||"}, {3407, "10001/0|L1234.5|||"}, {3411, "10001/0|L1234.7|||"},
    {3450, "10001/0|L1235.2|||"}, {3852, "10001/0|L1238.9|||"}, {4001, "10001/0|L26897.11|||"},
    {4002, "10001/0|L26897.12|||"},
    {409, "10001/1|L1600.1|||"}, {410, "10001/1|L1600.2|||"}, {701, "10001/1|L1620.3|||"},
    {702, "10001/1|L1620.4|||"}, {711, "10001/1|L1600.34|||"}, {712, "10001/1|L1600.7|||"},
    {714, "10001/1|L1049.2|||"}, {2018, "10001/1|L1600.38|||"}, {3406, "10001/1|L1234.4|||"},
    {3408, "10001/1|L1049.16|||"}, {3409, "10001/1|L1049.15|||"}, {3801, "10001/1|L1234.8|||"},
    {3802, "10001/1|L1234.9|||"}, {3900, "10001/1|L1600.36|||"}, {3901, "10001/1|L1600.8|||"},
    {4154, "10001/1|L1242.1|||"}, {4155, "10001/1|L1242.2|||"}, {4156, "10001/1|L1242.3|||"},
    {205, "10001/2|L1600.30|||"},
    {706, "2340/0|File.TQ5|L1600.19||"}, {707, "2340/0|File.TQ5|L1600.18||"},
    {708, "2340/0|File.TQ5|L1600.17||"}, {2004, "2340/0|File.TQ5|L1600.20||"},
    {100, "2003/0|a|b|c|d"}, {302, "2564/0|a|b|c|d"}, {303, "2531/0|a|b|c|d"}, {405, "2525/0|a|b|c|d"},
    {412, "1024/0|a|b|c|d"}, {600, "1042/0|a|b|c|d"}, {709, "1067/0|a|b|c|d"}, {713, "2365/0|a|b|c|d"},
    {800, "2002/0|a|b|c|d"}, {801, "2007/0|a|b|c|d"}, {802, "2004/0|a|b|c|d"}, {803, "2005/0|a|b|c|d"},
    {804, "2539/0|a|b|c|d"}, {805, "2528/0|a|b|c|d"}, {806, "1021/0|a|b|c|d"}, {807, "2001/0|a|b|c|d"},
    {811, "2556/0|a|b|c|d"}, {812, "2006/0|a|b|c|d"}, {814, "2566/0|a|b|c|d"}, {815, "2565/0|a|b|c|d"},
    {903, "2578/0|a|b|c|d"}, {2001, "2534/0|a|b|c|d"}, {3157, "2587/0|a|b|c|d"}, {3402, "2555/0|a|b|c|d"},
    {3752, "2503/0|a|b|c|d"}, {3951, "14097/0|a|b|c|d"}, {3952, "3001/0|a|b|c|d"}, {4000, "2580/0|a|b|c|d"},
    {4003, "2000/0|a|b|c|d"}, {4005, "2581/0|a|b|c|d"},
    {813, "3000/1|a|b|c|d"}, {3412, "14099/1|a|b|c|d"}, {3701, "1525/1|a|b|c|d"}, {3753, "1100/1|a|b|c|d"},
    {3800, "12399/1|a|b|c|d"}, {3902, "2521/1|a|b|c|d"}, {3903, "2522/1|a|b|c|d"}, {3908, "10001/1|a|b|c|d"},
    {301, "2530/0|Ann|||"}, {304, "2563/0|Ann|||"}, {305, "8201/0|Ann|||"}, {3401, "2559/0|Ann|||"},
    {402, "2533/0|Price|||"}, {510, "2570/0|Price|||"}, {407, "2573/0|Orders|||"},
    {4050, "1016/0||L1049.5||"},
    {507, ""}, {509, ""}, {3, ""}, {400, ""}, {1, ""}, {9999, ""},
};

struct Fixture {
  RecordingHost host;
  ScriptErrorState script;
  // Must stay below host and script: members are initialised in the order they are declared, and
  // this one is built from the other two.
  ErrorAlerts alerts{host, script};
  // The four names differ so that a row proves which one was used: code 301 must show Ann, 402
  // Price, 407 Orders and 706 File.TQ5.
  Fixture() {
    alerts.lockHolder = "Ann";
    alerts.rememberedField = "Price";
    alerts.rememberedRelationship = "Orders";
    alerts.currentFileName = "File.TQ5";
  }
};

TEST(ErrorAlerts, EveryCodeShowsItsRowWithoutCapture) {
  for (const Expected& e : kAlerts) {
    // A new fixture for each code keeps pending texts and the memory of one-time alerts from
    // carrying over to the next row.
    Fixture f;
    // Set for every code, including those with a text of their own. Code 3702 must show a|b|c|d,
    // while code 2 must show its list item and leave ^1 to ^3 blank, so leftovers of these texts
    // would fail the row.
    f.alerts.SetAlertParamTexts("a", "b", "c", "d");
    f.alerts.ShowErrorAlert(e.code);
    std::string got = f.host.shown.empty() ? "" : Describe(f.host.shown[0]);
    EXPECT_EQ(got, e.alert) << "code " << e.code;
    // The string above describes just the first request, so a second alert for the same code would
    // otherwise go unnoticed.
    EXPECT_LE(f.host.shown.size(), 1u);
    // Codes 507 and 509 show no alert here but enter the remembered field once; the other rows
    // must not touch the field.
    EXPECT_EQ(f.host.fieldsEntered, e.code == 507 || e.code == 509 ? 1 : 0) << e.code;
  }
}

// Under capture only the codes that must be shown are; codes below 3000
// become the script's last error (engine codes mapped), except the codes a
// step shows under its no-confirmation exception; an export's loss report
// (3908) is recorded, not shown.
TEST(ErrorAlerts, CaptureShowsOnlyTheCodesThatMustBeShown) {
  // Holds just the codes below 3000 that are shown in spite of capture. Codes from 3000 up are let
  // in by the range test in the loop, so adding one here would change nothing.
  const int16_t mustShow[] = {2, 305, 800, 801, 802, 804, 805, 806, 807, 808, 811, 812, 814, 816, 817, 903, 904,
                              2000, 2001, 2004, 2006, 2011, 2014, 2015};
  for (const Expected& e : kAlerts) {
    Fixture f;
    f.script.scriptRunning = f.script.errorCapture = true;
    // With this bit clear, codes such as 204 and 205 would be shown and not recorded, as the step
    // exception test below expects, and the list above would no longer fit.
    f.script.stepOptions = 0x20;  // no exception
    f.alerts.ShowErrorAlert(e.code);
    bool listed = e.code >= 3000 && e.code != 9999 && e.code != 3908;
    for (int16_t c : mustShow) listed = listed || c == e.code;
    // A code may pass the capture rule and still have no alert of its own. Its empty row then
    // decides, so nothing is expected.
    bool expectShown = listed && e.alert[0] != '\0';
    EXPECT_EQ(!f.host.shown.empty(), expectShown) << "code " << e.code;
    // MapEngineError changes its argument in place, so it works on a copy and the table row stays
    // as it is. Code 2003, for example, is expected in lastError as 2.
    int16_t mapped = e.code;
    MapEngineError(mapped);
    // Shown and recorded are separate questions: 802 is shown and also recorded as 802, while 3400
    // is shown and leaves lastError at 0.
    EXPECT_EQ(f.script.lastError, e.code < 3000 || e.code == 3908 ? mapped : 0) << "code " << e.code;
  }
}

// The loss report of an export a script runs: shown and not recorded
// without capture (as every code from 3000 up), recorded and not shown with
// it; outside a script it is only shown.
TEST(ErrorAlerts, ExportLossReportIsTheCapturedErrorOfAScript) {
  struct Case {
    bool running, capture, shown;
    int16_t lastError;
  } cases[] = {{false, false, true, 0}, {true, false, true, 0}, {true, true, false, kExportLossCode}};
  // The rows step through no script, a script without capture and a script with capture. Only the
  // last may hide the report and set lastError.
  for (const Case& c : cases) {
    Fixture f;
    f.script.scriptRunning = c.running;
    f.script.errorCapture = c.capture;
    // Gives just the first text. The other three must come out blank, which the expected string
    // shows as its trailing bars.
    f.alerts.SetAlertParamTexts("1 values cut");
    f.alerts.ShowErrorAlert(kExportLossCode);
    // An ASSERT, because the next check reads shown[0] and would go out of bounds on an empty
    // list.
    ASSERT_EQ(f.host.shown.size(), c.shown ? 1u : 0u) << c.running << c.capture;
    if (c.shown) {
      EXPECT_EQ(Describe(f.host.shown[0]), "10001/1|1 values cut|||");
    }
    EXPECT_EQ(f.script.lastError, c.lastError) << c.running << c.capture;
  }
}

// Code 200 is shown for step 0x24 with no options, but not for step 0x25, nor for 0x24 once option
// 0x20 is set. Codes 204, 205, 409 and 2018 are shown with step code 0, so their exception does
// not depend on step 0x24.
TEST(ErrorAlerts, StepExceptionsShowUnderCaptureAndAreNotRecorded) {
  struct Case {
    int16_t code, stepCode;
    uint32_t options;
    bool shown;
  } cases[] = {{200, 0x24, 0, true}, {200, 0x25, 0, false}, {200, 0x24, 0x20, false}, {204, 0, 0, true},
               {205, 0, 0, true},    {409, 0, 0, true},     {410, 0, 0x20, false},   {2018, 0, 0, true}};
  for (const Case& c : cases) {
    Fixture f;
    f.script.scriptRunning = f.script.errorCapture = true;
    f.script.stepCode = c.stepCode;
    f.script.stepOptions = c.options;
    f.alerts.ShowErrorAlert(c.code);
    EXPECT_EQ(!f.host.shown.empty(), c.shown) << c.code;
    int16_t mapped = c.code;
    MapEngineError(mapped);
    // For these codes showing and recording exclude each other. Code 2018 would map to 409, but it
    // is shown, so lastError must stay 0.
    EXPECT_EQ(f.script.lastError, c.shown ? 0 : mapped) << c.code;
  }
}

// One fixture runs through the whole first sequence, so the order of the calls is part of the
// test. Moving or removing a call changes the later entries of the expected list.
TEST(ErrorAlerts, NumbersPendingAlertsOneTimeAlertsAndScripts) {
  Fixture f;
  f.alerts.AlertWithNumber(3702, 42);  // no text of its own: the number shows
  f.alerts.AlertWithNumber(4051, 42);  // its own ^0 replaces it
  // The pending number takes over the next alert: the call for 4051 shows template 2561 of kind 1
  // with 7 as its ^0, and nothing of 4051 itself.
  f.alerts.SetPendingNumberedAlert(7, 2561);
  f.alerts.ShowErrorAlert(4051);
  // With template 0 the next code keeps its own template and just takes the number, so code 100
  // shows 2003 with 8 as its ^0.
  f.alerts.SetPendingNumberedAlert(8, 0);
  f.alerts.ShowErrorAlert(100);
  // An immediate repeat of 4154 is dropped, but 4154 shows again once 4155 has come between. These
  // four calls therefore add three entries to the list.
  f.alerts.ShowErrorAlert(4154);
  f.alerts.ShowErrorAlert(4154);
  f.alerts.ShowErrorAlert(4155);
  f.alerts.ShowErrorAlert(4154);
  f.alerts.ShowErrorAlert(100);  // the texts of the last alert are gone
  std::vector<std::string> got;
  for (const AlertRequest& r : f.host.shown) got.push_back(Describe(r));
  EXPECT_EQ(got, (std::vector<std::string>{"10000/0|42|||", "10000/0|L1239.2|||", "2561/1|7|||", "2003/0|8|||",
                                           "10001/1|L1242.1|||", "10001/1|L1242.2|||", "10001/1|L1242.1|||",
                                           "2003/0||||"}));
  // 404 shows nothing while a script runs; the user's cancel does not
  // overwrite an error already recorded under capture.
  Fixture g;
  // Capture is still off here, yet 404 is recorded as the last error. Outside a script the same
  // code shows template 10001.
  g.script.scriptRunning = true;
  g.alerts.ShowErrorAlert(404);
  EXPECT_TRUE(g.host.shown.empty());
  EXPECT_EQ(g.script.lastError, 404);
  g.script.errorCapture = true;
  EXPECT_EQ(g.alerts.NoteScriptError(1), 1);
  EXPECT_EQ(g.script.lastError, 404);
  // The return value is the code as it was passed in, while lastError receives the mapped one:
  // 2003 comes back and 2 is stored.
  EXPECT_EQ(g.alerts.NoteScriptError(2003), 2003);
  EXPECT_EQ(g.script.lastError, 2);
  // Suppressed alerts only keep the template.
  Fixture h;
  // The template number is still worked out when nothing is shown, so 802 must leave 2004 behind.
  h.alerts.alertsSuppressed = true;
  h.alerts.ShowErrorAlert(802);
  EXPECT_TRUE(h.host.shown.empty());
  EXPECT_EQ(h.alerts.lastSuppressedTemplate, 2004);
}

// AskErrorAlert turns the host's answer into yes or no: 1 is true and 2 is false. AskConfirmAlert
// passes the number on, which the second half checks with an answer of 3.
TEST(ErrorAlerts, QuestionsAndConfirmations) {
  struct Case {
    int16_t code;
    const char* alert;
    int16_t focus;
  } cases[] = {{3300, "1018/2||||", 2},        {3301, "1019/2||||", 2},        {3302, "2600/2|L1241.1|||", 2},
               {3303, "2600/2|L1241.5|||", 2}, {3304, "10003/2|L1049.13|||", 0}, {3305, "2532/2||||", 0},
               {3306, "10002/1|L1049.1|||", 0}, {3307, "10002/1|L1049.2|||", 0}, {3308, "2125/2||||", 0},
               {3309, "1011/2||||", 2},        {3311, "2126/2||||", 0},        {3350, "10002/1|L1600.11|||", 0},
               {3351, "10002/1|L1600.12|||", 0}, {3352, "10002/1|L1600.16|||", 0}, {3413, "2554/2||||", 0},
               {3414, "2600/2|L1241.2|||", 2}, {3415, "1040/2||||", 0},        {3416, "4469/2||||", 0},
               {3417, "10004/2|L1241.6|||", 2}, {3419, "10004/2|L1049.29|||", 2}, {3451, "2546/2||||", 2},
               {3452, "2546/2||||", 2},        {3650, "2584/1||||", 0},        {3700, "2600/2|L1241.3|||", 2},
               {3754, "2600/2|L1241.4|||", 2}};
  for (const Case& c : cases) {
    Fixture f;
    // Capture stays off, which shows that a refused question is recorded for any running script
    // and not just for one that captures errors.
    f.script.scriptRunning = true;
    f.host.answer = 2;
    EXPECT_FALSE(f.alerts.AskErrorAlert(c.code)) << c.code;
    ASSERT_EQ(f.host.shown.size(), 1u) << c.code;
    EXPECT_EQ(Describe(f.host.shown[0]), c.alert);
    EXPECT_EQ(f.host.shown[0].focusItem, c.focus) << c.code;
    // A refusal is recorded as error 1 for codes below 3400, such as 3350. From 3413 on the
    // questions in this table leave lastError at 0.
    EXPECT_EQ(f.script.lastError, c.code < 3400 ? 1 : 0) << c.code;
    f.host.answer = 1;
    EXPECT_TRUE(f.alerts.AskErrorAlert(c.code));
  }
  Fixture f;
  // A code without a question counts as agreed and shows nothing. The count of four alerts below
  // relies on that.
  EXPECT_TRUE(f.alerts.AskErrorAlert(3999));
  f.host.answer = 3;
  EXPECT_EQ(f.alerts.AskConfirmAlert(3310), 3);
  EXPECT_EQ(f.alerts.AskConfirmAlert(3500), 3);
  EXPECT_EQ(f.alerts.AskConfirmAlert(3501), 3);
  EXPECT_EQ(f.alerts.AskConfirmAlert(3502), 3);
  // Returns 1 although the host would answer 3, because this code asks nothing here. It is the one
  // confirmation call that adds no alert to the list.
  EXPECT_EQ(f.alerts.AskConfirmAlert(3503), 1);
  ASSERT_EQ(f.host.shown.size(), 4u);
  EXPECT_EQ(Describe(f.host.shown[0]), "2601/2||||");
  EXPECT_EQ(Describe(f.host.shown[1]), "11076/2||||");
  EXPECT_EQ(Describe(f.host.shown[2]), "8001/2||||");
  EXPECT_EQ(f.host.shown[2].focusItem, 1);
  EXPECT_EQ(Describe(f.host.shown[3]), "2502/2||||");
}

// In a script, answer 1 finds again and records 3001, answer 2 halts, and answer 3 lets the script
// go on with 401 recorded for item 3. Under capture nothing is shown, the script goes on, and the
// error is 400 for item 4 or -1 for item 7.
TEST(ErrorAlerts, ScriptStepDialogAndFatalAlert) {
  struct Case {
    bool running, capture, abortAllowed;
    int answer, item;
    bool handled, goOn, shown;
    // Button 3 is hidden when no script runs, and button 2 when the user may not abort. The first
    // slot takes the hidden number and the second stays 0 in these rows.
    int16_t hidden0, hidden1, lastError;
    int finds, halts;
  } cases[] = {
      {false, false, true, 1, 3, true, false, true, 3, 0, 0, 0, 0},
      {true, false, true, 1, 3, true, false, true, 0, 0, 3001, 1, 0},
      {true, false, false, 2, 4, true, false, true, 2, 0, 0, 0, 1},
      {true, false, true, 3, 3, false, true, true, 0, 0, 401, 0, 0},
      {true, true, true, 1, 4, false, true, false, 0, 0, 400, 0, 0},
      {true, true, true, 1, 7, false, true, false, 0, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.script.scriptRunning = c.running;
    f.script.errorCapture = c.capture;
    f.script.userAbortAllowed = c.abortAllowed;
    f.host.answer = c.answer;
    // Both results come back through the pointers. Starting them at false means a row that expects
    // true fails if the call does not write it.
    bool handled = false, goOn = false;
    f.alerts.ScriptErrorDialog(c.item, &handled, &goOn);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(goOn, c.goOn);
    ASSERT_EQ(f.host.shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(Describe(f.host.shown[0]), "2585/1|L1049." + std::to_string(c.item) + "|||");
      EXPECT_EQ(f.host.shown[0].hiddenItems[0], c.hidden0);
      EXPECT_EQ(f.host.shown[0].hiddenItems[1], c.hidden1);
    }
    EXPECT_EQ(f.script.lastError, c.lastError);
    EXPECT_EQ(f.host.findsAgain, c.finds);
    EXPECT_EQ(f.host.halts, c.halts);
  }
  Fixture f;
  // Answer 1 leaves the program running after the first two alerts. The quit count is checked
  // before the answer changes to 2, so the single quit can be traced to the last call.
  f.host.answer = 1;
  f.alerts.FatalAlert(0, "");
  f.alerts.FatalAlert(10199, "disk");
  EXPECT_EQ(f.host.quits, 0);
  f.host.answer = 2;
  f.alerts.FatalAlert(10200, "full");
  EXPECT_EQ(f.host.quits, 1);
  // One beep for each of the three alerts, whatever the answer was.
  EXPECT_EQ(f.host.beeps, 3);
  ASSERT_EQ(f.host.shown.size(), 3u);
  EXPECT_EQ(Describe(f.host.shown[0]), "1008/1|L1013.46|||");
  // An empty text makes the alert fall back to a list item as its ^0 and sets no item text. With a
  // text given, textItem is 3 and the item text comes from list 1049, item 19 for code 10199 and
  // item 18 for 10200.
  EXPECT_EQ(f.host.shown[0].textItem, 0);
  EXPECT_EQ(Describe(f.host.shown[1]), "1008/1|disk|||");
  EXPECT_EQ(f.host.shown[1].itemText, "L1049.19");
  EXPECT_EQ(f.host.shown[2].itemText, "L1049.18");
  EXPECT_EQ(f.host.shown[2].textItem, 3);
}

// Many system errors share one alert code, so each is listed alone: -35, -37, -43 and -120 all
// become 100, for example. Zero must stay 0.
TEST(ErrorAlerts, OperatingSystemAndEngineErrors) {
  const std::pair<int32_t, int16_t> os[] = {
      {0, 0},       {1, 800},     {-34, 800},    {2, 805},     {3, 812},     {-1068, 812}, {-1071, 812},
      {-1074, 812}, {4, 1},       {5, 801},      {-44, 4003},  {-45, 4003},  {-46, 4003},  {-61, 4003},
      {-5000, 4003}, {-5010, 4003}, {-49, 803},  {-54, 803},   {-1069, 803}, {-1070, 803}, {-1072, 803},
      {-1073, 803}, {-41, 814},   {-42, 814},    {-121, 814},  {-35, 100},   {-37, 100},   {-43, 100},
      {-120, 100},  {-1, 807},    {6, 802},      {-36, 802}};
  for (auto [error, code] : os) EXPECT_EQ(OSErrorToMessage(error), code) << error;
  // The last two rows, 2016 and 1999, have no mapping and must come back unchanged.
  const std::pair<int16_t, int16_t> engine[] = {
      {2000, 816}, {2001, 806}, {2014, 806}, {2015, 806}, {2002, 301}, {2003, 2},   {2004, 2},
      {2006, 2},   {2011, 2},   {2005, 101}, {2007, 409}, {2018, 409}, {2008, 5},   {2009, 600},
      {2010, 600}, {2012, 600}, {2013, 600}, {2017, 714}, {2019, 3},   {2016, 2016}, {1999, 1999}};
  for (auto [from, to] : engine) {
    int16_t code = from;
    MapEngineError(code);
    EXPECT_EQ(code, to) << from;
  }
  // OS error -43 shows template 2003.
  Fixture f;
  f.alerts.ShowErrorAlert(OSErrorToMessage(-43));
  ASSERT_EQ(f.host.shown.size(), 1u);
  EXPECT_EQ(f.host.shown[0].templateId, 2003);
}

// Template 2509 with answer 1 accepts the value: the code is cleared and the result is 1. Template
// 2510 with the same answer keeps the code and gives 0, except for 507 with its field not found,
// which clears the code as well. Answer 103 gives 2 and keeps the code.
TEST(ValidationAlerts, MessagesTemplatesAndAnswers) {
  struct Case {
    int16_t code;
    // Permission to override is not enough for template 2510 to give way to 2509. Code 500 with
    // option 0x40 gets 2510 for a date field although override is allowed, and 2509 when the field
    // is not a date.
    bool dateField, timeField, mayOverride, found, hasRange, canRevert;
    uint8_t options, kind;
    int answer;
    const char* message;  // "" for no alert
    int16_t templateId;
    // May be false although canRevert is true: code 502 with kind 5 and code 509 without override
    // do not offer it.
    bool revertOffered;
    // Code 501 answered with 101 ends as 1, neither kept nor cleared.
    int16_t codeAfter;
    int result;
  } cases[] = {
      {500, true, false, true, true, false, true, 0x40, 0, 1, "L1050.9", 2510, true, 500, 0},
      {500, false, false, true, true, false, true, 0x40, 0, 1, "L1050.10", 2509, true, 0, 1},
      {500, false, false, true, true, false, true, 0x00, 0, 1, "L1050.15", 2509, true, 0, 1},
      {501, false, true, true, true, false, true, 0x40, 0, 101, "L1050.11", 2510, true, 1, 0},
      {501, false, false, false, true, false, false, 0x00, 0, 1, "L1050.16", 2510, false, 501, 0},
      {502, false, false, true, true, false, true, 0x04, 0, 1, "L1050.7", 2510, true, 502, 0},
      {502, false, false, true, true, false, true, 0, 5, 1, "L1050.8", 2509, false, 0, 1},
      {503, false, false, true, true, true, true, 0, 0, 103, "L1050.14", 2509, true, 503, 2},
      {503, false, false, true, true, false, true, 0, 0, 1, "", 0, false, 503, 0},
      {504, false, false, false, true, false, true, 0, 0, 1, "L1050.3", 2510, true, 504, 0},
      {505, false, false, true, true, false, true, 0, 0, 1, "L1050.6", 2509, true, 0, 1},
      {506, false, false, true, true, false, true, 0, 0, 1, "L1050.19", 2509, true, 0, 1},
      {508, false, false, true, true, false, true, 0, 0, 1, "L1050.20", 2509, true, 0, 1},
      {509, false, false, true, true, false, true, 0, 0, 1, "L1050.2", 2509, true, 0, 1},
      {509, false, false, false, true, false, true, 0, 0, 1, "L1050.1", 2510, false, 509, 0},
      {507, false, false, true, true, false, true, 0, 0, 1, "L1050.19", 2509, true, 0, 1},
      {507, false, false, true, false, false, true, 0, 0, 1, "L1050.17", 2510, true, 0, 0},
      {499, false, false, true, true, false, true, 0, 0, 1, "", 0, false, 499, 0},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.answer = c.answer;
    ScriptErrorState script;
    ValidationCheck check;
    check.fieldName = "Price";
    check.dateField = c.dateField;
    check.timeField = c.timeField;
    check.userMayOverride = c.mayOverride;
    check.fieldFound = c.found;
    check.hasRange = c.hasRange;
    check.canRevert = c.canRevert;
    check.options = c.options;
    check.kind = c.kind;
    check.exampleDate = "12/31/1999";
    check.exampleTime = "10:30:00";
    check.rangeFrom = "1/1/2000";
    // Longer than the alert takes. These 28 characters must arrive as the first 19 followed by the
    // single byte 0xC9, 20 in all.
    check.rangeTo = "12/31/2000 and a little more";
    // A copy, because ValidationAlert takes the code by reference and may clear or replace it.
    int16_t code = c.code;
    int result = ValidationAlert(check, code, host, script);
    SCOPED_TRACE(c.code);
    ASSERT_EQ(host.shown.size(), c.message[0] ? 1u : 0u);
    EXPECT_EQ(code, c.codeAfter);
    EXPECT_EQ(result, c.result);
    // Rows that expect no alert, such as 503 without a range, end here, after their code and
    // result have been checked.
    if (host.shown.empty()) continue;
    const AlertRequest& r = host.shown[0];
    EXPECT_EQ(r.itemText, c.message);
    EXPECT_EQ(r.textItem, 100);
    EXPECT_EQ(r.templateId, c.templateId);
    EXPECT_EQ(r.params[0], "Price");
    // Item 101 is hidden when reverting is not offered; otherwise the first slot stays 0.
    EXPECT_EQ(r.hiddenItems[0], c.revertOffered ? 0 : 101);
    if (c.code == 500) {
      EXPECT_EQ(r.params[1], "12/31/1999");
    }
    if (c.code == 501) {
      EXPECT_EQ(r.params[1], "10:30:00");
    }
    if (c.code == 503) {
      EXPECT_EQ(r.params[1], "1/1/2000");
      EXPECT_EQ(r.params[2], std::string("12/31/2000 and a li") + char(0xC9));
    }
  }
  // The field's own message, and nothing under capture.
  RecordingHost host;
  ScriptErrorState script;
  ValidationCheck check;
  // Code 499 shows nothing in the table above. With this bit set and a message of its own, the
  // field gets an alert even for that code.
  check.options2 = 0x01;
  check.ownMessage = "Prices are positive";
  int16_t code = 499;
  ValidationAlert(check, code, host, script);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].itemText, "Prices are positive");
  script.scriptRunning = script.errorCapture = true;
  code = 502;
  EXPECT_EQ(ValidationAlert(check, code, host, script), 0);
  // Still the one alert from the call before, so the captured call added none.
  EXPECT_EQ(host.shown.size(), 1u);
}

// Every code of the calculation alert: its item of list 1008, its template
// and whether the alert names a second object (^1).
struct CalcRowCase {
  int16_t code, item, templateId;
  // Describes both the alert and the text: the first test expects a second name in ^1 exactly for
  // these rows, the second expects "^1" in their messages.
  bool second;
};
constexpr CalcRowCase kCalcCases[] = {
    {102, 20, 2512, false},  {3050, 1, 2512, true},   {3051, 2, 2512, true},   {3052, 3, 2512, true},
    {3053, 4, 2512, false},  {3054, 5, 2512, true},   {3055, 6, 2512, false},  {3056, 7, 2512, true},
    {3057, 8, 2512, true},   {3058, 9, 2512, false},  {3059, 41, 2512, true},  {3100, 10, 2512, false},
    {3101, 11, 2512, false}, {3102, 12, 2512, false}, {3103, 13, 2512, false}, {3104, 14, 2512, false},
    {3105, 15, 2512, false}, {3106, 16, 2512, false}, {3107, 17, 2512, false}, {3108, 18, 2512, false},
    {3109, 19, 2512, false}, {3110, 21, 2512, false}, {3111, 28, 2512, false}, {3112, 22, 2512, false},
    {3113, 23, 2512, false}, {3114, 24, 2512, false}, {3115, 25, 2512, false}, {3116, 26, 2512, false},
    {3117, 27, 2512, false}, {3118, 42, 2512, true},  {3119, 36, 2512, false}, {3150, 38, 2512, false},
    {3151, 37, 2512, true},  {3152, 39, 2512, false}, {3156, 44, 2512, false}, {3200, 29, 6004, false},
    {3201, 30, 6003, false}, {3202, 31, 6002, false}, {3203, 32, 6002, false}, {3204, 33, 6002, false},
    {3205, 34, 6002, true},  {3206, 35, 6002, false}, {3207, 43, 6002, true},  {3208, 45, 6002, true},
    {3209, 47, 6002, true},  {3210, 46, 6002, true},  {3211, 50, 6002, true},  {3250, 40, 6004, true}};

TEST(CalcAlerts, EveryCodeItsMessageTemplateAndSecondName) {
  for (const CalcRowCase& row : kCalcCases) {
    // Both answers are tried because they differ in what they do to the code: 1 clears it to 0 and
    // 2 leaves it in place. The return value is the answer itself.
    for (int answer : {1, 2}) {
      RecordingHost host;
      host.answer = answer;
      int16_t code = row.code;
      EXPECT_EQ(ShowCalcErrorAlert("Total", code, "Other", false, host), answer);
      ASSERT_EQ(host.shown.size(), 1u) << row.code;
      const AlertRequest& r = host.shown[0];
      EXPECT_EQ(r.templateId, row.templateId) << row.code;
      EXPECT_EQ(r.itemText, "L1008." + std::to_string(row.item)) << row.code;
      EXPECT_EQ(r.params[0], "Total");
      // "Other" is passed for every code, so a row without a second object also proves that the
      // unwanted name is dropped.
      EXPECT_EQ(r.params[1], row.second ? "Other" : "") << row.code;
      EXPECT_EQ(r.focusItem, row.templateId == 2512 ? 0 : 2);
      EXPECT_EQ(code, answer == 2 ? row.code : 0);
    }
    RecordingHost host;
    int16_t code = row.code;
    ShowCalcErrorAlert("Total", code, "Other", true, host);  // Shift held
    // With the last argument true, codes from 3200 up, the confirmations, are skipped and their
    // code is cleared as if agreed to. The plain error messages below 3200 are still shown.
    bool quiet = row.code >= 3200;
    EXPECT_EQ(host.shown.empty(), quiet) << row.code;
    if (quiet) {
      EXPECT_EQ(code, 0);
    }
  }
  RecordingHost host;
  // Not a calculation code: the result is 0, no alert appears, and the code must be left as it
  // was.
  int16_t code = 3300;
  EXPECT_EQ(ShowCalcErrorAlert("Total", code, "", false, host), 0);
  EXPECT_EQ(code, 3300);
  EXPECT_TRUE(host.shown.empty());
}

// The texts of list 1008 as the resource library holds them, counted from 1.
std::vector<std::string> CalcMessages() {
  // Starts with one blank entry so that an index equals the item number: items[20] is item 20.
  std::vector<std::string> items(1);
  const XNativeResourceTable* table = XResourceLibraryTable();
  for (size_t i = 0; i < table->resourceCount; ++i) {
    const XNativeResource& r = table->resources[i];
    if (r.type != 0x5354525F || r.id != kCalcErrorList) continue;
    const char* data = reinterpret_cast<const char*>(r.data);
    for (size_t at = 0; at < r.size;) {
      // The search is bounded by the bytes that remain, so a last text without a closing zero does
      // not read past the resource.
      size_t length = strnlen(data + at, r.size - at);
      // Empty texts are added too. Skipping them would shift the number of every later item.
      items.emplace_back(data + at, length);
      // Steps over the text and its zero byte. For "ab", zero, "cd" with size 5 the offset goes 0,
      // 3, 6, and the loop ends.
      at += length + 1;
    }
  }
  return items;
}

// Replaces the first "^1" and leaves a text without one as it is, so it can be called for rows of
// either sort.
std::string WithSecondName(std::string text, const std::string& name) {
  size_t at = text.find("^1");
  return at == std::string::npos ? text : text.replace(at, 2, name);
}

// Each code says what it means: a message of its own, naming the second
// object exactly when the alert is given one, and asking a question exactly
// when its template is a confirmation. The delete confirmation is asked with
// the value lists' and the relationships' own questions as its ^1.
TEST(CalcAlerts, EveryMessageNamesWhatItsCodeNamesAndAsksWhenItConfirms) {
  std::vector<std::string> items = CalcMessages();
  // The highest item used is 50 and entry 0 is the blank one, so 51 entries are the least that
  // keeps the indexing below in bounds.
  ASSERT_GE(items.size(), 51u);
  std::set<int16_t> used;
  for (const CalcRowCase& row : kCalcCases) {
    const std::string& text = items[size_t(row.item)];
    // insert reports false for a number already in the set, which catches two codes pointing at
    // the same message.
    EXPECT_TRUE(used.insert(row.item).second) << row.code << " shares item " << row.item;
    EXPECT_EQ(text.find("^1") != std::string::npos, row.second) << row.code << ": " << text;
    std::vector<std::string> shown;
    // Items 48 and 49 are the texts that stand in for ^1 here, so the delete confirmation is
    // tested once with each.
    if (row.code == 3250)
      shown = {WithSecondName(text, items[48]), WithSecondName(text, items[49])};
    else
      shown = {WithSecondName(text, "Other")};
    for (const std::string& message : shown) {
      // Must stop the test on an empty message, because back() on an empty string is undefined.
      ASSERT_FALSE(message.empty()) << row.code;
      EXPECT_EQ(message.back() == '?', row.templateId != 2512) << row.code << ": " << message;
    }
  }
  // No row has these two items as its message, so the loop above does not check them directly.
  // They are inserted into another text and must hold no placeholder of their own.
  for (int item : {48, 49}) {
    EXPECT_FALSE(items[size_t(item)].empty()) << item;
    EXPECT_EQ(items[size_t(item)].find('^'), std::string::npos) << item;
  }
}

}  // namespace
}  // namespace tabulo::shell

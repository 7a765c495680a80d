/*
 * Checks the scenario script parser by its results alone: parseScenarioScript takes a script's
 * text and a name for it, and hands back either a list of commands or one error message. Two tests
 * parse long valid scripts and read the commands back by index, so the order of the script's lines
 * and the indices in the checks have to change together. The refusals form a table of scripts and
 * messages, run one by one through a parameterized test that compares the whole message. No
 * command is carried out here; the checks stop at what the parser stored.
 */
#include "platform/sim/script/scenario_script.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

TEST(ScenarioScript, ReadsEveryCommand) {
  auto parsed = parseScenarioScript(R"(# a tour
move 10 20
click 700 870 right
click-dock com.apple.Safari
press
release right
scroll -3
wait 0.5
expect frontmost com.apple.Safari
expect minimized com.apple.TextEdit "Draft Letter.rtf"   # quoted title
expect swallowed 2
print state
permission accessibility denied
disable-taps user-input
quit com.apple.Preview
restart-dock 2
)",
                                    "t.txt");
  // ASSERT rather than EXPECT, because the next line dereferences the result; a refused script has
  // no commands, and the parser's message is printed instead.
  ASSERT_TRUE(parsed.commands) << parsed.error;
  const auto& c = *parsed.commands;
  // Sixteen lines of text less the comment line. The line feed after the last command adds no
  // empty command.
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[0].op, ScriptOp::move);
  EXPECT_EQ(c[0].point, (GlobalPoint{10, 20}));
  // Lines count from 1 and include comment lines, so the number matches what an editor shows.
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].button, MouseButton::right);
  EXPECT_EQ(c[2].name, "com.apple.Safari");
  // The button was left out of the click-dock line, which means left. The click above names right,
  // so both the given and the default case are covered.
  EXPECT_EQ(c[2].button, MouseButton::left);
  // A scroll with a single number stores its vertical step in number, sign included; the
  // horizontal step is optional.
  EXPECT_EQ(c[5].number, -3);
  // Quotes keep the space inside one title and are not stored themselves. The # that follows the
  // closing quote starts a comment, so none of that text reaches the title.
  EXPECT_EQ(c[8].title, "Draft Letter.rtf");
  EXPECT_EQ(c[9].number, 2);
  // The word denied is stored as a false flag; which permission is meant has to be read from
  // another field.
  EXPECT_FALSE(c[11].flag);
  // The field that holds a bundle identifier for click-dock holds a plain word here, so the
  // meaning of name depends on op.
  EXPECT_EQ(c[12].name, "user-input");
  EXPECT_EQ(c[14].op, ScriptOp::restartDock);
}

// This script has no comment or blank line, so command i stands on line i + 1. The first twelve
// commands are user actions and expectations, the last eight are faults, told apart by their fault
// field.
TEST(ScenarioScript, ReadsTheUserActionsExpectationsAndFaults) {
  auto parsed = parseScenarioScript(R"(open com.apple.Music
hide com.apple.Safari
unhide com.apple.Notes
switch com.apple.Preview
raise com.apple.Preview "Scan 03.pdf"
close-window com.apple.Stickies "Milk"
minimize com.apple.Safari "Apple"
unminimize com.apple.TextEdit "Draft Letter.rtf"
move-window com.apple.Safari "Apple" 10 30
move-window com.apple.Safari "Apple" 10 30 640 480
expect z-order "Scan 03.pdf" "Scan 12.pdf"
expect main com.apple.Preview "Scan 03.pdf"
fault read-failure com.apple.Safari * noValue
fault window-read-failure com.apple.Safari "Apple" AXTitle
fault window-key com.apple.Safari "Apple" kCGWindowBounds wrongType
fault window-key com.apple.Safari "Apple" kCGWindowName none
fault private-capture-fails 8 1
fault private-capture-fails on
fault login-items-fail on "Needs approval"
fault no-dock off
)",
                                    "t.txt");
  ASSERT_TRUE(parsed.commands) << parsed.error;
  const auto& c = *parsed.commands;
  // Guards the fixed indices below, which run up to c[19].
  ASSERT_EQ(c.size(), 20u);
  // Covers c[0] to c[11] in script order. Both forms of move-window give the same op, hence the
  // entry that appears twice.
  const std::vector<ScriptOp> ops = {
      ScriptOp::open,       ScriptOp::hide,        ScriptOp::unhide,       ScriptOp::switchTo,
      ScriptOp::raise,      ScriptOp::closeWindow, ScriptOp::minimize,     ScriptOp::unminimize,
      ScriptOp::moveWindow, ScriptOp::moveWindow,  ScriptOp::expectZOrder, ScriptOp::expectMain};
  // A mismatch prints the command's own source text, since the loop index alone would not say
  // which line went wrong.
  for (std::size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(c[i].op, ops[i]) << c[i].source;
  EXPECT_EQ(c[4].name, "com.apple.Preview");
  EXPECT_EQ(c[4].title, "Scan 03.pdf");
  EXPECT_EQ(c[8].point, (GlobalPoint{10, 30}));
  // Without W and H the size stays empty, which keeps a pure move apart from the move with a
  // resize in c[9].
  EXPECT_FALSE(c[8].size);
  EXPECT_EQ(c[9].size, (Size{640, 480}));
  // z-order accepts a varying number of titles, so they go into arguments in the order written,
  // not into the single title field.
  EXPECT_EQ(c[10].arguments, (std::vector<std::string>{"Scan 03.pdf", "Scan 12.pdf"}));
  EXPECT_EQ(c[12].fault, ScriptFault::readFailure);
  // hasTitle separates a fault on the application from one on a single window. Both kinds share
  // the remaining fields, so code that reads a fault has to look at this flag before it uses
  // title.
  EXPECT_FALSE(c[12].hasTitle);
  // The star is kept as written; the parser does not expand it into a list of attributes.
  EXPECT_EQ(c[12].arguments.at(0), "*");
  EXPECT_EQ(c[12].error, AXError::noValue);
  EXPECT_TRUE(c[13].hasTitle);
  EXPECT_EQ(c[13].title, "Apple");
  // The script line ends after the attribute, so this is the default error. The fault in c[12]
  // names noValue and overrides it.
  EXPECT_EQ(c[13].error, AXError::cannotComplete);
  EXPECT_EQ(c[14].keyFault, SimKeyFault::wrongType);
  // The word none leaves the key fault empty, where missing and wrongType fill it. An empty value
  // is thus a valid command and not a parse failure.
  EXPECT_FALSE(c[15].keyFault);
  // This fault takes on, off or a list of capture options. Numbers go into options in their
  // written order, and 8 1 becomes {8, 1}.
  EXPECT_EQ(c[16].options, (std::vector<std::uint32_t>{8, 1}));
  // Listing options does not set the flag, so a false flag alone does not mean the fault is off:
  // options has to be read along with it.
  EXPECT_FALSE(c[16].flag);
  EXPECT_TRUE(c[17].flag);
  // The optional description lands in the first argument without its quotes; it is accepted after
  // on and refused after off.
  EXPECT_EQ(c[18].arguments.at(0), "Needs approval");
  EXPECT_EQ(c[19].fault, ScriptFault::noDock);
  EXPECT_FALSE(c[19].flag);
  // whereIs builds the prefix for messages about a command from the script's name and the
  // command's line, ending in a colon and a space so that text can follow directly. The last of
  // the twenty lines gives t.txt:20.
  EXPECT_EQ(whereIs(c[19]), "t.txt:20: ");
}

// One row of the refusal table. Both pointers refer to string literals, which live as long as the
// program, so GoogleTest may copy and keep the rows freely.
struct BadLine {
  // May hold several lines and raw bytes. A hex escape in a C++ literal runs on while hex digits
  // follow, so the character after one matters: in \xfem the m ends the escape, where an a would
  // be swallowed by it.
  const char* script;
  // The complete message, including lists of known names. A new attribute, window-list key, fault
  // or timing key changes the rows that spell out its list.
  const char* error;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine. Without it a failing row would be shown as the bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << c.error;
}

// Adds nothing to the base class; it exists to give TEST_P its parameter type and the suite its
// name.
class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptTest, NamesTheLine) {
  auto parsed = parseScenarioScript(GetParam().script, "tour.txt");
  EXPECT_FALSE(parsed.commands);
  // Compared in full, so a change of wording has to be made here too. The message names the
  // subcommand once that is recognized: expect nothing is reported under expect with all the
  // choices, expect quit under expect quit with just its own form.
  EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::Values(
        BadLine{"move 1 2\nclik 3 4", "tour.txt:2: unknown command \"clik\""},
        // Bytes of another encoding and a terminal's escape sequence show as what they are.
        BadLine{"\xff\xfem\x1b[2J", "tour.txt:1: unknown command \"\\xff\\xfem\\u001b[2J\""},
        BadLine{"move 1", "tour.txt:1: move: expected X Y"},
        BadLine{"\n\nclick 1 2 wheel",
                "tour.txt:3: click: expected X Y [left|right|middle|other|control]"},
        BadLine{"click x 2", "tour.txt:1: click: expected X Y [left|right|middle|other|control]"},
        BadLine{"click-dock",
                "tour.txt:1: click-dock: expected BUNDLE_ID [left|right|middle|other|control]"},
        BadLine{"dock edge top",
                "tour.txt:1: dock: expected edge bottom|left|right, display N, size POINTS, "
                "autohide|trash|recents|minimized-tiles on|off or refill SECONDS"},
        BadLine{"dock size 200", "tour.txt:1: dock size: expected 16 to 128 points"},
        BadLine{"dock display 1.5",
                "tour.txt:1: dock display: expected the screen's number (0 or more)"},
        BadLine{"dock display -1",
                "tour.txt:1: dock display: expected the screen's number (0 or more)"},
        BadLine{"move-edge", "tour.txt:1: move-edge: expected the screen's number (0 or more)"},
        BadLine{"move-edge 1e300",
                "tour.txt:1: move-edge: expected the screen's number (0 or more)"},
        BadLine{"expect dock-display x",
                "tour.txt:1: expect dock-display: expected the screen's number (0 or more)"},
        BadLine{"dock refill -1", "tour.txt:1: dock refill: expected 0 to 60 seconds"},
        BadLine{"wait -1", "tour.txt:1: wait: expected SECONDS (from 0 to 86400)"},
        // Numbers out of range: a wait that would never end, points and steps that no
        // arithmetic of the session keeps exact.
        BadLine{"wait 1e300", "tour.txt:1: wait: expected SECONDS (from 0 to 86400)"},
        BadLine{"wait 86400.5", "tour.txt:1: wait: expected SECONDS (from 0 to 86400)"},
        BadLine{"restart-dock 9.3e9",
                "tour.txt:1: restart-dock: expected SECONDS (from 0 to 86400)"},
        BadLine{"move 1e300 2", "tour.txt:1: move: expected X Y (from -100000 to 100000)"},
        BadLine{"click 1 -100001",
                "tour.txt:1: click: expected X Y [left|right|middle|other|control] (from -100000 to "
                "100000)"},
        BadLine{"scroll 1e300", "tour.txt:1: scroll: expected DY [DX] (from -10000 to 10000)"},
        BadLine{"scroll 1 -1e20", "tour.txt:1: scroll: expected DY [DX] (from -10000 to 10000)"},
        BadLine{"new-window com.a \"A\" 1e300 0 10 10",
                "tour.txt:1: new-window: expected BUNDLE_ID \"TITLE\" X Y W H (from -100000 to "
                "100000)"},
        BadLine{"move-window com.a \"A\" 0 0 20000 5",
                "tour.txt:1: move-window: a window's width and height are at most 10000 points"},
        BadLine{"scroll", "tour.txt:1: scroll: expected DY [DX]"},
        BadLine{"expect minimized com.a \"Untitled", "tour.txt:1: unterminated quoted text"},
        BadLine{"expect minimized com.a",
                "tour.txt:1: expect minimized: expected BUNDLE_ID \"TITLE\""},
        BadLine{"expect swallowed 1.5", "tour.txt:1: expect swallowed: expected a count"},
        // Counts beyond what the driver keeps (it once converted them to int).
        BadLine{"expect swallowed 2147483648", "tour.txt:1: expect swallowed: expected a count"},
        BadLine{"expect swallowed 1e300", "tour.txt:1: expect swallowed: expected a count"},
        BadLine{"expect nothing",
                "tour.txt:1: expect: expected frontmost|hidden|visible BUNDLE_ID, minimized|main "
                "BUNDLE_ID \"TITLE\", z-order \"TITLE\"..., swallowed N, quit BUNDLE_ID, "
                "own-windows N or dock-display N"},
        BadLine{"expect quit", "tour.txt:1: expect quit: expected BUNDLE_ID"},
        BadLine{"expect own-windows -1", "tour.txt:1: expect own-windows: expected a count"},
        BadLine{"fault quit-after-calls com.a",
                "tour.txt:1: fault quit-after-calls: expected "
                "BUNDLE_ID N|off"},
        BadLine{"fault quit-after-calls com.a 1.5",
                "tour.txt:1: fault quit-after-calls: "
                "expected BUNDLE_ID N|off"},
        BadLine{"print everything", "tour.txt:1: print: expected state"},
        BadLine{"permission camera granted",
                "tour.txt:1: permission: expected accessibility|screen-recording granted|denied"},
        // The user's actions and the new expectations.
        BadLine{"open", "tour.txt:1: open: expected BUNDLE_ID"},
        BadLine{"switch com.a com.b", "tour.txt:1: switch: expected BUNDLE_ID"},
        BadLine{"minimize com.a", "tour.txt:1: minimize: expected BUNDLE_ID \"TITLE\""},
        BadLine{"close-window com.a \"A\" \"B\"",
                "tour.txt:1: close-window: expected BUNDLE_ID \"TITLE\""},
        BadLine{"move-window com.a \"A\" 1 2 3",
                "tour.txt:1: move-window: expected BUNDLE_ID \"TITLE\" X Y [W H]"},
        BadLine{"move-window com.a \"A\" 1 2 0 5",
                "tour.txt:1: move-window: a window's width and height are positive"},
        BadLine{"new-window com.a \"A\" 1 2",
                "tour.txt:1: new-window: expected BUNDLE_ID \"TITLE\" X Y W H"},
        BadLine{"new-window com.a \"A\" 1 2 -3 5",
                "tour.txt:1: new-window: a window's width and height are positive"},
        BadLine{"expect main com.a", "tour.txt:1: expect main: expected BUNDLE_ID \"TITLE\""},
        BadLine{"expect z-order", "tour.txt:1: expect z-order: expected \"TITLE\"..."},
        // Faults: a typo in an attribute, a key or an error is refused, naming the known ones.
        BadLine{"fault read-failure com.a AXTitel",
                "tour.txt:1: fault read-failure: unknown attribute \"AXTitel\" (known: AXRole, "
                "AXSubrole, AXTitle, AXPosition, AXSize, AXChildren, AXParent, AXWindows, "
                "AXHidden, AXFrontmost, AXFocusedWindow, AXMainWindow, AXMinimized, AXMain, "
                "AXFocused, AXCloseButton, AXEnabled, AXMinimizeButton, AXURL, "
                "AXBundleIdentifier, AXIsApplicationRunning, or * for every one)"},
        BadLine{"fault window-key com.a \"A\" kCGWindowBound missing",
                "tour.txt:1: fault window-key: unknown window-list key \"kCGWindowBound\" "
                "(known: kCGWindowNumber, kCGWindowOwnerPID, kCGWindowOwnerName, kCGWindowName, "
                "kCGWindowBounds, kCGWindowLayer, kCGWindowAlpha, kCGWindowIsOnscreen)"},
        BadLine{"fault read-failure com.a AXTitle cannotCompete",
                "tour.txt:1: fault read-failure: unknown error \"cannotCompete\" (known: failure, "
                "illegalArgument, "
                "invalidUIElement, cannotComplete, attributeUnsupported, apiDisabled, noValue)"},
        BadLine{"fault window-read-failure com.a AXTitle",
                "tour.txt:1: fault window-read-failure: expected BUNDLE_ID \"TITLE\" "
                "ATTRIBUTE|* [ERROR]"},
        BadLine{"fault window-key com.a \"A\" kCGWindowName absent",
                "tour.txt:1: fault window-key: expected BUNDLE_ID \"TITLE\" KEY "
                "missing|wrongType|none"},
        BadLine{"fault no-dock yes", "tour.txt:1: fault no-dock: expected on|off"},
        BadLine{"fault private-capture-fails 8 x",
                "tour.txt:1: fault private-capture-fails: expected on, off or capture options"},
        BadLine{"fault login-items-fail off \"why\"",
                "tour.txt:1: fault login-items-fail: expected on [\"DESCRIPTION\"] or off"},
        BadLine{"macos raiseOneWindows off",
                "tour.txt:1: macos: expected RULE on|off, RULE one of raiseOneWindow, "
                "activateAllWindowsOnlyWithOption, minimizeNeedsButton, "
                "windowNamesNeedScreenRecording, offscreenWindowsLackOnscreenKey, "
                "dockActsOnRelease, dockClickReopensWindow, screenRecordingNeedsRelaunch, "
                "notificationsHeldWhileInactive"},
        BadLine{"timing effectLag -1",
                "tour.txt:1: timing: expected KEY SECONDS, KEY one of axCallCost, "
                "windowListCost, messagingTimeout, effectLag, focusLag (seconds from 0 to 60)"},
        BadLine{"timing lag 1",
                "tour.txt:1: timing: expected KEY SECONDS, KEY one of axCallCost, "
                "windowListCost, messagingTimeout, effectLag, focusLag"},
        BadLine{"busy com.a", "tour.txt:1: busy: expected BUNDLE_ID SECONDS"},
        BadLine{"fault framework-entry-missing SLPSPostEvent on",
                "tour.txt:1: fault framework-entry-missing: expected "
                "_SLPSSetFrontProcessWithOptions|SLPSPostEventRecordTo on|off"},
        BadLine{"fault action-failure com.a AXRasie",
                "tour.txt:1: fault action-failure: unknown action \"AXRasie\" (known: AXRaise, "
                "AXPress, or * for both)"},
        BadLine{"fault window-number-failure com.a",
                "tour.txt:1: fault window-number-failure: expected BUNDLE_ID \"TITLE\" [ERROR]"},
        BadLine{"fault write-failure com.a AXMinimised",
                "tour.txt:1: fault write-failure: unknown attribute \"AXMinimised\" (known: "
                "AXRole, AXSubrole, AXTitle, AXPosition, AXSize, AXChildren, AXParent, "
                "AXWindows, AXHidden, AXFrontmost, AXFocusedWindow, AXMainWindow, AXMinimized, "
                "AXMain, AXFocused, AXCloseButton, AXEnabled, AXMinimizeButton, AXURL, "
                "AXBundleIdentifier, AXIsApplicationRunning, or * for every one)"},
        BadLine{"fault dock-gone on",
                "tour.txt:1: fault: expected read-failure, window-read-failure, write-failure, "
                "window-write-failure, action-failure, window-action-failure, "
                "window-number-failure, clear-read-failures, window-key, no-dock, "
                "framework-missing, "
                "window-list-unavailable, private-capture-fails, public-capture-fails, "
                "sized-capture-unavailable, framework-entry-missing, close-on-capture, "
                "login-items-fail, "
                "login-item-needs-approval, activation-declined or quit-after-calls"},
        BadLine{"fault activation-declined com.a",
                "tour.txt:1: fault activation-declined: expected BUNDLE_ID on|off"},
        BadLine{"fault activation-declined com.a yes",
                "tour.txt:1: fault activation-declined: expected BUNDLE_ID on|off"},
        BadLine{"fault login-item-needs-approval",
                "tour.txt:1: fault login-item-needs-approval: expected on|off"}));

}  // namespace
}  // namespace brellow

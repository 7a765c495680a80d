/*
 * Checks how a session's JSON becomes a configuration, both from files through loadSessionFile and
 * from text through parseSessionJson. Each returns a configuration or an error, and the error
 * starts with the file's name. The tests go from the session files in the source tree, through
 * files that cannot be read, to fields and their defaults. A table of malformed documents then
 * fixes the exact message for each mistake, and the last test covers text that is not usable JSON
 * at all.
 */
#include "platform/sim/model/session_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/sim/model/sim_session.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace brellow {
namespace {

// Pins the facts of the default session, so editing that file can fail this test without any
// change to the code.
TEST(SessionFile, TheDefaultSessionLoads) {
  // BRELLOW_SOURCE_DIR has to be a string literal, because it is joined to the rest of the path by
  // the compiler. The path comes from the build and not from the working directory.
  auto loaded = loadSessionFile(BRELLOW_SOURCE_DIR "/sessions/default.json");
  // Stops here on failure, since the following lines dereference the configuration.
  ASSERT_TRUE(loaded.config) << loaded.error;
  const auto& c = *loaded.config;
  EXPECT_EQ(c.screens.front().size, (Size{1440, 900}));
  EXPECT_EQ(c.screens.front().scale, 2);
  EXPECT_EQ(c.dockEdge, DockEdge::bottom);
  EXPECT_TRUE(c.accessibilityGranted && c.screenRecordingGranted);
  // Holds the largest number of windows that one application has. It starts at 0, so a session
  // without applications fails the check instead of passing unnoticed.
  std::size_t most = 0;
  for (const auto& app : c.applications) most = std::max(most, app.windows.size());
  // An exact count, not a lower limit: giving an application a thirteenth window fails as surely
  // as removing one from the fullest.
  EXPECT_EQ(most, 12u);
}

// Walks the folder instead of a fixed list, so a newly added session is tested without a change
// here. The list of names at the end catches the opposite case, a session that was renamed or
// removed.
TEST(SessionFile, EveryShippedSessionLoads) {
  // Collects bare file names, which the lookups at the end compare with. The order in which a
  // directory is listed is unspecified, and a set does not depend on it.
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(BRELLOW_SOURCE_DIR "/sessions")) {
    // Other files may lie in the folder; the iterator does not descend into subfolders.
    if (entry.path().extension() != ".json") continue;
    found.insert(entry.path().filename().string());
    auto loaded = loadSessionFile(entry.path());
    // The first file that fails to load ends the test, so later files are not reported in the same
    // run.
    ASSERT_TRUE(loaded.config) << loaded.error;
    // Builds a live session as well, because a configuration that parses could still produce an
    // empty dock.
    SimSession session(*loaded.config);
    EXPECT_FALSE(session.dockItems().empty()) << entry.path();
  }
  // The ones tests and scripts name.
  for (const char* name : {"default.json", "harsh.json", "left_dock.json", "right_dock.json",
                           "screens.json", "two_displays.json", "three_displays.json"})
    EXPECT_EQ(found.count(name), 1u) << name;
}

TEST(SessionFile, AMissingFileIsNamed) {
  auto loaded = loadSessionFile("/no/such/session.json");
  EXPECT_FALSE(loaded.config);
  // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
  // What follows it, the reason, is left open.
  EXPECT_EQ(loaded.error.rfind("/no/such/session.json: cannot read the file", 0), 0u);
}

// Opening a named pipe for reading normally blocks until someone opens it for writing, which would
// hang the loader. The type of the file therefore has to be noticed without such a wait.
TEST(SessionFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  testing::TempHome home;
  // Has the name of an ordinary session file, so the refusal rests on what the file is and not on
  // its name.
  const auto pipe = home / "session.json";
  testing::makeNamedPipe(pipe);
  // The load runs inside the lambda so that the helper can watch it; the checks on the result are
  // in there too, since loaded does not outlive the call.
  testing::expectNoWaitOn(pipe, [&] {
    auto loaded = loadSessionFile(pipe);
    EXPECT_FALSE(loaded.config);
    EXPECT_EQ(loaded.error,
              pipe.string() + ": cannot read the file (not a regular file (a named pipe))");
  });
  auto folder = loadSessionFile(home.path());
  // A folder is refused with the operating system's wording, while the pipe above gets a
  // description of its type.
  EXPECT_EQ(folder.error, home.path().string() + ": cannot read the file (Is a directory)");
}

// The document gives little more than a bundle identifier, a window title and one dock item, so
// the other values checked here are defaults.
TEST(SessionFile, OptionalFieldsTakeTheirDefaults) {
  auto loaded = parseSessionJson(R"({"applications": [{"bundleId": "com.example.a",
      "windows": [{"title": "x"}]}], "dock": {"items": ["downloads"]}})",
                                 "s.json");
  ASSERT_TRUE(loaded.config) << loaded.error;
  const auto& app = loaded.config->applications.front();
  EXPECT_TRUE(app.running);
  EXPECT_EQ(app.windows.front().subrole, "AXStandardWindow");
  EXPECT_TRUE(app.windows.front().hasCloseButton);
  // Permissions default to not granted, so a session that needs accessibility has to say so. The
  // default session does, which is why it reads as granted there.
  EXPECT_FALSE(loaded.config->accessibilityGranted);
  // A dock item may be a bare word such as downloads; items for applications are objects with an
  // app key.
  EXPECT_EQ(loaded.config->dockItems.front().kind, SimDockItemKind::downloads);
}

TEST(SessionFile, ThisApplicationAndTheQuittingFaultAreRead) {
  auto loaded = parseSessionJson(
      R"({"applications": [{"bundleId": "com.example.a"}], "selfProcess": false,
          "faults": {"quitAfterCalls": {"com.example.a": 3}}})",
      "s.json");
  ASSERT_TRUE(loaded.config) << loaded.error;
  EXPECT_FALSE(loaded.config->selfProcess);
  // Has to hold before the entry at index 0 is read.
  ASSERT_EQ(loaded.config->faults.quitAfterCalls.size(), 1u);
  // The JSON object maps identifiers to counts; each pair becomes one entry with bundleId and
  // calls. The identifier has to belong to a listed application, which is why the document
  // declares com.example.a.
  EXPECT_EQ(loaded.config->faults.quitAfterCalls[0].bundleId, "com.example.a");
  EXPECT_EQ(loaded.config->faults.quitAfterCalls[0].calls, 3);
  // An empty object is a valid session, and selfProcess is then true. The false in the document
  // above thus shows that the key is really read.
  EXPECT_TRUE(parseSessionJson("{}", "s.json").config->selfProcess);
}

TEST(SessionFile, TheDocksExtrasAndItsRulesAreRead) {
  auto loaded = parseSessionJson(
      R"({"dock": {"trash": false, "recents": true, "minimizedTiles": true, "refillSeconds": 2.5},
          "macOS": {"dockActsOnRelease": false, "dockClickReopensWindow": false}})",
      "s.json");
  ASSERT_TRUE(loaded.config) << loaded.error;
  // The braces fill the fields by position, trash first and the refill time last, so reordering
  // the struct's fields changes what this line means. Comparing 2.5 exactly is sound because
  // binary floating point holds it without rounding.
  EXPECT_EQ(loaded.config->dockExtras, (SimDockExtras{false, true, true, 2.5}));
  EXPECT_FALSE(loaded.config->macOS.dockActsOnRelease);
  EXPECT_FALSE(loaded.config->macOS.dockClickReopensWindow);
  // With no dock section the extras equal a default-built struct, so the defaults live in the type
  // and are not repeated here.
  EXPECT_EQ(parseSessionJson("{}", "s.json").config->dockExtras, SimDockExtras{});
}

// Each value in the document is the opposite of its default, which the second half checks with an
// empty document. A key that the parser accepted but ignored would therefore fail.
TEST(SessionFile, TheServicesRulesAndSwitchesAreRead) {
  auto loaded = parseSessionJson(
      R"({"applications": [{"bundleId": "a"}],
          "macOS": {"screenRecordingNeedsRelaunch": false, "notificationsHeldWhileInactive": false},
          "faults": {"loginItemNeedsApproval": true, "activationDeclined": ["a"]}})",
      "s.json");
  ASSERT_TRUE(loaded.config) << loaded.error;
  EXPECT_FALSE(loaded.config->macOS.screenRecordingNeedsRelaunch);
  EXPECT_FALSE(loaded.config->macOS.notificationsHeldWhileInactive);
  EXPECT_TRUE(loaded.config->faults.loginItemNeedsApproval);
  // The application a is declared in the same document because identifiers not found in
  // applications are refused here as well.
  EXPECT_EQ(loaded.config->faults.activationDeclined, std::vector<std::string>{"a"});
  // As on macOS when the file says nothing.
  const SimSessionConfig plain = parseSessionJson("{}", "s.json").config.value();
  EXPECT_TRUE(plain.macOS.screenRecordingNeedsRelaunch);
  EXPECT_TRUE(plain.macOS.notificationsHeldWhileInactive);
  EXPECT_FALSE(plain.faults.loginItemNeedsApproval);
  EXPECT_TRUE(plain.faults.activationDeclined.empty());
}

// Holds std::string, unlike a table of plain literals, because some rows are joined at run time
// and a pointer into such a temporary would dangle.
struct Malformed {
  // A raw literal may be broken across source lines between JSON tokens, where the line feed is
  // mere white space. Inside a quoted JSON string it would make the document invalid and change
  // the error.
  std::string json;
  std::string error;
};
// Shows a failing row by its expected message, which identifies it better than the JSON would.
void PrintTo(const Malformed& c, std::ostream* os) {
  *os << c.error;
}

class MalformedSessionTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedSessionTest, NamesTheFileAndTheField) {
  // The text comes from the row, and the name given here is the prefix that each expected message
  // repeats.
  auto loaded = parseSessionJson(GetParam().json, "sessions/x.json");
  EXPECT_FALSE(loaded.config);
  // The exact text fixes the order of checks too. For a window fault with an unknown key and an
  // unknown window the key is reported; with a known key the message is about the window.
  EXPECT_EQ(loaded.error, GetParam().error);
}

// An unfinished document with two valid applications. A row appends the third and closes the array
// and the object, and the error must then say applications[2], which shows that the index is
// counted. Being a plain pointer, it has to be wrapped in std::string before text can be added.
constexpr const char* kApps = R"({"applications": [{"bundleId": "a"}, {"bundleId": "b"}, )";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSessionTest,
    ::testing::Values(
        Malformed{"[1, 2]", "sessions/x.json: (top level): expected an object"},
        Malformed{R"({"screns": []})", "sessions/x.json: screns: unknown key"},
        Malformed{R"({"screens": [{"size": [1440]}]})",
                  "sessions/x.json: screens[0].size: expected an array of 2 numbers"},
        Malformed{R"({"screens": [{"scale": "2"}]})",
                  "sessions/x.json: screens[0].scale: expected a number"},
        Malformed{R"({"dock": {"edge": "top"}})",
                  "sessions/x.json: dock.edge: expected \"bottom\", \"left\" or \"right\""},
        Malformed{R"({"dock": {"refillSeconds": 61}})",
                  "sessions/x.json: dock.refillSeconds: expected seconds from 0 to 60"},
        Malformed{R"({"dock": {"items": [{"app": "com.nope"}]}})",
                  "sessions/x.json: dock.items[0].app: no application com.nope in applications"},
        Malformed{R"({"dock": {"items": ["spacer"]}})",
                  "sessions/x.json: dock.items[0]: expected \"separator\", \"downloads\" or an "
                  "object with \"app\""},
        Malformed{R"({"applications": [{"name": "x"}]})",
                  "sessions/x.json: applications[0]: missing bundleId"},
        Malformed{R"({"applications": {"bundleId": "x"}})",
                  "sessions/x.json: applications: expected an array"},
        Malformed{std::string(kApps) + R"({"bundleId": "c", "windows": [{"frame": [1, 2, 3]}]}]})",
                  "sessions/x.json: applications[2].windows[0].frame: expected an array of 4 "
                  "numbers"},
        Malformed{R"({"applications": [{"bundleId": "a", "windows": [{"alpha": 2}]}]})",
                  "sessions/x.json: applications[0].windows[0].alpha: expected a number from 0 "
                  "to 1"},
        Malformed{R"({"applications": [{"bundleId": "a", "windows": [{"content": "letter"}]}]})",
                  "sessions/x.json: applications[0].windows[0].content: expected text, web, list, "
                  "pdf, picture, calculator, sticky or files"},
        Malformed{R"({"applications": [{"bundleId": "a", "content": 3}]})",
                  "sessions/x.json: applications[0].content: expected a string"},
        Malformed{R"({"applications": [{"bundleId": "a", "windows": [{"axOffset": [1, 500]}]}]})",
                  "sessions/x.json: applications[0].windows[0].axOffset: offsets must be from "
                  "-100 to 100 points"},
        Malformed{R"({"faults": {"readFailures": [{"app": "com.apple.dock", "call": "action",
                  "action": "AXRasie"}]}})",
                  "sessions/x.json: faults.readFailures[0].action: unknown action \"AXRasie\" "
                  "(known: AXRaise, AXPress, or * for both)"},
        Malformed{R"({"applications": [{"bundleId": "a", "pid": 5}, {"bundleId": "b", "pid": 5}]})",
                  "sessions/x.json: applications[1].pid: pid 5 is used twice"},
        Malformed{R"({"applications": [{"bundleId": "a", "frontmost": true, "hidden": true}]})",
                  "sessions/x.json: applications[0].frontmost: a frontmost application must be "
                  "running and not hidden"},
        Malformed{R"({"applications": [{"bundleId": "com.apple.finder", "running": false}]})",
                  "sessions/x.json: applications[0].running: the Finder always runs"},
        Malformed{R"({"faults": {"windowKeys": [{"app": "a", "window": "w", "key":
                  "kCGWindowName"}]}})",
                  "sessions/x.json: faults.windowKeys[0].window: no window \"w\" of a"},
        // A typo in an attribute or key would make a fault that never matches.
        Malformed{R"({"faults": {"windowKeys": [{"app": "a", "window": "w", "key": "k"}]}})",
                  "sessions/x.json: faults.windowKeys[0].key: unknown window-list key \"k\" "
                  "(known: kCGWindowNumber, kCGWindowOwnerPID, kCGWindowOwnerName, "
                  "kCGWindowName, kCGWindowBounds, kCGWindowLayer, kCGWindowAlpha, "
                  "kCGWindowIsOnscreen)"},
        Malformed{R"({"faults": {"readFailures": [{"app": "com.apple.dock", "attribute":
                  "AXChildern"}]}})",
                  "sessions/x.json: faults.readFailures[0].attribute: unknown attribute "
                  "\"AXChildern\" (known: AXRole, AXSubrole, AXTitle, AXPosition, AXSize, "
                  "AXChildren, AXParent, AXWindows, AXHidden, AXFrontmost, AXFocusedWindow, "
                  "AXMainWindow, AXMinimized, AXMain, AXFocused, AXCloseButton, AXEnabled, "
                  "AXMinimizeButton, AXURL, AXBundleIdentifier, AXIsApplicationRunning, or * "
                  "for every one)"},
        Malformed{R"({"faults": {"readFailures": [{"app": "com.apple.dock", "attribute":
                  "AXChildren", "error": "oops"}]}})",
                  "sessions/x.json: faults.readFailures[0].error: expected one of failure, "
                  "illegalArgument, invalidUIElement, cannotComplete, attributeUnsupported, "
                  "apiDisabled, noValue"},
        Malformed{R"({"permissions": {"accessibility": "yes"}})",
                  "sessions/x.json: permissions.accessibility: expected true or false"},
        // Sizes no screen or window has, which the synthetic capture could not hold.
        Malformed{R"({"applications": [{"bundleId": "a", "windows": [{"frame": [0, 0, 50000,
                  50000]}]}]})",
                  "sessions/x.json: applications[0].windows[0].frame: width and height must be "
                  "from 0 to 10000 points"},
        Malformed{R"({"applications": [{"bundleId": "a", "reopenWindow": {"frame": [1e300, 0,
                  100, 100]}}]})",
                  "sessions/x.json: applications[0].reopenWindow.frame: x and y must be from "
                  "-100000 to 100000 points"},
        Malformed{R"({"screens": [{"size": [20000, 900]}]})",
                  "sessions/x.json: screens[0].size: width and height must be from 1 to 16384 "
                  "points"},
        // Text from the document keeps the error on one line and short: control characters
        // escaped, anything past 64 bytes cut (a key with a line feed once split the line).
        Malformed{R"({"scr\neens": []})", R"(sessions/x.json: scr\u000aeens: unknown key)"},
        Malformed{R"({"applications": [{"bundleId": "a", "windows": [{"frame": [0, 0, 1, 1],
                  "\u001b[2J": 1}]}]})",
                  R"(sessions/x.json: applications[0].windows[0].\u001b[2J: unknown key)"},
        Malformed{R"({"dock": {"items": [{"app": ")" + std::string(100, 'a') + R"("}]}})",
                  "sessions/x.json: dock.items[0].app: no application " + std::string(64, 'a') +
                      "… in applications"},
        Malformed{R"({"faults": {"windowKeys": [{"app": "a", "window": ")" + std::string(70, 'w') +
                      R"(", "key": "kCGWindowName"}]}})",
                  "sessions/x.json: faults.windowKeys[0].window: no window \"" +
                      std::string(64, 'w') + "…\" of a"},
        Malformed{R"({"timing": {"effectlag": 0.1}})",
                  "sessions/x.json: timing.effectlag: unknown key (known: axCallCost, "
                  "windowListCost, messagingTimeout, effectLag, focusLag, busy)"},
        Malformed{R"({"macOS": {"screenRecordingNeedRelaunch": false}})",
                  "sessions/x.json: macOS.screenRecordingNeedRelaunch: unknown key"},
        Malformed{R"({"faults": {"loginItemNeedsApproval": "yes"}})",
                  "sessions/x.json: faults.loginItemNeedsApproval: expected true or false"},
        Malformed{R"({"faults": {"activationDeclined": ["com.example.None"]}})",
                  "sessions/x.json: faults.activationDeclined[0]: no application "
                  "com.example.None in applications"},
        Malformed{R"({"timing": {"axCallCost": -0.001}})",
                  "sessions/x.json: timing.axCallCost: expected seconds from 0 to 60"},
        Malformed{R"({"faults": {"quitAfterCalls": {"com.example.None": 2}}})",
                  "sessions/x.json: faults.quitAfterCalls.com.example.None: no application "
                  "com.example.None in applications"},
        Malformed{
            R"({"applications": [{"bundleId": "a"}], "faults": {"quitAfterCalls": {"a": -1}}})",
            "sessions/x.json: faults.quitAfterCalls.a: expected a count from 0"},
        Malformed{R"({"selfProcess": "yes"})",
                  "sessions/x.json: selfProcess: expected true or false"},
        Malformed{R"({"timing": {"busy": {"com.example.None": 5}}})",
                  "sessions/x.json: timing.busy.com.example.None: no application "
                  "com.example.None in applications"}));

TEST(SessionFile, BrokenJsonIsReportedNotThrown) {
  // Covers empty text, two cut-off documents, bytes that are not UTF-8, and a complete object with
  // text after it. The number 1e999 is beyond a double's largest value, about 1.8e308, so it fails
  // here, whereas 1e300 in the table above parses and is stopped by the range check.
  for (const char* text : {"", "{", "{\"screens\": [", "\xff\xfe", "{\"a\": 1} trailing",
                           // well-formed, but no double holds it
                           "{\"screens\": [{\"size\": [1e999, 900]}]}"}) {
    auto loaded = parseSessionJson(text, "b.json");
    EXPECT_FALSE(loaded.config);
    // Just the prefix is compared, because the words in the parentheses describe the particular
    // breakage. An exception that escaped would fail the test before this line.
    EXPECT_EQ(loaded.error.rfind("b.json: not valid JSON (", 0), 0u) << loaded.error;
  }
}

}  // namespace
}  // namespace brellow

#pragma once

// The scenario script language: one command per line, '#' starts a comment.
//
//   move X Y                     the pointer to (X, Y), global points (each from -100000 to
//                                100000, as every point of a script)
//   click X Y [BUTTON]           move there, press and release; BUTTON is left (the default),
//                                right, middle, other (a fourth button) or control (left with
//                                the control key)
//   click-dock BUNDLE_ID [BUTTON]   click the middle of that application's Dock item
//   move-dock BUNDLE_ID          the pointer to the middle of that application's Dock item
//   move-edge N                  the pointer to the middle of screen N's edge on the Dock's
//                                side, in its last row (or column): resting there half a
//                                second, pressed against an edge no display lies beyond, takes
//                                the Dock to that screen
//   press [BUTTON]               press at the pointer
//   release [BUTTON]
//   scroll DY [DX]               lines, positive DY scrolls up, negative DX towards later content
//                                (each from -10000 to 10000)
//   wait SECONDS                 let time pass (at most 86400 s, a day)
//   expect frontmost BUNDLE_ID
//   expect hidden BUNDLE_ID
//   expect visible BUNDLE_ID     running and not hidden
//   expect minimized BUNDLE_ID "TITLE"
//   expect swallowed N           presses swallowed by taps so far
//   print state
//   permission accessibility|screen-recording granted|denied
//   disable-taps timeout|user-input     the system disables every enabled tap
//   restart-dock SECONDS         the Dock quits and comes back (new pid) after SECONDS, empty
//                                until it has loaded its items (the Dock's refillSeconds)
//   dock edge bottom|left|right | dock size POINTS | dock autohide|trash|recents|minimized-tiles
//        on|off | dock refill SECONDS      the user changes the Dock's settings
//   dock display N               the Dock goes to screen N at once, as after the pointer rested
//                                against its Dock edge (a side Dock only to the outer edge)
//   expect dock-display N        the Dock is on screen N
//
// The user's own actions on applications and windows (a window is named by its application
// and title, the first such window):
//
//   open BUNDLE_ID               launches it, or activates the running one (reopening a window)
//   quit BUNDLE_ID               the application quits
//   hide BUNDLE_ID | unhide BUNDLE_ID
//   switch BUNDLE_ID             activates it with all its windows, as Command-Tab does
//   raise BUNDLE_ID "TITLE"      a click on the window: activates its application, window first
//   close-window BUNDLE_ID "TITLE"    its close button
//   minimize BUNDLE_ID "TITLE"   its minimize button
//   unminimize BUNDLE_ID "TITLE" its Dock tile: activates the application, window first
//   move-window BUNDLE_ID "TITLE" X Y [W H]   drags (and resizes) it; global points
//   new-window BUNDLE_ID "TITLE" X Y W H     the running application opens a window there
//                                (global points), in front of its others
//   redraw-window BUNDLE_ID "TITLE" [KIND]   the application draws the window anew (a new
//                                revision of its content), showing KIND from now on when given
//                                (text, web, list, pdf, picture, calculator, sticky, files)
//
//   expect z-order "TITLE"...    the on-screen windows, front to back, begin with these
//   expect main BUNDLE_ID "TITLE"     the application's main window
//   expect quit BUNDLE_ID        it ran and is no longer running
//   expect own-windows N         the window list shows N windows of this application (the bar,
//                                the large preview, the settings window while they are up)
//
// Fault switches (see the session file's "faults"; ERROR is one of failure, illegalArgument,
// invalidUIElement, cannotComplete (the default), attributeUnsupported, apiDisabled, noValue;
// an attribute or key the session does not answer is refused):
//
//   fault read-failure BUNDLE_ID ATTRIBUTE|* [ERROR]            reads of any of its elements
//   fault window-read-failure BUNDLE_ID "TITLE" ATTRIBUTE|* [ERROR]   reads of that window
//   fault write-failure / window-write-failure   the same for setting an attribute
//   fault action-failure BUNDLE_ID ACTION|* [ERROR]  (AXRaise, AXPress) / window-action-failure
//   fault window-number-failure BUNDLE_ID "TITLE" [ERROR]   the element-to-window-number call
//   fault clear-read-failures    clears every accessibility fault above
//   fault window-key BUNDLE_ID "TITLE" KEY missing|wrongType|none
//   fault no-dock on|off         the Dock quits; off: it comes back (new pid)
//   fault framework-missing on|off
//   fault framework-entry-missing ENTRY on|off   one of the framework's two entries
//   fault window-list-unavailable on|off
//   fault private-capture-fails on|off|OPTION...   every option, none, or only these
//   fault public-capture-fails on|off
//   fault sized-capture-unavailable on|off   no capture at a chosen size (full size and scaled)
//   fault close-on-capture BUNDLE_ID "TITLE"       the window closes at the next capture call
//   fault login-items-fail on ["DESCRIPTION"] | off
//   fault login-item-needs-approval on|off   the user switched the login item off in System
//                                Settings: registering it fails until they approve it
//   fault activation-declined BUNDLE_ID on|off   requests to activate it are declined
//   fault quit-after-calls BUNDLE_ID N|off     it quits after N more accessibility calls to it
//
//   macos RULE on|off            a rule of macOS the session follows (sim_mac_rules.h), by
//                                its name in the session file's "macOS" object
//
// Time (see the session file's "timing"):
//
//   timing KEY SECONDS           a cost or lag of the session (sim_timing_keys.h), by its name
//                                in the session file's "timing" object; 0 switches it off
//   busy BUNDLE_ID SECONDS       the application is busy that long from now; 0 ends it
//
// Displays (screen space: the main screen's bottom-left corner is 0,0; screens are numbered as
// the screen list gives them, the main screen 0):
//
//   screen add W H [at X Y | left|right|above|below] [scale S]   a display is plugged in, at
//                                that origin or beside the others (right when neither is given)
//   screen remove N              display N is unplugged; its windows move onto the main screen
//
// The host that runs the session adds verbs of its own (HostVerb: one word, or two such as
// "expect bar"), which the parser knows by name and argument count and the driver hands to
// the host's handler (ScenarioDriver::addHostCommand). brellow-sim's are listed by --help.
//
// Parsing stops at the first bad line with "NAME:LINE: what is wrong"; a command that fails
// when it runs is reported the same way ("FAILED: NAME:LINE: what is wrong").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "platform/accessibility.h"
#include "platform/sim/model/sim_mouse_events.h"
#include "platform/sim/model/sim_session_config.h"

namespace brellow {

enum class ScriptOp {
  move,
  click,
  clickDock,
  moveDock,
  moveEdge,  // `number` the screen
  press,
  release,
  scroll,
  wait,
  expectFrontmost,
  expectHidden,
  expectVisible,
  expectMinimized,
  expectSwallowed,
  printState,
  permission,
  disableTaps,
  quit,
  restartDock,
  dock,  // `name` the setting, `arguments[0]` its value (`number` a size, refill or display)
  open,
  hide,
  unhide,
  switchTo,
  raise,
  closeWindow,
  minimize,
  unminimize,
  moveWindow,
  newWindow,
  redrawWindow,  // `content` the kind it shows from now on, if given
  expectZOrder,
  expectMain,
  expectQuit,
  expectOwnWindows,   // `number` the count
  expectDockDisplay,  // `number` the screen
  fault,
  macRule,  // `name` the rule, `flag` whether it holds
  timing,   // `name` the key, `number` the seconds
  busy,     // `name` the bundle identifier, `number` the seconds
  host,     // a verb the host added; `name` is the verb, `arguments` the rest of the line
  screen,   // `name` add (`screen`) or remove (`number` the screen)
};

enum class ScriptFault {
  readFailure,  // an accessibility fault: `call`, `name`, `title` when `hasTitle`, attribute or
                // action in `arguments[0]`, `error`
  clearReadFailures,  //
  windowKey,          // `name`, `title`, key in `arguments[0]`, `keyFault` (none: cleared)
  noDock,             // `flag`
  frameworkMissing,
  windowListUnavailable,
  privateCaptureFails,  // `flag` for every option, else `options` (empty: none fails)
  publicCaptureFails,
  sizedCaptureUnavailable,
  frameworkEntryMissing,   // `name` the entry, `flag`
  closeOnCapture,          // `name`, `title`
  loginItemsFail,          // `flag`, the description in `arguments[0]`
  loginItemNeedsApproval,  // `flag`
  activationDeclined,      // `name` the bundle identifier, `flag`
  quitAfterCalls,          // `name`, `number` the calls; `flag` false: cleared
};

struct HostVerb {
  std::string name;   // "thumbnails", or two words: "expect bar"
  std::string usage;  // the arguments, for error lines: "[BUNDLE_ID]"
  std::size_t minimumArguments = 0;
  std::size_t maximumArguments = 0;
};
using HostVerbs = std::vector<HostVerb>;

struct ScriptCommand {
  ScriptOp op = ScriptOp::printState;
  int line = 0;
  std::string file;    // what error lines call the script
  std::string source;  // the line as written, trimmed
  GlobalPoint point;   // move, click; scroll: x is DX
  MouseButton button = MouseButton::left;
  bool control = false;  // the control key is held with the button
  std::string name;      // bundle identifier (empty: none given), permission or disabling reason,
                         // or the host verb
  std::vector<std::string> arguments;  // a host verb's arguments; z-order titles
  std::string title;                   // window title
  bool hasTitle = false;               // a fault on one window
  SimAXCall call = SimAXCall::read;    // an accessibility fault's call
  double number = 0;                   // seconds, lines, count
  bool flag = false;                   // permission granted, fault on
  std::optional<Size> size;            // move-window's and new-window's W H
  ScriptFault fault = ScriptFault::readFailure;
  AXError error = AXError::cannotComplete;
  std::optional<SimKeyFault> keyFault;
  std::vector<std::uint32_t> options;       // failing capture options
  std::optional<SimScreenSpec> screen;      // screen add
  std::optional<SimWindowContent> content;  // redraw-window
};

// "FILE:LINE: " for a command's error lines ("line N: " when it came from no file).
std::string whereIs(const ScriptCommand& command);

struct ScriptParseResult {
  std::optional<std::vector<ScriptCommand>> commands;
  std::string error;  // when commands is absent
};

// `name` is what error lines call the script (usually its path); `hostVerbs` are the verbs the
// host adds.
ScriptParseResult parseScenarioScript(std::string_view text, std::string_view name,
                                      const HostVerbs& hostVerbs = {});

}  // namespace brellow

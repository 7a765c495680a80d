#pragma once

// The scenario script language: one command per line, '#' starts a comment.
//
//   move X Y                     the pointer to (X, Y), global points
//   click X Y [left|right]       move there, press and release
//   click-dock BUNDLE_ID [left|right]   click the middle of that application's Dock item
//   move-dock BUNDLE_ID          the pointer to the middle of that application's Dock item
//   press [left|right]           press at the pointer
//   release [left|right]
//   scroll DY [DX]               lines, positive DY scrolls up, negative DX towards later content
//   wait SECONDS                 let time pass
//   expect frontmost BUNDLE_ID
//   expect hidden BUNDLE_ID
//   expect visible BUNDLE_ID     running and not hidden
//   expect minimized BUNDLE_ID "TITLE"
//   expect swallowed N           presses swallowed by taps so far
//   print state
//   permission accessibility|screen-recording granted|denied
//   disable-taps timeout|user-input     the system disables every enabled tap
//   quit BUNDLE_ID               the application quits
//   restart-dock SECONDS         the Dock quits and comes back (new pid) after SECONDS
//
// The host that runs the session adds verbs of its own (HostVerb: one word, or two such as
// "expect bar"), which the parser knows by name and argument count and the driver hands to
// the host's handler (ScenarioDriver::addHostCommand). brellow-sim's are listed by --help.
//
// Parsing stops at the first bad line with "NAME:LINE: what is wrong".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace brellow {

enum class MouseButton { left, right };

enum class ScriptOp {
  move,
  click,
  clickDock,
  moveDock,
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
  host,  // a verb the host added; `name` is the verb, `arguments` the rest of the line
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
  std::string source;  // the line as written, trimmed
  GlobalPoint point;   // move, click; scroll: x is DX
  MouseButton button = MouseButton::left;
  std::string name;  // bundle identifier (empty: none given), permission or disabling reason,
                     // or the host verb
  std::vector<std::string> arguments;  // a host verb's arguments
  std::string title;                   // window title
  double number = 0;                   // seconds, lines, count
  bool flag = false;                   // permission granted
};

struct ScriptParseResult {
  std::optional<std::vector<ScriptCommand>> commands;
  std::string error;  // when commands is absent
};

// `name` is what error lines call the script (usually its path); `hostVerbs` are the verbs the
// host adds.
ScriptParseResult parseScenarioScript(std::string_view text, std::string_view name,
                                      const HostVerbs& hostVerbs = {});

}  // namespace brellow

#include "platform/sim/script/scenario_script.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "base/number_text.h"
#include "platform/sim/model/sim_answered_names.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/sim/model/sim_window_image.h"
#include "platform/window_server_private.h"

namespace brellow {

namespace {

struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words separated by blanks; a word in double quotes may hold blanks ("" is an empty word).
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) throw LineError("unterminated quoted text");
      word = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

double number(const std::string& word, const char* usage) {
  const std::optional<double> value = parseFiniteNumber(word);
  if (!value) throw LineError(usage);
  return *value;
}

// The button (and the control key) named at `index`, left when none is.
void button(const std::vector<std::string>& words, std::size_t index, const char* usage,
            ScriptCommand& c) {
  c.button = MouseButton::left;
  if (words.size() <= index) return;
  if (words.size() > index + 1) throw LineError(usage);
  const std::string& w = words[index];
  if (w == "left") return;
  if (w == "right") {
    c.button = MouseButton::right;
  } else if (w == "other") {
    c.button = MouseButton::other;
  } else if (w == "control") {
    c.control = true;
  } else {
    throw LineError(usage);
  }
}

// A cost, lag or busy time: seconds from 0 to a minute.
double seconds(const std::string& word, const std::string& usage) {
  const double value = number(word, usage.c_str());
  if (value < 0 || value > kSimTimingMaximum)
    throw LineError(usage + " (seconds from 0 to " +
                    std::to_string(static_cast<int>(kSimTimingMaximum)) + ")");
  return value;
}

void expectCount(const std::vector<std::string>& words, std::size_t count, const char* usage) {
  if (words.size() != count) throw LineError(usage);
}

ScriptCommand parseExpect(const std::vector<std::string>& w) {
  ScriptCommand c;
  const char* usage =
      "expect: expected frontmost|hidden|visible BUNDLE_ID, minimized|main BUNDLE_ID \"TITLE\", "
      "z-order \"TITLE\"..., swallowed N, quit BUNDLE_ID or own-windows N";
  if (w.size() < 2) throw LineError(usage);
  const std::string& what = w[1];
  if (what == "frontmost" || what == "hidden" || what == "visible") {
    expectCount(w, 3, usage);
    c.op = what == "frontmost" ? ScriptOp::expectFrontmost
           : what == "hidden"  ? ScriptOp::expectHidden
                               : ScriptOp::expectVisible;
    c.name = w[2];
  } else if (what == "minimized") {
    expectCount(w, 4, "expect minimized: expected BUNDLE_ID \"TITLE\"");
    c.op = ScriptOp::expectMinimized;
    c.name = w[2];
    c.title = w[3];
  } else if (what == "main") {
    expectCount(w, 4, "expect main: expected BUNDLE_ID \"TITLE\"");
    c.op = ScriptOp::expectMain;
    c.name = w[2];
    c.title = w[3];
  } else if (what == "z-order") {
    if (w.size() < 3) throw LineError("expect z-order: expected \"TITLE\"...");
    c.op = ScriptOp::expectZOrder;
    c.arguments.assign(w.begin() + 2, w.end());
  } else if (what == "quit") {
    expectCount(w, 3, "expect quit: expected BUNDLE_ID");
    c.op = ScriptOp::expectQuit;
    c.name = w[2];
  } else if (what == "own-windows") {
    const char* own = "expect own-windows: expected a count";
    expectCount(w, 3, own);
    c.op = ScriptOp::expectOwnWindows;
    c.number = number(w[2], own);
    if (c.number < 0 || std::trunc(c.number) != c.number || c.number > 1000) throw LineError(own);
  } else if (what == "swallowed") {
    expectCount(w, 3, "expect swallowed: expected a count");
    c.op = ScriptOp::expectSwallowed;
    c.number = number(w[2], "expect swallowed: expected a count");
    // A count of presses is a whole number that fits the count the driver keeps.
    if (c.number < 0 || std::trunc(c.number) != c.number ||
        c.number > std::numeric_limits<int>::max())
      throw LineError("expect swallowed: expected a count");
  } else {
    throw LineError(usage);
  }
  return c;
}

// ---- The user's actions on applications and windows.

// open, quit, hide, unhide, switch: BUNDLE_ID.
const std::map<std::string, ScriptOp, std::less<>>& applicationVerbs() {
  static const std::map<std::string, ScriptOp, std::less<>> verbs = {
      {"open", ScriptOp::open},     {"quit", ScriptOp::quit},       {"hide", ScriptOp::hide},
      {"unhide", ScriptOp::unhide}, {"switch", ScriptOp::switchTo},
  };
  return verbs;
}

// raise, close-window, minimize, unminimize: BUNDLE_ID "TITLE".
const std::map<std::string, ScriptOp, std::less<>>& windowVerbs() {
  static const std::map<std::string, ScriptOp, std::less<>> verbs = {
      {"raise", ScriptOp::raise},
      {"close-window", ScriptOp::closeWindow},
      {"minimize", ScriptOp::minimize},
      {"unminimize", ScriptOp::unminimize},
  };
  return verbs;
}

// move-window BUNDLE_ID "TITLE" X Y [W H]; new-window the same with the size required.
ScriptCommand parseWindowPlacement(const std::vector<std::string>& w, ScriptOp op) {
  const bool opening = op == ScriptOp::newWindow;
  const std::string verb = opening ? "new-window" : "move-window";
  const std::string usage =
      verb + ": expected BUNDLE_ID \"TITLE\" X Y " + (opening ? "W H" : "[W H]");
  if (w.size() != 7 && (opening || w.size() != 5)) throw LineError(usage);
  ScriptCommand c;
  c.op = op;
  c.name = w[1];
  c.title = w[2];
  c.point = {number(w[3], usage.c_str()), number(w[4], usage.c_str())};
  if (w.size() == 7) {
    c.size = Size{number(w[5], usage.c_str()), number(w[6], usage.c_str())};
    if (c.size->width <= 0 || c.size->height <= 0)
      throw LineError(verb + ": a window's width and height are positive");
  }
  return c;
}

// ---- Faults.

AXError axError(const std::string& word, const std::string& verb) {
  const auto error = simFaultErrorNamed(word);
  if (!error)
    throw LineError(verb + ": unknown error \"" + word + "\" (known: " + simFaultErrorNames() +
                    ")");
  return *error;
}

bool onOff(const std::string& word, const std::string& usage) {
  if (word == "on") return true;
  if (word == "off") return false;
  throw LineError(usage);
}

struct AccessibilityFaultKind {
  SimAXCall call;
  bool onWindow;
};

std::optional<AccessibilityFaultKind> accessibilityFaultKind(std::string_view what) {
  static const std::map<std::string, AccessibilityFaultKind, std::less<>> kinds = {
      {"read-failure", {SimAXCall::read, false}},
      {"window-read-failure", {SimAXCall::read, true}},
      {"write-failure", {SimAXCall::write, false}},
      {"window-write-failure", {SimAXCall::write, true}},
      {"action-failure", {SimAXCall::action, false}},
      {"window-action-failure", {SimAXCall::action, true}},
      {"window-number-failure", {SimAXCall::windowNumber, true}},
  };
  const auto it = kinds.find(what);
  if (it == kinds.end()) return std::nullopt;
  return it->second;
}

ScriptCommand parseDockSetting(const std::vector<std::string>& w) {
  const std::string usage =
      "dock: expected edge bottom|left|right, size POINTS, "
      "autohide|trash|recents|minimized-tiles on|off or refill SECONDS";
  if (w.size() != 3) throw LineError(usage);
  ScriptCommand c;
  c.op = ScriptOp::dock;
  c.name = w[1];
  c.arguments = {w[2]};
  if (c.name == "edge") {
    if (w[2] != "bottom" && w[2] != "left" && w[2] != "right") throw LineError(usage);
  } else if (c.name == "size" || c.name == "refill") {
    c.number = number(w[2], usage.c_str());
    const bool size = c.name == "size";
    if (size ? (c.number < 16 || c.number > 128) : (c.number < 0 || c.number > 60))
      throw LineError(size ? "dock size: expected 16 to 128 points"
                           : "dock refill: expected 0 to 60 seconds");
  } else if (c.name == "autohide" || c.name == "trash" || c.name == "recents" ||
             c.name == "minimized-tiles") {
    c.flag = onOff(w[2], usage);
  } else {
    throw LineError(usage);
  }
  return c;
}

ScriptCommand parseFault(const std::vector<std::string>& w) {
  static const std::map<std::string, ScriptFault, std::less<>> switches = {
      {"no-dock", ScriptFault::noDock},
      {"framework-missing", ScriptFault::frameworkMissing},
      {"window-list-unavailable", ScriptFault::windowListUnavailable},
      {"public-capture-fails", ScriptFault::publicCaptureFails},
      {"login-item-needs-approval", ScriptFault::loginItemNeedsApproval},
  };
  const char* usage =
      "fault: expected read-failure, window-read-failure, write-failure, window-write-failure, "
      "action-failure, window-action-failure, window-number-failure, clear-read-failures, "
      "window-key, "
      "no-dock, framework-missing, window-list-unavailable, private-capture-fails, "
      "public-capture-fails, framework-entry-missing, close-on-capture, login-items-fail, "
      "login-item-needs-approval, activation-declined or quit-after-calls";
  if (w.size() < 2) throw LineError(usage);
  ScriptCommand c;
  c.op = ScriptOp::fault;
  const std::string& what = w[1];
  if (auto it = switches.find(what); it != switches.end()) {
    const std::string own = "fault " + what + ": expected on|off";
    expectCount(w, 3, own.c_str());
    c.fault = it->second;
    c.flag = onOff(w[2], own);
  } else if (const auto kind = accessibilityFaultKind(what)) {
    c.fault = ScriptFault::readFailure;
    c.call = kind->call;
    c.hasTitle = kind->onWindow;
    const bool named = c.call != SimAXCall::windowNumber;  // an attribute or action follows
    const std::string own = "fault " + what + ": expected BUNDLE_ID " +
                            (c.hasTitle ? "\"TITLE\" " : "") +
                            (!named                        ? ""
                             : c.call == SimAXCall::action ? "ACTION|* "
                                                           : "ATTRIBUTE|* ") +
                            "[ERROR]";
    const std::size_t at = 2 + (c.hasTitle ? 1 : 0) + 1;  // the attribute's or error's word
    const std::size_t words = at + (named ? 1 : 0);
    if (w.size() != words && w.size() != words + 1) throw LineError(own);
    c.name = w[2];
    if (c.hasTitle) c.title = w[3];
    c.arguments = {"*"};
    if (named) {
      const std::string& name = w[at];
      if (c.call == SimAXCall::action ? !isSimAnsweredAction(name) : !isSimAnsweredAttribute(name))
        throw LineError("fault " + what + ": " +
                        (c.call == SimAXCall::action ? unknownActionMessage(name)
                                                     : unknownAttributeMessage(name)));
      c.arguments = {name};
    }
    if (w.size() == words + 1) c.error = axError(w[words], "fault " + what);
  } else if (what == "clear-read-failures") {
    expectCount(w, 2, "fault clear-read-failures: takes no argument");
    c.fault = ScriptFault::clearReadFailures;
  } else if (what == "window-key") {
    const char* own = "fault window-key: expected BUNDLE_ID \"TITLE\" KEY missing|wrongType|none";
    expectCount(w, 6, own);
    c.fault = ScriptFault::windowKey;
    c.name = w[2];
    c.title = w[3];
    if (!isSimWindowListKey(w[4]))
      throw LineError("fault window-key: " + unknownWindowListKeyMessage(w[4]));
    c.arguments = {w[4]};
    if (w[5] == "missing") {
      c.keyFault = SimKeyFault::missing;
    } else if (w[5] == "wrongType") {
      c.keyFault = SimKeyFault::wrongType;
    } else if (w[5] != "none") {
      throw LineError(own);
    }
  } else if (what == "private-capture-fails") {
    const char* own = "fault private-capture-fails: expected on, off or capture options";
    if (w.size() < 3) throw LineError(own);
    c.fault = ScriptFault::privateCaptureFails;
    if (w[2] == "on" || w[2] == "off") {
      expectCount(w, 3, own);
      c.flag = w[2] == "on";
    } else {
      for (std::size_t i = 2; i < w.size(); ++i) {
        const double option = number(w[i], own);
        if (option < 0 || option > 0xFFFFFFFF || std::trunc(option) != option) throw LineError(own);
        c.options.push_back(static_cast<std::uint32_t>(option));
      }
    }
  } else if (what == "framework-entry-missing") {
    const std::string own = std::string("fault framework-entry-missing: expected ") +
                            kSetFrontProcessWithOptionsSymbol + "|" + kPostEventRecordToSymbol +
                            " on|off";
    expectCount(w, 4, own.c_str());
    if (w[2] != kSetFrontProcessWithOptionsSymbol && w[2] != kPostEventRecordToSymbol)
      throw LineError(own);
    c.fault = ScriptFault::frameworkEntryMissing;
    c.name = w[2];
    c.flag = onOff(w[3], own);
  } else if (what == "close-on-capture") {
    expectCount(w, 4, "fault close-on-capture: expected BUNDLE_ID \"TITLE\"");
    c.fault = ScriptFault::closeOnCapture;
    c.name = w[2];
    c.title = w[3];
  } else if (what == "quit-after-calls") {
    const char* own = "fault quit-after-calls: expected BUNDLE_ID N|off";
    expectCount(w, 4, own);
    c.fault = ScriptFault::quitAfterCalls;
    c.name = w[2];
    c.flag = w[3] != "off";
    if (c.flag) {
      c.number = number(w[3], own);
      if (c.number < 0 || std::trunc(c.number) != c.number || c.number > 1000000)
        throw LineError(own);
    }
  } else if (what == "login-items-fail") {
    const char* own = "fault login-items-fail: expected on [\"DESCRIPTION\"] or off";
    if (w.size() < 3 || w.size() > 4) throw LineError(own);
    c.fault = ScriptFault::loginItemsFail;
    c.flag = onOff(w[2], own);
    if (!c.flag && w.size() == 4) throw LineError(own);
    c.arguments = {w.size() == 4 ? w[3] : "The operation could not be completed."};
  } else if (what == "activation-declined") {
    const char* own = "fault activation-declined: expected BUNDLE_ID on|off";
    expectCount(w, 4, own);
    c.fault = ScriptFault::activationDeclined;
    c.name = w[2];
    c.flag = onOff(w[3], own);
  } else {
    throw LineError(usage);
  }
  return c;
}

// ---- Displays.

ScriptCommand parseScreen(const std::vector<std::string>& w) {
  const char* usage =
      "screen: expected add W H [at X Y | left|right|above|below] [scale S] or remove N";
  if (w.size() < 3) throw LineError(usage);
  ScriptCommand c;
  c.op = ScriptOp::screen;
  c.name = w[1];
  if (c.name == "remove") {
    expectCount(w, 3, "screen remove: expected the screen's number (1 or more)");
    c.number = number(w[2], "screen remove: expected the screen's number (1 or more)");
    if (c.number < 1 || std::trunc(c.number) != c.number || c.number > 1'000)
      throw LineError("screen remove: expected the screen's number (1 or more)");
    return c;
  }
  if (c.name != "add" || w.size() < 4) throw LineError(usage);
  SimScreenSpec added;
  added.size = {number(w[2], usage), number(w[3], usage)};
  if (!(added.size.width > 0 && added.size.height > 0 && added.size.width <= 16'384 &&
        added.size.height <= 16'384))
    throw LineError("screen add: width and height must be from 1 to 16384 points");
  std::size_t i = 4;
  static const std::map<std::string, SimScreenPlace, std::less<>> places = {
      {"right", SimScreenPlace::right},
      {"left", SimScreenPlace::left},
      {"above", SimScreenPlace::above},
      {"below", SimScreenPlace::below}};
  if (i < w.size() && w[i] == "at") {
    if (i + 2 >= w.size()) throw LineError(usage);
    added.origin = ScreenPoint{number(w[i + 1], usage), number(w[i + 2], usage)};
    if (std::abs(added.origin->x) > 100'000 || std::abs(added.origin->y) > 100'000)
      throw LineError("screen add: x and y must be from -100000 to 100000 points");
    i += 3;
  } else if (i < w.size() && places.count(w[i])) {
    added.place = places.find(w[i])->second;
    ++i;
  }
  if (i < w.size()) {
    if (w[i] != "scale" || i + 2 != w.size()) throw LineError(usage);
    added.scale = number(w[i + 1], usage);
    if (added.scale <= 0 || added.scale > 4)
      throw LineError("screen add: expected a scale from 1 to 4");
  }
  c.screen = added;
  return c;
}

// The host verb this line starts with ("expect bar", then "thumbnails"), if any.
const HostVerb* hostVerbOf(const std::vector<std::string>& w, const HostVerbs& hostVerbs) {
  for (const HostVerb& v : hostVerbs) {
    const bool twoWords = v.name.find(' ') != std::string::npos;
    if (twoWords ? (w.size() >= 2 && w[0] + " " + w[1] == v.name) : w[0] == v.name) return &v;
  }
  return nullptr;
}

ScriptCommand parseLine(const std::vector<std::string>& w, const HostVerbs& hostVerbs) {
  ScriptCommand c;
  const std::string& verb = w[0];
  if (const HostVerb* host = hostVerbOf(w, hostVerbs)) {
    const std::size_t skip = host->name.find(' ') != std::string::npos ? 2 : 1;
    const std::size_t args = w.size() - skip;
    if (args < host->minimumArguments || args > host->maximumArguments)
      throw LineError(host->name + ": expected " + host->usage);
    c.op = ScriptOp::host;
    c.name = host->name;
    c.arguments.assign(w.begin() + static_cast<std::ptrdiff_t>(skip), w.end());
    return c;
  }
  if (verb == "move") {
    const char* usage = "move: expected X Y";
    expectCount(w, 3, usage);
    c.op = ScriptOp::move;
    c.point = {number(w[1], usage), number(w[2], usage)};
  } else if (verb == "click") {
    const char* usage = "click: expected X Y [left|right|other|control]";
    if (w.size() < 3) throw LineError(usage);
    c.op = ScriptOp::click;
    c.point = {number(w[1], usage), number(w[2], usage)};
    button(w, 3, usage, c);
  } else if (verb == "click-dock") {
    const char* usage = "click-dock: expected BUNDLE_ID [left|right|other|control]";
    if (w.size() < 2) throw LineError(usage);
    c.op = ScriptOp::clickDock;
    c.name = w[1];
    button(w, 2, usage, c);
  } else if (verb == "move-dock") {
    expectCount(w, 2, "move-dock: expected BUNDLE_ID");
    c.op = ScriptOp::moveDock;
    c.name = w[1];
  } else if (verb == "press" || verb == "release") {
    c.op = verb == "press" ? ScriptOp::press : ScriptOp::release;
    button(w, 1,
           verb == "press" ? "press: expected [left|right|other|control]"
                           : "release: expected [left|right|other|control]",
           c);
  } else if (verb == "scroll") {
    const char* usage = "scroll: expected DY [DX]";
    if (w.size() != 2 && w.size() != 3) throw LineError(usage);
    c.op = ScriptOp::scroll;
    c.number = number(w[1], usage);
    if (w.size() == 3) c.point.x = number(w[2], usage);
  } else if (verb == "wait" || verb == "restart-dock") {
    const char* usage =
        verb == "wait" ? "wait: expected SECONDS" : "restart-dock: expected SECONDS";
    expectCount(w, 2, usage);
    c.op = verb == "wait" ? ScriptOp::wait : ScriptOp::restartDock;
    c.number = number(w[1], usage);
    if (c.number < 0) throw LineError(usage);
  } else if (verb == "dock") {
    c = parseDockSetting(w);
  } else if (verb == "expect") {
    c = parseExpect(w);
  } else if (verb == "print") {
    expectCount(w, 2, "print: expected state");
    if (w[1] != "state") throw LineError("print: expected state");
    c.op = ScriptOp::printState;
  } else if (verb == "permission") {
    const char* usage = "permission: expected accessibility|screen-recording granted|denied";
    expectCount(w, 3, usage);
    if ((w[1] != "accessibility" && w[1] != "screen-recording") ||
        (w[2] != "granted" && w[2] != "denied"))
      throw LineError(usage);
    c.op = ScriptOp::permission;
    c.name = w[1];
    c.flag = w[2] == "granted";
  } else if (verb == "disable-taps") {
    const char* usage = "disable-taps: expected timeout|user-input";
    expectCount(w, 2, usage);
    if (w[1] != "timeout" && w[1] != "user-input") throw LineError(usage);
    c.op = ScriptOp::disableTaps;
    c.name = w[1];
  } else if (auto app = applicationVerbs().find(verb); app != applicationVerbs().end()) {
    expectCount(w, 2, (verb + ": expected BUNDLE_ID").c_str());
    c.op = app->second;
    c.name = w[1];
  } else if (auto window = windowVerbs().find(verb); window != windowVerbs().end()) {
    expectCount(w, 3, (verb + ": expected BUNDLE_ID \"TITLE\"").c_str());
    c.op = window->second;
    c.name = w[1];
    c.title = w[2];
  } else if (verb == "move-window") {
    c = parseWindowPlacement(w, ScriptOp::moveWindow);
  } else if (verb == "new-window") {
    c = parseWindowPlacement(w, ScriptOp::newWindow);
  } else if (verb == "redraw-window") {
    const std::string usage = "redraw-window: expected BUNDLE_ID \"TITLE\" [KIND], KIND one of " +
                              simWindowContentChoices();
    if (w.size() != 3 && w.size() != 4) throw LineError(usage);
    c.op = ScriptOp::redrawWindow;
    c.name = w[1];
    c.title = w[2];
    if (w.size() == 4) {
      c.content = simWindowContentNamed(w[3]);
      if (!c.content) throw LineError(usage);
    }
  } else if (verb == "fault") {
    c = parseFault(w);
  } else if (verb == "screen") {
    c = parseScreen(w);
  } else if (verb == "macos") {
    std::string usage = "macos: expected RULE on|off, RULE one of ";
    for (std::size_t i = 0; i < kSimMacRules.size(); ++i)
      usage += (i ? ", " : "") + std::string(kSimMacRules[i].first);
    if (w.size() != 3 || !simMacRule(w[1])) throw LineError(usage);
    c.op = ScriptOp::macRule;
    c.name = w[1];
    c.flag = onOff(w[2], usage);
  } else if (verb == "timing") {
    const std::string usage = "timing: expected KEY SECONDS, KEY one of " + simTimingKeyNames();
    if (w.size() != 3 || !simTimingKey(w[1])) throw LineError(usage);
    c.op = ScriptOp::timing;
    c.name = w[1];
    c.number = seconds(w[2], usage);
  } else if (verb == "busy") {
    const std::string usage = "busy: expected BUNDLE_ID SECONDS";
    expectCount(w, 3, usage.c_str());
    c.op = ScriptOp::busy;
    c.name = w[1];
    c.number = seconds(w[2], usage);
  } else {
    throw LineError("unknown command \"" + verb + "\"");
  }
  return c;
}

std::string trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

std::string whereIs(const ScriptCommand& command) {
  const std::string line = std::to_string(command.line);
  return command.file.empty() ? "line " + line + ": " : command.file + ":" + line + ": ";
}

ScriptParseResult parseScenarioScript(std::string_view text, std::string_view name,
                                      const HostVerbs& hostVerbs) {
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    try {
      const auto words = split(line);
      if (words.empty()) continue;
      ScriptCommand command = parseLine(words, hostVerbs);
      command.line = lineNumber;
      command.file = std::string(name);
      command.source = line;
      commands.push_back(std::move(command));
    } catch (const LineError& e) {
      return {std::nullopt, std::string(name) + ":" + std::to_string(lineNumber) + ": " + e.what()};
    }
  }
  return {std::move(commands), {}};
}

}  // namespace brellow

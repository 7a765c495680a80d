// The verbs of the switches a script turns: faults, the Dock's settings and displays.

#include <cmath>
#include <map>
#include <optional>

#include "platform/sim/model/sim_answered_names.h"
#include "platform/sim/script/scenario_script_parts.h"
#include "platform/window_server_private.h"

namespace brellow::scenario_parsing {

namespace {

AXError axError(const std::string& word, const std::string& verb) {
  const auto error = simFaultErrorNamed(word);
  if (!error)
    throw LineError(verb + ": unknown error \"" + word + "\" (known: " + simFaultErrorNames() +
                    ")");
  return *error;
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

}  // namespace

ScriptCommand parseDockSetting(const std::vector<std::string>& w) {
  const std::string usage =
      "dock: expected edge bottom|left|right, display N, size POINTS, "
      "autohide|trash|recents|minimized-tiles on|off or refill SECONDS";
  if (w.size() != 3) throw LineError(usage);
  ScriptCommand c;
  c.op = ScriptOp::dock;
  c.name = w[1];
  c.arguments = {w[2]};
  if (c.name == "edge") {
    if (!simDockEdgeNamed(w[2])) throw LineError(usage);
  } else if (c.name == "display") {
    c.number = screenNumber(w[2], "dock display: expected the screen's number (0 or more)");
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
      {"sized-capture-unavailable", ScriptFault::sizedCaptureUnavailable},
      {"login-item-needs-approval", ScriptFault::loginItemNeedsApproval},
  };
  const char* usage =
      "fault: expected read-failure, window-read-failure, write-failure, window-write-failure, "
      "action-failure, window-action-failure, window-number-failure, clear-read-failures, "
      "window-key, "
      "no-dock, framework-missing, window-list-unavailable, private-capture-fails, "
      "public-capture-fails, sized-capture-unavailable, framework-entry-missing, "
      "close-on-capture, login-items-fail, "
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

}  // namespace brellow::scenario_parsing

/*
 * Turns a script's text into the list of commands the driver runs, or into one message about the
 * first line it can't accept. parseScenarioScript() cuts the text into lines and splits them into
 * words; parseLine() then picks a form by the leading words and fills a ScriptCommand, itself or
 * through a helper. A line is refused by throwing LineError, which the line loop catches and
 * prefixes with the place. No session is consulted, so a wrong bundle identifier or title shows
 * only when the command runs. The word counts and ranges checked here are what the driver's
 * conversions rely on.
 */
#include "platform/sim/script/scenario_script.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "base/printable_text.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/sim/model/sim_window_image.h"
#include "platform/sim/script/scenario_script_parts.h"

namespace brellow {

namespace {

using namespace scenario_parsing;

// Bounds of what a script may say, each far beyond any real use and well inside what the
// session's arithmetic and the virtual clock keep exact: a point within 100,000 points of the
// main screen's corner, a window side of at most 10,000 points (as macOS allows), a wheel step
// of at most 10,000 lines, and a day of time (a wait of a day runs in about two seconds, since
// the application's timers fire every second or so of it).
constexpr double kMaxScriptCoordinate = 100'000;
constexpr double kMaxScriptWindowSide = 10'000;
constexpr double kMaxScriptScroll = 10'000;
constexpr double kMaxScriptSeconds = 86'400;

// A number from `low` to `high`, or the usage with that range.
double numberIn(const std::string& word, double low, double high, const std::string& usage) {
  const double value = number(word, usage.c_str());
  // Both ends are allowed, so "wait 0" and "wait 86400" pass.
  if (value < low || value > high) {
    char range[64];
    // The range is added to the usage, as in "move: expected X Y (from -100000 to 100000)".
    std::snprintf(range, sizeof range, " (from %g to %g)", low, high);
    throw LineError(usage + range);
  }
  return value;
}

// Reads two words, at `index` and after it, without looking at the count: the caller must have
// checked that both are there.
GlobalPoint pointAt(const std::vector<std::string>& words, std::size_t index,
                    const std::string& usage) {
  return {numberIn(words[index], -kMaxScriptCoordinate, kMaxScriptCoordinate, usage),
          numberIn(words[index + 1], -kMaxScriptCoordinate, kMaxScriptCoordinate, usage)};
}

// The button (and the control key) named at `index`, left when none is.
void button(const std::vector<std::string>& words, std::size_t index, const char* usage,
            ScriptCommand& c) {
  c.button = MouseButton::left;
  // No word at `index` means the left button, so a plain "press" is a left press.
  if (words.size() <= index) return;
  // The button is the last thing on its line; a further word is refused and not ignored.
  if (words.size() > index + 1) throw LineError(usage);
  const std::string& w = words[index];
  // "control" is not a button: "click 10 20 control" gives the left button with c.control set,
  // which is why c.button is left as it is.
  if (w == "control") {
    c.control = true;
    return;
  }
  for (const MouseButton b :
       {MouseButton::left, MouseButton::right, MouseButton::middle, MouseButton::other}) {
    if (w != mouseButtonName(b)) continue;
    c.button = b;
    return;
  }
  throw LineError(usage);
}

// Reads the word after "expect" to choose the form, then checks that form's own word count before
// any operand is read. Forms that take operands of another shape have their own usage text; the
// first three share the general one.
ScriptCommand parseExpect(const std::vector<std::string>& w) {
  ScriptCommand c;
  const char* usage =
      "expect: expected frontmost|hidden|visible BUNDLE_ID, minimized|main BUNDLE_ID \"TITLE\", "
      "z-order \"TITLE\"..., swallowed N, quit BUNDLE_ID, own-windows N or dock-display N";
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
    // Takes the titles from the third word to the end, one at least, in front-to-back order.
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
    // A count must be whole: 2.5 is refused because cutting off its fraction gives 2. The limits
    // also make the driver's cast to an unsigned count exact.
    if (c.number < 0 || std::trunc(c.number) != c.number || c.number > 1000) throw LineError(own);
  } else if (what == "dock-display") {
    const char* own = "expect dock-display: expected the screen's number (0 or more)";
    expectCount(w, 3, own);
    c.op = ScriptOp::expectDockDisplay;
    c.number = screenNumber(w[2], own);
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
  // Built on the first call and shared afterwards. Returning a reference to this one map matters,
  // because parseLine() compares a find() from one call with an end() from another.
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
  // Seven words carry a size and five don't. Six, a width without a height, is refused for both
  // verbs, and five only for new-window.
  if (w.size() != 7 && (opening || w.size() != 5)) throw LineError(usage);
  ScriptCommand c;
  c.op = op;
  c.name = w[1];
  c.title = w[2];
  c.point = pointAt(w, 3, usage);
  // Without these words c.size stays empty, which tells the driver to keep the window's present
  // size.
  if (w.size() == 7) {
    c.size = Size{number(w[5], usage.c_str()), number(w[6], usage.c_str())};
    // Checked apart from the upper limit so that the message says which rule was broken. Zero is
    // refused along with negative sizes.
    if (c.size->width <= 0 || c.size->height <= 0)
      throw LineError(verb + ": a window's width and height are positive");
    if (c.size->width > kMaxScriptWindowSide || c.size->height > kMaxScriptWindowSide)
      throw LineError(verb + ": a window's width and height are at most 10000 points");
  }
  return c;
}

// The host verb this line starts with ("expect bar", then "thumbnails"), if any.
const HostVerb* hostVerbOf(const std::vector<std::string>& w, const HostVerbs& hostVerbs) {
  // The first match in the list wins. The pointer returned leads into `hostVerbs`, so it is good
  // only as long as that list is unchanged.
  for (const HostVerb& v : hostVerbs) {
    const bool twoWords = v.name.find(' ') != std::string::npos;
    // A verb with a space is compared with the line's first two words, and the size test keeps
    // w[1] from being read on a one-word line. A one-word verb needs only w[0], which exists
    // because blank lines never get here.
    if (twoWords ? (w.size() >= 2 && w[0] + " " + w[1] == v.name) : w[0] == v.name) return &v;
  }
  return nullptr;
}

// Expects at least one word. The if chain ends in an error for a verb it doesn't know, so a new
// command needs a branch here as well as its ScriptOp.
ScriptCommand parseLine(const std::vector<std::string>& w, const HostVerbs& hostVerbs) {
  ScriptCommand c;
  const std::string& verb = w[0];
  // Host verbs go first. A two-word verb such as "expect bar" would otherwise reach parseExpect(),
  // which refuses "bar"; it also means that a host verb with a built-in's name takes its place.
  if (const HostVerb* host = hostVerbOf(w, hostVerbs)) {
    const std::size_t skip = host->name.find(' ') != std::string::npos ? 2 : 1;
    // For "expect bar thumbnails" and the verb "expect bar", skip is 2 and one argument is left.
    // The subtraction can't wrap, since a match proves that the verb's words are there.
    const std::size_t args = w.size() - skip;
    if (args < host->minimumArguments || args > host->maximumArguments)
      throw LineError(host->name + ": expected " + host->usage);
    c.op = ScriptOp::host;
    // Holds the full verb, both words of a two-word one, and the arguments leave those words out.
    c.name = host->name;
    c.arguments.assign(w.begin() + static_cast<std::ptrdiff_t>(skip), w.end());
    return c;
  }
  if (verb == "move") {
    const char* usage = "move: expected X Y";
    expectCount(w, 3, usage);
    c.op = ScriptOp::move;
    c.point = pointAt(w, 1, usage);
  } else if (verb == "click") {
    const char* usage = "click: expected X Y [left|right|middle|other|control]";
    if (w.size() < 3) throw LineError(usage);
    c.op = ScriptOp::click;
    c.point = pointAt(w, 1, usage);
    button(w, 3, usage, c);
  } else if (verb == "click-dock") {
    const char* usage = "click-dock: expected BUNDLE_ID [left|right|middle|other|control]";
    if (w.size() < 2) throw LineError(usage);
    c.op = ScriptOp::clickDock;
    c.name = w[1];
    button(w, 2, usage, c);
  } else if (verb == "move-dock") {
    expectCount(w, 2, "move-dock: expected BUNDLE_ID");
    c.op = ScriptOp::moveDock;
    c.name = w[1];
  } else if (verb == "move-edge") {
    const char* usage = "move-edge: expected the screen's number (0 or more)";
    expectCount(w, 2, usage);
    c.op = ScriptOp::moveEdge;
    c.number = screenNumber(w[1], usage);
  } else if (verb == "press" || verb == "release") {
    c.op = verb == "press" ? ScriptOp::press : ScriptOp::release;
    button(w, 1,
           verb == "press" ? "press: expected [left|right|middle|other|control]"
                           : "release: expected [left|right|middle|other|control]",
           c);
  } else if (verb == "scroll") {
    const char* usage = "scroll: expected DY [DX]";
    if (w.size() != 2 && w.size() != 3) throw LineError(usage);
    c.op = ScriptOp::scroll;
    // The vertical lines travel in c.number and the optional horizontal ones in c.point.x, so for
    // a scroll the point is no position.
    c.number = numberIn(w[1], -kMaxScriptScroll, kMaxScriptScroll, usage);
    if (w.size() == 3) c.point.x = numberIn(w[2], -kMaxScriptScroll, kMaxScriptScroll, usage);
  } else if (verb == "wait" || verb == "restart-dock") {
    const char* usage =
        verb == "wait" ? "wait: expected SECONDS" : "restart-dock: expected SECONDS";
    expectCount(w, 2, usage);
    c.op = verb == "wait" ? ScriptOp::wait : ScriptOp::restartDock;
    c.number = numberIn(w[1], 0, kMaxScriptSeconds, usage);
  } else if (verb == "dock") {
    // This helper, like the others assigned to `c`, returns a complete command with its op, which
    // replaces the blank one.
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
    // Both words are checked against their fixed choices before anything is stored, so "granted"
    // decides the flag and its absence can only mean "denied".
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
    // The joined string is a temporary that lives until the call has ended, long enough for its
    // c_str().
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
      // An unknown KIND is an error, while a missing one leaves the content empty; the driver
      // passes that emptiness on to the session.
      c.content = simWindowContentNamed(w[3]);
      if (!c.content) throw LineError(usage);
    }
  } else if (verb == "fault") {
    c = parseFault(w);
  } else if (verb == "screen") {
    c = parseScreen(w);
  } else if (verb == "macos") {
    std::string usage = "macos: expected RULE on|off, RULE one of ";
    // The choices are listed from the rule table itself, so a rule added there appears in this
    // message too.
    for (std::size_t i = 0; i < kSimMacRules.size(); ++i)
      usage += (i ? ", " : "") + std::string(kSimMacRules[i].first);
    if (w.size() != 3 || !simMacRule(w[1])) throw LineError(usage);
    c.op = ScriptOp::macRule;
    c.name = w[1];
    c.flag = onOff(w[2], usage);
  } else if (verb == "timing") {
    const std::string usage = "timing: expected KEY SECONDS, KEY one of " + simTimingKeyNames();
    // The count is tested first, so w[1] is read only when it exists. Only the key's name is
    // stored, and whoever carries out the command looks it up again.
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
    // The word comes straight from the script and may hold control characters, so it is escaped
    // before it is printed.
    throw LineError("unknown command \"" + printableText(verb) + "\"");
  }
  return c;
}

std::string trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // The '\r' is what a line ending in CR LF keeps after the cut at '\n'. It is removed only at the
  // end, and blanks between words are left alone.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

std::string whereIs(const ScriptCommand& command) {
  const std::string line = std::to_string(command.line);
  return command.file.empty() ? "line " + line + ": " : command.file + ":" + line + ": ";
}

// Returns either all the commands or an error, never both. The name is used only for messages and
// is copied into each command.
ScriptParseResult parseScenarioScript(std::string_view text, std::string_view name,
                                      const HostVerbs& hostVerbs) {
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // On a last line without '\n', `end` is npos: substr() then takes all that remains, and the
    // next statement empties `text`, which ends the loop.
    const std::string line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before the line is looked at, so blank lines count too and the numbers agree with an
    // editor's.
    ++lineNumber;
    try {
      const auto words = split(line);
      // parseLine() reads the first word without a test, so a line that has none must stop here.
      if (words.empty()) continue;
      ScriptCommand command = parseLine(words, hostVerbs);
      // Set after parsing, since a helper's result replaces the whole command and would wipe out a
      // place stored earlier.
      command.line = lineNumber;
      command.file = std::string(name);
      command.source = line;
      commands.push_back(std::move(command));
    } catch (const LineError& e) {
      // The commands read so far are dropped, so a script with a mistake on its last line yields
      // nothing to run.
      return {std::nullopt, std::string(name) + ":" + std::to_string(lineNumber) + ": " + e.what()};
    }
  }
  return {std::move(commands), {}};
}

}  // namespace brellow

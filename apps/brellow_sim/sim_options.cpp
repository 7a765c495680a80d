/*
 * Turns the command line into a SimOptions or one error message, and holds the help text. Parsing
 * makes a single pass that checks each value by itself and stops at the first bad one. Rules that
 * involve two options wait until the pass is over, so the order of the arguments does not matter
 * to them. The caller supplies the default home and session, and both stand unless an option
 * replaces them.
 */
#include "brellow_sim/sim_options.h"

#include "base/number_text.h"

namespace brellow::sim {

namespace {

// A time on the command line: at most a year, far beyond any run and well inside what the
// clocks keep (9.3e9 s no longer fits the dispatch's nanoseconds and would fire at once).
constexpr double kMaxOptionSeconds = 365 * 86'400;

// A finite number from 0 to `maximum`.
std::optional<double> parseNumberUpTo(const std::string& text, double maximum) {
  // Both ends are allowed: with a maximum of 4, "0" and "4" pass while "-1" and "4.5" give
  // nothing. Callers that need a higher minimum test for it themselves.
  const std::optional<double> value = parseFiniteNumber(text);
  if (!value || *value < 0 || *value > maximum) return std::nullopt;
  return value;
}

}  // namespace

// The limits and defaults in this text are written by hand. A change to a range in
// parseSimOptions, to the default locale or to kScriptUpdateInfoURL has to be made here as well.
std::string simUsage() {
  return R"(brellow-sim: runs Brellow on a simulated macOS session.

Usage: brellow-sim [options]

  --home DIR             the simulated user's home folder (settings, logs, caches live
                         under it); default: a folder in the build tree, never your own home
  --run-for SECONDS      quit through the normal shut-down after this long (at most a
                         year); default: run until Ctrl-C (SIGINT) or SIGTERM
  --session FILE         the simulated session: screens, Dock, applications, windows,
                         permissions and faults (default: sessions/default.json)
  --script FILE          run a scenario script against the session on a virtual clock,
                         print what happened and quit; exit status 1 when an expectation
                         fails (--run-for does not apply)
  --real-time            run the --script on real threads and the real clock (waits take
                         that long), as the desktop runs; without it, a virtual clock
  --accessibility STATE  "granted" or "denied": the Accessibility permission at start
                         (default: as the session says; the default session grants it)
  --toggle-accessibility-after SECONDS
                         flip the Accessibility permission once, after this long
  --redraw-every SECONDS without --script: every window on screen is drawn anew this often
                         (as a clock or a playing video is), so the cards of an open
                         preview bar follow them; 0.1 s to a year
  --locale ID            the session's locale identifier (default en_US; zh_CN for Chinese)
  --update-url URL       fetch the update manifest from this http or https address instead
                         of the build's endpoint (e.g. a local server). A --script talks
                         only to servers on this machine (127.0.0.1, ::1, localhost): by
                         default it asks http://127.0.0.1:9, where nothing answers, and a
                         transfer to any other host is refused and fails the run
  --desktop              show the simulated desktop in a window and drive it with the real
                         mouse (the default without --script when a display is available)
  --text                 text only, no window (the default without a display)
  --window-scale S       pixels per session point in the desktop's window and in screenshots
                         (default: the desktop fits the display; screenshots at 1)
  --screenshots DIR      with --script: the script's `screenshot NAME` steps write a PNG of
                         the whole simulated screen to DIR/NAME.png; needs no display (Qt
                         draws offscreen unless QT_QPA_PLATFORM says otherwise)
  --help                 show this text

The desktop: point at a Dock icon to open the preview bar, click the frontmost application's
icon to put its windows away and again to bring them back, click Brellow's status item in the
menu bar for its menu and the settings window, drag title bars to move windows. Close the
window or press Ctrl-C to quit through the normal shut-down.

Without a display, pictures of the same road come from a script:
  brellow-sim --script sessions/scripts/demo.txt --screenshots pictures

The log is written to HOME/Library/Logs/Brellow/brellow.log and echoed here.
)";
}

// On failure the result has no options, only the message. A repeated option that takes a value
// simply overwrites the earlier one, so of two --session arguments the last counts.
ParseResult parseSimOptions(const std::vector<std::string>& args,
                            const std::filesystem::path& defaultHome,
                            const std::filesystem::path& defaultSession) {
  SimOptions options;
  options.home = defaultHome;
  options.sessionFile = defaultSession;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the element, not to the position: it still names the option after value() has
    // moved i on, which the error messages rely on.
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      // At the end of the list i stays put and the caller reports the missing value.
      if (i + 1 >= args.size()) return false;
      // Moving i here makes the loop skip the value on its next turn. The next argument is taken
      // whatever it looks like, so "--run-for -1" reaches the range check and is refused there
      // instead of being read as an unknown option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Only sets a flag; the arguments after it are still parsed, and a bad one still gives an
      // error.
      options.showHelp = true;
    } else if (arg == "--home") {
      // value() succeeds on an empty argument, as a shell passes for "", so emptiness needs its
      // own test.
      if (!value(v) || v.empty()) return {std::nullopt, "--home needs a folder"};
      options.home = v;
    } else if (arg == "--run-for" || arg == "--toggle-accessibility-after") {
      if (!value(v)) return {std::nullopt, arg + " needs a number of seconds"};
      auto seconds = parseNumberUpTo(v, kMaxOptionSeconds);
      // The limit is 365 * 86,400 = 31,536,000 seconds. It is cast to long for the message because
      // std::to_string of a double would add six decimals.
      if (!seconds)
        return {std::nullopt, arg + ": expected seconds from 0 to " +
                                  std::to_string(static_cast<long>(kMaxOptionSeconds)) +
                                  " (a year): " + v};
      (arg == "--run-for" ? options.runForSeconds : options.toggleAccessibilityAfter) = seconds;
    } else if (arg == "--redraw-every") {
      if (!value(v)) return {std::nullopt, "--redraw-every needs a number of seconds"};
      const auto seconds = parseNumberUpTo(v, kMaxOptionSeconds);
      // Zero and small values pass parseNumberUpTo, so the lower bound is tested here: "0.05"
      // parses but is refused.
      if (!seconds || *seconds < 0.1)
        return {std::nullopt, "--redraw-every takes 0.1 seconds to a year: " + v};
      options.redrawEverySeconds = seconds;
    } else if (arg == "--accessibility") {
      if (!value(v) || (v != "granted" && v != "denied"))
        return {std::nullopt, "--accessibility takes granted or denied"};
      // Assigning either value makes the optional present, so "denied" is an explicit choice and
      // differs from leaving the option out.
      options.accessibilityGranted = v == "granted";
    } else if (arg == "--session" || arg == "--script") {
      if (!value(v) || v.empty()) return {std::nullopt, arg + " needs a file"};
      if (arg == "--session") {
        options.sessionFile = v;
      } else {
        options.scriptFile = v;
      }
    } else if (arg == "--desktop" || arg == "--text") {
      const auto display =
          arg == "--desktop" ? SimOptions::Display::desktop : SimOptions::Display::text;
      // The value automatic means that neither option has been seen yet. Repeating the same one is
      // accepted; only the opposite one is an error, in either order.
      if (options.display != SimOptions::Display::automatic && options.display != display)
        return {std::nullopt, "--desktop and --text exclude each other"};
      options.display = display;
    } else if (arg == "--window-scale") {
      if (!value(v)) return {std::nullopt, "--window-scale needs a number"};
      auto scale = parseNumberUpTo(v, 4);
      // Two checks make the range: "5" already fails in parseNumberUpTo, while "0.2" parses and
      // fails against 0.25. Both end in the same message.
      if (!scale || *scale < 0.25)
        return {std::nullopt, "--window-scale takes a number from 0.25 to 4: " + v};
      options.windowScale = scale;
    } else if (arg == "--screenshots") {
      if (!value(v) || v.empty()) return {std::nullopt, "--screenshots needs a folder"};
      options.screenshotFolder = v;
    } else if (arg == "--real-time") {
      options.realTime = true;
    } else if (arg == "--update-url") {
      // The comparison is case-sensitive and looks at the prefix only; the rest of the address is
      // kept as given.
      if (!value(v) || !(v.starts_with("http://") || v.starts_with("https://")))
        return {std::nullopt, "--update-url needs an http:// or https:// address"};
      options.updateInfoURL = v;
    } else if (arg == "--locale") {
      if (!value(v) || v.empty()) return {std::nullopt, "--locale needs an identifier"};
      options.locale = v;
    } else {
      return {std::nullopt, "unknown option: " + arg};
    }
  }
  // From here on the checks combine options, so they need the complete set: "--redraw-every 1
  // --script f" and the reverse order are both refused here.
  if (options.redrawEverySeconds && options.scriptFile)
    return {std::nullopt, "--redraw-every runs without a --script (a script: redraw-window)"};
  if (options.realTime && !options.scriptFile)
    return {std::nullopt, "--real-time applies to a --script"};
  if (options.screenshotFolder && !options.scriptFile)
    return {std::nullopt, "--screenshots applies to a --script"};
  // Filled in only after the loop, so an --update-url given before or after --script takes
  // precedence. Without a script the address stays absent.
  if (options.scriptFile && !options.updateInfoURL)
    options.updateInfoURL = std::string(kScriptUpdateInfoURL);
  // Only an explicit --desktop conflicts with a script; --text and the automatic choice both pass.
  if (options.scriptFile && options.display == SimOptions::Display::desktop)
    return {std::nullopt,
            "--desktop runs without a --script (pictures of a script: --screenshots)"};
  return {options, {}};
}

}  // namespace brellow::sim

/*
 * Turns script lines about the status item, its menu, the settings window, alerts and open panels
 * into actions on the simulated desktop or checks of its state. settingsVerbs() declares the verbs
 * and addSettingsCommands() binds a handler to each by position. A handler returns an empty
 * Outcome on success, otherwise the text of what went wrong. Clicks in the settings window find a
 * control in the scene, convert its middle to global space and go through the driver. No state is
 * kept here between calls: the window and its scene are looked up afresh, since an earlier step
 * may have changed them.
 */
#include "brellow_sim/settings_commands.h"

#include <cstdio>

#include "base/number_text.h"
#include "base/printable_text.h"
#include "brellow_sim/script_text.h"
#include "settings_window/settings_window_content.h"

namespace brellow::sim {

namespace {

using Arguments = std::vector<std::string>;
using Outcome = std::optional<std::string>;

// The settings window as the session has it: its frame and visibility, and its content.
struct SettingsOnScreen {
  SimFloatingWindowSnapshot window;
  // Held here so that the content stays alive while a control found in its scene is in use.
  std::shared_ptr<SettingsWindowContent> content;
};

// Recognises the window by the type of its content and takes the first match. A hidden window is
// returned too, so callers have to check window.visible themselves.
std::optional<SettingsOnScreen> settingsWindow(SimApplication& app) {
  for (SimFloatingWindowSnapshot& w : app.desktop.floatingWindows.windows()) {
    if (auto content = std::dynamic_pointer_cast<SettingsWindowContent>(w.content))
      return SettingsOnScreen{std::move(w), std::move(content)};
  }
  return std::nullopt;
}

// The window if it is on screen, or why a click cannot reach it.
std::optional<SettingsOnScreen> shownSettingsWindow(SimApplication& app, std::string& problem) {
  auto settings = settingsWindow(app);
  // A window that was never made and one that is hidden give the same message. `problem` is
  // written only on this path, so it means something only when the result is empty.
  if (!settings || !settings->window.visible) {
    problem = "the settings window is not shown";
    return std::nullopt;
  }
  return settings;
}

// Where a point of the window's content is, in global space.
GlobalPoint globalPoint(SimApplication& app, const ScreenRect& frame, ViewPoint p) {
  // The window's frame first places the point on the screen; the primary display's height then
  // carries it into the global space that the driver's pointer calls take.
  return toGlobalSpace(toScreenSpace(p, frame), primaryDisplayHeight(app.desktop.screens));
}

// Searches from the end, so the last match wins: if the controls at 2 and 5 both match, 5 is
// returned. The result points into `scene` and must not be used once that scene is gone or
// rebuilt.
const SettingsControl* findControl(const SettingsScene& scene,
                                   const std::function<bool(const SettingsControl&)>& matches) {
  for (auto it = scene.controls.rbegin(); it != scene.controls.rend(); ++it)
    if (matches(*it)) return &*it;
  return nullptr;
}

// Clicks the middle of the first control that matches; what is wrong, or nothing.
Outcome clickControl(ScenarioDriver& driver, SimApplication& app, const std::string& what,
                     const std::function<bool(const SettingsControl&)>& matches) {
  std::string problem;
  const auto settings = shownSettingsWindow(app, problem);
  if (!settings) return problem;
  const SettingsControl* control = findControl(settings->content->scene(), matches);
  if (!control) return what + " is not shown in the settings window";
  // Worked out before the click, because the click may change the scene that `control` points
  // into. A control spanning x 20 to 60 is clicked at x 40.
  const ViewPoint middle{control->rect.midX(), control->rect.midY()};
  driver.click(globalPoint(app, settings->window.frame, middle));
  return std::nullopt;
}

// ---- The status item and its menu.

Outcome menu(ScenarioDriver& driver, SimApplication& app, const Arguments& args) {
  SimStatusBar& bar = app.desktop.statusBar;
  if (args[0] == "open") {
    // A bare `menu open` is a left click; a second word has to be exactly left or right.
    MouseButton button = MouseButton::left;
    if (args.size() == 2) {
      if (args[1] != "left" && args[1] != "right")
        return "menu open: left or right, not " + args[1];
      button = args[1] == "right" ? MouseButton::right : MouseButton::left;
    }
    // Hidden items are passed over and the first visible one is clicked. Both paths after the
    // click return, so no second item is ever tried.
    for (const SimStatusItemSnapshot& item : bar.items()) {
      if (!item.visible) continue;
      driver.click({item.frame.midX(), item.frame.midY()}, button);
      // The click alone is not success: a menu has to be open afterwards.
      if (!bar.openMenu()) return std::string("the status item opened no menu");
      return std::nullopt;
    }
    return std::string("no status item is in the menu bar");
  }
  if (args[0] == "choose" && args.size() == 2) {
    if (!bar.chooseMenuItem(args[1])) return "the open menu has no entry \"" + args[1] + "\"";
    // The choice went to the bar directly and not through a driver click, so settling is asked for
    // here before the script goes on.
    driver.settle();
    return std::nullopt;
  }
  return std::string("menu: open [left|right] or choose \"TITLE\"");
}

// Gives the entries on one line for failure messages, such as "Open" - "Quit". Titles are quoted
// so that those containing spaces can be told apart, while a separator is a bare dash.
std::string entriesOf(const Menu& menu) {
  std::string text;
  for (const MenuItem& item : menu.items) {
    if (!text.empty()) text += " ";
    text += item.kind == MenuItem::Kind::separator ? "-" : "\"" + item.title + "\"";
  }
  return text;
}

Outcome expectMenu(SimApplication& app, const Arguments& args) {
  const auto open = app.desktop.statusBar.openMenu();
  // A lone `closed` is read as the state, never as the title of a single entry.
  if (args.size() == 1 && args[0] == "closed") {
    if (!open) return std::nullopt;
    return "a menu is open: " + entriesOf(*open->menu);
  }
  if (!open) return std::string("no menu is open");
  std::vector<std::string> actual;
  for (const MenuItem& item : open->menu->items)
    actual.push_back(item.kind == MenuItem::Kind::separator ? "-" : item.title);
  // The whole list has to agree in order and number: a menu of A, a separator and B matches only
  // the arguments A, - and B.
  if (actual == args) return std::nullopt;
  return "the open menu reads " + entriesOf(*open->menu);
}

// Judges the first item alone. With no item at all the state counts as hidden, so `hidden` passes
// and `visible` fails with "there is no status item".
Outcome expectStatusItem(SimApplication& app, const Arguments& args) {
  if (args[0] != "visible" && args[0] != "hidden")
    return "expect status-item: visible or hidden, not " + args[0];
  const auto items = app.desktop.statusBar.items();
  const bool visible = !items.empty() && items.front().visible;
  if (visible == (args[0] == "visible")) return std::nullopt;
  return items.empty() ? std::string("there is no status item")
                       : std::string("the status item is ") + (visible ? "visible" : "hidden");
}

// ---- The settings window.

Outcome settings(ScenarioDriver& driver, SimApplication& app, const Arguments& args) {
  const std::string& what = args[0];
  const std::string argument = args.size() > 1 ? args[1] : "";
  // Turns a failed count check into a message. The wording follows from the count: `settings show
  // x` has two arguments and gets "takes no argument", `settings tab` has one and gets "needs an
  // argument".
  auto needs = [&](bool given) -> Outcome {
    if (given) return std::nullopt;
    return "settings " + what + ": " +
           (args.size() > 1 ? "takes no argument" : "needs an argument");
  };
  if (what == "show" || what == "close") {
    if (auto wrong = needs(args.size() == 1)) return wrong;
    if (what == "show") {
      // The user launches the running application again.
      app.delegate.applicationShouldHandleReopen(false);
      driver.settle();
      return std::nullopt;
    }
    return clickControl(driver, app, "the close button", [](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::closeWindow;
    });
  }
  // Everything below reads `argument`, so exactly one must follow the verb's first word. An
  // unknown word on its own therefore stops here and not at the list of words at the end.
  if (auto wrong = needs(args.size() == 2)) return wrong;
  if (what == "tab") {
    // The name is checked before the window is looked for, so a misspelt tab is reported as such
    // even while the window is hidden. `flip`, `language` and `scroll` keep the same order.
    const auto tab = settingsTabFromRawValue(argument);
    if (!tab) return "settings tab: no tab \"" + argument + "\"";
    return clickControl(driver, app, "the tab " + argument, [&](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::selectTab && c.action.tab == *tab;
    });
  }
  if (what == "flip") {
    const auto toggle = settingsToggleFromRawValue(argument);
    if (!toggle) return "settings flip: no switch for \"" + argument + "\"";
    return clickControl(driver, app, "the switch of " + argument, [&](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::toggle && c.action.toggle == *toggle;
    });
  }
  if (what == "language") {
    const auto language = languageFromRawValue(argument);
    if (!language) return "settings language: en or zh-Hans, not " + argument;
    // Two clicks are needed: the first opens the picker, and the second searches the scene again
    // for the language's entry. If the first fails, its problem is returned and the second is not
    // tried.
    if (auto problem = clickControl(driver, app, "the language picker", [](const auto& c) {
          return c.action.kind == SettingsAction::Kind::openLanguageMenu;
        }))
      return problem;
    return clickControl(driver, app, "the language " + argument, [&](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::chooseLanguage &&
             c.action.language == *language;
    });
  }
  if (what == "press") {
    return clickControl(driver, app, "\"" + argument + "\"", [&](const SettingsControl& c) {
      // Switches are left out so that a label shared with one cannot flip it; `settings flip` is
      // the way to those. The label or tooltip must match in full.
      return c.action.kind != SettingsAction::Kind::toggle &&
             (c.label == argument || c.tooltip == argument);
    });
  }
  if (what == "remove") {
    return clickControl(driver, app, "the remove button of " + argument,
                        [&](const SettingsControl& c) {
                          // The action's kind is the same for each blacklist entry, so the bundle
                          // identifier is what picks the row.
                          return c.action.kind == SettingsAction::Kind::removeFromBlacklist &&
                                 c.action.bundleId == argument;
                        });
  }
  if (what == "scroll") {
    const auto lines = parseFiniteNumber(argument);
    if (!lines) return "settings scroll: expected a number of lines, not " + argument;
    std::string problem;
    const auto shown = shownSettingsWindow(app, problem);
    if (!shown) return problem;
    const ViewRect& viewport = shown->content->scene().contentViewport;
    // The pointer goes to the middle of the content area first, so that the wheel turns over the
    // tab's content and not wherever the pointer was left.
    driver.movePointer(globalPoint(app, shown->window.frame, {viewport.midX(), viewport.midY()}));
    driver.scroll(*lines);
    return std::nullopt;
  }
  return "settings: show, tab, flip, language, press, remove, scroll or close, not " + what;
}

// Only queues the answer and opens nothing, so the script has to give it before the step that
// opens the panel. An empty list stands for cancelling, and only a lone `cancel` produces it;
// beside other arguments the word is queued as a path.
Outcome answerPanel(SimApplication& app, const Arguments& args) {
  if (args.size() == 1 && args[0] == "cancel") {
    app.desktop.dialogs.queueOpenPanelAnswer({});
  } else {
    app.desktop.dialogs.queueOpenPanelAnswer(args);
  }
  return std::nullopt;
}

std::string switchState(const SettingsControl& c) {
  return std::string(c.isOn ? "on" : "off") + (c.isEnabled ? "" : " (dimmed)");
}

Outcome expectSettings(SimApplication& app, const Arguments& args) {
  const std::string& what = args[0];
  // Uses the lookup that accepts hidden windows, because `hidden` is itself something to expect. A
  // window not made yet counts as hidden.
  const auto settings = settingsWindow(app);
  const bool shown = settings && settings->window.visible;
  if (what == "shown" || what == "hidden") {
    if (args.size() != 1) return "expect settings " + what + ": takes no argument";
    if (shown == (what == "shown")) return std::nullopt;
    return std::string("the settings window is ") + (shown ? "shown" : "not shown");
  }
  // The remaining checks need a visible window, so even `no-text` fails while it is hidden.
  if (!shown) return std::string("the settings window is not shown");
  const SettingsScene& scene = settings->content->scene();
  if (args.size() < 2) return "expect settings " + what + ": needs an argument";
  const std::string& argument = args[1];
  if (what == "tab" && args.size() == 2) {
    const std::string_view actual = rawValue(settings->content->viewState().selectedTab);
    if (actual == argument) return std::nullopt;
    return "the selected tab is " + std::string(actual);
  }
  if ((what == "text" || what == "no-text") && args.size() == 2) {
    // Compares whole texts: part of a longer text is not found.
    const bool found =
        std::find(scene.texts.begin(), scene.texts.end(), argument) != scene.texts.end();
    // One comparison serves both words: `text` needs found to be true, `no-text` needs it to be
    // false.
    if (found == (what == "text")) return std::nullopt;
    return "\"" + argument + "\" is " + (found ? "shown" : "not shown");
  }
  if (what == "switch" && (args.size() == 3 || args.size() == 4)) {
    const auto toggle = settingsToggleFromRawValue(argument);
    if (!toggle) return "expect settings switch: no switch for \"" + argument + "\"";
    const SettingsControl* control = findControl(scene, [&](const SettingsControl& c) {
      return c.action.kind == SettingsAction::Kind::toggle && c.action.toggle == *toggle;
    });
    if (!control) return "the switch of " + argument + " is not shown";
    const bool on = args[2] == "on";
    if (!on && args[2] != "off") return "expect settings switch: on or off, not " + args[2];
    bool holds = control->isOn == on;
    if (args.size() == 4) {
      if (args[3] != "enabled" && args[3] != "dimmed")
        return "expect settings switch: enabled or dimmed, not " + args[3];
      // The optional fourth argument narrows the check. For `switch KEY on dimmed`, a switch that
      // is on but enabled gives true && false, and the message then reports its actual state.
      holds = holds && control->isEnabled == (args[3] == "enabled");
    }
    if (holds) return std::nullopt;
    return "the switch of " + argument + " is " + switchState(*control);
  }
  return std::string(
      "expect settings: shown, hidden, tab TAB, text \"TEXT\", no-text \"TEXT\" or switch KEY "
      "on|off [enabled|dimmed]");
}

Outcome expectAlert(SimApplication& app, const Arguments& args) {
  const auto alerts = app.desktop.dialogs.alerts();
  if (alerts.empty()) return std::string("no alert was shown");
  // Only the last alert in the list counts; an earlier one with the expected title does not pass.
  if (alerts.back().title == args[0]) return std::nullopt;
  return "the latest alert is \"" + alerts.back().title + "\"";
}

// Reports a hidden window as well, marking it so. Of the controls only the switches are listed.
void printSettings(SimApplication& app, StandardOutput& out) {
  const auto settings = settingsWindow(app);
  if (!settings) {
    out.writeLine("  settings window: not made yet");
    return;
  }
  out.writeLine("  settings window " + describe(settings->window.frame) +
                (settings->window.visible ? "" : " (hidden)") + ", tab " +
                std::string(rawValue(settings->content->viewState().selectedTab)));
  const SettingsScene& scene = settings->content->scene();
  for (const std::string& text : scene.texts) out.writeLine("    \"" + printableText(text) + "\"");
  for (const SettingsControl& c : scene.controls) {
    if (c.action.kind == SettingsAction::Kind::toggle)
      out.writeLine("    switch " + std::string(rawValue(c.action.toggle)) + " " + switchState(c));
  }
}

}  // namespace

// The order is a contract with addSettingsCommands(), which picks entries by index: a verb
// inserted in the middle shifts the later ones onto the wrong handlers. The two numbers are the
// least and most arguments; handlers that read args[0] unchecked rely on a least count of 1.
HostVerbs settingsVerbs() {
  return {
      {"menu", "open [left|right] | choose \"TITLE\"", 1, 2},
      {"expect menu", "closed | \"TITLE\" ... (\"-\" a separator)", 1, 32},
      {"expect status-item", "visible | hidden", 1, 1},
      {"settings",
       "show | close | tab TAB | flip KEY | language LANGUAGE | press \"LABEL\" | remove "
       "BUNDLE_ID | scroll LINES",
       1, 2},
      {"answer panel", "PATH... | cancel", 1, 64},
      {"expect settings",
       "shown | hidden | tab TAB | text \"TEXT\" | no-text \"TEXT\" | switch KEY on|off "
       "[enabled|dimmed]",
       1, 4},
      {"expect alert", "\"TITLE\"", 1, 1},
      {"print settings", "", 0, 0},
  };
}

// The handlers hold `driver` and `app` by reference, so both must live as long as the commands can
// run.
void addSettingsCommands(ScenarioDriver& driver, SimApplication& app) {
  const HostVerbs verbs = settingsVerbs();
  driver.addHostCommand(verbs[0], [&driver, &app](const Arguments& args, StandardOutput&) {
    return menu(driver, app, args);
  });
  driver.addHostCommand(
      verbs[1], [&app](const Arguments& args, StandardOutput&) { return expectMenu(app, args); });
  driver.addHostCommand(verbs[2], [&app](const Arguments& args, StandardOutput&) {
    return expectStatusItem(app, args);
  });
  driver.addHostCommand(verbs[3], [&driver, &app](const Arguments& args, StandardOutput&) {
    return settings(driver, app, args);
  });
  driver.addHostCommand(
      verbs[4], [&app](const Arguments& args, StandardOutput&) { return answerPanel(app, args); });
  driver.addHostCommand(verbs[5], [&app](const Arguments& args, StandardOutput&) {
    return expectSettings(app, args);
  });
  driver.addHostCommand(
      verbs[6], [&app](const Arguments& args, StandardOutput&) { return expectAlert(app, args); });
  driver.addHostCommand(verbs[7], [&app](const Arguments&, StandardOutput& out) {
    printSettings(app, out);
    // Printing has no way to fail, so the outcome is always empty.
    return Outcome{};
  });
}

}  // namespace brellow::sim

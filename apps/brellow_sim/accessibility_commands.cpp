/*
 * Lets a script print, check and press what a screen reader would find in this application's
 * windows. Each command reads the visible windows afresh at the virtual clock's current time, so
 * no tree is kept between steps. Checks and presses then search those trees, frontmost window
 * first, by a path of nested names. An empty Outcome means success and a string says what went
 * wrong.
 */
#include "brellow_sim/accessibility_commands.h"

#include <algorithm>
#include <sstream>

#include "base/printable_text.h"
#include "brellow_sim/script_text.h"
#include "views/accessibility.h"

namespace brellow::sim {

namespace {

using Arguments = std::vector<std::string>;
using Outcome = std::optional<std::string>;

// The content pointer refers to the object held by the snapshot beside it, so the two must stay
// together. The tree is the state at the moment of reading, and its ids are what pressAccessible()
// is given.
struct ReadWindow {
  SimFloatingWindowSnapshot window;
  AccessibleContent* content = nullptr;
  AccessibleElement tree;
};

// This application's windows on screen that a screen reader reads, front to back.
std::vector<ReadWindow> readWindows(SimApplication& app) {
  std::vector<ReadWindow> read;
  for (SimFloatingWindowSnapshot& w : app.desktop.floatingWindows.windows()) {
    auto* content = dynamic_cast<AccessibleContent*>(w.content.get());
    // The cast gives null for content that has no accessible tree, and such windows are passed
    // over like hidden ones.
    if (!w.visible || !content) continue;
    AccessibleElement tree =
        content->accessibility(w.frame.size, app.desktop.dispatch.clock().now());
    // The tree is built before this line because it needs the frame of the snapshot moved from
    // here. Moving the snapshot leaves the content at the same address.
    read.push_back({std::move(w), content, std::move(tree)});
  }
  // Higher levels come first, and a stable sort keeps the given order within a level: A, B, C at
  // levels 0, 3, 0 become B, A, C.
  std::stable_sort(read.begin(), read.end(), [](const ReadWindow& a, const ReadWindow& b) {
    return a.window.level > b.window.level;
  });
  return read;
}

// The first element named `names.back()` inside one named each of the names before it, in
// reading order.
const AccessibleElement* findNamed(const AccessibleElement& root,
                                   const std::vector<std::string>& names, std::size_t from = 0) {
  // Needs at least one name. For "Settings" "Close", an element named Settings uses up the first
  // name and the search goes on below it for Close. One element uses one name only, so "A" "A"
  // needs two nested elements.
  if (root.name == names[from]) {
    if (from + 1 == names.size()) return &root;
    ++from;
  }
  // from is this call's own copy, so a name matched here counts for the children but not for
  // siblings. Depth first, children in order, gives the reading order.
  for (const AccessibleElement& child : root.children)
    if (const AccessibleElement* found = findNamed(child, names, from)) return found;
  return nullptr;
}

std::string pathText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "\"" : " \"") + name + "\"";
  return printableText(text);
}

// Finding no readable window is printed, not treated as a failure.
Outcome printAccessibility(SimApplication& app, StandardOutput& out) {
  const auto windows = readWindows(app);
  if (windows.empty()) out.writeLine("  no window of this application is read");
  for (const ReadWindow& w : windows) {
    out.writeLine("  window " + std::to_string(w.window.id) + " " + describe(w.window.frame) + ":");
    std::istringstream lines(accessibilityOutline(w.tree));
    // Names are the applications' and the user's own text: printed, they must not steer the
    // terminal.
    for (std::string line; std::getline(lines, line);) out.writeLine("    " + printableText(line));
  }
  return std::nullopt;
}

// expect accessible ROLE "NAME"... [= "VALUE"]
Outcome expectAccessible(SimApplication& app, const Arguments& args) {
  // args[0] is the role, so it must be present; what follows starts out as the names.
  std::vector<std::string> names(args.begin() + 1, args.end());
  std::optional<std::string> value;
  // Zoom = 50% leaves the one name Zoom and the value 50%. With fewer than three words there would
  // be no name left before the "=", so they are all taken as names.
  if (names.size() >= 3 && names[names.size() - 2] == "=") {
    value = names.back();
    names.resize(names.size() - 2);
  }
  // The first window holding the path decides. A wrong role or value there fails at once, even if
  // a window further back would match.
  for (const ReadWindow& w : readWindows(app)) {
    const AccessibleElement* e = findNamed(w.tree, names);
    if (!e) continue;
    if (rawValue(e->role) != args[0])
      return pathText(names) + " is read as a " + std::string(rawValue(e->role)) + ", not a " +
             args[0];
    if (value && e->value != *value)
      return pathText(names) + " reads \"" + printableText(e->value) + "\", not \"" +
             printableText(*value) + "\"";
    return std::nullopt;
  }
  return "no window reads " + pathText(names);
}

// As with the check, the frontmost match is final: if its content refuses the press, no other
// window is tried.
Outcome pressAccessible(SimApplication& app, const Arguments& names) {
  for (const ReadWindow& w : readWindows(app)) {
    const AccessibleElement* e = findNamed(w.tree, names);
    if (!e) continue;
    if (!w.content->pressAccessible(e->id)) return pathText(names) + " cannot be pressed now";
    return std::nullopt;
  }
  return "no window reads " + pathText(names);
}

}  // namespace

// The order matters: addAccessibilityCommands() picks these verbs by index.
HostVerbs accessibilityVerbs() {
  return {
      {"print accessibility", "", 0, 0},
      {"expect accessible",
       "ROLE \"NAME\"... [= \"VALUE\"] (each name inside the element named before it)", 2, 8},
      {"press accessible", "\"NAME\"... (each name inside the element named before it)", 1, 6},
  };
}

// The handlers hold the application by reference, so it must outlive any command the driver runs.
void addAccessibilityCommands(ScenarioDriver& driver, SimApplication& app) {
  const HostVerbs verbs = accessibilityVerbs();
  driver.addHostCommand(verbs[0], [&app](const Arguments&, StandardOutput& out) {
    return printAccessibility(app, out);
  });
  driver.addHostCommand(verbs[1], [&app](const Arguments& args, StandardOutput&) {
    return expectAccessible(app, args);
  });
  driver.addHostCommand(verbs[2], [&app](const Arguments& args, StandardOutput&) {
    return pressAccessible(app, args);
  });
}

}  // namespace brellow::sim

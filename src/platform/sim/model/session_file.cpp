/*
 * Reads a session description written as JSON into a SimSessionConfig, or gives one message that
 * says what is wrong. Loading a file only fetches its bytes and hands them to the text parser,
 * which runs the section readers. Readers of objects name the keys they accept, fill their part of
 * the config and stop at the first bad field by throwing; the parser turns that into a prefixed
 * message. The order of the sections matters, because the Dock is checked against the screens, and
 * references are checked last, when the names and faults they compare have been read.
 */
#include "platform/sim/model/session_file.h"

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "base/file_io.h"
#include "base/json_file.h"
#include "platform/sim/model/session_file_reading.h"
#include "platform/sim/model/sim_display_arrangement.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow {

namespace {

using namespace session_file_reading;

// Sides in points. A window on macOS is at most 10,000 points a side; a screen, even an 8K one
// at scale 1, fits 16,384. Coordinates stay within a wide band around the screens, so that no
// sum of them leaves the range where points are exact.
constexpr double kMaxWindowSide = 10'000;
constexpr double kMaxScreenSide = 16'384;
constexpr double kMaxCoordinate = 100'000;

// Keys left out keep the defaults of SimScreenSpec. An origin or place is only recorded here;
// readSession hands it to simPlaceScreen once the screen is in the list.
SimScreenSpec readScreen(const Field& f, bool main) {
  f.expectObject({"size", "scale", "origin", "place"});
  SimScreenSpec screen;
  if (f.has("size")) {
    auto size = f.member("size").numbers(2, "an array of 2 numbers");
    if (!(size[0] > 0 && size[1] > 0 && size[0] <= kMaxScreenSide && size[1] <= kMaxScreenSide))
      f.member("size").fail("width and height must be from 1 to 16384 points");
    screen.size = {size[0], size[1]};
  }
  if (f.has("scale")) {
    screen.scale = f.member("scale").number();
    if (screen.scale <= 0 || screen.scale > 4)
      f.member("scale").fail("expected a scale from 1 to 4");
  }
  // Where an extra screen sits: "origin" in screen space, or "place" beside the others.
  if (main && (f.has("origin") || f.has("place")))
    f.member(f.has("origin") ? "origin" : "place")
        .fail("the main screen sits at 0,0; only the other screens are placed");
  // Refusing the pair before either is read means that a screen carries at most one position taken
  // from the file.
  if (f.has("origin") && f.has("place")) f.member("place").fail("give origin or place, not both");
  if (f.has("origin")) {
    auto o = f.member("origin").numbers(2, "an array of 2 numbers");
    // The absolute value bounds both directions, so -100000 and 100000 pass while 100001 fails.
    if (!(std::abs(o[0]) <= kMaxCoordinate && std::abs(o[1]) <= kMaxCoordinate))
      f.member("origin").fail("x and y must be from -100000 to 100000 points");
    screen.origin = ScreenPoint{o[0], o[1]};
  }
  if (f.has("place")) {
    const std::string place = f.member("place").text();
    if (place == "right") {
      screen.place = SimScreenPlace::right;
    } else if (place == "left") {
      screen.place = SimScreenPlace::left;
    } else if (place == "above") {
      screen.place = SimScreenPlace::above;
    } else if (place == "below") {
      screen.place = SimScreenPlace::below;
    } else {
      f.member("place").fail("expected left, right, above or below");
    }
  }
  return screen;
}

// What a window shows: one of the kinds the session draws.
SimWindowContent readContent(const Field& f) {
  // No return follows the call to fail because it leaves by throwing; the other readers rely on
  // this too, as they go on to use a value right after its check.
  if (const auto content = simWindowContentNamed(f.text())) return *content;
  f.fail("expected " + simWindowContentChoices());
}

SimWindowSpec readWindow(const Field& f) {
  f.expectObject({"title", "frame", "minimized", "layer", "alpha", "subrole", "closeButton",
                  "minimizeButton", "otherDesktop", "accessibility", "windowList", "axOffset",
                  "content"});
  SimWindowSpec w;
  w.title = f.text("title", "");
  if (f.has("frame")) {
    auto r = f.member("frame").numbers(4, "an array of 4 numbers");
    // The array holds x, y, width and height in this order. A window may have a side of 0, unlike
    // a screen: [10, 20, 0, 0] passes, while [10, 20, 10001, 50] fails on its width.
    if (!(r[2] >= 0 && r[3] >= 0 && r[2] <= kMaxWindowSide && r[3] <= kMaxWindowSide))
      f.member("frame").fail("width and height must be from 0 to 10000 points");
    if (!(std::abs(r[0]) <= kMaxCoordinate && std::abs(r[1]) <= kMaxCoordinate))
      f.member("frame").fail("x and y must be from -100000 to 100000 points");
    w.frame = GlobalRect(r[0], r[1], r[2], r[3]);
  }
  w.minimized = f.boolean("minimized", false);
  if (f.has("layer")) w.layer = static_cast<int>(f.member("layer").integer());
  if (f.has("alpha")) {
    w.alpha = f.member("alpha").number();
    if (w.alpha < 0 || w.alpha > 1) f.member("alpha").fail("expected a number from 0 to 1");
  }
  // The field is passed as its own default, so an absent key keeps the value from SimWindowSpec.
  // The flags below name their defaults here instead, so changing those in the struct would not
  // alter what a file yields.
  w.subrole = f.text("subrole", w.subrole);
  w.hasCloseButton = f.boolean("closeButton", true);
  w.hasMinimizeButton = f.boolean("minimizeButton", true);
  w.onOtherDesktop = f.boolean("otherDesktop", false);
  w.inAccessibility = f.boolean("accessibility", true);
  w.inWindowList = f.boolean("windowList", true);
  if (f.has("axOffset")) {
    auto d = f.member("axOffset").numbers(2, "an array of 2 numbers");
    if (!(std::abs(d[0]) <= 100 && std::abs(d[1]) <= 100))
      f.member("axOffset").fail("offsets must be from -100 to 100 points");
    w.axPositionOffset = GlobalPoint{d[0], d[1]};
  }
  // The failure is put on the whole window, since each of the two keys is valid by itself and only
  // the pair is refused.
  if (w.minimized && w.onOtherDesktop)
    f.fail("a window cannot be minimized and on another desktop");
  if (f.has("content")) w.content = readContent(f.member("content"));
  return w;
}

SimApplicationSpec readApplication(const Field& f) {
  f.expectObject({"bundleId", "name", "pid", "bundlePath", "executablePath", "version", "running",
                  "hidden", "frontmost", "windows", "reopenWindow", "content"});
  SimApplicationSpec app;
  if (!f.has("bundleId")) f.fail("missing bundleId");
  app.bundleId = f.member("bundleId").text();
  if (app.bundleId.empty()) f.member("bundleId").fail("must not be empty");
  // This keeps the Dock out of the identifiers that checkReferences collects, so a rule there that
  // accepts the Dock has to name it separately.
  if (app.bundleId == "com.apple.dock")
    f.member("bundleId").fail("the Dock is part of every session; describe it under \"dock\"");
  app.name = f.text("name", "");
  if (f.has("pid")) {
    const long long pid = f.member("pid").integer();
    if (pid <= 0 || pid > 99999) f.member("pid").fail("expected a process id from 1 to 99999");
    app.pid = static_cast<pid_t>(pid);
  }
  app.bundlePath = f.text("bundlePath", "");
  app.executablePath = f.text("executablePath", "");
  app.version = f.text("version", app.version);
  app.running = f.boolean("running", true);
  app.hidden = f.boolean("hidden", false);
  app.frontmost = f.boolean("frontmost", false);
  // This can only be judged once all three flags are read. As `running` defaults to true, an entry
  // with just "frontmost": true passes.
  if (app.frontmost && (app.hidden || !app.running))
    f.member("frontmost").fail("a frontmost application must be running and not hidden");
  // A pid and the hidden flag belong to a live process, so "running": false together with "pid":
  // 300 is refused. Windows are not part of this rule: a stopped application may still list them.
  if (!app.running && (app.hidden || app.pid))
    f.fail("an application that is not running has no pid and is not hidden");
  // Only an entry that says the Finder is stopped is refused. A file may leave the Finder out, and
  // checkReferences still knows its name.
  if (app.bundleId == "com.apple.finder" && !app.running)
    f.member("running").fail("the Finder always runs");
  if (f.has("content")) app.content = readContent(f.member("content"));
  if (f.has("windows"))
    for (const Field& w : f.member("windows").elements()) app.windows.push_back(readWindow(w));
  if (f.has("reopenWindow")) app.reopenWindow = readWindow(f.member("reopenWindow"));
  return app;
}

SimDockItemSpec readDockItem(const Field& f) {
  // An item is either a bare word or an object, so the JSON type is looked at before the keys are.
  // The two words carry no bundle identifier, which is why checkReferences skips their kinds.
  if (f.json().is_string()) {
    const std::string kind = f.text();
    if (kind == "separator") return {SimDockItemKind::separator, {}};
    if (kind == "downloads") return {SimDockItemKind::downloads, {}};
    f.fail("expected \"separator\", \"downloads\" or an object with \"app\"");
  }
  f.expectObject({"app", "urlOnly"});
  if (!f.has("app")) f.fail("missing app");
  SimDockItemSpec item;
  item.bundleId = f.member("app").text();
  item.kind = f.boolean("urlOnly", false) ? SimDockItemKind::applicationByURL
                                          : SimDockItemKind::application;
  return item;
}

void readDock(const Field& f, SimSessionConfig& config) {
  f.expectObject({"edge", "display", "tileSize", "autohide", "items", "trash", "recents",
                  "minimizedTiles", "refillSeconds"});
  if (f.has("edge")) {
    const auto edge = simDockEdgeNamed(f.member("edge").text());
    // This check must throw for a bad name, because the next line reads the optional without
    // asking again.
    if (!edge) f.member("edge").fail("expected \"bottom\", \"left\" or \"right\"");
    config.dockEdge = *edge;
  }
  if (f.has("display")) {
    // An index of the screens, checked against them and the edge once all are read.
    const long long display = f.member("display").integer();
    // The size is cast so that the comparison stays signed; compared as unsigned, a negative index
    // would turn into a huge one. With two screens, 0 and 1 pass and 2 fails. The screens must be
    // in the config before this runs.
    if (display < 0 || display >= static_cast<long long>(config.screens.size()))
      f.member("display").fail("expected a screen from 0 to " +
                               std::to_string(config.screens.size() - 1));
    config.dockScreen = static_cast<std::size_t>(display);
  }
  if (f.has("tileSize")) {
    config.dockTileSize = f.member("tileSize").number();
    if (config.dockTileSize < 16 || config.dockTileSize > 128)
      f.member("tileSize").fail("expected a size from 16 to 128 points");
  }
  config.dockAutohide = f.boolean("autohide", false);
  SimDockExtras& extras = config.dockExtras;
  extras.trash = f.boolean("trash", extras.trash);
  extras.recents = f.boolean("recents", extras.recents);
  extras.minimizedTiles = f.boolean("minimizedTiles", extras.minimizedTiles);
  if (f.has("refillSeconds")) {
    extras.refillSeconds = f.member("refillSeconds").number();
    if (!(extras.refillSeconds >= 0 && extras.refillSeconds <= 60))
      f.member("refillSeconds").fail("expected seconds from 0 to 60");
  }
  // Items are appended in file order, one for each element; checkReferences uses the position in
  // this list to name the element at fault.
  if (f.has("items"))
    for (const Field& item : f.member("items").elements())
      config.dockItems.push_back(readDockItem(item));
}

// Checks across sections: every name used refers to something that exists.
void checkReferences(const Field& root, const SimSessionConfig& config) {
  // The Finder is a known name even when the file does not list it. The Dock is not in the set, so
  // a tile for it is refused, while read failures and busy spells let it through by an explicit
  // test.
  std::set<std::string> ids = {"com.apple.finder"};
  std::set<pid_t> pids;
  int frontmost = 0;
  for (std::size_t i = 0; i < config.applications.size(); ++i) {
    const auto& app = config.applications[i];
    ids.insert(app.bundleId);
    const Field field = root.member("applications").element(i);
    // Applications without a pid are passed over, so only pids written in the file can clash. With
    // 300 given twice, the second insert reports false and the error lands on the later entry.
    if (app.pid && !pids.insert(*app.pid).second)
      field.member("pid").fail("pid " + std::to_string(*app.pid) + " is used twice");
    if (app.frontmost && ++frontmost > 1)
      field.member("frontmost").fail("only one application can be frontmost");
  }
  for (std::size_t i = 0; i < config.dockItems.size(); ++i) {
    const auto& item = config.dockItems[i];
    if (item.kind != SimDockItemKind::application && item.kind != SimDockItemKind::applicationByURL)
      continue;
    if (!ids.count(item.bundleId))
      root.member("dock").member("items").element(i).member("app").fail(
          "no application " + shown(item.bundleId) + " in applications");
  }
  // Every application with the identifier is searched, since several entries may share one, and
  // the title must match exactly. A window described only under reopenWindow does not count.
  auto hasWindow = [&](const std::string& id, const std::string& title) {
    for (const auto& app : config.applications)
      if (app.bundleId == id)
        for (const auto& w : app.windows)
          if (w.title == title) return true;
    return false;
  };
  const auto& faults = config.faults;
  for (std::size_t i = 0; i < faults.readFaults.size(); ++i) {
    const auto& r = faults.readFaults[i];
    const Field field = root.member("faults").member("readFailures").element(i);
    if (!ids.count(r.bundleId) && r.bundleId != "com.apple.dock")
      field.member("app").fail("no application " + shown(r.bundleId) + " in applications");
    // A fault without a window title needs only its application checked. The Dock passes the test
    // above but has no entry among the applications, so a fault that names a window of it fails
    // here.
    if (r.windowTitle && !hasWindow(r.bundleId, *r.windowTitle))
      field.member("window").fail("no window \"" + shown(*r.windowTitle) + "\" of " +
                                  shown(r.bundleId));
  }
  for (std::size_t i = 0; i < faults.activationDeclined.size(); ++i)
    if (!ids.count(faults.activationDeclined[i]))
      root.member("faults")
          .member("activationDeclined")
          .element(i)
          .fail("no application " + shown(faults.activationDeclined[i]) + " in applications");
  for (const SimQuitAfterCalls& q : faults.quitAfterCalls)
    if (!ids.count(q.bundleId))
      root.member("faults")
          .member("quitAfterCalls")
          .member(q.bundleId)
          .fail("no application " + shown(q.bundleId) + " in applications");
  for (const SimBusySpec& busy : config.busy)
    if (!ids.count(busy.bundleId) && busy.bundleId != "com.apple.dock")
      root.member("timing")
          .member("busy")
          .member(busy.bundleId)
          .fail("no application " + shown(busy.bundleId) + " in applications");
  // The application needs no check of its own, because hasWindow also answers false for an unknown
  // identifier.
  for (std::size_t i = 0; i < faults.windowKeyFaults.size(); ++i) {
    const auto& k = faults.windowKeyFaults[i];
    if (!hasWindow(k.bundleId, k.windowTitle))
      root.member("faults")
          .member("windowKeys")
          .element(i)
          .member("window")
          .fail("no window \"" + shown(k.windowTitle) + "\" of " + shown(k.bundleId));
  }
}

SimSessionConfig readSession(const Json& document) {
  const Field root(document, "");
  if (!document.is_object()) throw FieldError("(top level)", "expected an object");
  root.expectObject({"screens", "separateSpaces", "dock", "applications", "permissions", "faults",
                     "macOS", "timing", "selfProcess"});
  SimSessionConfig config;
  config.selfProcess = root.boolean("selfProcess", config.selfProcess);
  config.separateSpaces = root.boolean("separateSpaces", config.separateSpaces);
  if (root.has("screens")) {
    // The default list has to go first, as a screen read while the list is empty is taken for the
    // main one.
    config.screens.clear();
    for (const Field& s : root.member("screens").elements()) {
      // The argument is worked out before the push, so `main` is true for the first entry only.
      // Calling simPlaceScreen right after each push means it is given the new screen together
      // with the earlier ones, not with later ones.
      config.screens.push_back(readScreen(s, config.screens.empty()));
      const std::string problem = simPlaceScreen(config.screens, config.screens.size() - 1);
      if (!problem.empty()) s.fail(problem);
    }
    if (config.screens.empty()) root.member("screens").fail("expected at least one screen");
  }
  if (root.has("dock")) {
    const Field dock = root.member("dock");
    readDock(dock, config);
    // A named display must be able to hold the Dock; without one, a side Dock goes to the
    // outer edge of the displays by itself.
    const std::string problem = simDockCannotGoTo(config.screens, config.dockScreen,
                                                  config.dockEdge, config.separateSpaces);
    if (dock.has("display") && !problem.empty()) dock.member("display").fail(problem);
  }
  if (root.has("applications"))
    for (const Field& a : root.member("applications").elements())
      config.applications.push_back(readApplication(a));
  // Inside this section a missing key means not granted, whereas without the section the defaults
  // of the config stand. A section with only "accessibility": true therefore sets screen recording
  // to false.
  if (root.has("permissions")) {
    const Field p = root.member("permissions");
    p.expectObject({"accessibility", "screenRecording"});
    config.accessibilityGranted = p.boolean("accessibility", false);
    config.screenRecordingGranted = p.boolean("screenRecording", false);
  }
  if (root.has("faults")) readFaults(root.member("faults"), config.faults);
  if (root.has("macOS")) readMacRules(root.member("macOS"), config.macOS);
  if (root.has("timing")) readTiming(root.member("timing"), config);
  checkReferences(root, config);
  return config;
}

}  // namespace

SessionFileResult parseSessionJson(std::string_view text, std::string_view name) {
  const std::string prefix = std::string(name) + ": ";
  const JsonFileContents parsed = parseJsonText(text);
  if (parsed.status != JsonFileContents::Status::loaded)
    return {std::nullopt, prefix + "not valid JSON (" + parsed.failure + ")"};
  // Success gives a config with an empty message, and a failure gives a message with no config.
  // Catching here keeps a bad field or a library error from reaching the caller as an exception.
  try {
    return {readSession(parsed.value), {}};
  } catch (const FieldError& e) {
    return {std::nullopt, prefix + e.what()};
  } catch (const std::exception& e) {  // the JSON library's, or memory
    return {std::nullopt, prefix + e.what()};
  }
}

SessionFileResult loadSessionFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  // The size limit goes to the read itself, ahead of any parsing.
  const FileContents contents = readRegularFile(file, kMaxJsonFileBytes);
  switch (contents.status) {
    case FileContents::Status::missing:
      // This status is worded with the system's text for ENOENT, whereas a failed read brings its
      // own text.
      return {std::nullopt, name + ": cannot read the file (" + errnoText(ENOENT) + ")"};
    case FileContents::Status::failed:
      return {std::nullopt, name + ": cannot read the file (" + contents.failure + ")"};
    case FileContents::Status::read:
      break;
  }
  // Only a completed read gets this far; the path serves as the prefix, so parse errors name the
  // file just as read errors do.
  return parseSessionJson(contents.bytes, name);
}

}  // namespace brellow

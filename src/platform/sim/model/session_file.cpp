#include "platform/sim/model/session_file.h"

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "base/file_io.h"
#include "base/json_file.h"
#include "platform/sim/model/sim_answered_names.h"
#include "platform/sim/model/sim_session.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/sim/model/sim_window_image.h"
#include "platform/window_server_private.h"

namespace brellow {

namespace {

using Json = nlohmann::json;

// Sides in points. A window on macOS is at most 10,000 points a side; a screen, even an 8K one
// at scale 1, fits 16,384. Coordinates stay within a wide band around the screens, so that no
// sum of them leaves the range where points are exact.
constexpr double kMaxWindowSide = 10'000;
constexpr double kMaxScreenSide = 16'384;
constexpr double kMaxCoordinate = 100'000;

// Text from the document (a key, a bundle identifier, a title) as an error line shows it:
// control characters escaped as JSON writes them, so the error stays one line, and cut after
// 64 bytes (at the start of a character; the document is valid UTF-8) with "…".
std::string shown(std::string_view text) {
  constexpr std::size_t kLimit = 64;
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (out.size() >= kLimit && (c & 0xC0) != 0x80) return out + "…";
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// A problem at a place in the document; caught at the top and turned into the error line.
struct FieldError : std::runtime_error {
  FieldError(const std::string& path, const std::string& message)
      : std::runtime_error(path + ": " + message) {}
};

// A value with the path that leads to it, for error lines.
class Field {
 public:
  Field(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

  const Json& json() const { return value_; }
  const std::string& path() const { return path_; }
  [[noreturn]] void fail(const std::string& message) const { throw FieldError(path_, message); }

  Field member(const std::string& key) const {
    return Field(value_.at(key), path_.empty() ? shown(key) : path_ + "." + shown(key));
  }
  Field element(std::size_t i) const {
    return Field(value_.at(i), path_ + "[" + std::to_string(i) + "]");
  }
  bool has(const std::string& key) const { return value_.contains(key); }

  // An object whose keys are all among `known`.
  void expectObject(std::initializer_list<const char*> known) const {
    if (!value_.is_object()) fail("expected an object");
    for (const auto& [key, v] : value_.items()) {
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) member(key).fail("unknown key");
    }
  }
  std::vector<Field> elements() const {
    if (!value_.is_array()) fail("expected an array");
    std::vector<Field> result;
    for (std::size_t i = 0; i < value_.size(); ++i) result.push_back(element(i));
    return result;
  }
  std::string text() const {
    if (!value_.is_string()) fail("expected a string");
    return value_.get<std::string>();
  }
  bool boolean() const {
    if (!value_.is_boolean()) fail("expected true or false");
    return value_.get<bool>();
  }
  double number() const {
    if (!value_.is_number()) fail("expected a number");
    return value_.get<double>();
  }
  long long integer() const {
    if (!value_.is_number_integer()) fail("expected a whole number");
    return value_.get<long long>();
  }
  std::vector<double> numbers(std::size_t count, const char* what) const {
    const std::string message = std::string("expected ") + what;
    if (!value_.is_array() || value_.size() != count) fail(message);
    std::vector<double> result;
    for (const auto& v : value_) {
      if (!v.is_number()) fail(message);
      result.push_back(v.get<double>());
    }
    return result;
  }

  // Optional members with a default.
  std::string text(const std::string& key, std::string fallback) const {
    return has(key) ? member(key).text() : fallback;
  }
  bool boolean(const std::string& key, bool fallback) const {
    return has(key) ? member(key).boolean() : fallback;
  }

 private:
  const Json& value_;
  std::string path_;
};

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
  if (f.has("origin") && f.has("place")) f.member("place").fail("give origin or place, not both");
  if (f.has("origin")) {
    auto o = f.member("origin").numbers(2, "an array of 2 numbers");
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
  if (app.frontmost && (app.hidden || !app.running))
    f.member("frontmost").fail("a frontmost application must be running and not hidden");
  if (!app.running && (app.hidden || app.pid))
    f.fail("an application that is not running has no pid and is not hidden");
  if (app.bundleId == "com.apple.finder" && !app.running)
    f.member("running").fail("the Finder always runs");
  if (f.has("content")) app.content = readContent(f.member("content"));
  if (f.has("windows"))
    for (const Field& w : f.member("windows").elements()) app.windows.push_back(readWindow(w));
  if (f.has("reopenWindow")) app.reopenWindow = readWindow(f.member("reopenWindow"));
  return app;
}

SimDockItemSpec readDockItem(const Field& f) {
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
  f.expectObject({"edge", "tileSize", "autohide", "items", "trash", "recents", "minimizedTiles",
                  "refillSeconds"});
  if (f.has("edge")) {
    const std::string edge = f.member("edge").text();
    if (edge == "bottom")
      config.dockEdge = DockEdge::bottom;
    else if (edge == "left")
      config.dockEdge = DockEdge::left;
    else if (edge == "right")
      config.dockEdge = DockEdge::right;
    else
      f.member("edge").fail("expected \"bottom\", \"left\" or \"right\"");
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
  if (f.has("items"))
    for (const Field& item : f.member("items").elements())
      config.dockItems.push_back(readDockItem(item));
}

AXError readAXError(const Field& f) {
  const auto error = simFaultErrorNamed(f.text());
  if (!error) f.fail("expected one of " + simFaultErrorNames());
  return *error;
}

void readFaults(const Field& f, SimFaultSpec& faults) {
  f.expectObject({"noDock", "frameworkMissing", "missingFrameworkEntries", "windowListUnavailable",
                  "privateCaptureFails", "publicCaptureFails", "readFailures", "windowKeys",
                  "loginItemNeedsApproval", "activationDeclined", "quitAfterCalls"});
  faults.loginItemNeedsApproval = f.boolean("loginItemNeedsApproval", false);
  if (f.has("activationDeclined"))
    for (const Field& app : f.member("activationDeclined").elements())
      faults.activationDeclined.push_back(app.text());
  faults.noDock = f.boolean("noDock", false);
  faults.frameworkMissing = f.boolean("frameworkMissing", false);
  if (f.has("missingFrameworkEntries")) {
    for (const Field& entry : f.member("missingFrameworkEntries").elements()) {
      const std::string name = entry.text();
      if (name != kSetFrontProcessWithOptionsSymbol && name != kPostEventRecordToSymbol)
        entry.fail(std::string("expected ") + kSetFrontProcessWithOptionsSymbol + " or " +
                   kPostEventRecordToSymbol);
      faults.missingFrameworkEntries.push_back(name);
    }
  }
  faults.windowListUnavailable = f.boolean("windowListUnavailable", false);
  faults.publicCaptureFails = f.boolean("publicCaptureFails", false);
  if (f.has("privateCaptureFails")) {
    const Field p = f.member("privateCaptureFails");
    if (p.json().is_boolean()) {
      faults.privateCaptureFails = p.boolean();
    } else if (p.json().is_array()) {
      for (const Field& option : p.elements()) {
        const long long v = option.integer();
        if (v < 0 || v > 0xFFFFFFFFLL) option.fail("expected a capture option");
        faults.failingCaptureOptions.push_back(static_cast<std::uint32_t>(v));
      }
    } else {
      p.fail("expected true, false or an array of capture options");
    }
  }
  if (f.has("readFailures")) {
    for (const Field& r : f.member("readFailures").elements()) {
      r.expectObject({"app", "window", "attribute", "action", "call", "error"});
      SimAXFault fault;
      if (r.has("call")) {
        const std::string call = r.member("call").text();
        if (call == "read") {
          fault.call = SimAXCall::read;
        } else if (call == "write") {
          fault.call = SimAXCall::write;
        } else if (call == "action") {
          fault.call = SimAXCall::action;
        } else if (call == "windowNumber") {
          fault.call = SimAXCall::windowNumber;
        } else {
          r.member("call").fail("expected read, write, action or windowNumber");
        }
      }
      const char* nameKey = fault.call == SimAXCall::action ? "action" : "attribute";
      const bool named = fault.call != SimAXCall::windowNumber;
      if (!r.has("app") || (named && !r.has(nameKey)))
        r.fail(std::string("needs app and ") + nameKey);
      fault.bundleId = r.member("app").text();
      if (r.has("window")) fault.windowTitle = r.member("window").text();
      fault.attribute = named ? r.member(nameKey).text() : "*";
      // A name the session does not answer would never fail a call.
      if (fault.call == SimAXCall::action && !isSimAnsweredAction(fault.attribute))
        r.member(nameKey).fail(unknownActionMessage(shown(fault.attribute)));
      if (fault.call != SimAXCall::action && named && !isSimAnsweredAttribute(fault.attribute))
        r.member(nameKey).fail(unknownAttributeMessage(shown(fault.attribute)));
      if (r.has("error")) fault.error = readAXError(r.member("error"));
      faults.readFaults.push_back(std::move(fault));
    }
  }
  if (f.has("windowKeys")) {
    for (const Field& k : f.member("windowKeys").elements()) {
      k.expectObject({"app", "window", "key", "fault"});
      if (!k.has("app") || !k.has("window") || !k.has("key")) k.fail("needs app, window and key");
      SimWindowKeyFault fault;
      fault.bundleId = k.member("app").text();
      fault.windowTitle = k.member("window").text();
      fault.key = k.member("key").text();
      if (!isSimWindowListKey(fault.key))
        k.member("key").fail(unknownWindowListKeyMessage(shown(fault.key)));
      const std::string kind = k.text("fault", "missing");
      if (kind == "missing")
        fault.fault = SimKeyFault::missing;
      else if (kind == "wrongType")
        fault.fault = SimKeyFault::wrongType;
      else
        k.member("fault").fail("expected \"missing\" or \"wrongType\"");
      faults.windowKeyFaults.push_back(std::move(fault));
    }
  }
  if (f.has("quitAfterCalls")) {
    // {"BUNDLE_ID": N}: the application quits after N more accessibility calls to it.
    const Field q = f.member("quitAfterCalls");
    if (!q.json().is_object()) q.fail("expected an object of bundle identifiers and call counts");
    for (const auto& [bundleId, v] : q.json().items()) {
      const long long calls = q.member(bundleId).integer();
      if (calls < 0 || calls > 1000000) q.member(bundleId).fail("expected a count from 0");
      faults.quitAfterCalls.push_back({bundleId, static_cast<int>(calls)});
    }
  }
}

// Seconds of the session's clock, from 0 to a minute.
double readSeconds(const Field& f) {
  const double seconds = f.number();
  if (!(seconds >= 0 && seconds <= kSimTimingMaximum))
    f.fail("expected seconds from 0 to " + std::to_string(static_cast<int>(kSimTimingMaximum)));
  return seconds;
}

void readTiming(const Field& f, SimSessionConfig& config) {
  if (!f.json().is_object()) f.fail("expected an object");
  for (const auto& [key, v] : f.json().items()) {
    if (key == "busy") continue;
    double SimTiming::*member = simTimingKey(key);
    if (!member) f.member(key).fail("unknown key (known: " + simTimingKeyNames() + ", busy)");
    config.timing.*member = readSeconds(f.member(key));
  }
  if (!f.has("busy")) return;
  const Field busy = f.member("busy");
  if (!busy.json().is_object()) busy.fail("expected an object of bundle identifiers and seconds");
  for (const auto& [bundleId, v] : busy.json().items())
    config.busy.push_back({bundleId, readSeconds(busy.member(bundleId))});
}

// Checks across sections: every name used refers to something that exists.
void checkReferences(const Field& root, const SimSessionConfig& config) {
  std::set<std::string> ids = {"com.apple.finder"};
  std::set<pid_t> pids;
  int frontmost = 0;
  for (std::size_t i = 0; i < config.applications.size(); ++i) {
    const auto& app = config.applications[i];
    ids.insert(app.bundleId);
    const Field field = root.member("applications").element(i);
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
  root.expectObject({"screens", "dock", "applications", "permissions", "faults", "macOS", "timing",
                     "selfProcess"});
  SimSessionConfig config;
  config.selfProcess = root.boolean("selfProcess", config.selfProcess);
  if (root.has("screens")) {
    config.screens.clear();
    for (const Field& s : root.member("screens").elements()) {
      config.screens.push_back(readScreen(s, config.screens.empty()));
      const std::string problem = simPlaceScreen(config.screens, config.screens.size() - 1);
      if (!problem.empty()) s.fail(problem);
    }
    if (config.screens.empty()) root.member("screens").fail("expected at least one screen");
  }
  if (root.has("dock")) readDock(root.member("dock"), config);
  if (root.has("applications"))
    for (const Field& a : root.member("applications").elements())
      config.applications.push_back(readApplication(a));
  if (root.has("permissions")) {
    const Field p = root.member("permissions");
    p.expectObject({"accessibility", "screenRecording"});
    config.accessibilityGranted = p.boolean("accessibility", false);
    config.screenRecordingGranted = p.boolean("screenRecording", false);
  }
  if (root.has("faults")) readFaults(root.member("faults"), config.faults);
  if (root.has("macOS")) {
    const Field m = root.member("macOS");
    m.expectObject({"raiseOneWindow", "activateAllWindowsOnlyWithOption", "minimizeNeedsButton",
                    "windowNamesNeedScreenRecording", "offscreenWindowsLackOnscreenKey",
                    "dockActsOnRelease", "dockClickReopensWindow", "screenRecordingNeedsRelaunch",
                    "notificationsHeldWhileInactive"});
    SimMacBehaviour& b = config.macOS;
    b.raiseOneWindow = m.boolean("raiseOneWindow", b.raiseOneWindow);
    b.activateAllWindowsOnlyWithOption =
        m.boolean("activateAllWindowsOnlyWithOption", b.activateAllWindowsOnlyWithOption);
    b.minimizeNeedsButton = m.boolean("minimizeNeedsButton", b.minimizeNeedsButton);
    b.windowNamesNeedScreenRecording =
        m.boolean("windowNamesNeedScreenRecording", b.windowNamesNeedScreenRecording);
    b.offscreenWindowsLackOnscreenKey =
        m.boolean("offscreenWindowsLackOnscreenKey", b.offscreenWindowsLackOnscreenKey);
    b.dockActsOnRelease = m.boolean("dockActsOnRelease", b.dockActsOnRelease);
    b.dockClickReopensWindow = m.boolean("dockClickReopensWindow", b.dockClickReopensWindow);
    b.screenRecordingNeedsRelaunch =
        m.boolean("screenRecordingNeedsRelaunch", b.screenRecordingNeedsRelaunch);
    b.notificationsHeldWhileInactive =
        m.boolean("notificationsHeldWhileInactive", b.notificationsHeldWhileInactive);
  }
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
  const FileContents contents = readRegularFile(file, kMaxJsonFileBytes);
  switch (contents.status) {
    case FileContents::Status::missing:
      return {std::nullopt, name + ": cannot read the file (" + errnoText(ENOENT) + ")"};
    case FileContents::Status::failed:
      return {std::nullopt, name + ": cannot read the file (" + contents.failure + ")"};
    case FileContents::Status::read:
      break;
  }
  return parseSessionJson(contents.bytes, name);
}

}  // namespace brellow

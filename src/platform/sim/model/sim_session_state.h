#pragma once

// What the simulated session answers with: the state of its applications, windows and Dock
// items, what the system did with a press, the private framework's calls and records, and this
// application's windows as the window server lists them. Plain values, copied out under the
// session's lock.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "platform/sim/model/sim_session_config.h"
#include "platform/window_server_private.h"

namespace brellow {

inline constexpr double kMenuBarHeight = 25;

struct SimApplicationState {
  pid_t pid = 0;  // 0 for an application that is only installed
  std::string bundleId;
  std::string name;
  std::string bundlePath;
  std::string executablePath;
  std::string version;
  bool running = false;
  bool terminated = false;  // it ran and has quit
  bool hidden = false;
  bool active = false;  // frontmost
};

struct SimWindowState {
  std::uint32_t number = 0;
  pid_t pid = 0;
  std::string bundleId;
  std::string title;
  GlobalRect frame;
  bool minimized = false;
  bool onScreen = false;
  bool isMain = false;  // its application's main (and key) window
  bool onOtherDesktop = false;
  bool hasCloseButton = false;
  bool hasMinimizeButton = false;
  int layer = 0;
  double alpha = 1;
  std::string subrole;
  int zIndex = 0;  // position in the session's window order, 0 = front-most
  SimWindowContent content = SimWindowContent::text;
  std::uint32_t contentRevision = 0;  // counts the application's redraws of it
};

// Where an item sits in the Dock: the applications kept in it, then the running ones that are
// not, then the recent ones; the folders, minimized windows and the Trash after the separator.
enum class SimDockSection { kept, running, recent, others };

struct SimDockItemState {
  SimDockItemKind kind = SimDockItemKind::application;
  std::string bundleId;  // application items; a minimized window's application
  std::string path;      // the item's URL path; empty for separators and window tiles
  GlobalRect frame;      // global points; off screen while an auto-hidden Dock is away
  SimDockSection section = SimDockSection::kept;
  std::uint32_t window = 0;  // a minimized window's tile: the window
};

// The Dock's settings the user may change while it runs.
struct SimDockSettings {
  DockEdge edge = DockEdge::bottom;
  double tileSize = 48;
  bool autohide = false;
  SimDockExtras extras;
  bool operator==(const SimDockSettings&) const = default;
};

enum class SimClickTarget { nothing, dockItem, window, desktop };

// What the system did with a press that reached it (no tap swallowed it).
struct SimClickOutcome {
  SimClickTarget target = SimClickTarget::nothing;
  std::string bundleId;            // the Dock item's or the window's application
  std::uint32_t windowNumber = 0;  // for a window
  std::string effect;              // one line: "activated com.apple.Safari", ...
};

// An address this application opened, and when (the session's clock).
struct SimOpenedURL {
  std::string url;
  double time = 0;
};

struct SimFrontProcessCall {
  pid_t pid = 0;
  std::uint32_t windowId = 0;
  std::uint32_t mode = 0;
};

// One of this application's floating windows as the window server lists it.
struct SimOwnWindow {
  std::uint64_t id = 0;  // the floating window's own number, stable while it lives
  GlobalRect frame;
  int level = 0;
  double alpha = 1;
  bool operator==(const SimOwnWindow&) const = default;
};

struct SimPostedRecord {
  pid_t pid = 0;
  std::array<std::uint8_t, kEventRecordSize> bytes{};
};

}  // namespace brellow

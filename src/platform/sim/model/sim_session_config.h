#pragma once

// What a simulated session starts with: screens, the Dock, applications and their windows,
// permissions and faults. Plain data, read from a session file (session_file.h) or built by
// tests; SimSession brings it to life.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "platform/accessibility.h"

namespace brellow {

enum class DockEdge { bottom, left, right };

// The edges by the names session files, scripts and reports give them.
inline const char* simDockEdgeName(DockEdge edge) {
  switch (edge) {
    case DockEdge::bottom:
      return "bottom";
    case DockEdge::left:
      return "left";
    case DockEdge::right:
      return "right";
  }
  return "bottom";
}
inline std::optional<DockEdge> simDockEdgeNamed(std::string_view name) {
  for (DockEdge edge : {DockEdge::bottom, DockEdge::left, DockEdge::right})
    if (name == simDockEdgeName(edge)) return edge;
  return std::nullopt;
}

// What a window shows, drawn by the session's window picture (sim_window_image.h): a text
// document, a web page, a list with a detail pane, a PDF page, a picture, a calculator's
// buttons, a sticky note, a file browser.
enum class SimWindowContent { text, web, list, pdf, picture, calculator, sticky, files };

struct SimWindowSpec {
  std::string title;                    // may be empty
  GlobalRect frame{120, 80, 800, 600};  // global points, top-left origin
  bool minimized = false;
  int layer = 0;
  double alpha = 1.0;
  std::string subrole = "AXStandardWindow";  // "AXDialog", "AXFloatingWindow", ...
  bool hasCloseButton = true;
  bool hasMinimizeButton = true;
  bool onOtherDesktop = false;    // off screen, not minimized, not in AXWindows
  std::string role = "AXWindow";  // AXRole of its element ("AXSheet", ...)
  // What the element-to-window-number call gives for its element: the window's own number
  // when absent; 0 for an element the window server cannot name.
  std::optional<std::uint32_t> reportedNumber = std::nullopt;
  // Windows seen from one side only: one the application does not list in AXWindows, or one
  // the window server leaves out of its list.
  bool inAccessibility = true;
  bool inWindowList = true;
  // What AXPosition adds to the window's origin: the two sides may differ by a point or two.
  GlobalPoint axPositionOffset{0, 0};
  // What it shows; absent: its application's kind.
  std::optional<SimWindowContent> content = std::nullopt;
};

struct SimApplicationSpec {
  std::string bundleId;
  std::string name;
  std::optional<pid_t> pid;    // assigned when absent
  std::string bundlePath;      // "/Applications/NAME.app" when empty
  std::string executablePath;  // "BUNDLE/Contents/MacOS/NAME" when empty
  std::string version = "1.0";
  bool running = true;  // false: installed only; `windows` are what a launch opens
  bool hidden = false;
  bool frontmost = false;
  std::vector<SimWindowSpec> windows;
  // The window opened when the running application is reopened without windows.
  std::optional<SimWindowSpec> reopenWindow;
  // What its windows show unless they say; absent: the kind usual for the bundle identifier.
  std::optional<SimWindowContent> content;
};

enum class SimDockItemKind {
  application,       // AXBundleIdentifier and AXURL
  applicationByURL,  // AXURL only (the bundle's path)
  downloads,         // AXURL of the Downloads folder
  separator,         // neither
  trash,             // AXURL of the Trash folder; always the last item
  minimizedWindow,   // a minimized window's tile, between the separator and Downloads
};

struct SimDockItemSpec {
  SimDockItemKind kind = SimDockItemKind::application;
  std::string bundleId;  // for the two application kinds
  // Where the item is (global points), as while the Dock magnifies or animates; items may then
  // overlap. Absent: laid out along the Dock's edge.
  std::optional<GlobalRect> frame = std::nullopt;
};

// What the Dock shows beyond its described items, and how long a restarted Dock stays empty.
struct SimDockExtras {
  bool trash = true;
  bool recents = false;  // a separator and up to 3 recently used applications
  // A tile per minimized window; off as with "minimize windows into application icon" (on is
  // the Mac's default: a new tile moves every icon, and the icon map catches up half a second
  // after a Dock click, otherwise at its 3-second refresh).
  bool minimizedTiles = false;
  double refillSeconds = 1.0;  // a restarted Dock lists its items this long after it starts
  bool operator==(const SimDockExtras&) const = default;
};

// Where an extra screen goes when it names no origin: beside the screens placed before it, its
// top edge level with the main screen's (left, right) or its left edge (above, below). A
// display plugged into a Mac lands to the right.
enum class SimScreenPlace { right, left, above, below };

struct SimScreenSpec {
  SimScreenSpec() = default;
  SimScreenSpec(Size size, double scale) : size(size), scale(scale) {}

  Size size{1440, 900};
  double scale = 2.0;
  // The bottom-left corner in screen space (the main screen's is 0,0, always); nothing: by
  // `place`. The session keeps it resolved.
  std::optional<ScreenPoint> origin;
  SimScreenPlace place = SimScreenPlace::right;
};

enum class SimKeyFault { missing, wrongType };

// The accessibility calls a fault can make fail.
enum class SimAXCall {
  read,          // copying an attribute's value
  write,         // setting an attribute's value
  action,        // performing an action (AXRaise, AXPress)
  windowNumber,  // the element-to-window-number call
};

// Faults that name a window by its application and title (the first window with that title).
struct SimAXFault {
  std::string bundleId;
  std::optional<std::string> windowTitle;  // absent: every element of the application
  std::string attribute;                   // the attribute or action; "*": every one
  AXError error = AXError::cannotComplete;
  SimAXCall call = SimAXCall::read;
};

struct SimWindowKeyFault {
  std::string bundleId;
  std::string windowTitle;
  std::string key;  // e.g. "kCGWindowBounds"
  SimKeyFault fault = SimKeyFault::missing;
};

// The application quits after this many more accessibility calls addressed to it: an operation
// that reads its windows and then acts finds it gone half-way.
struct SimQuitAfterCalls {
  std::string bundleId;
  int calls = 0;
};

struct SimFaultSpec {
  bool noDock = false;
  bool frameworkMissing = false;
  // Entries the framework lacks while it loads (a macOS update renamed one, say).
  std::vector<std::string> missingFrameworkEntries;
  bool windowListUnavailable = false;
  bool privateCaptureFails = false;                  // every option
  std::vector<std::uint32_t> failingCaptureOptions;  // only these options
  bool publicCaptureFails = false;
  // The capture at a chosen size fails, as where the system has none (before macOS 14): the
  // logic captures at full size and scales itself.
  bool sizedCaptureUnavailable = false;
  std::vector<SimAXFault> readFaults;
  std::vector<SimWindowKeyFault> windowKeyFaults;
  // The user switched this application's login item off in System Settings → Login Items:
  // registering it fails until they approve it there.
  bool loginItemNeedsApproval = false;
  // Applications whose activation by another application is declined (macOS 14's cooperative
  // activation): the request answers false and nothing changes.
  std::vector<std::string> activationDeclined;
  std::vector<SimQuitAfterCalls> quitAfterCalls;
};

// Rules of macOS the session follows; each can be switched off (in the session file's
// "macOS" object, or by a script) to see what the logic does on a kinder system.
struct SimMacBehaviour {
  // AXRaise brings that one window to the front, not its application's other windows.
  bool raiseOneWindow = true;
  // Activating an application brings only its main window forward unless the all-windows
  // option is given; a click on a window brings only that window. (Off: all its windows.)
  bool activateAllWindowsOnlyWithOption = true;
  // Setting AXMinimized on a window without a minimize button cannot complete.
  bool minimizeNeedsButton = true;
  // The window list names other applications' windows (kCGWindowName) only with the
  // screen-recording permission.
  bool windowNamesNeedScreenRecording = true;
  // The window list leaves kCGWindowIsOnscreen out for a window that is not on screen (rather
  // than saying false).
  bool offscreenWindowsLackOnscreenKey = true;
  // A click on a Dock item acts when the button comes up over the item; held for half a second
  // it opens the item's menu instead. (Off: it acts on the press.)
  bool dockActsOnRelease = true;
  // A Dock click on a running application without a window reopens one; with only minimized
  // windows it brings back the front-most of them. (Off: it only activates.)
  bool dockClickReopensWindow = true;
  // A screen-recording grant made while this application runs is seen by its permission check
  // and its captures only after it relaunches (System Settings offers "Quit & Reopen"); a
  // revocation is seen at once. (Off: a grant is seen at once.)
  bool screenRecordingNeedsRelaunch = true;
  // This application's distributed notifications are held while it is not the active
  // application and delivered once, coalesced, when it becomes active, unless the observer
  // asked for immediate delivery. (Off: every notification is delivered at once.)
  bool notificationsHeldWhileInactive = true;
  bool operator==(const SimMacBehaviour&) const = default;
};

// What calls cost and how long changes take, in seconds of the session's clock. All 0 (but the
// messaging timeout) is the instant session every change is visible at once in; a session file's
// "timing" object or a script turns the costs and lags a Mac shows on.
struct SimTiming {
  double axCallCost = 0;        // every accessibility call
  double windowListCost = 0;    // every window-list call
  double messagingTimeout = 6;  // the longest an accessibility call waits for a busy application
  // Hide, unhide, activate, minimize and unminimize: the windows change (on screen, in the
  // window list, AXHidden, AXMinimized) after effectLag; the frontmost application, AXMain and
  // AXFocusedWindow catch up after focusLag (never before the windows).
  double effectLag = 0;
  double focusLag = 0;
  bool operator==(const SimTiming&) const = default;
};

// An application that is busy (its main thread blocked) for this long from the session's start.
struct SimBusySpec {
  std::string bundleId;
  double seconds = 0;
};

struct SimSessionConfig {
  std::vector<SimScreenSpec> screens{SimScreenSpec{}};  // the first is the main screen
  // "Displays have separate Spaces" (Mission Control; on by default, as on a Mac): every
  // display has a menu bar, and the Dock goes to another display when the pointer rests
  // against that display's Dock edge. Off: one menu bar and the Dock, on the main screen.
  bool separateSpaces = true;
  DockEdge dockEdge = DockEdge::bottom;
  // The screen the Dock starts on (an index of `screens`). A side Dock sits at the outer edge
  // of the arrangement; a screen that has none on its side gives way to one that has.
  std::size_t dockScreen = 0;
  double dockTileSize = 48;  // the Dock is tileSize + 16 points deep
  bool dockAutohide = false;
  SimDockExtras dockExtras;
  std::vector<SimDockItemSpec> dockItems;
  std::vector<SimApplicationSpec> applications;  // the Finder is added when missing
  bool accessibilityGranted = false;
  bool screenRecordingGranted = false;
  SimFaultSpec faults;
  SimMacBehaviour macOS;
  SimTiming timing;
  std::vector<SimBusySpec> busy;
  // This application runs as a process of the session (an accessory one: no Dock icon), which
  // becomes frontmost when it activates and lists its floating windows in the window list.
  bool selfProcess = true;
};

}  // namespace brellow

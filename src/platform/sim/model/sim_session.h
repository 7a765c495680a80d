#pragma once

// The simulated macOS session: screens, the Dock, running and installed applications, their
// windows, permissions and faults, in one model that every seam reads and changes.
//
// Two faces. This class holds the state, follows the rules of macOS and answers the seams and
// the user's actions; its switches (faults, permissions as System Settings holds them, rules,
// timing) and the records of what it was asked are turned and read through its control face,
// SimSessionControl (platform/sim/control), which the seams never see.
//
// One model, two views. A window is one record; the accessibility side (AXWindows, AXTitle,
// AXMinimized, AXPosition, ...) and the window-server side (the window list dictionaries)
// are both computed from it on demand, so they agree after every change, and every change is
// visible at once on both.
//
// Time. Given a dispatch (SimDesktop gives it one), the session runs on its clock: an
// accessibility or window-list call costs time, spent on that clock by the calling code (the
// caller is blocked, as on a Mac); a call to a busy application waits for it up to the messaging
// timeout and then cannot complete; hide, unhide, activate, minimize and unminimize are pending
// changes that take effect after a lag, their focus (frontmost, AXMain, AXFocusedWindow) later
// still. A pending change is applied, in order, by the first member that runs once the clock
// has reached it, and a task on the main queue at its time makes sure one does. With all
// figures 0 (SimTiming's defaults), or without a dispatch, every change is instant.
//
// Safe from any thread: every member takes the session's lock for its whole duration and
// never calls out while holding it (but to queue the task that applies a pending change). Logic
// reads it from the main thread, global queues and serial background queues at the same time. Its
// one callback, the change handler, runs after a member that may have changed the model has let the
// lock go, on that member's thread.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/dispatch.h"
#include "base/geometry.h"
#include "base/image.h"
#include "platform/accessibility.h"
#include "platform/bundle_ids.h"
#include "platform/event_taps.h"
#include "platform/process_manager.h"
#include "platform/screens.h"
#include "platform/sim/model/sim_dock_layout.h"
#include "platform/sim/model/sim_element.h"
#include "platform/sim/model/sim_session_config.h"
#include "platform/sim/model/sim_session_state.h"
#include "platform/sim/model/sim_session_switches.h"
#include "platform/sim/model/sim_window_image.h"
#include "platform/sim/model/sim_window_image_cache.h"
#include "platform/window_server.h"
#include "platform/window_server_private.h"

namespace brellow {

class SimSession {
 public:
  explicit SimSession(const SimSessionConfig& config = SimSessionConfig{});
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // ---- The world as it is now.
  // Running applications in launch order (the Dock first, unless it is restarting).
  std::vector<SimApplicationState> runningApplications() const;
  // Every application bundle the session knows, running or not, in configuration order.
  std::vector<SimApplicationState> installedApplications() const;
  // The process with this pid, also after it quit (terminated); nothing for unknown pids.
  std::optional<SimApplicationState> process(pid_t pid) const;
  std::optional<SimApplicationState> runningApplication(std::string_view bundleId) const;
  std::optional<pid_t> frontmostPid() const;
  // Every application window (open ones; closed ones are gone), front-most first.
  std::vector<SimWindowState> windows() const;
  std::optional<SimWindowState> window(std::uint32_t number) const;
  // The first open window with this application and title.
  std::optional<SimWindowState> findWindow(std::string_view bundleId, std::string_view title) const;
  std::vector<SimDockItemState> dockItems() const;
  // The user rearranges the Dock: these items replace the present ones as given (no Finder
  // item is added; an empty list is a Dock that has not loaded its items yet).
  void setDockItems(std::vector<SimDockItemSpec> items);
  // The first application item (kept, running or recent) of this application.
  std::optional<GlobalRect> dockItemFrame(std::string_view bundleId) const;
  DockEdge dockEdge() const;
  // The Dock's process runs (it quits and comes back under SimSessionControl::setDockRunning).
  bool isDockRunning() const;
  // The user changes the Dock's edge, size, auto-hiding or extras in the system settings.
  SimDockSettings dockSettings() const;
  void setDockSettings(const SimDockSettings& settings);
  // ---- The Dock's display (sim_session_dock_display.cpp).
  // The screen the Dock is on (an index of screens(), the main screen 0).
  std::size_t dockScreen() const;
  // "Displays have separate Spaces": the Dock may go to other displays (a setting that takes a
  // new login on a Mac, so it is the session file's alone).
  bool separateSpaces() const;
  // The Dock goes to screen `index`, as when the pointer has rested against that screen's Dock
  // edge. Empty when done, else why it cannot go there.
  std::string moveDockToScreen(std::size_t index);
  // How long the pointer rests pressed against another display's Dock edge before the Dock
  // goes there.
  static constexpr double kDockMoveSeconds = 0.5;
  std::vector<ScreenInfo> screens() const;
  double mainScreenScale() const;
  // ---- Screens while running (sim_session_screens.cpp).
  // The screen holding most of the frontmost application's key window, else the main screen:
  // what NSScreen.mainScreen answers on a Mac (the seam's main screen is the menu-bar one).
  ScreenInfo keyScreen() const;
  // A display is plugged in, at its origin or beside the others by its place. Empty when done
  // (it is last in screens()), else why not (it would overlap another, or lie too far out).
  std::string addScreen(const SimScreenSpec& screen);
  // Screen `index` of screens() is unplugged; its windows move onto the main screen, keeping
  // their place on it as far as they fit. Empty when done; the main screen cannot go.
  std::string removeScreen(std::size_t index);
  GlobalPoint pointer() const;
  void setPointer(GlobalPoint location);
  std::string homeFolder() const;
  void setHomeFolder(std::string path);
  std::string downloadsFolder() const;  // home + "/Downloads"

  // Called after every member that may have changed the model, on the caller's thread, with
  // no lock held (a picture of the session redraws from it). Nothing: no calls.
  void setChangeHandler(std::function<void()> handler);

  // ---- Time (see the top of this file).
  // The clock, the way calls spend time (the virtual clock moves on; real threads sleep) and
  // the main queue that applies pending changes on time. Once, before any other use.
  void attachDispatch(Dispatch& dispatch);

  // ---- What applications and the user do. False when there is no such live thing. Hide,
  // unhide, activate and minimize answer at once and take effect after the session's lags.
  bool hideApplication(pid_t pid);
  bool unhideApplication(pid_t pid);
  bool activateApplication(pid_t pid, std::uint32_t options);
  // Launches the installed application at this bundle path, or activates (and reopens) the
  // running one; the pid, or nothing for an unknown path.
  std::optional<pid_t> openApplication(std::string_view bundlePath, bool activates);
  std::optional<pid_t> launchApplication(std::string_view bundleId);
  bool terminateApplication(pid_t pid);
  bool setWindowMinimized(std::uint32_t number, bool minimized);
  bool raiseWindow(std::uint32_t number);
  bool closeWindow(std::uint32_t number);
  // The running application opens a window: it comes to the front of the window order (off
  // screen while the application is hidden). Its number, or nothing for no live application.
  std::optional<std::uint32_t> openWindow(pid_t pid, const SimWindowSpec& details);
  bool makeWindowMain(std::uint32_t number);
  bool setWindowFrame(std::uint32_t number, const GlobalRect& frame);
  // The system's own handling of a mouse press that no tap swallowed: a Dock item, else the
  // window under the pointer, else the desktop.
  SimClickOutcome systemPress(GlobalPoint location, CGEventType type, std::uint64_t flags = 0);
  // The release of a press that reached the system, `heldSeconds` after it: the Dock acts on
  // the item it was pressed on when the release is over that item too (see dockActsOnRelease);
  // nothing happens for a press the Dock did not get (a tap swallowed it).
  SimClickOutcome systemRelease(GlobalPoint location, CGEventType type, double heldSeconds);
  // A Dock item held this long opens its menu.
  static constexpr double kDockHoldSeconds = 0.5;
  bool openURL(const std::string& url);

  // ---- Permissions, as this application sees them (SimSessionControl sets them).
  bool accessibilityTrusted() const;
  bool promptForAccessibility();  // counts the prompt; returns the trust
  bool screenRecordingGranted() const;
  bool requestScreenRecording();  // counts the request; returns the grant

  // ---- This application and the system's services (sim_session_services.cpp).
  // This application made itself the active one; it stays active until another application
  // comes to the front.
  void selfActivated();
  // Its distributed notifications are held now (see notificationsHeldWhileInactive).
  bool notificationsSuspended() const;
  // A request to activate this application is declined (SimSessionControl declines them).
  bool activationDeclined(std::string_view bundleId) const;

  // ---- The private framework as it loads (SimSessionControl makes it or an entry missing).
  bool frameworkAvailable() const;
  bool frameworkEntryMissing(std::string_view entry) const;

  // ---- Accessibility, for SimAccessibility. Without the permission: apiDisabled.
  AXCopyResult copyAttributeValue(const SimElementKey& element, std::string_view attribute) const;
  AXError setAttributeValue(const SimElementKey& element, std::string_view attribute,
                            const AXValue& value);
  AXError performAction(const SimElementKey& element, std::string_view action);
  AXError windowNumberOf(const SimElementKey& element, std::uint32_t& number) const;

  // ---- The window server, for SimWindowServer.
  CFDictionaryList windowList(std::uint32_t option, std::uint32_t relativeToWindow) const;
  static constexpr std::int32_t kConnectionId = 0x5a03;
  std::optional<std::vector<ImageRef>> capturePrivate(std::int32_t connection,
                                                      std::uint32_t windowId,
                                                      std::uint32_t options);
  ImageRef capturePublic(const GlobalRect& frame, std::uint32_t listOption, std::uint32_t windowId,
                         std::uint32_t imageOption);
  // The window drawn to fit `width` × `height` pixels, its aspect ratio kept; nothing without
  // screen recording, for a closed window, or where the session has no such capture
  // (sizedCaptureUnavailable).
  ImageRef captureAtSize(std::uint32_t windowId, int width, int height);

  // ---- Window pictures (sim_session_window_list.cpp).
  // What the window's picture is drawn from now: its content and revision, its title, its
  // buttons, coloured when it is the key window of the active application.
  std::optional<SimWindowLook> windowLook(std::uint32_t number) const;
  // The window's picture at `scale` pixels per point: what a capture gives at the backing
  // scale and what the desktop shows at its own. Drawn anew only when its look or size changed;
  // otherwise the same image again. Nothing for no such window or a picture over the bounds.
  ImageRef windowImage(std::uint32_t number, double scale) const;
  // The application draws the window anew (text typed, a page scrolled): a new revision of its
  // content, showing `content` from now on when given. False for no such window.
  bool redrawWindow(std::uint32_t number, std::optional<SimWindowContent> content = std::nullopt);
  // Titles drawn in the host's fonts (nothing: greyed lines); the pictures are drawn again.
  void setTitleText(std::shared_ptr<const SimTitleText> titles);

  // ---- This application as a process of the session (sim_session_self.cpp).
  // Its pid while it runs; nothing when the session runs without it.
  std::optional<pid_t> selfPid() const;
  // It activates (shows its settings window or an alert): it becomes frontmost after the
  // session's lags. False without the process.
  bool activateSelf();
  // Its floating windows that are on screen, in the order they came up; the window list shows
  // them at their levels, the later ones first among equals. Any thread; called without the
  // session's lock. Nothing: none.
  void setOwnWindowsSource(std::function<std::vector<SimOwnWindow>()> source);

  // ---- Process serial numbers and the private framework's entries.
  std::int32_t processForPid(pid_t pid, ProcessSerialNumber& psn) const;
  // The two entries as C functions: they find the session by the serial number's high half.
  static std::int32_t frameworkSetFrontProcess(ProcessSerialNumber* psn, std::uint32_t windowId,
                                               std::uint32_t mode);
  static std::int32_t frameworkPostEventRecord(ProcessSerialNumber* psn, std::uint8_t* record);

 private:
  // Turns the switches and reads the records (sim_session_switches.h).
  friend class SimSessionControl;

  struct Bundle {
    std::string bundleId, name, bundlePath, executablePath, version;
    std::vector<SimWindowSpec> launchWindows;
    std::optional<SimWindowSpec> reopenWindow;
    bool accessory = false;                             // no Dock icon (this application)
    SimWindowContent content = SimWindowContent::text;  // its windows' unless they say
  };
  struct Process {
    pid_t pid = 0;
    std::size_t bundle = 0;
    bool running = true;
    bool hidden = false;
  };
  struct Window {
    std::uint32_t number = 0;
    pid_t pid = 0;
    SimWindowSpec details;  // its content always set
    std::uint32_t contentRevision = 0;
  };

  static std::string withoutTrailingSlash(std::string_view path);
  static std::uint32_t registerSerial();
  void enterRegistry();
  void leaveRegistry();

  // The session's lock. Taken in a member that may change the model (a non-const one), it
  // also counts a new state of the model, on taking and again on letting go, which retires
  // the window lists and the Dock's layout built so far (also those built during the member,
  // before its change). Letting go of it after a change calls the change handler.
  // Either way it first applies the pending changes that have come due.
  class SessionLock {
   public:
    explicit SessionLock(SimSession& session)
        : lock_(session.mutex_), changed_(&session), mutating_(true) {
      ++session.generation_;
      session.applyDueChanges();
    }
    explicit SessionLock(const SimSession& session) : lock_(session.mutex_) {
      if (session.applyDueChanges()) changed_ = const_cast<SimSession*>(&session);
    }
    // Taken for a read, by a member that then changes the model after all.
    void changing(const SimSession& session) {
      changed_ = const_cast<SimSession*>(&session);
      ++changed_->generation_;
      mutating_ = true;
    }
    ~SessionLock() {
      if (mutating_) ++changed_->generation_;
      lock_.unlock();
      if (changed_) changed_->notifyChanged();
    }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

   private:
    std::unique_lock<std::mutex> lock_;
    SimSession* changed_ = nullptr;
    bool mutating_ = false;
  };
  void notifyChanged() const;

  // Time, all but chargeCall with mutex_ held.
  // Spends what a call costs (and a busy target's wait); true when the target was too busy to
  // answer within the messaging timeout. Takes the lock itself and spends without it.
  bool chargeCall(pid_t target, double SimTiming::*cost) const;
  double clockNow() const;  // 0 without a clock
  // Applies the pending changes due by now, in order; true when there were any. A read applies
  // them too: the session is never const, only some of its members are.
  bool applyDueChanges() const;
  // `change` after `lag` seconds (now when 0 or without a clock).
  void later(double lag, std::function<void()> change);
  // An action's two stages: the windows after the effect lag, the focus after the focus lag.
  void staged(std::function<void()> effect, std::function<void()> focus);
  // While held, AXMain and AXFocusedWindow keep answering the main window of the moment.
  void holdFocus(pid_t pid);
  void releaseFocus(pid_t pid);
  std::uint32_t reportedMainOf(pid_t pid) const;  // 0 for none
  void hideLater(pid_t pid);
  void unhideLater(pid_t pid);
  void activateLater(pid_t pid, bool allWindows);
  void minimizeLater(std::uint32_t number, bool minimized);

  // All below with mutex_ held.
  Process* liveProcess(pid_t pid);
  const Process* liveProcess(pid_t pid) const;
  const Process* findProcess(pid_t pid) const;
  const Bundle& bundleOf(const Process& p) const { return bundles_[p.bundle]; }
  std::optional<std::size_t> bundleIndex(std::string_view bundleId) const;
  // Every bundle and process enters through these, which keep the look-ups above quick (a
  // session may run thousands of applications).
  void addBundle(Bundle bundle);
  void addProcess(Process process);
  SimApplicationState stateOf(const Bundle& b, const Process* p) const;
  SimWindowState stateOf(const Window& w, int zIndex) const;
  bool isOnScreen(const Window& w) const;
  std::uint32_t mainWindowOf(pid_t pid) const;  // 0 for none
  std::vector<std::uint32_t> windowsOf(pid_t pid, bool includeOtherDesktops) const;
  const Window* liveWindow(std::uint32_t number) const;
  std::uint32_t addWindow(pid_t pid, const SimWindowSpec& details, bool atFront);
  pid_t startProcess(std::size_t bundle);
  void bringToFront(pid_t pid, std::uint32_t firstWindow);
  void raiseOne(std::uint32_t number);  // that window alone to the front of the order
  // Frontmost and unhidden; all its windows come forward, or (`allWindows` false, under the
  // macOS rule) only its main window.
  void activate(pid_t pid, bool allWindows = true);
  void activateWindows(pid_t pid, bool allWindows);  // all of activate but frontmost
  void frontmostLeaves(pid_t pid);
  pid_t launch(std::size_t bundle, bool activates);
  bool hideLocked(pid_t pid);
  bool setMinimizedLocked(std::uint32_t number, bool minimized);
  bool makeMainLocked(std::uint32_t number);
  void close(std::uint32_t number);
  std::vector<std::uint32_t> screenOrder() const;               // zOrder_ by layer, highest first
  SimClickOutcome pressDockItem(const SimDockItemState& item);  // what a click on it does
  // A press on a Dock item: the menu, the click at once, or (acting on release) held.
  SimClickOutcome dockItemPressed(const SimDockItemState& item, CGEventType type,
                                  std::uint64_t flags);
  std::int32_t recordFrontProcess(pid_t pid, std::uint32_t windowId, std::uint32_t mode);
  std::int32_t recordEventRecord(pid_t pid, const std::uint8_t* record);
  // The Dock as it is now, laid out once per state of the model (and of the auto-hidden Dock
  // coming out) and kept until the next: its items are read many times between two changes
  // (every refresh of the logic's icon map reads a few attributes of each).
  const SimDockLayout& layoutDock() const;
  // The item list before layout: the described items with the running, recent and minimized
  // ones and the Trash in their places.
  std::vector<SimDockItemState> dockContents() const;
  // The Dock follows the pointer: to another display after the pointer rested against that
  // display's Dock edge, and, auto-hidden, out when the pointer reaches its edge of the Dock's
  // display and away when the pointer leaves its band.
  void followPointerWithDock();
  void followPointerToAnotherDisplay();
  void revealDockWithPointer();
  // The display whose Dock edge the pointer is pressed against, where the Dock may go.
  std::optional<std::size_t> dockEdgeUnderPointer() const;
  void placeDockOn(std::size_t index);
  // After the Dock's edge or the displays changed: onto a display that can hold it.
  void rehomeDock();
  GlobalRect screenFrameOf(std::size_t index) const;  // global coordinates
  GlobalRect dockScreenFrame() const;
  double dockDepth() const;  // as laid out (shrunk to fit), also while it hides
  ScreenInfo mainScreenInfo() const;
  ScreenInfo screenInfo(std::size_t index) const;
  // The screen holding the largest part of a window frame; nothing when it is on none.
  std::optional<std::size_t> screenHolding(const GlobalRect& frame) const;
  double captureScale(const GlobalRect& frame) const;  // that screen's, else the main one's
  // The error a fault gives this call on this element, if one matches (and counts the hit).
  std::optional<AXError> axFault(const SimElementKey& element, std::string_view name,
                                 SimAXCall call = SimAXCall::read) const;
  // The checks an accessibility call to an element's application makes once it holds the lock:
  // the permission, the quit-after-calls fault, a live process. The process, or why not.
  struct AXReach {
    const Process* process = nullptr;
    AXError error = AXError::success;
  };
  AXReach reachApplication(pid_t pid) const;
  // The element's window while it is open and its application's; nothing else.
  const Window* elementWindow(const SimElementKey& element) const;
  AXCopyResult readApplication(const Process& p, std::string_view attribute) const;
  AXCopyResult readWindow(const Window& w, std::string_view attribute) const;
  AXCopyResult readButton(const Window& w, SimElementKind kind, std::string_view attribute) const;
  AXCopyResult readDock(const SimElementKey& element, std::string_view attribute) const;
  CFDictionary windowDictionary(const Window& w) const;
  std::vector<CFDictionary> buildWindowList(std::uint32_t option,
                                            std::uint32_t relativeToWindow) const;
  void closePendingCaptures();
  SimWindowLook lookOf(const Window& w) const;
  // The picture of `size` for a capture (lock not held).
  ImageRef captureImage(std::uint32_t number, Size size, double scale) const;

  mutable std::mutex mutex_;
  mutable std::mutex changeHandlerMutex_;
  std::function<void()> changeHandler_;  // guarded by changeHandlerMutex_
  std::uint64_t generation_ = 0;         // counts the states of the model
  mutable std::uint64_t cachedListsGeneration_ = ~std::uint64_t{0};
  mutable std::map<std::pair<std::uint32_t, std::uint32_t>, CFDictionaryList> cachedLists_;
  const std::uint32_t serial_;  // this session's half of the process serial numbers
  std::vector<SimScreenSpec> screens_;
  DockEdge dockEdge_;
  double dockTileSize_;
  bool dockAutohide_;
  std::vector<SimDockItemSpec> dockItemConfigs_;
  SimDockExtras dockExtras_;
  bool dockLoaded_ = true;
  bool dockRevealed_ = false;  // an auto-hidden Dock is out
  bool separateSpaces_;
  std::size_t dockScreen_ = 0;
  // The display whose Dock edge the pointer rests against, and the move waited for there
  // (counted, so a move the pointer gave up on does nothing).
  std::optional<std::size_t> dockMoveTarget_;
  std::uint64_t dockMoveToken_ = 0;
  struct DockLayoutCache {
    std::uint64_t generation = ~std::uint64_t{0};
    bool revealed = false;
    SimDockLayout layout;
  };
  mutable DockLayoutCache dockLayout_;
  struct DockPress {
    SimDockItemState item;
    CGEventType type = CGEventType::leftMouseDown;
    pid_t dock = 0;  // the Dock process that took the press
  };
  std::optional<DockPress> dockPress_;  // the Dock item a press is held on
  std::vector<Bundle> bundles_;
  std::vector<Process> processes_;  // launch order; quit ones stay, not running
  std::map<std::string, std::size_t, std::less<>> bundleById_;  // the first with the id
  std::map<pid_t, std::size_t> processByPid_;                   // index in processes_
  std::map<std::uint32_t, Window> windows_;
  std::vector<std::uint32_t> zOrder_;  // application windows, front-most first
  pid_t frontmost_ = 0;
  pid_t nextPid_ = 500;
  std::uint32_t nextWindow_ = 100;
  GlobalPoint pointer_;
  std::string home_ = "/Users/sim";
  bool accessibilityTrusted_;
  bool screenRecording_;         // what this application sees
  bool screenRecordingSetting_;  // the switch in System Settings
  bool selfActive_ = false;
  // The front when this application activated; its own process once that reaches the front.
  pid_t frontmostWhenSelfActivated_ = 0;
  // Every activation's change of the front goes through here (lock held).
  void setFrontmost(pid_t pid);
  SimMacBehaviour macOS_;
  SimSessionFaults faults_;            // the fault switches in force
  mutable SimSessionRecords records_;  // a read counts too, hence mutable
  std::shared_ptr<const SimTitleText> titles_;
  mutable SimWindowImageCache images_;  // its own lock, taken with or without mutex_
  struct FocusHold {
    std::uint32_t main = 0;
    int holds = 0;
  };
  Dispatch* dispatch_ = nullptr;
  std::function<void(double)> spend_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for the tasks that apply changes
  SimTiming timing_;
  std::vector<SimBusySpec> busyAtStart_;
  std::map<std::string, double, std::less<>> busyUntil_;  // clock times
  std::multimap<double, std::function<void()>> pending_;  // by due time, then as made
  std::map<pid_t, FocusHold> focusHolds_;

  // This application (sim_session_self.cpp), all with mutex_ held but the source's call.
  void addSelfProcess(pid_t pid);
  // The own windows' dictionaries placed among the front group by layer (only `number`'s for
  // a single-window list).
  void addOwnWindows(std::vector<CFDictionary>& front, bool single, std::uint32_t number) const;
  std::vector<SimOwnWindow> fetchOwnWindows() const;  // without mutex_
  // Counts an accessibility call to `pid` against its quit-after-calls fault; true when the
  // application has just quit (the call fails as to a quit application).
  bool quitsBeforeCall(pid_t pid) const;
  bool quitNow(Process& quitting);
  pid_t selfPid_ = 0;
  mutable std::mutex ownWindowsSourceMutex_;
  std::function<std::vector<SimOwnWindow>()> ownWindowsSource_;      // guarded by the mutex above
  mutable std::vector<SimOwnWindow> ownWindows_;                     // as last fetched
  mutable std::map<std::uint64_t, std::uint32_t> ownWindowNumbers_;  // by floating window id
  mutable std::uint32_t nextOwnWindow_ = 1000000000;
};

}  // namespace brellow

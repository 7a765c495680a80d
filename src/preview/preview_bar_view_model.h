#pragma once

// The observable model behind the preview bar: one application's windows with their
// thumbnails, the thumbnail under the pointer, the windows drawn as active, the thumbnail the
// bar scrolls to and whether it can scroll further. The views draw from it and send it the
// user's gestures, which it turns into calls on the preview state manager and into immediate,
// optimistic changes of its own data. It follows clicks on its application's Dock icon and
// window closes announced elsewhere.
//
// The windows drawn as active are not the model's own: activeWindowIds is the state manager's
// set, which the views observe through the model (one owner, no copies).
//
// Thumbnails come in as they are made, the cards on screen first: the model keeps a thumbnail
// only for the cards in view and `thumbnailMargin` on either side (the cards the next scroll
// steps bring), asks the thumbnail loader for fresh ones of those, most visible first, and
// lets go of the others as they scroll away (the thumbnail service's memory cache keeps the
// last 50 it made, and a card scrolled back into view shows its picture from there at once;
// one made less than 2 s ago is not made again). A listed window whose capture fails and
// that the window service no longer lists has closed meanwhile and leaves the list.
//
// One model per shown application, made by the controller and held through a shared pointer:
// deferred steps (0.15 s, 0.3 s) and the notification handlers hold it weakly. The controller
// lets go of it only when the bar's fade-out has ended, never inside a call that came from the
// model. Main thread only, but for the "DockIconClicked" handler, which may be called on a
// background thread and only reads the user info there.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/dispatch.h"
#include "base/image.h"
#include "base/notification_center.h"
#include "base/observable.h"
#include "preview/preview_bar_layout.h"
#include "windows/window_info.h"

namespace brellow {

class DebugLogger;
class PreviewStateManager;
class SettingsManager;
class ThumbnailLoader;
class WindowActions;
class WindowThumbnailService;

class PreviewBarViewModel : public std::enable_shared_from_this<PreviewBarViewModel> {
 public:
  struct Dependencies {
    Dispatch& dispatch;
    NotificationCenter& notifications;
    WindowThumbnailService& windows;   // enumeration, the thumbnails' memory cache
    ThumbnailLoader& thumbnailLoader;  // fresh thumbnails, made on the workers
    WindowActions& windowActions;      // closing a window
    const SettingsManager& settings;   // enableIndependentWindowControl
    // maxWidth: the Dock's display bounds the bar.
    const DockPositionManager& dockPosition;
    DebugLogger& log;
    PreviewStateManager& stateManager;  // must outlive the model
  };

  // Scroll deltas accumulate until they pass ±scrollThreshold within scrollPause seconds.
  static constexpr double scrollThreshold = 2.0;
  static constexpr double scrollPause = 0.3;
  // After an action that changes windows, the thumbnails are captured again this much later.
  static constexpr double refreshDelay = 0.3;
  // Cards beyond those in view, on either side, whose thumbnails are kept and made.
  static constexpr std::size_t thumbnailMargin = 2;
  // After a Dock click that shows the windows, the focus is synchronised this much later.
  static constexpr double focusSyncDelay = 0.15;
  // An application that has not taken the front by then (a Mac takes 100 to 300 ms) is looked
  // at once more this much later.
  static constexpr double focusResyncDelay = 0.3;

  // Use make(): the model registers for the notifications with a weak reference to itself.
  static std::shared_ptr<PreviewBarViewModel> make(Dependencies deps);
  ~PreviewBarViewModel();
  PreviewBarViewModel(const PreviewBarViewModel&) = delete;
  PreviewBarViewModel& operator=(const PreviewBarViewModel&) = delete;

  // ---- Observable properties.
  Observable<std::vector<WindowInfo>> windows;
  Observable<std::map<std::uint32_t, ImageRef>> thumbnails;
  Observable<std::optional<std::uint32_t>> hoveredWindowId;
  Observable<bool> canScrollLeft{false};
  Observable<bool> canScrollRight{false};
  Observable<std::optional<std::uint32_t>> scrollTargetId;
  // The state manager's set (read only here).
  const Observable<std::set<std::uint32_t>>& activeWindowIds;
  // When each window's card last got the lift-up animation (dispatch clock seconds).
  Observable<std::map<std::uint32_t, double>> bumpTriggers;
  Observable<int> lastWindowCount{0};

  const std::optional<std::string>& currentBundleId() const;
  // The strip's width for the windows (the bar's layout), as of the last
  // updateScrollIndicators.
  double contentWidth() const;
  // 0.95 × the width of the Dock's display (where the bar opens), or 1140 without one.
  double maxWidth() const;
  const PreviewBarLayout& layout() const;
  // The windows whose cards reach into the bar once its strip has come to rest on the scroll
  // target, in the bar's order; those scrolled out of view are left out.
  std::vector<std::uint32_t> visibleWindowIds() const;
  // The windows whose thumbnails the model keeps and asks for: the cards in view, then those
  // within thumbnailMargin of them, nearest first.
  std::vector<std::uint32_t> windowsInView() const;

  // ---- What the controller and the views call.
  void loadWindows(const std::string& bundleId);
  void clickWindow(const WindowInfo& window);
  void closeWindow(const WindowInfo& window);
  void hoverWindow(const WindowInfo& window, bool isHovered);
  void handleManualScroll(double delta);
  void onAppear();
  void updateScrollIndicators();

  // The notification handlers (registered by make()).
  void handleDockClick(const Notification& notification);
  void handleWindowClose(const Notification& notification);

 private:
  explicit PreviewBarViewModel(Dependencies deps);

  // The handlers proper: they read the user info on the posting thread and hand the rest to
  // the main queue, holding the model weakly (never locking it off the main thread, so the
  // model is never destroyed there).
  static void forwardDockClick(std::weak_ptr<PreviewBarViewModel> weak, Dispatch& dispatch,
                               const Notification& notification);
  static void forwardWindowClose(std::weak_ptr<PreviewBarViewModel> weak, Dispatch& dispatch,
                                 const Notification& notification);
  // What the notification handlers leave for the main queue.
  void syncDockClick(const std::string& bundleId, const std::string& action);
  void syncWindowClose(std::uint32_t windowId);
  // Takes the window off the list; the last one gone hides the preview.
  void removeWindow(std::uint32_t windowId);
  // Asks for the thumbnails of the windows in view: fresh ones of all of them with `fresh`,
  // else of those that have none yet or only an old one; lets go of the others.
  void requestThumbnails(bool fresh);
  void refreshThumbnails() { requestThumbnails(true); }
  void refreshThumbnailsLater();
  // A thumbnail made (nothing: the capture failed).
  void thumbnailArrived(std::uint32_t windowId, ImageRef thumbnail);
  // The windows whose captures failed and that the window service no longer lists leave.
  void dropVanishedWindows();
  std::size_t scrollTargetIndex() const;
  // The cards in view once the strip has come to rest on the scroll target.
  PreviewBarLayout::CardRange cardsInView() const;

  struct Private;
  std::unique_ptr<Private> p_;
};

}  // namespace brellow

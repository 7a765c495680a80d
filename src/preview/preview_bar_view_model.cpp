#include "preview/preview_bar_view_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "diagnostics/debug_logger.h"
#include "dock/dock_notifications.h"
#include "dock/window_actions.h"
#include "preview/preview_state_manager.h"
#include "settings/settings_manager.h"
#include "windows/thumbnail_loader.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

namespace {

// Observable properties notify only on a real change: every notification redraws the bar.
template <class T>
void update(Observable<T>& property, T value) {
  if (property.get() != value) property.set(std::move(value));
}

// Another length, another order of window numbers, or another minimized flag somewhere.
bool windowListChanged(const std::vector<WindowInfo>& before,
                       const std::vector<WindowInfo>& after) {
  if (before.size() != after.size()) return true;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].windowId != after[i].windowId || before[i].isMinimized != after[i].isMinimized)
      return true;
  }
  return false;
}

std::string flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace

struct PreviewBarViewModel::Private {
  explicit Private(Dependencies d) : deps(d) {}

  Dependencies deps;
  const PreviewBarLayout layout;
  std::optional<std::string> currentBundleId;
  double contentWidth = 0;
  double scrollAccumulator = 0;
  double lastScrollTime = -std::numeric_limits<double>::infinity();
  NotificationToken dockClicked;
  NotificationToken windowClosed;
  std::unique_ptr<ThumbnailLoader::Client> thumbnailRequests;
  // Windows in view waiting for a fresh thumbnail; those whose capture failed, until the
  // window list is looked at; and those without a picture until the next fresh request (a
  // scroll does not ask again for what just failed).
  std::set<std::uint32_t> awaiting;
  std::set<std::uint32_t> failed;
  std::set<std::uint32_t> withoutPicture;
  bool vanishedCheckQueued = false;
};

PreviewBarViewModel::PreviewBarViewModel(Dependencies deps)
    : activeWindowIds(deps.stateManager.activeWindows()), p_(std::make_unique<Private>(deps)) {}

// The tokens go with the model: no post that starts afterwards reaches it, and one already
// running on another thread only holds the weak reference.
PreviewBarViewModel::~PreviewBarViewModel() = default;

std::shared_ptr<PreviewBarViewModel> PreviewBarViewModel::make(Dependencies deps) {
  std::shared_ptr<PreviewBarViewModel> model(new PreviewBarViewModel(deps));
  std::weak_ptr<PreviewBarViewModel> weak = model;
  Dispatch& dispatch = deps.dispatch;
  model->p_->dockClicked = deps.notifications.addObserver(
      kDockIconClicked,
      [weak, &dispatch](const Notification& n) { forwardDockClick(weak, dispatch, n); });
  model->p_->windowClosed = deps.notifications.addObserver(
      kWindowDidClose,
      [weak, &dispatch](const Notification& n) { forwardWindowClose(weak, dispatch, n); });
  model->p_->thumbnailRequests =
      deps.thumbnailLoader.makeClient([weak](std::uint32_t windowId, ImageRef thumbnail) {
        if (auto self = weak.lock()) self->thumbnailArrived(windowId, std::move(thumbnail));
      });
  return model;
}

const std::optional<std::string>& PreviewBarViewModel::currentBundleId() const {
  return p_->currentBundleId;
}

double PreviewBarViewModel::contentWidth() const {
  return p_->contentWidth;
}

double PreviewBarViewModel::maxWidth() const {
  return PreviewBarLayout::maxWidth(p_->deps.dockPosition.placement());
}

const PreviewBarLayout& PreviewBarViewModel::layout() const {
  return p_->layout;
}

// ---- Loading.

void PreviewBarViewModel::loadWindows(const std::string& bundleId) {
  Dependencies& deps = p_->deps;
  p_->currentBundleId = bundleId;
  std::vector<WindowInfo> listed = deps.windows.getWindows(bundleId);
  // An unchanged list costs this one enumeration: the thumbnails stay as they are.
  if (!windowListChanged(windows.get(), listed)) return;

  windows = std::move(listed);
  update(lastWindowCount, static_cast<int>(windows.get().size()));
  updateScrollIndicators();
  // Every picture in view is made again; the ones shown stay until their successors come.
  requestThumbnails(true);
}

PreviewBarLayout::CardRange PreviewBarViewModel::cardsInView() const {
  const std::size_t count = windows.get().size();
  if (count == 0) return {};
  const PreviewBarLayout& layout = p_->layout;
  const double barWidth = layout.barSize(count, maxWidth()).width;
  // The strip scrolls to centre the scroll target (the first card before one is set).
  const double offset = layout.centringOffset(scrollTargetIndex(), count, barWidth);
  return layout.cardsInView(count, offset, barWidth);
}

std::vector<std::uint32_t> PreviewBarViewModel::visibleWindowIds() const {
  const auto& list = windows.get();
  const auto range = cardsInView();
  std::vector<std::uint32_t> result;
  for (std::size_t i = range.first; i < range.end; ++i) result.push_back(list[i].windowId);
  return result;
}

std::vector<std::uint32_t> PreviewBarViewModel::windowsInView() const {
  const auto& list = windows.get();
  const std::size_t count = list.size();
  const auto range = cardsInView();
  std::vector<std::uint32_t> result = visibleWindowIds();
  for (std::size_t step = 1; step <= thumbnailMargin; ++step) {
    if (range.end + step - 1 < count) result.push_back(list[range.end + step - 1].windowId);
    if (range.first >= step) result.push_back(list[range.first - step].windowId);
  }
  return result;
}

void PreviewBarViewModel::requestThumbnails(bool fresh) {
  Dependencies& deps = p_->deps;
  const std::vector<std::uint32_t> wanted = windowsInView();
  const std::set<std::uint32_t> inView(wanted.begin(), wanted.end());
  auto thumbs = thumbnails.get();
  // Cards that scrolled away let go of their pictures.
  std::erase_if(thumbs, [&](const auto& entry) { return !inView.count(entry.first); });
  std::erase_if(p_->awaiting, [&](std::uint32_t w) { return !inView.count(w); });
  const double now = deps.dispatch.clock().now();
  if (fresh) p_->withoutPicture.clear();
  for (std::uint32_t w : wanted) {
    if (fresh) {
      p_->awaiting.insert(w);
    } else if (!thumbs.count(w) && !p_->withoutPicture.count(w)) {
      // Scrolled into view: the last picture made of it shows at once; an old one is made again.
      const auto cached = deps.windows.cachedThumbnail(w);
      if (cached) thumbs[w] = cached->image;
      if (!cached || now - cached->captureTime >= WindowThumbnailService::cacheExpiration)
        p_->awaiting.insert(w);
    }
  }
  update(thumbnails, std::move(thumbs));

  // Each with its window's size, to be captured at its thumbnail's; most visible first.
  std::map<std::uint32_t, Size> sizes;
  for (const WindowInfo& w : windows.get())
    if (inView.count(w.windowId)) sizes.emplace(w.windowId, w.bounds.size);
  std::vector<ThumbnailRequest> requests;
  for (std::uint32_t w : wanted)
    if (p_->awaiting.count(w)) requests.push_back({w, sizes.at(w)});
  p_->thumbnailRequests->want(std::move(requests));
}

void PreviewBarViewModel::thumbnailArrived(std::uint32_t windowId, ImageRef thumbnail) {
  if (!p_->awaiting.erase(windowId)) return;  // scrolled away meanwhile, or gone
  auto thumbs = thumbnails.get();
  if (thumbnail) {
    thumbs[windowId] = std::move(thumbnail);
  } else {
    // The picture taken before is not kept: it no longer shows the window as it is.
    thumbs.erase(windowId);
    p_->failed.insert(windowId);
    p_->withoutPicture.insert(windowId);
    if (!p_->vanishedCheckQueued) {
      // One look at the window list for every capture that failed in this turn.
      p_->vanishedCheckQueued = true;
      p_->deps.dispatch.main().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->dropVanishedWindows();
      });
    }
  }
  update(thumbnails, std::move(thumbs));
}

void PreviewBarViewModel::dropVanishedWindows() {
  p_->vanishedCheckQueued = false;
  std::set<std::uint32_t> failed = std::exchange(p_->failed, {});
  if (failed.empty() || !p_->currentBundleId) return;
  // A capture fails for other reasons too (no permission, a window too large): only a window
  // the window service no longer lists is gone.
  for (const WindowInfo& w : p_->deps.windows.getWindows(*p_->currentBundleId))
    failed.erase(w.windowId);
  for (std::uint32_t windowId : failed) removeWindow(windowId);
}

void PreviewBarViewModel::refreshThumbnailsLater() {
  p_->deps.dispatch.main().asyncAfter(refreshDelay, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->refreshThumbnails();
  });
}

// ---- Scrolling.

std::size_t PreviewBarViewModel::scrollTargetIndex() const {
  const auto& list = windows.get();
  if (!scrollTargetId.get()) return 0;
  const auto it = std::find_if(list.begin(), list.end(), [&](const WindowInfo& w) {
    return w.windowId == *scrollTargetId.get();
  });
  return it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
}

void PreviewBarViewModel::updateScrollIndicators() {
  const std::size_t count = windows.get().size();
  // What the bar on screen shows: its strip scrolls when it is wider than the bar.
  const PreviewBarLayout& layout = p_->layout;
  p_->contentWidth = layout.stripWidth(count);
  if (count == 0 || layout.maxScrollOffset(count, layout.barSize(count, maxWidth()).width) <= 0) {
    update(canScrollLeft, false);
    update(canScrollRight, false);
    return;
  }
  const std::size_t index = scrollTargetIndex();
  update(canScrollLeft, index > 0);
  update(canScrollRight, index + 1 < count);
}

void PreviewBarViewModel::onAppear() {
  if (!windows.get().empty()) update(scrollTargetId, {windows.get().front().windowId});
  updateScrollIndicators();
  requestThumbnails(false);
}

void PreviewBarViewModel::handleManualScroll(double delta) {
  const auto& list = windows.get();
  if (list.size() < 2) return;
  const double now = p_->deps.dispatch.clock().now();
  if (now - p_->lastScrollTime > scrollPause) p_->scrollAccumulator = 0;
  p_->scrollAccumulator += delta;
  p_->lastScrollTime = now;

  // One card per gesture step at most, however fast the wheel turns.
  const std::size_t index = scrollTargetIndex();
  const auto target = scrollTargetId.get();
  if (p_->scrollAccumulator < -scrollThreshold) {
    if (index + 1 < list.size()) {
      scrollTargetId = list[index + 1].windowId;
      p_->scrollAccumulator = 0;
    }
  } else if (index > 0 && p_->scrollAccumulator > scrollThreshold) {
    scrollTargetId = list[index - 1].windowId;
    p_->scrollAccumulator = 0;
  }
  // The cards coming into view get their pictures.
  if (scrollTargetId.get() != target) requestThumbnails(false);
  p_->deps.dispatch.main().async([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->updateScrollIndicators();
  });
}

// ---- Gestures on a card.

void PreviewBarViewModel::hoverWindow(const WindowInfo& window, bool isHovered) {
  const std::uint32_t windowId = window.windowId;
  if (isHovered) {
    hoveredWindowId = windowId;
    p_->deps.stateManager.hoverOnThumbnail(windowId);
  } else if (hoveredWindowId.get() == windowId) {
    // The pointer may enter the next card before it is told it left this one: leaving a card
    // that is no longer the hovered one changes nothing.
    hoveredWindowId = std::nullopt;
    p_->deps.stateManager.exitThumbnail();
  }
}

void PreviewBarViewModel::clickWindow(const WindowInfo& window) {
  Dependencies& deps = p_->deps;
  if (!deps.settings.enableIndependentWindowControl.get()) return;
  const std::uint32_t windowId = window.windowId;
  const bool wasMinimized = window.isMinimized;
  const bool minimized = deps.stateManager.clickThumbnail(window);

  // The card changes at once; the windows themselves follow a moment later.
  std::vector<WindowInfo> list = windows.get();
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const WindowInfo& w) { return w.windowId == windowId; });
  if (it != list.end()) {
    const std::string number = std::to_string(windowId);
    if (minimized) {
      deps.log.log("⚡️ UI Update: Minimized window " + number + " (Shrink)");
    } else if (wasMinimized) {
      deps.log.log("⚡️ UI Update: Unminimized window " + number + " (Expand)");
    } else {
      auto bumps = bumpTriggers.get();
      bumps[windowId] = deps.dispatch.clock().now();
      bumpTriggers = std::move(bumps);
      deps.log.log("⚡️ UI Update: Bumping window " + number + " (Lift Up)");
    }
    it->isMinimized = minimized;
    windows = std::move(list);
  }
  refreshThumbnailsLater();
}

void PreviewBarViewModel::closeWindow(const WindowInfo& window) {
  p_->deps.log.log("🖱️ User clicked close button for window " +
                   std::to_string(window.windowId));
  // The close comes back as "WindowDidClose"; the list changes then.
  p_->deps.windowActions.closeWindow(window);
}

// ---- Notifications.

void PreviewBarViewModel::handleDockClick(const Notification& notification) {
  forwardDockClick(weak_from_this(), p_->deps.dispatch, notification);
}

void PreviewBarViewModel::handleWindowClose(const Notification& notification) {
  forwardWindowClose(weak_from_this(), p_->deps.dispatch, notification);
}

void PreviewBarViewModel::forwardDockClick(std::weak_ptr<PreviewBarViewModel> weak,
                                           Dispatch& dispatch, const Notification& notification) {
  // Posted by the Dock click evaluation on its own thread.
  auto bundleId = notification.value<std::string>("bundleId");
  auto action = notification.value<std::string>("action");
  if (!bundleId || !action) return;
  dispatch.main().async(
      [weak = std::move(weak), bundleId = std::move(*bundleId), action = std::move(*action)] {
        if (auto self = weak.lock()) self->syncDockClick(bundleId, action);
      });
}

void PreviewBarViewModel::forwardWindowClose(std::weak_ptr<PreviewBarViewModel> weak,
                                             Dispatch& dispatch, const Notification& notification) {
  const auto number = notification.value<std::int64_t>("windowId");
  if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max()) return;
  dispatch.main().async([weak = std::move(weak), windowId = static_cast<std::uint32_t>(*number)] {
    if (auto self = weak.lock()) self->syncWindowClose(windowId);
  });
}

void PreviewBarViewModel::syncDockClick(const std::string& bundleId, const std::string& action) {
  Dependencies& deps = p_->deps;
  if (p_->currentBundleId != bundleId) return;  // a click on another application's icon
  const bool activate = action == "activate";
  // A toggle of an application whose front window shows puts its windows away; any other
  // click brings them back.
  const bool shouldMinimize =
      !activate && !windows.get().empty() && !windows.get().front().isMinimized;
  deps.log.log("⚡️ UI Sync: Bundle=" + bundleId + ", Action=" + action +
               ", IdentifyingShouldMinimize=" + flag(shouldMinimize));

  std::vector<WindowInfo> list = windows.get();
  for (WindowInfo& w : list) w.isMinimized = shouldMinimize;
  windows = list;

  if (shouldMinimize) {
    deps.stateManager.setActiveWindowIds({});
  } else {
    // The application needs a moment to take the front before its focus can be read.
    deps.dispatch.main().asyncAfter(focusSyncDelay, [weak = weak_from_this(), bundleId] {
      auto self = weak.lock();
      if (!self) return;
      PreviewStateManager& manager = self->p_->deps.stateManager;
      manager.syncFocusState(bundleId);
      if (!manager.activeWindowIds().empty()) return;
      // Not in front yet: the activation is still on its way.
      self->p_->deps.dispatch.main().asyncAfter(focusResyncDelay, [weak, bundleId] {
        if (auto again = weak.lock()) again->p_->deps.stateManager.syncFocusState(bundleId);
      });
    });
  }
  if (activate) {
    auto bumps = bumpTriggers.get();
    const double now = deps.dispatch.clock().now();
    for (const WindowInfo& w : list)
      if (!w.isMinimized) bumps[w.windowId] = now;
    bumpTriggers = std::move(bumps);
  }
  refreshThumbnailsLater();
}

void PreviewBarViewModel::syncWindowClose(std::uint32_t windowId) {
  removeWindow(windowId);
}

void PreviewBarViewModel::removeWindow(std::uint32_t windowId) {
  Dependencies& deps = p_->deps;
  std::vector<WindowInfo> list = windows.get();
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const WindowInfo& w) { return w.windowId == windowId; });
  if (it == list.end()) return;  // another application's window, or already gone
  deps.log.log("🗑️ UI Sync: Window " + std::to_string(windowId) +
               " closed, removing from list");
  list.erase(it);
  windows = std::move(list);
  lastWindowCount = static_cast<int>(windows.get().size());
  if (thumbnails.get().count(windowId)) {
    auto thumbs = thumbnails.get();
    thumbs.erase(windowId);
    thumbnails = std::move(thumbs);
  }
  // The pointer was on the closed window's card (its close button): no card is under it now,
  // and a peek at the closed window, pending or shown, ends.
  if (hoveredWindowId.get() == windowId) {
    hoveredWindowId = std::nullopt;
    deps.stateManager.exitThumbnail();
  }
  p_->awaiting.erase(windowId);
  if (!windows.get().empty()) {
    updateScrollIndicators();
    // A card further along may have come into view.
    requestThumbnails(false);
    return;
  }
  deps.log.log("🗑️ All windows closed, hiding preview bar");
  deps.stateManager.hidePreview();
  updateScrollIndicators();
}

}  // namespace brellow

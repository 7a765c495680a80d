// The session as the window server sees it: the Dock's window, the window list dictionaries
// and window captures.

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/sim/model/sim_session.h"
#include "platform/sim/model/sim_window_image.h"

namespace brellow {

namespace {

constexpr pid_t kWindowServerPid = 150;
constexpr std::uint32_t kDesktopPictureWindow = 2;
constexpr std::uint32_t kDesktopIconsWindow = 3;
constexpr std::uint32_t kDockWindow = 4;
constexpr std::uint32_t kMenuBarWindow = 5;
constexpr int kDesktopPictureLevel = -2147483624;
constexpr int kDesktopIconLevel = -2147483603;
constexpr int kDockLevel = 20;
constexpr int kMenuBarLevel = 24;

CFDictionary bounds(const GlobalRect& r) {
  return {{"X", CFNumber::ofDouble(r.minX())},
          {"Y", CFNumber::ofDouble(r.minY())},
          {"Width", CFNumber::ofDouble(r.width())},
          {"Height", CFNumber::ofDouble(r.height())}};
}

// `name` is left out when the caller may not see window titles (no screen recording).
CFDictionary systemWindow(std::uint32_t number, pid_t pid, const char* owner, const char* name,
                          const GlobalRect& frame, int layer) {
  CFDictionary d{{std::string(kCGWindowNumber), CFNumber::ofInt(number)},
                 {std::string(kCGWindowOwnerPID), CFNumber::ofInt(pid)},
                 {std::string(kCGWindowOwnerName), owner},
                 {std::string(kCGWindowBounds), bounds(frame)},
                 {std::string(kCGWindowLayer), CFNumber::ofInt(layer)},
                 {std::string(kCGWindowAlpha), CFNumber::ofDouble(1.0)},
                 {std::string(kCGWindowIsOnscreen), true}};
  if (*name) d[std::string(kCGWindowName)] = name;
  return d;
}

}  // namespace

// ---- The window list.

CFDictionary SimSession::windowDictionary(const Window& w) const {
  const Process* p = findProcess(w.pid);
  // Built entry by entry: an initializer list would copy every value once more.
  CFDictionary d;
  d.emplace(kCGWindowNumber, CFNumber::ofInt(w.number));
  d.emplace(kCGWindowOwnerPID, CFNumber::ofInt(w.pid));
  d.emplace(kCGWindowOwnerName, p ? bundleOf(*p).name : std::string());
  d.emplace(kCGWindowBounds, bounds(w.details.frame));
  d.emplace(kCGWindowLayer, CFNumber::ofInt(w.details.layer));
  d.emplace(kCGWindowAlpha, CFNumber::ofDouble(w.details.alpha));
  const bool onScreen = isOnScreen(w);
  if (onScreen || !macOS_.offscreenWindowsLackOnscreenKey) d.emplace(kCGWindowIsOnscreen, onScreen);
  // Other applications' window titles are shown only to an application that may record the
  // screen.
  const bool named = screenRecording_ || !macOS_.windowNamesNeedScreenRecording;
  if (named && !w.details.title.empty()) d[std::string(kCGWindowName)] = w.details.title;
  auto faults = faults_.keyFaults.find(w.number);
  if (faults == faults_.keyFaults.end()) return d;
  for (const auto& f : faults->second) {
    auto it = d.find(f.key);
    if (f.fault == SimKeyFault::missing) {
      if (it != d.end()) d.erase(it);
    } else if (it != d.end() && std::holds_alternative<std::string>(it->second.value)) {
      it->second = CFNumber::ofInt(7);
    } else {
      d[f.key] = "not a number";
    }
  }
  return d;
}

// Lists are built once per state of the model and handed out shared: a caller that asks again
// while nothing changed gets the same list at no cost.
CFDictionaryList SimSession::windowList(std::uint32_t option,
                                        std::uint32_t relativeToWindow) const {
  chargeCall(0, &SimTiming::windowListCost);
  std::vector<SimOwnWindow> own = fetchOwnWindows();  // asked without the session's lock
  SessionLock lock(*this);
  if (!faults_.windowListAvailable) return nullptr;
  if (cachedListsGeneration_ != generation_ || own != ownWindows_) {
    cachedLists_.clear();
    cachedListsGeneration_ = generation_;
    ownWindows_ = std::move(own);
  }
  const auto key = std::make_pair(option, relativeToWindow);
  if (auto it = cachedLists_.find(key); it != cachedLists_.end()) return it->second;
  auto list =
      std::make_shared<const std::vector<CFDictionary>>(buildWindowList(option, relativeToWindow));
  cachedLists_.emplace(key, list);
  return list;
}

std::vector<CFDictionary> SimSession::buildWindowList(std::uint32_t option,
                                                      std::uint32_t relativeToWindow) const {
  const SimScreenSpec& main = screens_.front();
  const GlobalRect screen(0, 0, main.size.width, main.size.height);
  pid_t dock = 0, finder = 0;
  for (const auto& p : processes_) {
    if (!p.running) continue;
    if (bundleOf(p).bundleId == kDockBundleId) dock = p.pid;
    if (bundleOf(p).bundleId == kFinderBundleId) finder = p.pid;
  }
  // The Dock's window lies along its edge of its display.
  const GlobalRect ds = dockScreenFrame();
  const double depth = dockDepth();
  GlobalRect dockFrame(ds.minX(), ds.maxY() - depth, ds.width(), depth);
  if (dockEdge_ == DockEdge::left) dockFrame = GlobalRect(ds.minX(), ds.minY(), depth, ds.height());
  if (dockEdge_ == DockEdge::right)
    dockFrame = GlobalRect(ds.maxX() - depth, ds.minY(), depth, ds.height());

  // Only the dictionaries the option asks for are built: building is the costly part.
  enum class Group { front, desktop, offScreen };
  const bool single = option & kCGWindowListOptionIncludingWindow;
  const bool wantsDesktop = !(option & kCGWindowListExcludeDesktopElements);
  const bool wantsOffScreen = !(option & kCGWindowListOptionOnScreenOnly);
  std::vector<CFDictionary> front, desktop, offScreen;
  auto add = [&](Group group, std::uint32_t number, auto&& make) {
    if (single) {
      if (number == relativeToWindow) front.push_back(make());
    } else if (group == Group::front) {
      front.push_back(make());
    } else if (group == Group::desktop && wantsDesktop) {
      desktop.push_back(make());
    } else if (group == Group::offScreen && wantsOffScreen) {
      offScreen.push_back(make());
    }
  };
  // Window titles are withheld from a caller that may not record the screen.
  const bool named = screenRecording_ || !macOS_.windowNamesNeedScreenRecording;
  auto title = [named](const char* name) { return named ? name : ""; };
  add(Group::front, kMenuBarWindow, [&] {
    return systemWindow(kMenuBarWindow, kWindowServerPid, "Window Server", title("Menubar"),
                        GlobalRect(0, 0, main.size.width, kMenuBarHeight), kMenuBarLevel);
  });
  if (dock)
    add(Group::front, kDockWindow, [&] {
      return systemWindow(kDockWindow, dock, "Dock", title("Dock"), dockFrame, kDockLevel);
    });
  // One window's list looks that window up rather than ordering them all.
  std::vector<std::uint32_t> order;
  if (!single) {
    order = screenOrder();
  } else if (windows_.count(relativeToWindow)) {
    order.push_back(relativeToWindow);
  }
  for (std::uint32_t n : order) {
    const Window& w = windows_.at(n);
    if (!liveProcess(w.pid) || !w.details.inWindowList) continue;
    add(isOnScreen(w) ? Group::front : Group::offScreen, n, [&] { return windowDictionary(w); });
  }
  addOwnWindows(front, single, relativeToWindow);
  if (finder)
    add(Group::desktop, kDesktopIconsWindow, [&] {
      return systemWindow(kDesktopIconsWindow, finder, "Finder", "", screen, kDesktopIconLevel);
    });
  if (dock)
    add(Group::desktop, kDesktopPictureWindow, [&] {
      return systemWindow(kDesktopPictureWindow, dock, "Dock",
                          title("Desktop Picture - Sequoia.heic"), screen, kDesktopPictureLevel);
    });

  std::vector<CFDictionary> result = std::move(front);
  std::move(desktop.begin(), desktop.end(), std::back_inserter(result));
  std::move(offScreen.begin(), offScreen.end(), std::back_inserter(result));
  return result;
}

// ---- Captures.

void SimSession::closePendingCaptures() {
  for (std::uint32_t n : faults_.closeOnCapture) close(n);
  faults_.closeOnCapture.clear();
}

std::optional<std::vector<ImageRef>> SimSession::capturePrivate(std::int32_t connection,
                                                                std::uint32_t windowId,
                                                                std::uint32_t options) {
  Size points;
  double scale = 1;
  {
    // A capture changes nothing (but for a window that closes at it): the window lists and the
    // Dock's layout stay as they are.
    SessionLock lock(std::as_const(*this));
    if (!faults_.closeOnCapture.empty()) {
      lock.changing(*this);
      closePendingCaptures();
    }
    if (!screenRecording_ || connection != kConnectionId || faults_.privateCaptureFailsAll)
      return std::nullopt;
    if (faults_.failingCaptureOptions.count(options)) return std::vector<ImageRef>{};
    const Window* w = liveWindow(windowId);
    if (!w) return std::vector<ImageRef>{};
    points = w->details.frame.size;
    scale = captureScale(w->details.frame);  // the backing scale of the screen holding it
    if (!syntheticWindowImageFits(points, scale)) return std::vector<ImageRef>{};
    ++records_.captures;
  }
  ImageRef image = captureImage(windowId, points, scale);
  if (!image) return std::vector<ImageRef>{};
  return std::vector<ImageRef>{std::move(image)};
}

ImageRef SimSession::capturePublic(const GlobalRect& frame, std::uint32_t listOption,
                                   std::uint32_t windowId, std::uint32_t) {
  double scale = 1;
  {
    SessionLock lock(std::as_const(*this));
    if (!faults_.closeOnCapture.empty()) {
      lock.changing(*this);
      closePendingCaptures();
    }
    if (!screenRecording_ || faults_.publicCaptureFails || frame.isEmpty()) return nullptr;
    if (!(listOption & kCGWindowListOptionIncludingWindow)) return nullptr;
    const Window* w = liveWindow(windowId);
    if (!w) return nullptr;
    scale = captureScale(w->details.frame);  // the backing scale of the screen holding it
    if (!syntheticWindowImageFits(frame.size, scale)) return nullptr;
    ++records_.captures;
  }
  return captureImage(windowId, frame.size, scale);
}

ImageRef SimSession::captureImage(std::uint32_t number, Size size, double scale) const {
  SimWindowLook look;
  std::shared_ptr<const SimTitleText> titles;
  {
    SessionLock lock(*this);
    const Window* w = liveWindow(number);
    if (!w) return nullptr;
    look = lookOf(*w);
    titles = titles_;
  }
  if (ImageRef kept = images_.find(number, look, size, scale)) return kept;
  // Drawn without the session's lock: a large picture takes milliseconds. Only the title bar
  // is drawn when the content is as before (the window's application came or went to the
  // back).
  const ImageRef before = images_.findSameContent(number, look, size, scale);
  ImageRef image = makeSyntheticWindowImage(look, size, scale, titles.get(), before.get());
  if (image) images_.store(number, look, size, scale, image);
  return image;
}

SimWindowLook SimSession::lookOf(const Window& w) const {
  SimWindowLook look;
  look.content = w.details.content.value_or(SimWindowContent::text);
  look.title = w.details.title;
  look.variant = w.number;
  look.revision = w.contentRevision;
  const std::string& subrole = w.details.subrole;
  const bool standard = subrole == "AXStandardWindow" || subrole.empty();
  look.titleBar = w.details.role == "AXWindow" &&
                  (standard || subrole == "AXFloatingWindow" || subrole == "AXDialog");
  // The key window: the active application's main window (what AXFocused answers).
  look.key = look.titleBar && w.pid == frontmost_ && reportedMainOf(w.pid) == w.number;
  look.closeButton = look.titleBar && w.details.hasCloseButton;
  look.minimizeButton = look.titleBar && w.details.hasMinimizeButton;
  look.zoomButton = look.titleBar && standard;
  return look;
}

std::optional<SimWindowLook> SimSession::windowLook(std::uint32_t number) const {
  SessionLock lock(*this);
  const Window* w = liveWindow(number);
  if (!w) return std::nullopt;
  return lookOf(*w);
}

ImageRef SimSession::windowImage(std::uint32_t number, double scale) const {
  Size size;
  {
    SessionLock lock(*this);
    const Window* w = liveWindow(number);
    if (!w || !syntheticWindowImageFits(w->details.frame.size, scale)) return nullptr;
    size = w->details.frame.size;
  }
  return captureImage(number, size, scale);
}

bool SimSession::redrawWindow(std::uint32_t number, std::optional<SimWindowContent> content) {
  SessionLock lock(*this);
  auto it = windows_.find(number);
  if (it == windows_.end()) return false;
  ++it->second.contentRevision;
  if (content) it->second.details.content = content;
  return true;
}

void SimSession::setTitleText(std::shared_ptr<const SimTitleText> titles) {
  {
    SessionLock lock(*this);
    titles_ = std::move(titles);
  }
  images_.clear();
}

ImageRef SimSession::captureAtSize(std::uint32_t windowId, int width, int height) {
  Size points;
  {
    SessionLock lock(std::as_const(*this));
    if (!faults_.closeOnCapture.empty()) {
      lock.changing(*this);
      closePendingCaptures();
    }
    if (!screenRecording_ || faults_.sizedCaptureUnavailable || width < 1 || height < 1)
      return nullptr;
    const Window* w = liveWindow(windowId);
    if (!w) return nullptr;
    points = w->details.frame.size;
    ++records_.captures;
  }
  if (points.width <= 0 || points.height <= 0) return nullptr;
  // Fitted into the box: the picture is drawn straight at the pixels per point that make the
  // side meeting the box fill it, so nothing is drawn at full size first.
  const double fit = std::min(width / points.width, height / points.height);
  if (!syntheticWindowImageFits(points, fit)) return nullptr;
  return captureImage(windowId, points, fit);
}

}  // namespace brellow

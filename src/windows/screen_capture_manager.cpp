#include "windows/screen_capture_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "diagnostics/debug_logger.h"

namespace brellow {

namespace {

// Only the given window, in the list and in the public capture.
constexpr std::uint32_t kSingleWindowListOption = kCGWindowListOptionIncludingWindow;
// Bounds without the window's framing effects (its shadow), at the best resolution.
constexpr std::uint32_t kWindowImageOption =
    kCGWindowImageBoundsIgnoreFraming | kCGWindowImageBestResolution;

// The captured bitmap with its size in points at this scale. The window server's own image is
// passed on untouched when it already says so (the usual case), so nothing is copied.
ImageRef withPointSize(ImageRef image, double scale) {
  const Size points{image->width / scale, image->height / scale};
  if (image->pointSize == points) return image;
  auto sized = std::make_shared<Image>(*image);
  sized->pointSize = points;
  return sized;
}

// A backing scale as the log writes it: the shortest decimal that reads back as the same
// number, always with a point ("2.0", "1.5", "1.25").
std::string formatScale(double scale) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, scale);
  if (ec != std::errc()) return std::to_string(scale);
  std::string result(text, end);
  if (std::isfinite(scale) && result.find_first_of(".e") == std::string::npos) result += ".0";
  return result;
}

}  // namespace

ScreenCaptureManager::ScreenCaptureManager(Dispatch& dispatch, WindowServer& windowServer,
                                           Screens& screens, Workspace& workspace, DebugLogger& log)
    : dispatch_(dispatch),
      windowServer_(windowServer),
      screens_(screens),
      workspace_(workspace),
      log_(log) {}

std::string ScreenCaptureManager::systemSettingsURL(std::string_view pane,
                                                    std::string_view section) {
  return "x-apple.systempreferences:" + std::string(pane) + "?" + std::string(section);
}

bool ScreenCaptureManager::hasScreenCapturePermission() {
  return windowServer_.preflightScreenCaptureAccess();
}

void ScreenCaptureManager::requestPermission() {
  log_.log("🔐 Requesting screen capture permission...");
  windowServer_.requestScreenCaptureAccess();
  std::weak_ptr<Lifetime> alive = lifetime_;
  dispatch_.main().asyncAfter(permissionFollowUpDelay, [this, alive] {
    if (alive.expired() || hasScreenCapturePermission()) return;
    openPrivacySettings();
  });
}

void ScreenCaptureManager::openPrivacySettings() {
  log_.log("📱 Opening Privacy Settings for Screen Recording...");
  workspace_.openURL(systemSettingsURL(privacySettingsPane, privacySettingsSection));
}

double ScreenCaptureManager::captureScale(std::uint32_t windowId, std::optional<GlobalRect> frame) {
  const auto main = screens_.mainScreen();
  const double mainScale = main ? main->backingScaleFactor : 1.0;
  const auto all = screens_.screens();
  if (!main || all.size() < 2) return mainScale;
  if (!frame) {
    const auto entry = getWindowInfo(windowId);
    if (!entry) return mainScale;
    frame = entry->frame;
  }
  // A window on a 1x display beside a Retina main one is captured at 1x: dividing by the main
  // screen's scale would halve its size in points.
  const auto holding = screenHolding(all, toScreenSpace(*frame, primaryDisplayHeight(screens_)));
  return holding ? holding->backingScaleFactor : mainScale;
}

ImageRef ScreenCaptureManager::captureWindow(std::uint32_t windowId) {
  if (!hasScreenCapturePermission()) {
    log_.log("❌ Cannot capture window: no permission");
    return nullptr;
  }
  const std::int32_t connection = windowServer_.mainConnectionID();
  const double scale = captureScale(windowId, std::nullopt);
  for (CGSWindowCaptureOptions options : kPrivateCaptureOptions) {
    auto images = windowServer_.hwCaptureWindowList(connection, windowId, options);
    if (images && !images->empty() && images->front()) return withPointSize(images->front(), scale);
  }

  log_.log("⚠️ Fallback to CGWindowListCreateImage for window " + std::to_string(windowId) +
           " (Scale: " + formatScale(scale) + ")");
  auto entry = getWindowInfo(windowId);
  if (!entry) return nullptr;
  return captureWindow(windowId, entry->frame);
}

ImageRef ScreenCaptureManager::captureWindow(std::uint32_t windowId, const GlobalRect& frame) {
  if (!hasScreenCapturePermission()) {
    log_.log("❌ Cannot capture window: no permission");
    return nullptr;
  }
  const double scale = captureScale(windowId, frame);
  ImageRef image = windowServer_.createWindowListImage(frame, kSingleWindowListOption, windowId,
                                                       kWindowImageOption);
  if (!image) {
    log_.log("⚠️ Failed to capture window " + std::to_string(windowId));
    return nullptr;
  }
  return withPointSize(std::move(image), scale);
}

ImageRef ScreenCaptureManager::captureWindowAtSize(std::uint32_t windowId, int width, int height) {
  if (width < 1 || height < 1 || !hasScreenCapturePermission()) return nullptr;
  ImageRef image = windowServer_.captureWindowImage(windowId, width, height);
  if (!image || image->isEmpty()) return nullptr;
  return withPointSize(std::move(image), 1.0);
}

std::optional<ScreenCaptureManager::WindowServerEntry> ScreenCaptureManager::getWindowInfo(
    std::uint32_t windowId) {
  auto list = windowServer_.copyWindowInfo(kSingleWindowListOption, windowId);
  if (!list || list->empty()) return std::nullopt;
  auto frame = cfBounds(list->front(), kCGWindowBounds);
  if (!frame) return std::nullopt;
  return WindowServerEntry{*frame, cfString(list->front(), kCGWindowName).value_or("")};
}

}  // namespace brellow

#include "preview/large_preview.h"

#include <cstdio>

#include "diagnostics/debug_logger.h"
#include "settings/settings_manager.h"
#include "windows/screen_capture_manager.h"
#include "windows/window_thumbnail_service.h"

namespace brellow {

namespace {

std::string formatRect(double x, double y, double w, double h) {
  char text[128];
  std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", x, y, w, h);
  return text;
}

}  // namespace

LargePreview::LargePreview(Dependencies deps) : deps_(std::move(deps)) {
  deps_.stateManager.setPeekDelegate(this);
}

LargePreview::~LargePreview() {
  deps_.stateManager.setPeekDelegate(nullptr);
  lifetime_.close();
  if (unpeekWorkItem_) unpeekWorkItem_->cancel();
}

void LargePreview::peekWindow(std::uint32_t windowId) {
  if (unpeekWorkItem_) unpeekWorkItem_->cancel();
  unpeekWorkItem_.reset();
  if (currentPeekWindowId_.load() == windowId) return;  // shown or being prepared
  if (!deps_.settings.enableOriginalPreview.get()) return;
  currentPeekWindowId_.store(windowId);
  deps_.dispatch.global(QualityOfService::userInteractive).async(lifetime_.guard([this, windowId] {
    if (currentPeekWindowId_.load() != windowId) return;
    ImageRef image = deps_.captureManager.captureWindow(windowId);
    deps_.dispatch.main().async(lifetime_.guard([this, windowId, image] {
      if (currentPeekWindowId_.load() != windowId) return;
      if (image) {
        showLargePreview(windowId, image);
      } else {
        withdrawImage();
      }
    }));
  }));
}

void LargePreview::showLargePreview(std::uint32_t windowId, ImageRef image) {
  if (!deps_.screens.mainScreen()) return;
  if (!deps_.settings.enableOriginalPreview.get()) return;
  const auto& bundleId = deps_.stateManager.currentAppBundleId();
  std::optional<GlobalRect> bounds;
  if (bundleId) {
    for (const WindowInfo& w : deps_.windows.getWindows(*bundleId))
      if (w.windowId == windowId) {
        bounds = w.bounds;
        break;
      }
  }
  DebugLogger& log = deps_.log;
  if (!bounds) {
    log.log("⚠️ Could not find bounds for window " + std::to_string(windowId) +
            ", aborting original preview");
    withdrawImage();
    return;
  }
  // Window-server bounds are top-left based; the window frame is bottom-left based on the
  // primary display.
  const double primaryHeight = primaryDisplayHeight(deps_.screens);
  const ScreenRect frame = toScreenSpace(*bounds, primaryHeight);
  const double x = frame.minX(), flippedY = frame.minY(), w = frame.width(), h = frame.height();
  char height[32];
  std::snprintf(height, sizeof height, "%g", primaryHeight);
  log.log("📐 Original Bounds (CG): " + formatRect(x, bounds->minY(), w, h));
  log.log("📐 Final Frame (AppKit): " + formatRect(x, flippedY, w, h) +
          " on Primary Height: " + height);

  if (!window_) {
    window_ = deps_.floatingWindows.createWindow(ScreenRect(0, 0, 0, 0));
    if (!window_) return;                  // a host without windows
    window_->setIgnoresMouseEvents(true);  // clicks pass through to what lies below
    window_->setCollectionBehavior(collectionBehavior);
  }
  log.log("📐 Setting Large Preview frame: " + formatRect(x, flippedY, w, h));
  window_->setFrame(frame);
  window_->setLevel(windowLevel);

  // The image is shown on the window's own display (the one holding most of it, where a Mac
  // with separate Spaces draws the window); a window reaching past that display's left edge
  // keeps its right side in view. On a single display that edge is the primary's, x = 0.
  const auto display = screenHolding(deps_.screens.screens(), frame);
  const double displayLeft = display ? display->frame.minX() : 0;
  const LargePreviewAlignment alignment =
      x < displayLeft ? LargePreviewAlignment::topRight : LargePreviewAlignment::topLeft;
  log.log(alignment == LargePreviewAlignment::topRight
              ? "📐 Alignment: .alignTopRight (Window left out)"
              : "📐 Alignment: .alignTopLeft (Window normal or right out)");
  if (deps_.makeContent) window_->setContent(deps_.makeContent(image, alignment));
  char size[64];
  std::snprintf(size, sizeof size, "(%g, %g)", image->pointSize.width, image->pointSize.height);
  log.log(std::string("🖼 Image size (Point): ") + size + " set to Content View");

  // Moving from one thumbnail to the next only changes the content, without a fade. An image
  // that follows a click's exit while it dissolves comes back from where the fade has got to,
  // and the end of that fade leaves it.
  ++exitGeneration_;
  if (!window_->isVisible()) {
    window_->setAlpha(0);
    window_->orderFront();
    window_->animateAlpha(1, fadeInDuration, TimingCurve::systemDefault, nullptr);
  } else if (exiting_) {
    window_->animateAlpha(1, fadeInDuration, TimingCurve::systemDefault, nullptr);
  }
  exiting_ = false;
}

void LargePreview::withdrawImage() {
  // The window may still show the previous peek's image (moving on from one card cancels its
  // hide): it must not stand for this window.
  if (window_) window_->orderOut();
}

void LargePreview::hideNow() {
  if (window_) window_->orderOut();
  currentPeekWindowId_.store(0);
}

void LargePreview::unpeekWindow(bool graceful) {
  deps_.log.log(std::string("👁️ Request hiding large preview (graceful: ") +
                (graceful ? "true" : "false") + ")");
  if (unpeekWorkItem_) unpeekWorkItem_->cancel();
  unpeekWorkItem_.reset();
  if (!graceful) {
    if (deps_.dispatch.isMainThread()) {
      hideNow();
    } else {
      deps_.dispatch.main().async(lifetime_.guard([this] { hideNow(); }));
    }
    return;
  }
  unpeekWorkItem_ =
      deps_.dispatch.main().asyncAfter(gracePeriod, lifetime_.guard([this] { hideNow(); }));
}

void LargePreview::performSeamlessExit(std::function<void()> faded) {
  deps_.log.log("✨ Maintaining preview for seamless exit animation...");
  // The graceful hide queued by the same click must not cut the fade short.
  if (unpeekWorkItem_) unpeekWorkItem_->cancel();
  unpeekWorkItem_.reset();
  if (!window_) return;
  // The image is on its way out: a peek that starts meanwhile, at this window too, shows its
  // own, and a capture still under way for this one comes too late.
  currentPeekWindowId_.store(0);
  const std::uint64_t exit = ++exitGeneration_;
  exiting_ = true;
  window_->animateAlpha(0, seamlessExitDuration, TimingCurve::easeOut,
                        lifetime_.guard([this, exit, faded = std::move(faded)] {
                          if (exit == exitGeneration_) {
                            exiting_ = false;
                            window_->orderOut();
                            window_->setContent(nullptr);
                          }
                          if (faded) faded();
                        }));
}

}  // namespace brellow

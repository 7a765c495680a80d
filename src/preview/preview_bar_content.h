#pragma once

// What the preview bar window shows: the bar over one PreviewBarViewModel. It reads the
// model's observable properties (windows, thumbnails, active windows, hovered window, bump
// triggers, scroll indicators and target) and asks to be drawn again whenever one of them
// changes; it sends every user action to the model: the pointer entering or leaving a card
// (hoverWindow), a click on a card (clickWindow), on a card's close button (closeWindow), and
// the scroll wheel (handleManualScroll). When it is first placed in a window it calls the
// model's onAppear; while it is in a window its scroll capture keeps the application-local
// scroll-wheel monitor.
//
// Made by the bar controller with the model; the window keeps it alive while it shows it.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/dispatch.h"
#include "base/observable.h"
#include "base/subscription.h"
#include "platform/event_monitors.h"
#include "platform/floating_windows.h"
#include "platform/screens.h"
#include "preview/preview_bar_layout.h"
#include "preview/preview_bar_view.h"
#include "preview/scroll_capture.h"
#include "settings/app_language.h"
#include "views/accessibility.h"

namespace brellow {

class PreviewBarViewModel;

class PreviewBarContent final : public FloatingWindowContent, public AccessibleContent {
 public:
  struct Dependencies {
    const Clock& clock;            // the dispatch clock the animations run on
    EventMonitors& eventMonitors;  // the scroll capture's local monitor
    Screens& screens;              // global event locations in the window
    // The interface language a screen reader is spoken to in (nothing: English).
    const Observable<AppLanguage>* language = nullptr;
  };

  PreviewBarContent(std::shared_ptr<PreviewBarViewModel> viewModel, Dependencies deps,
                    double fadeMaskWidth = PreviewBarLayout::standardFadeMaskWidth);
  ~PreviewBarContent() override;
  PreviewBarContent(const PreviewBarContent&) = delete;
  PreviewBarContent& operator=(const PreviewBarContent&) = delete;

  void handlePointer(const PointerEvent& event) override;
  void windowDidChange(FloatingWindow* window) override;

  const std::shared_ptr<PreviewBarViewModel>& viewModel() const { return viewModel_; }
  double fadeMaskWidth() const { return view_.fadeMaskWidth(); }
  const PreviewBarView& view() const { return view_; }
  bool isMonitoringScroll() const { return scrollCapture_.isMonitoring(); }

  // The bar drawn at `size` and `now` (dispatch clock), for a painter.
  Scene scene(Size size, double now) const { return view_.scene(size, now); }
  bool isAnimating(double now) const { return view_.isAnimating(now); }
  // What the painter keeps between frames for this bar (its pictures of the cards), held here
  // so that it goes with the bar when the bar hides. Only the painter knows what it holds.
  std::shared_ptr<void>& painterCaches() const { return painterCaches_; }

  // What a screen reader reads of the bar (preview_bar_accessibility.h); pressing a card
  // clicks it, pressing its close button closes its window, as the pointer would.
  AccessibleElement accessibility(Size size, double now) const override;
  bool pressAccessible(std::string_view id) override;

  // Where a window's card and its close button (while it shows) are now, in the content's
  // coordinates: what a script needs to point at them.
  std::optional<ViewRect> cardFrame(std::uint32_t windowId) const;
  std::optional<ViewRect> closeButtonFrame(std::uint32_t windowId) const;
  // The middle of a window's card, and of its close button while it shows, as a global point
  // (from the first screen's top-left corner, y down): where a script's "move X Y" or
  // "click X Y" reaches it. Nothing while the content is in no window.
  std::optional<GlobalPoint> cardPoint(std::uint32_t windowId) const;
  std::optional<GlobalPoint> closeButtonPoint(std::uint32_t windowId) const;

 private:
  // Reads the model's properties into the view at the clock's now and asks for a redraw; tells
  // the model of a hover the change moved.
  void refresh();
  // Tells the model what the user did.
  void perform(const std::vector<PreviewBarAction>& actions);
  // The bar's size: its window's, or the natural size for its cards outside a window.
  Size size() const;

  // The middle of `rect` (content coordinates) as a global point.
  std::optional<GlobalPoint> globalMiddle(const std::optional<ViewRect>& rect) const;

  std::shared_ptr<PreviewBarViewModel> viewModel_;
  const Clock& clock_;
  Screens& screens_;
  const Observable<AppLanguage>* language_;
  PreviewBarView view_;
  ScrollCapture scrollCapture_;
  FloatingWindow* window_ = nullptr;
  bool hasAppeared_ = false;
  std::vector<Subscription> subscriptions_;
  mutable std::shared_ptr<void> painterCaches_;
};

}  // namespace brellow

#pragma once

// The geometry of the preview bar, the one home of its rules. In the bar's coordinates
// (points from its top-left corner, y down): a rounded background, and over it a horizontally
// scrolling strip holding one row of cards, 8 points apart, with 20 points of padding left and
// right and 12 on top and bottom, the row centred vertically in the bar's 180 points. The bar
// is as wide as the strip up to a cap (95% of the width of the Dock's display); beyond it the
// strip scrolls, and soft masks darken the ends while more cards lie beyond them. On screen:
// on the Dock's display beside the Dock, centred on the hovered icon along the Dock's edge,
// and kept 10 points inside that display's sides and top and 80 above its bottom.

#include <cstddef>
#include <optional>

#include "base/geometry.h"
#include "dock/dock_position_manager.h"
#include "preview/thumbnail_card_layout.h"

namespace brellow {

class PreviewBarLayout {
 public:
  static constexpr double barHeight = 180;
  static constexpr double cornerRadius = 16;
  static constexpr double stripHorizontalPadding = 20;
  static constexpr double stripVerticalPadding = 12;
  static constexpr double cardSpacing = 8;
  // The bar is at most this fraction of its display's width, or maxWidthWithoutScreen.
  static constexpr double maxWidthFraction = 0.95;
  static constexpr double maxWidthWithoutScreen = 1140;
  // The fade masks' width the bar is shown with.
  static constexpr double standardFadeMaskWidth = 40;
  // The masks run from black at this opacity at the bar's edge, through the middle one, to
  // clear.
  static constexpr double fadeMaskEdgeOpacity = 0.15;
  static constexpr double fadeMaskMiddleOpacity = 0.05;
  // The strip scrolls to a card with the platform's default animation: ease in, ease out.
  static constexpr double scrollAnimationDuration = 0.35;
  // On screen: this far inside the display's sides and top (and beyond a left or right Dock),
  // and this far above the display's bottom; here without a display.
  static constexpr double screenEdgeMargin = 10;
  static constexpr double screenBottomMargin = 80;
  static constexpr ScreenPoint originWithoutScreen{100, 100};

  explicit PreviewBarLayout(ThumbnailCardLayout card = ThumbnailCardLayout()) : card_(card) {}

  const ThumbnailCardLayout& card() const { return card_; }

  // The widest the bar may be on a display `screenWidth` points wide (none: no display).
  static double maxWidth(std::optional<double> screenWidth);
  // ... on the Dock's display, where the bar opens.
  static double maxWidth(const DockPlacement& dock) { return maxWidth(dock.screenWidth()); }
  // The strip's whole width for `count` cards, its padding included (40 for none).
  double stripWidth(std::size_t count) const;
  // The bar for `count` cards: the strip's width up to `maxWidth`, and 180 points high.
  Size barSize(std::size_t count, double maxWidth) const;

  // The bar's origin (screen coordinates, origin bottom-left) for a bar of `size` beside the
  // icon at `anchor` (global coordinates) on the Dock's display, as `dock` places it; global
  // and screen coordinates mirror each other about `primaryHeight`. Kept within the display's
  // visible frame too, so it covers neither that display's menu bar nor the Dock.
  static ScreenPoint origin(GlobalPoint anchor, Size size, const DockPlacement& dock,
                            double primaryHeight);

  // How far the strip can scroll in a bar `barWidth` wide (0 when everything fits).
  double maxScrollOffset(std::size_t count, double barWidth) const;
  // The scroll offset that centres card `index`, as far as the strip's ends allow.
  double centringOffset(std::size_t index, std::size_t count, double barWidth) const;
  // `offset` brought within the strip's ends.
  double clampedOffset(double offset, std::size_t count, double barWidth) const;

  // The cards that reach into a bar `barWidth` wide whose strip is scrolled by `offset`: the
  // indexes from `first` up to (not including) `end`.
  struct CardRange {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const CardRange&) const = default;
  };
  CardRange cardsInView(std::size_t count, double offset, double barWidth) const;

  // Card `index` in a bar `barHeight` high whose strip is scrolled by `offset`.
  ViewRect cardFrame(std::size_t index, double offset, double barHeight) const;
  // The card under `location`, if any (the gaps between cards belong to none).
  std::optional<std::size_t> cardAt(ViewPoint location, std::size_t count, double offset,
                                    Size barSize) const;

  // The fade masks, at the left and right ends of a bar of `barSize`.
  static ViewRect leftFadeMask(Size barSize, double maskWidth);
  static ViewRect rightFadeMask(Size barSize, double maskWidth);

 private:
  double cardStride() const { return card_.size().width + cardSpacing; }
  // The strip's top edge: the row is centred in the bar.
  double stripTop(double barHeight) const;

  ThumbnailCardLayout card_;
};

}  // namespace brellow

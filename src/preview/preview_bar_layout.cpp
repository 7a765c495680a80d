/*
 * Computes the bar's size, its place beside the Dock, and where cards lie in the strip, a padded
 * row that can be wider than the bar. The scroll offset is passed in by the caller and moves the
 * strip to the left. Scroll limits follow from the strip's width, and centring and hit-testing
 * both build on cardFrame(), so they agree on where a card is.
 */
#include "preview/preview_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace brellow {

double PreviewBarLayout::maxWidth(std::optional<double> screenWidth) {
  return screenWidth ? maxWidthFraction * *screenWidth : maxWidthWithoutScreen;
}

double PreviewBarLayout::stripWidth(std::size_t count) const {
  // The test for 0 keeps the unsigned count - 1 from wrapping round. Three cards 176 wide with
  // gaps of 8 take 528 + 16 = 544; padding comes on top.
  const double cards = count * card_.size().width + (count > 0 ? (count - 1) * cardSpacing : 0);
  return 2 * stripHorizontalPadding + cards;
}

Size PreviewBarLayout::barSize(std::size_t count, double maxWidth) const {
  return {std::min(maxWidth, stripWidth(count)), barHeight};
}

ScreenPoint PreviewBarLayout::origin(GlobalPoint anchor, Size size, const DockPlacement& dock,
                                     double primaryHeight) {
  if (!dock.screen) return originWithoutScreen;
  const ScreenRect& f = dock.screen->frame;
  const ScreenRect& v = dock.screen->visibleFrame;
  const ScreenPoint icon = toScreenSpace(anchor, primaryHeight);
  double x = 0, y = 0;
  switch (dock.edge) {
    case DockPosition::bottom:
      x = icon.x - size.width / 2;
      y = f.minY() + dock.thickness;
      break;
    case DockPosition::left:
      x = f.minX() + dock.thickness + screenEdgeMargin;
      y = icon.y - size.height / 2;
      break;
    case DockPosition::right:
      x = f.maxX() - dock.thickness - screenEdgeMargin - size.width;
      y = icon.y - size.height / 2;
      break;
  }
  const double left = std::max(f.minX() + screenEdgeMargin, v.minX());
  const double right = std::min(f.maxX() - screenEdgeMargin, v.maxX());
  const double bottom = std::max(f.minY() + screenBottomMargin, v.minY());
  const double top = std::min(f.maxY() - screenEdgeMargin, v.maxY());
  // The lower limit is applied last, so a bar too wide for the room keeps its left edge on screen:
  // with limits 10 and 1430 and a width of 1500, x becomes 10. The next line favours the bottom
  // likewise.
  x = std::max(std::min(x, right - size.width), left);
  y = std::max(std::min(y, top - size.height), bottom);
  return {x, y};
}

double PreviewBarLayout::maxScrollOffset(std::size_t count, double barWidth) const {
  return std::max(0.0, stripWidth(count) - barWidth);
}

double PreviewBarLayout::clampedOffset(double offset, std::size_t count, double barWidth) const {
  return std::clamp(offset, 0.0, maxScrollOffset(count, barWidth));
}

double PreviewBarLayout::centringOffset(std::size_t index, std::size_t count,
                                        double barWidth) const {
  // At offset 0 this is the card's middle along the strip. A middle of 660 in a bar 600 wide asks
  // for offset 360, cut to 352 if the strip is 952 wide.
  const double centre = cardFrame(index, 0, barHeight).midX();
  return clampedOffset(centre - barWidth / 2, count, barWidth);
}

double PreviewBarLayout::stripTop(double height) const {
  const double strip = card_.size().height + 2 * stripVerticalPadding;
  return (height - strip) / 2;
}

ViewRect PreviewBarLayout::cardFrame(std::size_t index, double offset, double height) const {
  const Size card = card_.size();
  return ViewRect(stripHorizontalPadding + index * cardStride() - offset,
                  stripTop(height) + stripVerticalPadding, card.width, card.height);
}

PreviewBarLayout::CardRange PreviewBarLayout::cardsInView(std::size_t count, double offset,
                                                          double barWidth) const {
  if (count == 0 || !(barWidth > 0)) return {};
  // Card i spans [padding + i × stride − offset, that + card width) along the strip.
  const double width = card_.size().width;
  const double left = offset - stripHorizontalPadding;  // the bar's left edge, from card 0
  // A card that only touches the bar's edge is left out. With card width 176, stride 184, left 180
  // and a bar 400 wide, first is floor(4 / 184) + 1 = 1 and end is ceil(580 / 184) = 4: cards 1 to
  // 3.
  const double firstReaching = std::floor((left - width) / cardStride()) + 1;
  const double endReaching = std::ceil((left + barWidth) / cardStride());
  const auto clampIndex = [count](double i) {
    // Clamped while still a double, since converting a negative value to size_t is undefined.
    return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(count)));
  };
  return {clampIndex(firstReaching), clampIndex(endReaching)};
}

std::optional<std::size_t> PreviewBarLayout::cardAt(ViewPoint p, std::size_t count, double offset,
                                                    Size bar) const {
  // The strip is clipped to the bar: nothing outside it can be hit.
  if (count == 0 || !ViewRect(ViewPoint{0, 0}, bar).contains(p)) return std::nullopt;
  const double fromFirst = p.x + offset - stripHorizontalPadding;
  if (fromFirst < 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(std::floor(fromFirst / cardStride()));
  // The division counts the gap after a card as part of its slot; the frame test rejects it, and
  // points above or below the card. With stride 184 and width 176, 180 gives index 0 but no hit.
  if (index >= count || !cardFrame(index, offset, bar.height).contains(p)) return std::nullopt;
  return index;
}

ViewRect PreviewBarLayout::leftFadeMask(Size bar, double maskWidth) {
  return ViewRect(0, 0, std::min(maskWidth, bar.width), bar.height);
}

ViewRect PreviewBarLayout::rightFadeMask(Size bar, double maskWidth) {
  // Limited to the bar's width, so the mask never starts left of the bar.
  const double width = std::min(maskWidth, bar.width);
  return ViewRect(bar.width - width, 0, width, bar.height);
}

}  // namespace brellow

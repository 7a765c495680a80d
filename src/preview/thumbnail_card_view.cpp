/*
 * Turns a card's inputs into timelines for hover, minimizing, indicator opacity and bumps, and
 * reads them back at a given time. The constructor sets them at rest, and update() compares new
 * inputs with the old ones and starts an animation for what differs. The const readers sample
 * those timelines without changing them, and scene() assembles one frame from the readers and the
 * layout. All times passed in must come from the same clock, and those given to update() must not
 * run backwards, because pending bump ends are kept in time order.
 */
#include "preview/thumbnail_card_view.h"

#include <algorithm>
#include <utility>

namespace brellow {

namespace {

// Differences below these are invisible: a thousandth of the hover or minimize travel, a
// hundredth of a point of lift.
constexpr double kProgressResolution = 1e-3;
constexpr double kLiftResolution = 1e-2;

// Not clamped: a t outside 0 to 1, as a spring's overshoot gives, extrapolates past a or b.
double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

void ThumbnailCardView::Bump::advance(double now) {
  while (!ends.empty() && ends.front() <= now) {
    const double end = ends.front();
    ends.erase(ends.begin());
    if (isBumping) {
      isBumping = false;
      // The fall starts at the bump's own end, not at the time of the call, so a late read still
      // gets the right curve: with an end at 0.15 first noticed at 0.25, the lift has already been
      // falling for 0.1 s.
      lift.animate(0, end, bumpSpring);
    }
  }
}

void ThumbnailCardView::Bump::start(double now) {
  // Ends already due must take effect first. Left in the list, an old end would be applied by a
  // later advance and cut the new bump short.
  advance(now);
  isBumping = true;
  lift.animate(ThumbnailCardLayout::bumpLift, now, bumpSpring);
  // The duration is constant, so appending keeps the list sorted and advance() need only look at
  // its front.
  ends.push_back(now + bumpDuration);
}

// Lets const readers see ends that have fallen due since the last update: they are applied to a
// copy, and the stored timeline stays as it was.
ThumbnailCardView::Bump ThumbnailCardView::bumpAt(double now) const {
  if (bump_.ends.empty() || bump_.ends.front() > now) return bump_;
  Bump copy = bump_;
  copy.advance(now);
  return copy;
}

// The opacity's initial value reads inputs_, so inputs_ must stay declared before opacity_. A bump
// trigger already present here starts no bump, since only update() looks for changes.
ThumbnailCardView::ThumbnailCardView(ThumbnailCardInputs inputs)
    : inputs_(std::move(inputs)),
      layout_(inputs_.thumbnailWidth, inputs_.thumbnailHeight),
      hover_(inputs_.isHovered ? 1 : 0, kProgressResolution),
      minimized_(inputs_.windowInfo.isMinimized ? 1 : 0, kProgressResolution),
      opacity_(indicatorOpacityTarget(), kProgressResolution),
      bump_{false, AnimatedValue(0, kLiftResolution), {}} {}

double ThumbnailCardView::indicatorOpacityTarget() const {
  if (inputs_.windowInfo.isMinimized || inputs_.isActive) return 1;
  return inactiveIndicatorOpacity;
}

void ThumbnailCardView::update(ThumbnailCardInputs inputs, double now) {
  const ThumbnailCardInputs before = std::exchange(inputs_, std::move(inputs));
  layout_ = ThumbnailCardLayout(inputs_.thumbnailWidth, inputs_.thumbnailHeight);
  bump_.advance(now);

  if (inputs_.isHovered != before.isHovered)
    hover_.animate(inputs_.isHovered ? 1 : 0, now, easeInEaseOut(hoverDuration));

  const bool minimizedChanged = inputs_.windowInfo.isMinimized != before.windowInfo.isMinimized;
  // Minimizing takes precedence when the active flag changes in the same update, so opacity gets
  // one animation, and its target already reflects both flags. An inactive window being minimized
  // goes from 0.5 to 1.
  if (minimizedChanged) {
    // Width, colour and (for a minimized window, always opaque) opacity follow the spring.
    minimized_.animate(inputs_.windowInfo.isMinimized ? 1 : 0, now, minimizeSpring);
    opacity_.animate(indicatorOpacityTarget(), now, minimizeSpring);
  } else if (inputs_.isActive != before.isActive) {
    opacity_.animate(indicatorOpacityTarget(), now, easeInEaseOut(activeFadeDuration));
  }

  // Clearing the trigger starts nothing, and neither does repeating its value. After a clear,
  // however, the same value counts as a change and bumps again.
  if (inputs_.bumpTrigger && inputs_.bumpTrigger != before.bumpTrigger) bump_.start(now);
}

bool ThumbnailCardView::isBumping(double now) const {
  return bumpAt(now).isBumping;
}

double ThumbnailCardView::scale(double now) const {
  return lerp(1, hoverScale, hover_.value(now));
}

double ThumbnailCardView::shadowOpacity(double now) const {
  return lerp(restingShadowOpacity, hoveredShadowOpacity, hover_.value(now));
}

double ThumbnailCardView::shadowRadius(double now) const {
  return lerp(restingShadowRadius, hoveredShadowRadius, hover_.value(now));
}

double ThumbnailCardView::indicatorLift(double now) const {
  return bumpAt(now).lift.value(now);
}

// The minimize spring is under-damped, so the width briefly passes its target, dipping slightly
// below 16 on the way down.
double ThumbnailCardView::indicatorWidth(double now) const {
  return lerp(ThumbnailCardLayout::indicatorWidth, ThumbnailCardLayout::minimizedIndicatorWidth,
              minimized_.value(now));
}

double ThumbnailCardView::indicatorColourMix(double now) const {
  return minimized_.value(now);
}

double ThumbnailCardView::indicatorOpacity(double now) const {
  // The same spring can carry the value past 1 on the way from 0.5, which is no valid opacity.
  return std::clamp(opacity_.value(now), 0.0, 1.0);
}

bool ThumbnailCardView::isAnimating(double now) const {
  if (hover_.isAnimating(now) || minimized_.isAnimating(now) || opacity_.isAnimating(now))
    return true;
  // A bump's end still to come moves the indicator later, even if it rests now.
  const Bump bump = bumpAt(now);
  return !bump.ends.empty() || bump.lift.isAnimating(now);
}

std::optional<ViewRect> ThumbnailCardView::closeButton(double now) const {
  // Goes by the input, not the animation: the button disappears as soon as the hover ends, while
  // the area is still shrinking.
  if (!inputs_.isHovered) return std::nullopt;
  return layout_.closeButton(scale(now));
}

ViewRect ThumbnailCardView::reach() const {
  const ViewRect area = layout_.thumbnailArea();
  // The shadow is drawn with the area, so the hover's scale grows its blur too.
  const double margin = shadowReach * hoveredShadowRadius;
  // For a standard card the margin is 1.5 × 10 = 15, giving (160 + 30) × 1.05 = 199.5 points.
  // Centred on x = 88, that reaches 11.75 points beyond the card on either side.
  const double width = (area.width() + 2 * margin) * hoverScale;
  const double height = (area.height() + 2 * margin) * hoverScale;
  const ViewRect grown(area.midX() - width / 2, area.midY() - height / 2, width, height);
  return ViewRect(ViewPoint{0, 0}, layout_.size()).united(grown);
}

SceneGroup ThumbnailCardView::scene(ViewPoint origin, double now) const {
  const auto moved = [&](const ViewRect& r) {
    return ViewRect(r.minX() + origin.x, r.minY() + origin.y, r.width(), r.height());
  };
  SceneGroup card{.id = windowId(), .reach = moved(reach())};
  card.items.emplace_back(SceneText{moved(layout_.titleBox()),
                                    ThumbnailCardLayout::titleText(inputs_.windowInfo),
                                    {ThumbnailCardLayout::titleFontSize, TextWeight::medium},
                                    titleColour,
                                    TextPlacement::centredCutAtEnd});

  const ViewRect area = moved(layout_.thumbnailArea());
  const bool hasThumbnail = inputs_.thumbnail && !inputs_.thumbnail->isEmpty();
  // The shadow is cast by what the area shows: an opaque thumbnail, or the translucent fill.
  const double coverage = hasThumbnail ? 1.0 : areaColour.opacity;
  SceneGroup thumbnailArea{.scale = scale(now),
                           .scaleCentre = {area.midX(), area.midY()},
                           .keep = true,
                           .moving = hover_.isAnimating(now),
                           .restingScale = inputs_.isHovered ? hoverScale : 1};
  // Present under a thumbnail too, because this rectangle carries the shadow and the image has
  // none.
  thumbnailArea.items.emplace_back(
      SceneRect{area, ThumbnailCardLayout::thumbnailCornerRadius, areaColour, std::nullopt,
                Shadow{shadowRadius(now), 0, shadowOpacity(now) * coverage, true}});
  if (hasThumbnail) {
    thumbnailArea.items.emplace_back(
        SceneImage{.rect = area,
                   .image = inputs_.thumbnail,
                   .cornerRadius = ThumbnailCardLayout::thumbnailCornerRadius,
                   .crop = ThumbnailCardLayout::aspectFillCrop(*inputs_.thumbnail, area.size)});
  } else {
    thumbnailArea.items.emplace_back(SceneSymbol{
        area, placeholderSymbol, ThumbnailCardLayout::placeholderSymbolSize, placeholderColour});
  }
  if (inputs_.isHovered) {
    // The unscaled circle, because the enclosing group applies the scale. Using closeButton(now)
    // here would scale it twice.
    const ViewRect circle = moved(layout_.closeButton());
    thumbnailArea.items.emplace_back(
        SceneRect{circle, ThumbnailCardLayout::closeButtonDiameter / 2, closeButtonColour});
    thumbnailArea.items.emplace_back(SceneSymbol{circle, closeSymbol,
                                                 ThumbnailCardLayout::closeSymbolSize,
                                                 closeCrossColour, TextWeight::bold});
  }
  card.items.emplace_back(std::move(thumbnailArea));

  const ViewRect capsule = moved(layout_.indicator(indicatorWidth(now), indicatorLift(now)));
  SceneGroup indicator{.opacity = indicatorOpacity(now)};
  indicator.items.emplace_back(
      SceneRect{capsule, capsule.height() / 2,
                indicatorColour.towards(minimizedIndicatorColour, indicatorColourMix(now))});
  card.items.emplace_back(std::move(indicator));
  return card;
}

}  // namespace brellow

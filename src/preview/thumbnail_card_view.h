#pragma once

// One card of the preview bar as it shows at any instant: its inputs from the bar, and the
// animations those inputs start.
//
//  - Hover (isHovered): the thumbnail area grows to 1.05 and its shadow deepens from 20% with
//    a 5-point blur to 40% with a 10-point blur, over 0.15 s, easing in and out.
//  - Bump (every change of bumpTrigger): the card is "bumping" at once and stops 0.15 s
//    later; each bump ends on its own schedule, so of two bumps 0.1 s apart the first one's
//    end already lowers the indicator and the second one's end changes nothing. The indicator
//    rises 8 points while bumping and falls back, on a spring (response 0.3 s, damping 0.6).
//  - Minimized: the indicator narrows from 42 to 16 points and turns from the accent colour to
//    the secondary label colour at 50% on a spring (response 0.3 s, damping 0.7).
//  - Active: the indicator of a window that is not minimized is fully opaque when active and
//    at 50% otherwise, fading over 0.2 s, easing in and out; a minimized window's is opaque.
//
// Every value is a function of time on the dispatch clock: a bump's end needs no timer, it is
// part of the timeline, so the card is read at any instant, exactly, without being stepped.
// A card that appears shows its inputs at once; only later changes animate.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"
#include "preview/animated_value.h"
#include "preview/thumbnail_card_layout.h"
#include "views/scene.h"
#include "windows/window_info.h"

namespace brellow {

// What the bar gives a card.
struct ThumbnailCardInputs {
  WindowInfo windowInfo;  // the card reads its title, owner name and minimized flag
  ImageRef thumbnail;     // none while no thumbnail is available
  bool isActive = false;
  bool isHovered = false;
  std::optional<double> bumpTrigger;  // every change starts one bump
  double thumbnailWidth = ThumbnailCardLayout::standardThumbnailWidth;
  double thumbnailHeight = ThumbnailCardLayout::standardThumbnailHeight;
};

class ThumbnailCardView {
 public:
  static constexpr double hoverScale = 1.05;
  static constexpr double hoveredShadowOpacity = 0.4;
  static constexpr double hoveredShadowRadius = 10;
  static constexpr double restingShadowOpacity = 0.2;
  static constexpr double restingShadowRadius = 5;
  // A blurred shadow fades out within this many blur radii of its shape.
  static constexpr double shadowReach = 1.5;
  static constexpr double hoverDuration = 0.15;
  static constexpr double bumpDuration = 0.15;
  static constexpr SpringParameters bumpSpring{0.3, 0.6};
  static constexpr SpringParameters minimizeSpring{0.3, 0.7};
  static constexpr double activeFadeDuration = 0.2;
  static constexpr double inactiveIndicatorOpacity = 0.5;

  static constexpr Paint titleColour{ColourRole::white, 0.9};
  static constexpr Paint areaColour{ColourRole::black, 0.3};
  static constexpr Paint placeholderColour{ColourRole::primary, 1};
  static constexpr Paint closeButtonColour{ColourRole::gray, 0.8};
  static constexpr Paint closeCrossColour{ColourRole::white, 1};
  static constexpr Paint indicatorColour{ColourRole::accent, 1};
  static constexpr Paint minimizedIndicatorColour{ColourRole::secondary, 0.5};
  static constexpr const char* placeholderSymbol = "rectangle.on.rectangle";
  static constexpr const char* closeSymbol = "xmark";

  explicit ThumbnailCardView(ThumbnailCardInputs inputs);

  // The bar's new inputs for this card at `now`; changes start their animations.
  void update(ThumbnailCardInputs inputs, double now);

  const ThumbnailCardInputs& inputs() const { return inputs_; }
  std::uint32_t windowId() const { return inputs_.windowInfo.windowId; }
  const ThumbnailCardLayout& layout() const { return layout_; }

  bool isBumping(double now) const;
  // The thumbnail area's scale, its shadow, the indicator's lift, width, colour mix (0:
  // accent, 1: secondary) and opacity at `now`.
  double scale(double now) const;
  double shadowOpacity(double now) const;
  double shadowRadius(double now) const;
  double indicatorLift(double now) const;
  double indicatorWidth(double now) const;
  double indicatorColourMix(double now) const;
  double indicatorOpacity(double now) const;
  bool isAnimating(double now) const;

  // Where everything the card draws lies at any moment (card coordinates): the padded card,
  // and the thumbnail area with its deepest shadow, both at the hover scale. A window that redraws
  // only what moves redraws this much of an animating card.
  ViewRect reach() const;

  // The close button where it shows now (card coordinates), while the card is hovered.
  std::optional<ViewRect> closeButton(double now) const;

  // The card drawn with its top-left corner at `origin` (bar coordinates): a group with the
  // window's number and the card's reach, holding the title, the thumbnail area (a group
  // scaled about the area's centre: the area with its shadow, the thumbnail or the placeholder
  // symbol, the close button) and the indicator (a group at the indicator's opacity).
  SceneGroup scene(ViewPoint origin, double now) const;

 private:
  // The bump's timeline: whether the card is bumping, the indicator's lift, and the ends of
  // the bumps still to come, in time order.
  struct Bump {
    bool isBumping = false;
    AnimatedValue lift;
    std::vector<double> ends;
    // Lets the ends due by `now` take effect.
    void advance(double now);
    void start(double now);
  };
  // The bump timeline as of `now` (a copy only while a bump's end is pending before it).
  Bump bumpAt(double now) const;
  double indicatorOpacityTarget() const;

  ThumbnailCardInputs inputs_;
  ThumbnailCardLayout layout_;
  AnimatedValue hover_;      // 0 resting, 1 hovered
  AnimatedValue minimized_;  // 0 normal, 1 minimized
  AnimatedValue opacity_;
  Bump bump_;
};

}  // namespace brellow

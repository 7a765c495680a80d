#pragma once

// The preview bar as it shows at any instant, from plain inputs (the bar model's properties):
// the cards in the model's order, each keeping its own animations while its window stays in
// the list; the strip's scroll offset, which moves to centre the card of a new scroll target
// (animated; the same target again, or no target, moves nothing); the fade masks while the
// strip can scroll further that way. It turns pointer input into what the user did on a card
// (hover, leave, click, close) or on the strip (scroll), for the content to tell the model.
//
// Pointer rules:
//  - hover: the pointer entering a card reports the hover, leaving it reports the leave; going
//    straight from card A to card B reports B's hover before A's leave, so the model (which
//    ignores the leave of a card that no longer holds the hover) moves the hover to B without
//    an empty moment in between;
//  - click: a left press on a card and its release anywhere within (-20, 200) × (-20, 180) of
//    that card's top-left corner, wherever the card is by then;
//  - close: a left press on the hovered card's close button and its release on it, or a
//    middle press on a card and its release within the click's bounds (the middle click of
//    taskbars elsewhere); a close is never also a click. The right button and any button
//    beyond the middle one do nothing on a card;
//  - scroll: a wheel event's horizontal delta, or its vertical one when the horizontal is 0;
//  - a still pointer: when the strip moves under it (a scroll, a card gone), the hover goes to
//    the card under the pointer where the strip comes to rest, as if the pointer had moved
//    there; a scroll target whose card is not there yet is kept until the card arrives.
//
// No timers: every animation is a function of time on the dispatch clock. Main thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/floating_windows.h"
#include "preview/animated_value.h"
#include "preview/preview_bar_layout.h"
#include "preview/thumbnail_card_view.h"
#include "views/scene.h"

namespace brellow {

struct PreviewBarInputs {
  std::vector<ThumbnailCardInputs> cards;  // one per window, in order
  bool canScrollLeft = false;
  bool canScrollRight = false;
  std::optional<std::uint32_t> scrollTargetId;

  // The cards' inputs for the model's properties: each window's thumbnail, whether it is
  // active, hovered, and its bump trigger, with the standard 160 × 100 thumbnail area.
  static PreviewBarInputs from(const std::vector<WindowInfo>& windows,
                               const std::map<std::uint32_t, ImageRef>& thumbnails,
                               const std::set<std::uint32_t>& activeWindowIds,
                               std::optional<std::uint32_t> hoveredWindowId,
                               const std::map<std::uint32_t, double>& bumpTriggers,
                               bool canScrollLeft, bool canScrollRight,
                               std::optional<std::uint32_t> scrollTargetId);
};

// What the user did, for the model.
struct PreviewBarAction {
  enum class Kind { hover, leave, click, close, scroll };
  Kind kind = Kind::hover;
  WindowInfo window;  // hover, leave, click, close
  double delta = 0;   // scroll
};

class PreviewBarView {
 public:
  static constexpr Paint fadeMaskEdge{ColourRole::black, PreviewBarLayout::fadeMaskEdgeOpacity};
  static constexpr Paint fadeMaskMiddle{ColourRole::black, PreviewBarLayout::fadeMaskMiddleOpacity};
  static constexpr Paint fadeMaskClear{ColourRole::black, 0};
  // The background's two layers, back to front.
  static constexpr MaterialLayer backLayer{BackgroundMaterial::underWindow, 0.65};
  static constexpr MaterialLayer frontLayer{BackgroundMaterial::overlay, 1.0};
  // The bar is drawn in the dark appearance: white text on a dark material.
  static constexpr Appearance appearance = Appearance::dark;

  explicit PreviewBarView(double fadeMaskWidth = PreviewBarLayout::standardFadeMaskWidth);

  // New inputs at `now`, for a bar of `barSize` (where a new scroll target lies). The first
  // inputs are shown as they are; later changes animate. Returns the hover and leave that the
  // change makes for a pointer resting over the bar (see the pointer rules).
  std::vector<PreviewBarAction> update(PreviewBarInputs inputs, Size barSize, double now);

  // The bar drawn at `now`, in order: the background in the bar's rounded outline; clipped to
  // the bar, the cards that reach into it (ThumbnailCardView::scene) and the fade masks.
  Scene scene(Size barSize, double now) const;
  bool isAnimating(double now) const;
  // The parts of the bar that change while it animates at `now`: the reach of every animating
  // card, or the whole bar while the strip scrolls; nothing at rest. A window need redraw only
  // these in its next frame.
  std::vector<ViewRect> changingAreas(Size barSize, double now) const;
  // Pointer input in the bar's coordinates.
  std::vector<PreviewBarAction> handlePointer(const PointerEvent& event, Size barSize, double now);

  double scrollOffset(Size barSize, double now) const;
  // Where a window's card is (bar coordinates), and its close button while it shows.
  std::optional<ViewRect> cardFrame(std::uint32_t windowId, Size barSize, double now) const;
  std::optional<ViewRect> closeButtonFrame(std::uint32_t windowId, Size barSize, double now) const;
  // The natural size of the bar for its cards: as wide as the strip up to `maxWidth`.
  Size barSize(double maxWidth) const { return layout_.barSize(cards_.size(), maxWidth); }

  const PreviewBarLayout& layout() const { return layout_; }
  const std::vector<ThumbnailCardView>& cards() const { return cards_; }
  double fadeMaskWidth() const { return fadeMaskWidth_; }
  bool showsLeftMask() const { return canScrollLeft_; }
  bool showsRightMask() const { return canScrollRight_; }

 private:
  const ThumbnailCardView* card(std::uint32_t windowId) const;
  std::optional<std::size_t> indexOf(std::uint32_t windowId) const;
  std::optional<std::uint32_t> cardAt(ViewPoint location, Size barSize, double now) const;
  void trackHover(std::optional<std::uint32_t> under, std::vector<PreviewBarAction>& actions);
  PreviewBarAction action(PreviewBarAction::Kind kind, std::uint32_t windowId) const;

  double fadeMaskWidth_;
  PreviewBarLayout layout_;
  std::vector<ThumbnailCardView> cards_;
  bool canScrollLeft_ = false;
  bool canScrollRight_ = false;
  bool updated_ = false;
  std::optional<std::uint32_t> scrollTargetId_;
  AnimatedValue scroll_;
  // Where the pointer is over the bar, the card under it, and the press waiting for its
  // release.
  std::optional<ViewPoint> pointerLocation_;
  std::optional<std::uint32_t> pointerCard_;
  struct Press {
    std::uint32_t windowId = 0;
    PointerEvent::Button button = PointerEvent::Button::left;
    bool onCloseButton = false;
  };
  std::optional<Press> press_;
};

}  // namespace brellow

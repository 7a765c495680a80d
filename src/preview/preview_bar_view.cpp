/*
 * Keeps the state of a strip of cards between updates and answers three things from it: what to
 * draw, what is moving, and what a pointer event means. update() swaps in the new card list and is
 * the one place where the scroll offset changes; the drawing and lookup methods are const and work
 * out positions from that state at the time they are given. handlePointer() turns events into
 * actions for the caller but never changes the cards or the offset itself, so a click or scroll
 * shows only once new inputs come back through update(). Both share the pointer's last location
 * and card, which is how a resting pointer gets its hover moved.
 */
#include "preview/preview_bar_view.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "preview/scroll_capture.h"

namespace brellow {

namespace {

// Cards this close to the bar's edges are drawn too: their shadow and hover growth reach in.
constexpr double kDrawingMargin = 24;

// Moves a rectangle given relative to a card's corner into the bar's coordinates, keeping its
// size: a button at (5, 5) on a card at (300, 12) ends up at (305, 17).
ViewRect offsetBy(const ViewRect& r, ViewPoint origin) {
  return ViewRect(r.minX() + origin.x, r.minY() + origin.y, r.width(), r.height());
}

}  // namespace

// The window list alone decides which cards exist and in what order. An id that appears only in
// the thumbnails, the active set or the triggers makes no card, and a window absent from the maps
// keeps the card's default thumbnail and trigger.
PreviewBarInputs PreviewBarInputs::from(const std::vector<WindowInfo>& windows,
                                        const std::map<std::uint32_t, ImageRef>& thumbnails,
                                        const std::set<std::uint32_t>& activeWindowIds,
                                        std::optional<std::uint32_t> hoveredWindowId,
                                        const std::map<std::uint32_t, double>& bumpTriggers,
                                        bool canScrollLeft, bool canScrollRight,
                                        std::optional<std::uint32_t> scrollTargetId) {
  PreviewBarInputs inputs;
  inputs.cards.reserve(windows.size());
  for (const WindowInfo& w : windows) {
    ThumbnailCardInputs card;
    card.windowInfo = w;
    if (auto it = thumbnails.find(w.windowId); it != thumbnails.end()) card.thumbnail = it->second;
    card.isActive = activeWindowIds.count(w.windowId) > 0;
    card.isHovered = hoveredWindowId && *hoveredWindowId == w.windowId;
    if (auto it = bumpTriggers.find(w.windowId); it != bumpTriggers.end())
      card.bumpTrigger = it->second;
    inputs.cards.push_back(std::move(card));
  }
  inputs.canScrollLeft = canScrollLeft;
  inputs.canScrollRight = canScrollRight;
  inputs.scrollTargetId = scrollTargetId;
  return inputs;
}

PreviewBarView::PreviewBarView(double fadeMaskWidth)
    : fadeMaskWidth_(fadeMaskWidth), scroll_(0, 1e-2) {}

// The order of the steps matters: the cards are replaced first, because the clamping, the scroll
// target and the hover below all count and look up cards in the new list.
std::vector<PreviewBarAction> PreviewBarView::update(PreviewBarInputs inputs, Size barSize,
                                                     double now) {
  // The cards kept, found by window number: a bar may hold thousands, and each thumbnail that
  // comes in updates it.
  std::unordered_map<std::uint32_t, std::size_t> previous;
  previous.reserve(cards_.size());
  // Should an id occur twice in the old list, emplace keeps the first index, so the first of the
  // two cards is the one that lives on with its animations.
  for (std::size_t i = 0; i < cards_.size(); ++i) previous.emplace(cards_[i].windowId(), i);
  std::vector<ThumbnailCardView> cards;
  cards.reserve(inputs.cards.size());
  for (ThumbnailCardInputs& in : inputs.cards) {
    const auto it = previous.find(in.windowInfo.windowId);
    if (it != previous.end()) {
      // This refers into the old list, and the card is moved out of its slot below. Erasing the
      // map entry is therefore also what keeps an emptied slot from being picked up again.
      ThumbnailCardView& card = cards_[it->second];
      previous.erase(it);  // a window listed twice gets a card of its own the second time
      card.update(std::move(in), now);
      cards.push_back(std::move(card));
    } else {
      cards.emplace_back(std::move(in));
    }
  }
  cards_ = std::move(cards);
  canScrollLeft_ = inputs.canScrollLeft;
  canScrollRight_ = inputs.canScrollRight;
  // A hovered card that is gone is forgotten without a leave, since its window's details went with
  // it. The hover check at the end then starts from no card and can report only a hover.
  if (pointerCard_ && !card(*pointerCard_)) pointerCard_.reset();

  // A card that went away may leave the strip scrolled past its end.
  if (!scroll_.isAnimating(now))
    scroll_.set(layout_.clampedOffset(scroll_.value(now), cards_.size(), barSize.width));
  // The strip moves only for a target that differs from the last one taken. The first update takes
  // its target without scrolling, so repeating that target later moves nothing. An update with no
  // target clears the memory, after which the same id scrolls the strip again.
  const auto target = inputs.scrollTargetId;
  const auto index = target ? indexOf(*target) : std::nullopt;
  if (updated_ && index && target != scrollTargetId_)
    scroll_.animate(layout_.centringOffset(*index, cards_.size(), barSize.width), now,
                    easeInEaseOut(PreviewBarLayout::scrollAnimationDuration));
  // A target without its card yet is not taken, so the strip scrolls to it once it arrives.
  if (!target || index) scrollTargetId_ = target;
  updated_ = true;

  // The strip moved (or its cards did) under a pointer that stays where it is: the hover goes
  // to the card that lies under it where the strip comes to rest.
  std::vector<PreviewBarAction> actions;
  // The hit test uses the offset the scroll is heading for, not the present one, so the hover
  // changes once instead of running over each card that passes. The target is clamped because
  // cards may have gone since the scroll began, leaving it past the new end.
  if (pointerLocation_) {
    const double resting = layout_.clampedOffset(scroll_.target(), cards_.size(), barSize.width);
    const auto under = layout_.cardAt(*pointerLocation_, cards_.size(), resting, barSize);
    trackHover(under ? std::optional(cards_[*under].windowId()) : std::nullopt, actions);
  }
  return actions;
}

// The pointer leads into cards_ and holds only until the next update() replaces the list; null
// when no card has this id.
const ThumbnailCardView* PreviewBarView::card(std::uint32_t windowId) const {
  const auto index = indexOf(windowId);
  return index ? &cards_[*index] : nullptr;
}

// The first match wins, so for a window listed twice each lookup by id reaches its first card.
std::optional<std::size_t> PreviewBarView::indexOf(std::uint32_t windowId) const {
  for (std::size_t i = 0; i < cards_.size(); ++i)
    if (cards_[i].windowId() == windowId) return i;
  return std::nullopt;
}

// The value is clamped at each reading because the bar's size comes with the call and the cards
// may have become fewer during a scroll. The stored value itself stays as it was.
double PreviewBarView::scrollOffset(Size barSize, double now) const {
  return layout_.clampedOffset(scroll_.value(now), cards_.size(), barSize.width);
}

std::optional<ViewRect> PreviewBarView::cardFrame(std::uint32_t windowId, Size barSize,
                                                  double now) const {
  const auto index = indexOf(windowId);
  if (!index) return std::nullopt;
  return layout_.cardFrame(*index, scrollOffset(barSize, now), barSize.height);
}

// Nothing comes back either when the window has no card or when its card shows no button at this
// moment.
std::optional<ViewRect> PreviewBarView::closeButtonFrame(std::uint32_t windowId, Size barSize,
                                                         double now) const {
  const auto frame = cardFrame(windowId, barSize, now);
  if (!frame) return std::nullopt;
  // The card can be dereferenced unchecked: cardFrame() has just found the same id in the same
  // list.
  const auto button = card(windowId)->closeButton(now);
  if (!button) return std::nullopt;
  return offsetBy(*button, frame->origin);
}

Scene PreviewBarView::scene(Size barSize, double now) const {
  Scene scene{barSize, appearance, {}};
  const ViewRect bar(ViewPoint{0, 0}, barSize);
  scene.items.emplace_back(
      SceneMaterial{bar, PreviewBarLayout::cornerRadius, {backLayer, frontLayer}});
  // The strip is clipped to the bar; cards keep clear of its rounded corners.
  scene.items.emplace_back(SceneClip{bar});
  const double offset = scrollOffset(barSize, now);
  // The negative inset widens the bar at both ends: for a bar 1000 wide, cards between -24 and
  // 1024 are drawn, so one whose frame ends at -10 still contributes its shadow.
  const ViewRect visible = bar.insetBy(-kDrawingMargin, 0);
  const bool scrolling = scroll_.isAnimating(now);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const ViewRect frame = layout_.cardFrame(i, offset, barSize.height);
    if (!frame.intersects(visible)) continue;
    SceneGroup card = cards_[i].scene(frame.origin, now);
    // On a scrolling strip every card's kept part moves.
    if (scrolling)
      for (SceneItem& item : card.items)
        if (auto* part = std::get_if<SceneGroup>(&item); part && part->keep) part->moving = true;
    scene.items.emplace_back(std::move(card));
  }
  const std::vector<GradientStop> fromEdge = {
      {0, fadeMaskEdge}, {0.5, fadeMaskMiddle}, {1, fadeMaskClear}};
  if (canScrollLeft_)
    scene.items.emplace_back(SceneGradient{layout_.leftFadeMask(barSize, fadeMaskWidth_), fromEdge,
                                           bar, PreviewBarLayout::cornerRadius});
  if (canScrollRight_) {
    std::vector<GradientStop> toEdge;
    // The right mask mirrors the left one. Walking backwards keeps the positions rising: clear at
    // 1 becomes 0, the middle stays at 0.5, and the dark edge at 0 becomes 1, the bar's right end.
    for (auto it = fromEdge.rbegin(); it != fromEdge.rend(); ++it)
      toEdge.push_back({1 - it->position, it->paint});
    scene.items.emplace_back(SceneGradient{layout_.rightFadeMask(barSize, fadeMaskWidth_), toEdge,
                                           bar, PreviewBarLayout::cornerRadius});
  }
  scene.items.emplace_back(SceneClip{});
  return scene;
}

bool PreviewBarView::isAnimating(double now) const {
  if (scroll_.isAnimating(now)) return true;
  return std::any_of(cards_.begin(), cards_.end(),
                     [now](const ThumbnailCardView& c) { return c.isAnimating(now); });
}

// A scroll shifts the whole strip, so single areas would not do. Otherwise each area is a card's
// full reach, not its frame; areas may overlap and may extend beyond the bar.
std::vector<ViewRect> PreviewBarView::changingAreas(Size barSize, double now) const {
  const ViewRect bar(ViewPoint{0, 0}, barSize);
  if (scroll_.isAnimating(now)) return {bar};
  std::vector<ViewRect> areas;
  const double offset = scrollOffset(barSize, now);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    if (!cards_[i].isAnimating(now)) continue;
    const ViewRect reach =
        offsetBy(cards_[i].reach(), layout_.cardFrame(i, offset, barSize.height).origin);
    if (reach.intersects(bar)) areas.push_back(reach);
  }
  return areas;
}

// Hit-tests against the offset at this instant, unlike the check in update(), so a pointer event
// during a scroll finds the card actually drawn under it.
std::optional<std::uint32_t> PreviewBarView::cardAt(ViewPoint location, Size barSize,
                                                    double now) const {
  const auto index = layout_.cardAt(location, cards_.size(), scrollOffset(barSize, now), barSize);
  if (!index) return std::nullopt;
  return cards_[*index].windowId();
}

// With no card for the id the action carries a default window, so callers make sure of the card
// first.
PreviewBarAction PreviewBarView::action(PreviewBarAction::Kind kind, std::uint32_t windowId) const {
  PreviewBarAction a;
  a.kind = kind;
  if (const auto* c = card(windowId)) a.window = c->inputs().windowInfo;
  return a;
}

// Reports only changes: moving about on one card yields nothing, while going from card 3 to card 5
// yields the hover of 5 and then the leave of 3. A leave is dropped when its card no longer
// exists.
void PreviewBarView::trackHover(std::optional<std::uint32_t> under,
                                std::vector<PreviewBarAction>& actions) {
  if (under == pointerCard_) return;
  const auto previous = std::exchange(pointerCard_, under);
  // The new card's hover first: the model then ignores the old card's leave.
  if (under) actions.push_back(action(PreviewBarAction::Kind::hover, *under));
  if (previous && card(*previous))
    actions.push_back(action(PreviewBarAction::Kind::leave, *previous));
}

std::vector<PreviewBarAction> PreviewBarView::handlePointer(const PointerEvent& event, Size barSize,
                                                            double now) {
  std::vector<PreviewBarAction> actions;
  using Kind = PointerEvent::Kind;
  // The location is kept for update(), which may run long after the last event. Leaving the bar
  // must clear it, or a later update would report a hover for a pointer that is gone.
  if (event.kind == Kind::exited) {
    pointerLocation_.reset();
  } else if (event.kind != Kind::scrolled) {
    pointerLocation_ = event.location;
  }
  switch (event.kind) {
    case Kind::entered:
    case Kind::moved:
      trackHover(cardAt(event.location, barSize, now), actions);
      break;
    case Kind::exited:
      trackHover(std::nullopt, actions);
      break;
    case Kind::pressed: {
      // The hover is settled before the press, so pointerCard_ is the card under this very event
      // even if no move came before it.
      trackHover(cardAt(event.location, barSize, now), actions);
      // Any new press discards one still waiting. A right press during a left one therefore
      // cancels the click, as it stores nothing in its place.
      press_.reset();
      if (!pointerCard_) break;
      if (event.button == PointerEvent::Button::middle) {
        press_ = Press{*pointerCard_, event.button, false};
      } else if (event.button == PointerEvent::Button::left) {
        // The button is looked up at the time of the press. If the card shows none, the press
        // counts as one on the card itself.
        const auto button = closeButtonFrame(*pointerCard_, barSize, now);
        press_ = Press{*pointerCard_, event.button, button && button->contains(event.location)};
      }
      break;
    }
    case Kind::released: {
      trackHover(cardAt(event.location, barSize, now), actions);
      // Releasing another button leaves the press waiting for its own release.
      if (!press_ || event.button != press_->button) break;
      // The press is taken out before anything is decided, so it can lead to one action at most,
      // even when the release falls out of bounds.
      const Press press = *std::exchange(press_, std::nullopt);
      // The frame is that of the pressed card, not of the card now under the pointer, and is taken
      // at the release because the strip may have moved in between. With the card's left edge at
      // 300, a release at x 290 becomes -10 and is still within the click's bounds.
      const auto frame = cardFrame(press.windowId, barSize, now);
      if (!frame) break;  // the card went away meanwhile
      const bool withinClick = ThumbnailCardLayout::acceptsClick(
          {event.location.x - frame->minX(), event.location.y - frame->minY()});
      if (press.button == PointerEvent::Button::middle) {
        // The middle click closes the window as its close button does.
        if (withinClick) actions.push_back(action(PreviewBarAction::Kind::close, press.windowId));
      } else if (press.onCloseButton) {
        // The button's place is asked for again because it may have moved or vanished since the
        // press. A release beside it does nothing; it does not fall back to a click on the card.
        const auto button = closeButtonFrame(press.windowId, barSize, now);
        if (button && button->contains(event.location))
          actions.push_back(action(PreviewBarAction::Kind::close, press.windowId));
      } else if (withinClick) {
        actions.push_back(action(PreviewBarAction::Kind::click, press.windowId));
      }
      break;
    }
    case Kind::scrolled: {
      // Only the delta is passed on, and no window is filled in. The strip itself stays put until
      // update() brings a new target.
      PreviewBarAction scroll;
      scroll.kind = PreviewBarAction::Kind::scroll;
      scroll.delta = ScrollCapture::scrollDelta(event.scrollDeltaX, event.scrollDeltaY);
      actions.push_back(std::move(scroll));
      break;
    }
  }
  return actions;
}

}  // namespace brellow

/*
 * Turns the preview bar into a tree of accessible elements and turns a press on one of them back
 * into a bar action. The two directions meet only in the element ids: a prefix and a window number
 * are joined when the tree is built and parsed again when a press comes in. Nothing is kept
 * between the calls, so a press is matched against the cards the view holds at that moment.
 */
#include "preview/preview_bar_accessibility.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace brellow {

namespace {

// Used both to build ids and to parse them, so the two sides cannot drift apart. The indicator and
// mask ids match neither prefix, and a press on them gives no action.
constexpr std::string_view kCard = "card.";
constexpr std::string_view kClose = "close.";

// Moves a rect from a card's own coordinates to the bar's, where the card's origin is its top-left
// corner in the bar.
ViewRect offsetBy(const ViewRect& r, ViewPoint origin) {
  return ViewRect(r.minX() + origin.x, r.minY() + origin.y, r.width(), r.height());
}

std::string t(AppLanguage language, std::string_view zh, std::string_view en) {
  return std::string(chooseText(language, zh, en));
}

// The state the indicator shows: a minimized window's short bar wins over an active one's.
std::string stateText(const ThumbnailCardInputs& card, AppLanguage language) {
  if (card.windowInfo.isMinimized) return t(language, "已最小化", "Minimized");
  return card.isActive ? t(language, "活动窗口", "Active") : t(language, "非活动窗口", "Inactive");
}

// The close button and the indicator are placed with the card's scale, width and lift at `now`, so
// their rects follow a running animation. The card's own rect stays at the layout size. Both
// children take over the card's offscreen flag instead of being tested on their own.
AccessibleElement cardElement(const ThumbnailCardView& card, ViewPoint origin, bool offscreen,
                              double now, AppLanguage language) {
  const ThumbnailCardInputs& in = card.inputs();
  const std::string number = std::to_string(card.windowId());
  const std::string& title = ThumbnailCardLayout::titleText(in.windowInfo);
  const std::string state = stateText(in, language);
  AccessibleElement close{.id = std::string(kClose) + number,
                          .role = AccessibleRole::button,
                          .name = t(language, "关闭", "Close"),
                          .description = title,
                          .rect = offsetBy(card.layout().closeButton(card.scale(now)), origin),
                          .isOffscreen = offscreen,
                          .isPressable = true};
  AccessibleElement indicator{
      .id = "indicator." + number,
      .role = AccessibleRole::indicator,
      .name = t(language, "窗口状态", "Window state"),
      .value = state,
      .rect = offsetBy(card.layout().indicator(card.indicatorWidth(now), card.indicatorLift(now)),
                       origin),
      .isOffscreen = offscreen};
  return {.id = std::string(kCard) + number,
          .role = AccessibleRole::listItem,
          .name = title,
          .value = state,
          .description = in.windowInfo.ownerName,
          .rect = ViewRect(origin, card.layout().size()),
          .isHighlighted = in.isHovered,
          .isOffscreen = offscreen,
          .isPressable = true,
          .children = {std::move(close), std::move(indicator)}};
}

// The whole rest of the id must be a number that fits 32 bits: "card.42" gives 42, while "card.",
// "card.42x", "card.-1" and "card.4294967296" give nothing.
std::optional<std::uint32_t> windowNumber(std::string_view id, std::string_view prefix) {
  if (!id.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = id.substr(prefix.size());
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
    return std::nullopt;
  return number;
}

}  // namespace

AccessibleElement previewBarAccessibility(const PreviewBarView& view, Size barSize, double now,
                                          AppLanguage language) {
  const ViewRect bar(ViewPoint{0, 0}, barSize);
  const auto& cards = view.cards();
  // The owner name of the first card describes the whole list; an empty bar gets an empty
  // description.
  AccessibleElement list{
      .id = "bar",
      .role = AccessibleRole::list,
      .name = t(language, "窗口预览", "Window previews"),
      .description = cards.empty() ? "" : cards.front().inputs().windowInfo.ownerName,
      .rect = bar};
  // Children are added from left to right: left mask, cards in the view's order, right mask.
  if (view.showsLeftMask())
    list.children.push_back(
        {.id = "mask.left",
         .role = AccessibleRole::indicator,
         .name = t(language, "左侧还有更多窗口", "More windows to the left"),
         .rect = PreviewBarLayout::leftFadeMask(barSize, view.fadeMaskWidth())});
  // Read once for the whole loop, so the cards' frames agree with each other while the bar is
  // scrolling.
  const double offset = view.scrollOffset(barSize, now);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const ViewRect frame = view.layout().cardFrame(i, offset, barSize.height);
    // Cards scrolled out of view stay in the list, marked offscreen. In a bar 600 wide, a card
    // spanning 500 to 700 still counts as on screen, one spanning 700 to 900 does not.
    list.children.push_back(
        cardElement(cards[i], frame.origin, !frame.intersects(bar), now, language));
  }
  if (view.showsRightMask())
    list.children.push_back(
        {.id = "mask.right",
         .role = AccessibleRole::indicator,
         .name = t(language, "右侧还有更多窗口", "More windows to the right"),
         .rect = PreviewBarLayout::rightFadeMask(barSize, view.fadeMaskWidth())});
  return list;
}

std::optional<PreviewBarAction> previewBarPress(const PreviewBarView& view, std::string_view id) {
  PreviewBarAction action;
  std::optional<std::uint32_t> number = windowNumber(id, kCard);
  action.kind = PreviewBarAction::Kind::click;
  if (!number) {
    // Tried only when the card prefix did not match; the kind set here replaces the click assumed
    // above.
    number = windowNumber(id, kClose);
    action.kind = PreviewBarAction::Kind::close;
  }
  if (!number) return std::nullopt;
  for (const ThumbnailCardView& card : view.cards()) {
    if (card.windowId() != *number) continue;
    // The id yields only the number; the window's details come from the card as it is now. If that
    // card has gone since the tree was read, the loop finds none and the press does nothing.
    action.window = card.inputs().windowInfo;
    return action;
  }
  return std::nullopt;
}

}  // namespace brellow

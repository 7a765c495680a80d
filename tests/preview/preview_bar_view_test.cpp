// The preview bar from plain inputs: its geometry, the scroll to a target, the fade masks, and
// the pointer turned into hover, click, close and scroll, with the edge cases of each.
#include "preview/preview_bar_view.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "preview/preview_bar_layout.h"
#include "support/scene_items.h"

namespace brellow {
namespace {

WindowInfo windowNumbered(std::uint32_t id) {
  WindowInfo w;
  w.id = w.windowId = id;
  w.title = "Window " + std::to_string(id);
  w.ownerName = "App";
  return w;
}

std::vector<WindowInfo> windows(std::size_t count) {
  std::vector<WindowInfo> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back(windowNumbered(100 + i));
  return list;
}

PreviewBarInputs barInputs(std::size_t count, std::optional<std::uint32_t> target = std::nullopt,
                           std::optional<std::uint32_t> hovered = std::nullopt) {
  return PreviewBarInputs::from(windows(count), {}, {}, hovered, {}, false, false, target);
}

TEST(PreviewBarLayout, WidthGrowsWithTheCardsUpToTheCap) {
  const PreviewBarLayout layout;
  EXPECT_EQ(PreviewBarLayout::maxWidth(1440.0), 1368);
  EXPECT_EQ(PreviewBarLayout::maxWidth(std::nullopt), 1140);
  const struct {
    std::size_t count;
    double strip, bar;
  } cases[] = {
      {0, 40, 40},                        // the background alone, still 180 high
      {1, 216, 216},    {3, 584, 584},    // 3 × 184 − 8 + 40
      {7, 1320, 1320},  {8, 1504, 1368},  // capped: the rest is reached by scrolling
      {20, 3712, 1368},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layout.stripWidth(c.count), c.strip) << c.count;
    EXPECT_EQ(layout.barSize(c.count, 1368), (Size{c.bar, 180})) << c.count;
  }
}

TEST(PreviewBarLayout, CardsSitInARowCentredInTheBar) {
  const PreviewBarLayout layout;
  // The strip (151 + 2 × 12 high) is centred in 180 points; cards are 184 apart.
  EXPECT_EQ(layout.cardFrame(0, 0, 180), ViewRect(20, 14.5, 176, 151));
  EXPECT_EQ(layout.cardFrame(2, 0, 180), ViewRect(388, 14.5, 176, 151));
  EXPECT_EQ(layout.cardFrame(2, 100, 180), ViewRect(288, 14.5, 176, 151));
  const Size bar{584, 180};
  const struct {
    ViewPoint at;
    double offset;
    std::optional<std::size_t> card;
  } cases[] = {
      {{20, 14.5}, 0, 0},
      {{195.9, 165.4}, 0, 0},
      {{200, 80}, 0, std::nullopt},  // the gap between two cards
      {{204, 80}, 0, 1},
      {{10, 80}, 0, std::nullopt},   // the strip's padding
      {{100, 14}, 0, std::nullopt},  // above the row
      {{570, 80}, 0, std::nullopt},  // right padding
      {{104, 80}, 100, 1},
      {{600, 80}, 0, std::nullopt},  // outside the bar
  };
  for (const auto& c : cases)
    EXPECT_EQ(layout.cardAt(c.at, 3, c.offset, bar), c.card) << c.at.x << "," << c.at.y;
}

TEST(PreviewBarLayout, CentringOffsetsStopAtTheStripsEnds) {
  const PreviewBarLayout layout;
  // Twelve cards (2240 points) in a 1368-point bar can scroll 872 points.
  EXPECT_EQ(layout.maxScrollOffset(12, 1368), 872);
  EXPECT_EQ(layout.maxScrollOffset(3, 584), 0);
  EXPECT_EQ(layout.centringOffset(0, 12, 1368), 0);
  EXPECT_EQ(layout.centringOffset(5, 12, 1368), 20 + 5 * 184 + 88 - 684);
  EXPECT_EQ(layout.centringOffset(11, 12, 1368), 872);
  EXPECT_EQ(layout.centringOffset(1, 3, 584), 0);
}

TEST(PreviewBarView, AnEmptyBarIsTheBackgroundAlone) {
  PreviewBarView view;
  view.update(barInputs(0), {40, 180}, 0);
  const Scene scene = view.scene(view.barSize(1368), 0);
  EXPECT_EQ(scene.size, (Size{40, 180}));
  EXPECT_EQ(scene.appearance, Appearance::dark);
  const auto background = testing::itemsOf<SceneMaterial>(scene);
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(background[0].rect, ViewRect(0, 0, 40, 180));
  EXPECT_EQ(background[0].cornerRadius, 16);
  EXPECT_EQ(background[0].layers,
            (std::vector<MaterialLayer>{{BackgroundMaterial::underWindow, 0.65},
                                        {BackgroundMaterial::overlay, 1.0}}));
  EXPECT_TRUE(testing::idGroupsOf(scene).empty());
  EXPECT_TRUE(testing::itemsOf<SceneGradient>(scene).empty());
}

TEST(PreviewBarView, FadeMasksShowOnlyWhileTheStripCanScrollThatWay) {
  const Size bar{1368, 180};
  const struct {
    bool left, right;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    PreviewBarView view;
    auto in = barInputs(12);
    in.canScrollLeft = c.left;
    in.canScrollRight = c.right;
    view.update(in, bar, 0);
    const auto masks = testing::itemsOf<SceneGradient>(view.scene(bar, 0));
    ASSERT_EQ(masks.size(), std::size_t(c.left) + std::size_t(c.right));
    for (const SceneGradient& mask : masks) {  // within the bar's rounded outline
      EXPECT_EQ(mask.outline, ViewRect(0, 0, 1368, 180));
      EXPECT_EQ(mask.outlineRadius, 16);
    }
    if (c.left) {
      EXPECT_EQ(masks.front().rect, ViewRect(0, 0, 40, 180));
      EXPECT_EQ(masks.front().stops.front().paint.opacity, 0.15);
      EXPECT_EQ(masks.front().stops[1].paint.opacity, 0.05);
      EXPECT_EQ(masks.front().stops.back().paint.opacity, 0);
    }
    if (c.right) {
      EXPECT_EQ(masks.back().rect, ViewRect(1328, 0, 40, 180));
      EXPECT_EQ(masks.back().stops.front().paint.opacity, 0);
      EXPECT_EQ(masks.back().stops.back().paint.opacity, 0.15);
      EXPECT_EQ(masks.back().stops.back().position, 1);
    }
  }
}

TEST(PreviewBarView, ANewScrollTargetIsCentredWithAnimationAndARepeatDoesNotScrollAgain) {
  const Size bar{1368, 180};
  PreviewBarView view;
  view.update(barInputs(12), bar, 0);
  view.update(barInputs(12, 100), bar, 1.0);  // the first card: nothing to move
  EXPECT_EQ(view.scrollOffset(bar, 1.0), 0);
  EXPECT_FALSE(view.isAnimating(1.0));

  view.update(barInputs(12, 105), bar, 2.0);
  EXPECT_EQ(view.scrollOffset(bar, 2.0), 0);
  EXPECT_TRUE(view.isAnimating(2.0));
  EXPECT_NEAR(view.scrollOffset(bar, 2.175), 344.0 / 2, 1e-9);  // halfway through 0.35 s
  EXPECT_EQ(view.scrollOffset(bar, 2.35), 344);
  EXPECT_EQ(view.cardFrame(105, bar, 2.35)->midX(), 684);  // centred
  EXPECT_FALSE(view.isAnimating(2.35));

  // The same target again (the model may assign it again), then no target: no scroll.
  view.update(barInputs(12, 105), bar, 3.0);
  EXPECT_FALSE(view.isAnimating(3.0));
  view.update(barInputs(12, std::nullopt), bar, 3.5);
  EXPECT_FALSE(view.isAnimating(3.5));
  EXPECT_EQ(view.scrollOffset(bar, 3.5), 344);

  // The last card: as far as the strip goes.
  view.update(barInputs(12, 111), bar, 4.0);
  EXPECT_EQ(view.scrollOffset(bar, 5.0), 872);
  // A target that names no card moves nothing.
  view.update(barInputs(12, 999), bar, 6.0);
  EXPECT_EQ(view.scrollOffset(bar, 7.0), 872);
}

// A target whose card is not in the bar yet is kept: when the card arrives under the same
// target, the strip scrolls to it.
TEST(PreviewBarView, AScrollTargetWaitsForItsCard) {
  const Size bar{1368, 180};
  PreviewBarView view;
  view.update(barInputs(3, 100), bar, 0);
  view.update(barInputs(3, 111), bar, 1.0);  // no card 111 yet
  EXPECT_FALSE(view.isAnimating(1.0));
  view.update(barInputs(12, 111), bar, 2.0);
  EXPECT_TRUE(view.isAnimating(2.0));
  EXPECT_EQ(view.scrollOffset(bar, 3.0), 872);
}

// The strip moves under a pointer that stays where it is: the hover goes to the card under the
// pointer where the strip comes to rest, as if the pointer had moved there.
TEST(PreviewBarView, TheHoverFollowsTheStripUnderAStillPointer) {
  const Size bar{1368, 180};
  const auto names = [](const std::vector<PreviewBarAction>& actions) {
    std::vector<std::string> out;
    for (const PreviewBarAction& a : actions)
      out.push_back((a.kind == PreviewBarAction::Kind::hover ? "hover " : "leave ") +
                    std::to_string(a.window.windowId));
    return out;
  };
  PreviewBarView view;
  view.update(barInputs(12, 100), bar, 0);
  const ViewPoint at{108, 80};  // on card 100 (20 to 196)
  EXPECT_EQ(
      names(view.handlePointer({.kind = PointerEvent::Kind::entered, .location = at}, bar, 0.5)),
      (std::vector<std::string>{"hover 100"}));

  // Scrolled to centre card 105 (offset 344): x 108 of the bar is then on card 102.
  EXPECT_EQ(names(view.update(barInputs(12, 105, 100), bar, 1.0)),
            (std::vector<std::string>{"hover 102", "leave 100"}));
  EXPECT_TRUE(view.update(barInputs(12, 105, 102), bar, 2.0).empty());  // nothing moved
  // The last card (offset 872): x 108 is on card 105 then.
  EXPECT_EQ(names(view.update(barInputs(12, 111, 102), bar, 3.0)),
            (std::vector<std::string>{"hover 105", "leave 102"}));

  // Away from the bar, the strip moves under nothing.
  view.handlePointer({.kind = PointerEvent::Kind::exited, .location = at}, bar, 4.0);
  EXPECT_TRUE(view.update(barInputs(12, 100), bar, 5.0).empty());
}

// A window redraws only what moves: the reach of each animating card, or the whole bar while
// the strip scrolls; at rest nothing.
TEST(PreviewBarView, OnlyTheAnimatingCardsChangeUnlessTheStripScrolls) {
  const Size bar{1368, 180};
  const ViewRect whole(ViewPoint{0, 0}, bar);
  // Card i's reach: its frame (20 + 184 i, 14.5, 176, 151) and 11.75 points of the hovered
  // area's shadow either side.
  const auto reach = [](double i) { return ViewRect(8.25 + 184 * i, 14.5, 199.5, 151); };
  PreviewBarView view;
  view.update(barInputs(12, 100), bar, 0);
  EXPECT_TRUE(view.changingAreas(bar, 0).empty());  // a bar that appears shows as it is

  view.update(barInputs(12, 100, 101), bar, 1.0);
  EXPECT_EQ(view.changingAreas(bar, 1.0), (std::vector<ViewRect>{reach(1)}));
  EXPECT_EQ(view.changingAreas(bar, 1.1), (std::vector<ViewRect>{reach(1)}));
  EXPECT_TRUE(view.changingAreas(bar, 1.15).empty());

  view.update(barInputs(12, 100, 103), bar, 2.0);  // the hover moves two cards on
  EXPECT_EQ(view.changingAreas(bar, 2.05), (std::vector<ViewRect>{reach(1), reach(3)}));

  view.update(barInputs(12, 105, 103), bar, 3.0);  // a new target: the strip scrolls
  EXPECT_EQ(view.changingAreas(bar, 3.0), (std::vector<ViewRect>{whole}));
  EXPECT_EQ(view.changingAreas(bar, 3.3), (std::vector<ViewRect>{whole}));
  EXPECT_TRUE(view.changingAreas(bar, 3.35).empty());
  EXPECT_FALSE(view.isAnimating(3.35));
}

// Each card's thumbnail area is a group a painter may keep, and the scene says which move, so
// a painter can keep a resting card's picture exact and show a moving one through a transform:
// a hovered card while it grows, every card while the strip scrolls.
TEST(PreviewBarView, TheSceneNamesTheMovingCardsAndTheScaleEachComesToRestAt) {
  const Size bar{1368, 180};
  PreviewBarView view;
  view.update(barInputs(12, 100), bar, 0);
  const auto cardsAt = [&](double now) {
    std::map<std::uint64_t, std::pair<bool, double>> cards;  // moving, resting scale
    for (const SceneItem& item : view.scene(bar, now).items) {
      const auto* card = std::get_if<SceneGroup>(&item);
      if (!card) continue;
      for (const SceneItem& part : card->items)
        if (const auto* area = std::get_if<SceneGroup>(&part); area && area->keep)
          cards[card->id] = {area->moving, area->restingScale};
    }
    return cards;
  };
  ASSERT_EQ(cardsAt(0).size(), 8u);  // the cards that reach into the bar
  for (const auto& [id, card] : cardsAt(0)) EXPECT_EQ(card, std::pair(false, 1.0)) << id;

  view.update(barInputs(12, 100, 101), bar, 1.0);
  EXPECT_EQ(cardsAt(1.05)[101], std::pair(true, 1.05));
  EXPECT_EQ(cardsAt(1.05)[102], std::pair(false, 1.0));
  EXPECT_EQ(cardsAt(1.15)[101], std::pair(false, 1.05));
  view.update(barInputs(12, 100), bar, 2.0);  // the pointer leaves: back to 1
  EXPECT_EQ(cardsAt(2.05)[101], std::pair(true, 1.0));

  view.update(barInputs(12, 105), bar, 3.0);  // a new target: every card moves with the strip
  for (const auto& [id, card] : cardsAt(3.1)) EXPECT_TRUE(card.first) << id;
  for (const auto& [id, card] : cardsAt(3.35)) EXPECT_FALSE(card.first) << id;
}

TEST(PreviewBarView, CardsKeepTheirStateByWindowNumber) {
  const Size bar{1368, 180};
  PreviewBarView view;
  auto in = barInputs(3);
  view.update(in, bar, 0);
  in.cards[1].bumpTrigger = 1.0;
  view.update(in, bar, 1.0);
  EXPECT_TRUE(view.cards()[1].isBumping(1.05));
  // The first window goes away: the bumping card moves to the front and goes on bumping.
  in.cards.erase(in.cards.begin());
  view.update(in, bar, 1.05);
  ASSERT_EQ(view.cards().size(), 2u);
  EXPECT_EQ(view.cards()[0].windowId(), 101u);
  EXPECT_TRUE(view.cards()[0].isBumping(1.1));
  EXPECT_FALSE(view.cards()[0].isBumping(1.15));
}

TEST(PreviewBarView, ModelPropertiesBecomeEachCardsInputs) {
  std::map<std::uint32_t, ImageRef> thumbnails{{101, std::make_shared<Image>(4, 4)}};
  const auto in = PreviewBarInputs::from(windows(3), thumbnails, {100, 102}, 102, {{100, 7.5}},
                                         true, false, 101);
  ASSERT_EQ(in.cards.size(), 3u);
  EXPECT_EQ(in.cards[0].windowInfo.windowId, 100u);
  EXPECT_FALSE(in.cards[0].thumbnail);
  EXPECT_EQ(in.cards[1].thumbnail, thumbnails[101]);
  EXPECT_TRUE(in.cards[0].isActive);
  EXPECT_FALSE(in.cards[1].isActive);
  EXPECT_TRUE(in.cards[2].isHovered);
  EXPECT_FALSE(in.cards[0].isHovered);
  EXPECT_EQ(in.cards[0].bumpTrigger, 7.5);
  EXPECT_FALSE(in.cards[1].bumpTrigger);
  EXPECT_EQ(in.cards[2].thumbnailWidth, 160);
  EXPECT_EQ(in.cards[2].thumbnailHeight, 100);
  EXPECT_TRUE(in.canScrollLeft);
  EXPECT_EQ(in.scrollTargetId, 101u);
}

// ---- Pointer.

struct PointerTest : ::testing::Test {
  const Size bar{584, 180};
  PreviewBarView view;
  std::optional<std::uint32_t> hovered;
  double now = 10;

  void SetUp() override { view.update(barInputs(3), bar, 0); }

  // What the model does with a hover: it holds the last card entered, and a leave clears it
  // only when it comes from that card; the change comes back as the cards' inputs.
  std::vector<std::string> send(PointerEvent::Kind kind, ViewPoint at,
                                PointerEvent::Button button = PointerEvent::Button::left) {
    PointerEvent e;
    e.kind = kind;
    e.location = at;
    e.button = button;
    std::vector<std::string> done;
    for (const auto& a : view.handlePointer(e, bar, now)) {
      const std::string id = std::to_string(a.window.windowId);
      switch (a.kind) {
        case PreviewBarAction::Kind::hover:
          hovered = a.window.windowId;
          done.push_back("hover " + id);
          break;
        case PreviewBarAction::Kind::leave:
          if (hovered == a.window.windowId) hovered.reset();
          done.push_back("leave " + id);
          break;
        case PreviewBarAction::Kind::click:
          done.push_back("click " + id);
          break;
        case PreviewBarAction::Kind::close:
          done.push_back("close " + id);
          break;
        case PreviewBarAction::Kind::scroll:
          done.push_back("scroll " + std::to_string(a.delta));
          break;
      }
    }
    view.update(barInputs(3, std::nullopt, hovered), bar, now);
    return done;
  }
  using V = std::vector<std::string>;
};

TEST_F(PointerTest, GoingStraightFromOneCardToTheNextMovesTheHover) {
  using K = PointerEvent::Kind;
  EXPECT_EQ(send(K::entered, {100, 80}), V{"hover 100"});
  EXPECT_EQ(send(K::moved, {150, 80}), V{});
  // B's entry comes before A's exit, which then changes nothing.
  EXPECT_EQ(send(K::moved, {250, 80}), (V{"hover 101", "leave 100"}));
  EXPECT_EQ(hovered, 101u);
  EXPECT_FALSE(view.cards()[0].inputs().isHovered);
  EXPECT_TRUE(view.cards()[1].inputs().isHovered);
  // Into the gap between cards, then out of the bar.
  EXPECT_EQ(send(K::moved, {384, 80}), V{"leave 101"});
  EXPECT_EQ(send(K::moved, {400, 80}), V{"hover 102"});
  EXPECT_EQ(send(K::exited, {600, 80}), V{"leave 102"});
  EXPECT_FALSE(hovered);
}

TEST_F(PointerTest, AClickIsAPressOnACardAndAReleaseWithinItsBounds) {
  using K = PointerEvent::Kind;
  // Card 101 is at (204, 14.5).
  const struct {
    ViewPoint release;
    bool click;
  } cases[] = {
      {{300, 80}, true},
      {{194, 80}, true},           // 10 points left of the card, over its neighbour
      {{204 + 199.9, 80}, true},   // just inside the fixed bounds
      {{204 + 200, 80}, false},    // x = 200 relative to the card
      {{300, 14.5 + 180}, false},  // y = 180 relative to the card
      {{300, 14.5 - 20}, false},   // y = -20
  };
  for (const auto& c : cases) {
    send(K::moved, {300, 80});
    send(K::pressed, {300, 80});
    const auto done = send(K::released, c.release);
    const bool clicked = std::find(done.begin(), done.end(), "click 101") != done.end();
    EXPECT_EQ(clicked, c.click) << c.release.x << "," << c.release.y;
    EXPECT_EQ(std::count_if(done.begin(), done.end(),
                            [](const std::string& s) { return s.rfind("click", 0) == 0; }),
              c.click ? 1 : 0);
  }
  // Nothing without a press on a card, and nothing for the right button.
  send(K::moved, {300, 80});
  EXPECT_EQ(send(K::released, {300, 80}), V{});
  send(K::pressed, {300, 80}, PointerEvent::Button::right);
  EXPECT_EQ(send(K::released, {300, 80}, PointerEvent::Button::right), V{});
  send(K::pressed, {10, 80});  // the strip's padding
  EXPECT_EQ(send(K::released, {300, 80}), V{"hover 101"});
}

TEST_F(PointerTest, TheCloseButtonClosesAndNeverClicks) {
  using K = PointerEvent::Kind;
  send(K::moved, {300, 80});  // hovers card 101: its close button shows
  now = 11;
  const ViewRect button = *view.closeButtonFrame(101, bar, now);
  // Hovered cards are scaled by 1.05 once the hover has eased in.
  EXPECT_NEAR(button.width(), 21, 1e-9);
  const ViewPoint centre{button.midX(), button.midY()};
  send(K::pressed, centre);
  EXPECT_EQ(send(K::released, centre), V{"close 101"});
  // Released off the button: nothing at all.
  send(K::pressed, centre);
  EXPECT_EQ(send(K::released, {button.minX() - 5, centre.y}), V{});
  // The card that is not hovered has no close button: the same spot on it is a click.
  EXPECT_FALSE(view.closeButtonFrame(100, bar, now));
}

TEST_F(PointerTest, AMiddleClickClosesTheWindowAndNoOtherButtonDoesAnything) {
  using K = PointerEvent::Kind;
  using B = PointerEvent::Button;
  // Card 101 is at (204, 14.5); its close button shows at its top right while it is hovered.
  const struct {
    const char* what;
    B press, release;
    ViewPoint at, releasedAt;
    V done;
  } cases[] = {
      {"middle on the card", B::middle, B::middle, {300, 80}, {300, 80}, {"close 101"}},
      {"middle released beside it", B::middle, B::middle, {300, 80}, {194, 80}, {"close 101"}},
      {"middle released beyond the bounds", B::middle, B::middle, {300, 80}, {404, 80}, {}},
      {"middle pressed, left released", B::middle, B::left, {300, 80}, {300, 80}, {}},
      {"right", B::right, B::right, {300, 80}, {300, 80}, {}},
      {"a fourth button", B::other, B::other, {300, 80}, {300, 80}, {}},
      {"middle in the strip's padding", B::middle, B::middle, {10, 80}, {10, 80}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    send(K::moved, c.at);
    now += 1;  // the hover has eased in
    send(K::pressed, c.at, c.press);
    const auto done = send(K::released, c.releasedAt, c.release);
    V closesAndClicks;
    for (const std::string& d : done)
      if (d.starts_with("close") || d.starts_with("click")) closesAndClicks.push_back(d);
    EXPECT_EQ(closesAndClicks, c.done);
  }
  // On the hovered card's close button: one close.
  send(K::moved, {300, 80});
  now += 1;
  const ViewRect button = *view.closeButtonFrame(101, bar, now);
  send(K::pressed, {button.midX(), button.midY()}, B::middle);
  EXPECT_EQ(send(K::released, {button.midX(), button.midY()}, B::middle), V{"close 101"});
  // A left press waiting for its release is not taken by a middle release, and still clicks.
  send(K::moved, {300, 80});
  send(K::pressed, {300, 80});
  EXPECT_EQ(send(K::released, {300, 80}, B::middle), V{});
  EXPECT_EQ(send(K::released, {300, 80}), V{"click 101"});
}

TEST_F(PointerTest, ACardThatWentAwayBeforeTheReleaseIsNotClicked) {
  using K = PointerEvent::Kind;
  send(K::moved, {300, 80});
  send(K::pressed, {300, 80});
  auto in = barInputs(3, std::nullopt, 101);
  in.cards.erase(in.cards.begin() + 1);
  view.update(in, bar, 10);
  PointerEvent release;
  release.kind = K::released;
  release.location = {300, 80};
  for (const auto& a : view.handlePointer(release, bar, 10))
    EXPECT_NE(a.kind, PreviewBarAction::Kind::click);
}

TEST_F(PointerTest, TheWheelScrollsSidewaysOrByItsVerticalDeltaWhenThatIsAll) {
  const struct {
    double dx, dy, delta;
  } cases[] = {
      {0, -3, -3},      // an ordinary wheel
      {-1.5, 4, -1.5},  // a trackpad: the horizontal delta wins
      {2, 0, 2},
      {0, 0, 0},
  };
  for (const auto& c : cases) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::scrolled;
    e.location = {300, 80};
    e.scrollDeltaX = c.dx;
    e.scrollDeltaY = c.dy;
    const auto actions = view.handlePointer(e, bar, 10);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, PreviewBarAction::Kind::scroll);
    EXPECT_EQ(actions[0].delta, c.delta);
  }
}

}  // namespace
}  // namespace brellow

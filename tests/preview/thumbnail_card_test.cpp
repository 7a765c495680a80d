// One card of the preview bar: its geometry, the aspect-fill crop, the click bounds, and its
// animations read at exact instants of the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "preview/thumbnail_card_layout.h"
#include "preview/thumbnail_card_view.h"
#include "support/scene_items.h"

namespace brellow {
namespace {

WindowInfo window(std::uint32_t id, std::string title = "Document", std::string owner = "TextEdit",
                  bool minimized = false) {
  WindowInfo w;
  w.id = w.windowId = id;
  w.title = std::move(title);
  w.ownerName = std::move(owner);
  w.isMinimized = minimized;
  return w;
}

using testing::itemsOf;

// Whether the card's scene draws the system symbol.
bool drawsSymbol(const SceneGroup& card, const std::string& name) {
  const auto symbols = itemsOf<SceneSymbol>(card);
  return std::any_of(symbols.begin(), symbols.end(),
                     [&](const SceneSymbol& s) { return s.name == name; });
}

ImageRef image(int pixelsWide, int pixelsHigh, Size points) {
  auto i = std::make_shared<Image>(pixelsWide, pixelsHigh);
  i->pointSize = points;
  return i;
}

TEST(ThumbnailCardLayout, StacksTitleThumbnailAndIndicatorInsideItsPadding) {
  const ThumbnailCardLayout card;
  EXPECT_EQ(card.size(), (Size{176, 151}));
  EXPECT_EQ(card.titleBox(), ViewRect(8, 10, 160, 13));
  EXPECT_EQ(card.thumbnailArea(), ViewRect(8, 29, 160, 100));
  // 20 × 20, 6 points in from the area's top and right edges.
  EXPECT_EQ(card.closeButton(), ViewRect(142, 35, 20, 20));
  // Scaled with the area about its centre (88, 79).
  const ViewRect grown = card.closeButton(1.05);
  EXPECT_DOUBLE_EQ(grown.minX(), 88 + 54 * 1.05);
  EXPECT_DOUBLE_EQ(grown.minY(), 79 - 44 * 1.05);
  EXPECT_DOUBLE_EQ(grown.width(), 21);
  // The indicator: centred, 2 points under the 6-point gap below the area.
  EXPECT_EQ(card.indicator(42, 0), ViewRect(67, 137, 42, 4));
  EXPECT_EQ(card.indicator(16, 8), ViewRect(80, 129, 16, 4));
  // Another thumbnail size moves everything with it.
  EXPECT_EQ(ThumbnailCardLayout(200, 120).size(), (Size{216, 171}));
}

TEST(ThumbnailCardLayout, ClickBoundsAreFixedNumbersAroundTheCard) {
  const struct {
    ViewPoint at;
    bool click;
  } cases[] = {
      {{88, 75}, true},       {{-10, 50}, true},  // 10 points left of the card
      {{-19.9, -19.9}, true}, {{199.9, 179.9}, true}, {{-20, 50}, false}, {{50, -20}, false},
      {{200, 50}, false},     {{50, 180}, false},     {{250, 50}, false}, {{190, 170}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailCardLayout::acceptsClick(c.at), c.click) << c.at.x << "," << c.at.y;
}

TEST(ThumbnailCardLayout, TitleFallsBackToTheOwnersName) {
  EXPECT_EQ(ThumbnailCardLayout::titleText(window(1, "Report", "Pages")), "Report");
  EXPECT_EQ(ThumbnailCardLayout::titleText(window(1, "", "Pages")), "Pages");
  EXPECT_EQ(ThumbnailCardLayout::titleText(window(1, "", "")), "");
}

TEST(ThumbnailCardLayout, AspectFillCropCutsTheOverhangEquallyOnBothSides) {
  const Size area{160, 100};
  const struct {
    const char* what;
    ImageRef picture;
    PixelRect crop;
  } cases[] = {
      {"16:10 fills exactly", image(320, 200, {320, 200}), {0, 0, 320, 200}},
      {"16:10 at Retina scale", image(640, 400, {320, 200}), {0, 0, 640, 400}},
      {"wider: cut left and right", image(400, 100, {400, 100}), {120, 0, 160, 100}},
      {"taller: cut top and bottom", image(100, 400, {100, 400}), {0, 168.75, 100, 62.5}},
      {"wider at scale 2", image(800, 200, {400, 100}), {240, 0, 320, 200}},
      {"smaller than the area", image(80, 50, {80, 50}), {0, 0, 80, 50}},
      {"no size", image(0, 0, {0, 0}), {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThumbnailCardLayout::aspectFillCrop(*c.picture, area), c.crop) << c.what;
}

ThumbnailCardInputs inputs(WindowInfo w) {
  ThumbnailCardInputs in;
  in.windowInfo = std::move(w);
  return in;
}

TEST(ThumbnailCardView, HoverGrowsTheAreaAndDeepensItsShadowOverAnEasedTransition) {
  ThumbnailCardView card(inputs(window(7)));
  EXPECT_EQ(card.scale(0), 1);
  EXPECT_EQ(card.shadowOpacity(0), 0.2);
  EXPECT_EQ(card.shadowRadius(0), 5);
  auto hovered = card.inputs();
  hovered.isHovered = true;
  card.update(hovered, 1.0);
  EXPECT_TRUE(card.isAnimating(1.0));
  // Halfway through the 0.15 s the symmetric curve is exactly halfway.
  EXPECT_NEAR(card.scale(1.075), 1.025, 1e-12);
  EXPECT_NEAR(card.shadowOpacity(1.075), 0.3, 1e-12);
  EXPECT_NEAR(card.shadowRadius(1.075), 7.5, 1e-12);
  EXPECT_EQ(card.scale(1.15), 1.05);
  EXPECT_EQ(card.shadowOpacity(1.15), 0.4);
  EXPECT_EQ(card.shadowRadius(1.15), 10);
  EXPECT_FALSE(card.isAnimating(1.15));
  // The close button exists only while hovered.
  EXPECT_TRUE(card.closeButton(1.15));
  EXPECT_TRUE(drawsSymbol(card.scene({0, 0}, 1.15), "xmark"));
  hovered.isHovered = false;
  card.update(hovered, 2.0);
  EXPECT_FALSE(card.closeButton(2.0));
  EXPECT_FALSE(drawsSymbol(card.scene({0, 0}, 2.0), "xmark"));
  EXPECT_EQ(card.scale(2.15), 1);
}

TEST(ThumbnailCardView, EachBumpEndsOnItsOwnSchedule) {
  ThumbnailCardView card(inputs(window(7)));
  ThumbnailCardView single(inputs(window(7)));
  auto in = card.inputs();
  in.bumpTrigger = 0.0;
  card.update(in, 0.0);
  single.update(in, 0.0);
  in.bumpTrigger = 0.1;
  card.update(in, 0.1);  // a second bump 0.1 s after the first

  EXPECT_TRUE(card.isBumping(0.0));
  EXPECT_TRUE(card.isBumping(0.149));
  // The first bump's end lowers the indicator although the second bump came later.
  EXPECT_FALSE(card.isBumping(0.15));
  EXPECT_FALSE(card.isBumping(0.2));
  EXPECT_FALSE(card.isBumping(0.3));
  // The second bump's end changes nothing: the motion is that of a single bump.
  for (double t : {0.05, 0.12, 0.2, 0.26, 0.4})
    EXPECT_DOUBLE_EQ(card.indicatorLift(t), single.indicatorLift(t)) << t;

  // The lift: a spring towards 8 points, then from wherever it is back to 0.
  const DampedSpring spring(0.3, 0.6);
  EXPECT_DOUBLE_EQ(single.indicatorLift(0.1), 8 + spring.at(0.1, {-8, 0}).displacement);
  const auto atEnd = spring.at(0.15, {-8, 0});
  EXPECT_DOUBLE_EQ(single.indicatorLift(0.3),
                   spring.at(0.15, {8 + atEnd.displacement, atEnd.velocity}).displacement);
  EXPECT_GT(single.indicatorLift(0.15), 5);
  EXPECT_TRUE(single.isAnimating(0.5));
  EXPECT_EQ(single.indicatorLift(3), 0);
  EXPECT_FALSE(single.isAnimating(3));
}

TEST(ThumbnailCardView, ALaterBumpIsCutShortByAnEarlierBumpsEnd) {
  ThumbnailCardView card(inputs(window(7)));
  auto in = card.inputs();
  for (double t : {0.0, 0.1}) {
    in.bumpTrigger = t;
    card.update(in, t);
  }
  EXPECT_FALSE(card.isBumping(0.17));  // the first bump's end
  in.bumpTrigger = 0.2;
  card.update(in, 0.2);
  EXPECT_TRUE(card.isBumping(0.2));  // the third bump
  EXPECT_TRUE(card.isBumping(0.249));
  EXPECT_FALSE(card.isBumping(0.25));  // lowered by the second bump's end, not the third's
  EXPECT_FALSE(card.isBumping(0.4));
}

TEST(ThumbnailCardView, OnlyAChangedTriggerBumps) {
  auto in = inputs(window(7));
  in.bumpTrigger = 5.0;
  ThumbnailCardView card(in);  // a card that appears with a trigger does not bump
  EXPECT_FALSE(card.isBumping(5.0));
  card.update(in, 6.0);  // the same trigger again
  EXPECT_FALSE(card.isBumping(6.0));
  EXPECT_FALSE(card.isAnimating(6.0));
  in.bumpTrigger = 6.5;
  card.update(in, 6.5);
  EXPECT_TRUE(card.isBumping(6.5));
}

// Whatever a card's animations do, what it draws stays within its reach: the area scaled
// about its centre with its shadow's blur (which fades out within 1.5 radii), the title and
// the indicator on its springs, overshoot included.
TEST(ThumbnailCardView, EverythingACardDrawsStaysWithinItsReach) {
  ThumbnailCardView card(inputs(window(7)));
  // 160 × 100 and 15 points of shadow round it, at the hover scale 1.05.
  EXPECT_EQ(card.reach(), ViewRect(-11.75, 0, 199.5, 151));
  auto in = card.inputs();
  in.isHovered = true;
  in.bumpTrigger = 1.0;
  card.update(in, 1.0);
  in.windowInfo.isMinimized = true;
  card.update(in, 1.05);
  in.windowInfo.isMinimized = false;
  card.update(in, 1.2);
  const ViewPoint origin{20, 14.5};
  const ViewRect reach = *card.scene(origin, 0).reach;
  EXPECT_EQ(reach, ViewRect(8.25, 14.5, 199.5, 151));
  const auto within = [&](const ViewRect& r) {
    return r.minX() >= reach.minX() && r.maxX() <= reach.maxX() && r.minY() >= reach.minY() &&
           r.maxY() <= reach.maxY();
  };
  bool sawCloseButton = false;
  for (double t = 1.0; t < 2.5; t += 0.005) {
    const SceneGroup scene = card.scene(origin, t);
    EXPECT_EQ(scene.reach, reach) << t;
    sawCloseButton = sawCloseButton || drawsSymbol(scene, "xmark");
    // Everything drawn, as the area's group scales it, shadows with their blur.
    for (const ViewRect& drawn : testing::drawnRects(scene.items, ThumbnailCardView::shadowReach))
      EXPECT_TRUE(within(drawn)) << t << ": " << drawn.minX() << "," << drawn.minY() << " "
                                 << drawn.width() << "x" << drawn.height();
  }
  EXPECT_TRUE(sawCloseButton);
}

TEST(ThumbnailCardView, IndicatorForEachWindowState) {
  const struct {
    bool minimized, active;
    double width, colourMix, opacity;
  } cases[] = {
      {false, true, 42, 0, 1},
      {false, false, 42, 0, 0.5},
      {true, true, 16, 1, 1},  // minimized and marked active: short, secondary, opaque
      {true, false, 16, 1, 1},
  };
  for (const auto& c : cases) {
    auto in = inputs(window(3, "Doc", "App", c.minimized));
    in.isActive = c.active;
    const ThumbnailCardView card(in);
    EXPECT_EQ(card.indicatorWidth(0), c.width);
    EXPECT_EQ(card.indicatorColourMix(0), c.colourMix);
    EXPECT_EQ(card.indicatorOpacity(0), c.opacity);
    // Drawn last, in a group of its own at the indicator's opacity.
    const SceneGroup scene = card.scene({0, 0}, 0);
    const auto indicator = std::get<SceneGroup>(scene.items.back());
    EXPECT_EQ(indicator.opacity, c.opacity);
    ASSERT_EQ(indicator.items.size(), 1u);
    const SceneRect capsule = std::get<SceneRect>(indicator.items.front());
    EXPECT_EQ(capsule.rect.width(), c.width);
    EXPECT_EQ(capsule.cornerRadius, 2);
    EXPECT_EQ(capsule.fill,
              (Paint{ColourRole::accent, 1}.towards({ColourRole::secondary, 0.5}, c.colourMix)));
  }
}

TEST(ThumbnailCardView, IndicatorAnimations) {
  auto in = inputs(window(3));
  in.isActive = true;
  ThumbnailCardView card(in);
  // Active to inactive: opacity eases over 0.2 s, exactly halfway at 0.1 s.
  in.isActive = false;
  card.update(in, 1.0);
  EXPECT_NEAR(card.indicatorOpacity(1.1), 0.75, 1e-12);
  EXPECT_EQ(card.indicatorOpacity(1.2), 0.5);
  // Minimized: width and colour on the 0.3 s / 0.7 spring, which overshoots a little.
  in.windowInfo.isMinimized = true;
  card.update(in, 2.0);
  const DampedSpring spring(0.3, 0.7);
  EXPECT_DOUBLE_EQ(card.indicatorColourMix(2.1), 1 + spring.at(0.1, {-1, 0}).displacement);
  EXPECT_DOUBLE_EQ(card.indicatorWidth(2.1), 42 - 26 * card.indicatorColourMix(2.1));
  double narrowest = 42;
  for (double t = 2.0; t < 2.6; t += 0.001) narrowest = std::min(narrowest, card.indicatorWidth(t));
  EXPECT_LT(narrowest, 16);  // overshoot
  EXPECT_GT(narrowest, 14);
  EXPECT_EQ(card.indicatorWidth(4), 16);
  EXPECT_EQ(card.indicatorOpacity(4), 1);
}

TEST(ThumbnailCardView, SceneShowsTheThumbnailOrThePlaceholder) {
  auto in = inputs(window(9, "", "Preview"));
  ThumbnailCardView placeholder(in);
  SceneGroup s = placeholder.scene({20, 14.5}, 0);
  EXPECT_EQ(s.id, 9u);
  const auto titles = itemsOf<SceneText>(s);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "Preview");
  EXPECT_EQ(titles[0].rect, ViewRect(28, 24.5, 160, 13));
  EXPECT_EQ(titles[0].font, (FontSpec{11, TextWeight::medium}));
  EXPECT_EQ(titles[0].paint, (Paint{ColourRole::white, 0.9}));
  EXPECT_EQ(titles[0].placement, TextPlacement::centredCutAtEnd);
  // The area, scaled about its centre, and its fill with a blurred shadow that the
  // translucent fill casts at its own opacity.
  const auto area = std::get<SceneGroup>(s.items[1]);
  EXPECT_EQ(area.scaleCentre, (ViewPoint{108, 93.5}));
  const SceneRect fill = std::get<SceneRect>(area.items.front());
  EXPECT_EQ(fill.rect, ViewRect(28, 43.5, 160, 100));
  EXPECT_EQ(fill.fill, (Paint{ColourRole::black, 0.3}));
  EXPECT_EQ(fill.cornerRadius, 8);
  EXPECT_EQ(fill.shadow, (Shadow{5, 0, 0.2 * 0.3, true}));
  EXPECT_TRUE(itemsOf<SceneImage>(s).empty());
  const auto symbols = itemsOf<SceneSymbol>(s);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].name, "rectangle.on.rectangle");
  EXPECT_EQ(symbols[0].points, 32);
  EXPECT_EQ(symbols[0].box, fill.rect);
  EXPECT_EQ(symbols[0].paint, (Paint{ColourRole::primary, 1}));

  in.thumbnail = image(400, 100, {400, 100});
  ThumbnailCardView withImage(in);
  s = withImage.scene({0, 0}, 0);
  const auto images = itemsOf<SceneImage>(s);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image, in.thumbnail);
  EXPECT_EQ(images[0].rect, ViewRect(8, 29, 160, 100));
  EXPECT_EQ(images[0].cornerRadius, 8);
  EXPECT_EQ(images[0].crop, (PixelRect{120, 0, 160, 100}));
  EXPECT_TRUE(itemsOf<SceneSymbol>(s).empty());
  // An opaque thumbnail casts the whole shadow.
  EXPECT_EQ(itemsOf<SceneRect>(s).front().shadow, (Shadow{5, 0, 0.2, true}));
}

TEST(ThumbnailCardView, TheHoveredCardDrawsItsCloseButtonInTheScaledArea) {
  auto in = inputs(window(9));
  in.isHovered = true;
  const ThumbnailCardView card(in);
  const SceneGroup s = card.scene({0, 0}, 0);
  const auto area = std::get<SceneGroup>(s.items[1]);
  EXPECT_EQ(area.scale, 1.05);
  const auto rects = itemsOf<SceneRect>(area);
  ASSERT_EQ(rects.size(), 2u);  // the area, the button
  EXPECT_EQ(rects[1].rect, ViewRect(142, 35, 20, 20));
  EXPECT_EQ(rects[1].cornerRadius, 10);
  EXPECT_EQ(rects[1].fill, (Paint{ColourRole::gray, 0.8}));
  const SceneSymbol cross = itemsOf<SceneSymbol>(area).back();
  EXPECT_EQ(cross.name, "xmark");
  EXPECT_EQ(cross.box, rects[1].rect);
  EXPECT_EQ(cross.points, 10);
  EXPECT_EQ(cross.weight, TextWeight::bold);
  EXPECT_EQ(cross.paint, (Paint{ColourRole::white, 1}));
}

}  // namespace
}  // namespace brellow

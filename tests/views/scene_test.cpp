// The scene's palette (roles to colours, opacity, a colour on its way to another) and moving a
// scene's items, groups and all.
#include "views/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "views/palette.h"

namespace brellow {
namespace {

// The expected colours are built from the palette's own two colours, so they hold whatever those
// are as long as accent is opaque: the bare 1 in the halfway alpha is accent's alpha. A paint's
// opacity multiplies its role's alpha before the mix, hence secondary.alpha * 0.5.
TEST(Palette, APaintIsItsRolesColourAtItsOpacityMixedTowardsItsMix) {
  const Colour accent = colourOf(ColourRole::accent, Appearance::dark);
  const Colour secondary = colourOf(ColourRole::secondary, Appearance::dark);
  const Paint from{ColourRole::accent, 1};
  const Paint to{ColourRole::secondary, 0.5};
  // Mixing in doubles can differ from the expressions below in the last bits, so the channels are
  // compared with a tolerance.
  const auto near = [](const Colour& a, const Colour& b) {
    return std::abs(a.red - b.red) < 1e-12 && std::abs(a.green - b.green) < 1e-12 &&
           std::abs(a.blue - b.blue) < 1e-12 && std::abs(a.alpha - b.alpha) < 1e-12;
  };
  // A mix at t gives from + t * (to - from) in each channel. At t = 2 that is 2 * to - from; for
  // alpha, 2 * (secondary.alpha * 0.5) - 1 = secondary.alpha - 1, which clamps to 0 when
  // secondary's alpha is at most 1.
  const struct {
    const char* what;
    Paint paint;
    Colour colour;
  } cases[] = {
      {"a role at full opacity", from, accent},
      {"at half opacity", {ColourRole::accent, 0.5}, {accent.red, accent.green, accent.blue, 0.5}},
      {"an opacity above 1 is 1", {ColourRole::accent, 3}, accent},
      {"below 0 is 0", {ColourRole::accent, -1}, {accent.red, accent.green, accent.blue, 0}},
      {"not on its way yet", from.towards(to, 0), accent},
      {"all the way",
       from.towards(to, 1),
       {secondary.red, secondary.green, secondary.blue, secondary.alpha * 0.5}},
      {"halfway, each channel alike",
       from.towards(to, 0.5),
       {(accent.red + secondary.red) / 2, (accent.green + secondary.green) / 2,
        (accent.blue + secondary.blue) / 2, (1 + secondary.alpha * 0.5) / 2}},
      // A spring's overshoot carries through; each channel stays within its range.
      {"past the end",
       from.towards(to, 2),
       {std::clamp(2 * secondary.red - accent.red, 0.0, 1.0),
        std::clamp(2 * secondary.green - accent.green, 0.0, 1.0),
        std::clamp(2 * secondary.blue - accent.blue, 0.0, 1.0),
        std::clamp(secondary.alpha - 1, 0.0, 1.0)}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(near(colourOf(c.paint, Appearance::dark), c.colour)) << c.what;
}

TEST(Palette, RolesFollowTheAppearance) {
  EXPECT_EQ(colourOf(ColourRole::windowBackground, Appearance::light), rgba(236, 236, 236));
  EXPECT_EQ(colourOf(ColourRole::windowBackground, Appearance::dark), rgba(38, 38, 38));
  EXPECT_EQ(colourOf(ColourRole::clear, Appearance::dark).alpha, 0);
  EXPECT_EQ(colourOf(ColourRole::white, Appearance::light),
            colourOf(ColourRole::white, Appearance::dark));
}

TEST(Scene, MovingAGroupMovesEverythingItHoldsAndWhereItScales) {
  SceneGroup inner{.scale = 1.05, .scaleCentre = {10, 10}};
  inner.items.emplace_back(SceneSymbol{ViewRect(1, 2, 3, 4), "xmark"});
  SceneGroup outer{.id = 7, .reach = ViewRect(0, 0, 50, 50)};
  outer.items.emplace_back(SceneRect{ViewRect(1, 1, 10, 10)});
  outer.items.emplace_back(SceneClip{ViewRect(0, 0, 20, 20)});
  // A gradient carries two rectangles, and both must move by the same offset or they would no
  // longer line up.
  outer.items.emplace_back(SceneGradient{ViewRect(5, 5, 10, 10), {}, ViewRect(0, 0, 40, 40), 4});
  // A clip without a rectangle has nothing to shift and must stay without one.
  outer.items.emplace_back(SceneClip{});
  outer.items.emplace_back(std::move(inner));
  SceneItem item = outer;
  moveBy(item, 100, 200);

  const auto& moved = std::get<SceneGroup>(item);
  EXPECT_EQ(moved.id, 7u);
  EXPECT_EQ(moved.reach, ViewRect(100, 200, 50, 50));
  EXPECT_EQ(std::get<SceneRect>(moved.items[0]).rect, ViewRect(101, 201, 10, 10));
  EXPECT_EQ(std::get<SceneClip>(moved.items[1]).rect, ViewRect(100, 200, 20, 20));
  const auto& gradient = std::get<SceneGradient>(moved.items[2]);
  EXPECT_EQ(gradient.rect, ViewRect(105, 205, 10, 10));
  EXPECT_EQ(gradient.outline, ViewRect(100, 200, 40, 40));
  EXPECT_FALSE(std::get<SceneClip>(moved.items[3]).rect);
  const auto& group = std::get<SceneGroup>(moved.items[4]);
  // The centre shares the items' coordinates, so it moves with them: 10 + 100 and 10 + 200. The
  // scale is a factor and stays. The symbol goes from (1, 2) to (101, 202): the offset reaches a
  // nested group's items once, not twice.
  EXPECT_EQ(group.scaleCentre, (ViewPoint{110, 210}));
  EXPECT_EQ(group.scale, 1.05);
  EXPECT_EQ(std::get<SceneSymbol>(group.items[0]).box, ViewRect(101, 202, 3, 4));
}

}  // namespace
}  // namespace brellow

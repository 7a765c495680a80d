// What a screen reader reads of the preview bar and the large preview, in both languages: the
// bar's view fed plain inputs, and the application's own bar on the simulated session, whose
// cards and close buttons pressed by id do what a click does.
#include "preview/preview_bar_accessibility.h"

#include <gtest/gtest.h>

#include "platform/sim/script/scenario_driver.h"
#include "preview/large_preview_content.h"
#include "preview/preview_bar_on_screen.h"
#include "preview/preview_world.h"
#include "support/accessible_elements.h"

namespace brellow {
namespace {

using testing::expectUniqueIds;

WindowInfo listedWindow(std::uint32_t id, std::string title, bool minimized = false) {
  WindowInfo w;
  w.id = w.windowId = id;
  w.title = std::move(title);
  w.ownerName = "Safari";
  w.isMinimized = minimized;
  return w;
}

struct Texts {
  AppLanguage language;
  std::string list, close, state, active, inactive, minimized, moreLeft, moreRight;
};
const Texts kTexts[] = {
    {AppLanguage::english, "Window previews", "Close", "Window state", "Active", "Inactive",
     "Minimized", "More windows to the left", "More windows to the right"},
    {AppLanguage::simplifiedChinese, "窗口预览", "关闭", "窗口状态", "活动窗口", "非活动窗口",
     "已最小化", "左侧还有更多窗口", "右侧还有更多窗口"},
};

TEST(PreviewBarAccessibility, EachCardIsReadByItsTitleItsApplicationAndItsStateInBothLanguages) {
  // An active window, one without a title (read by its owner's name, as its card shows it),
  // and a minimized one that is also marked active (minimized wins, as on its indicator).
  PreviewBarView view;
  const std::vector<WindowInfo> windows = {listedWindow(101, "Apple"), listedWindow(102, ""),
                                           listedWindow(103, "Weather Forecast", true)};
  const Size size = view.layout().barSize(3, 1368);
  view.update(PreviewBarInputs::from(windows, {}, {101, 103}, 102, {}, false, false, 101), size, 0);

  for (const Texts& t : kTexts) {
    SCOPED_TRACE(std::string(rawValue(t.language)));
    const AccessibleElement bar = previewBarAccessibility(view, size, 10, t.language);
    expectUniqueIds(bar);
    EXPECT_EQ(bar.role, AccessibleRole::list);
    EXPECT_EQ(bar.name, t.list);
    EXPECT_EQ(bar.description, "Safari");
    ASSERT_EQ(bar.children.size(), 3u);  // no masks: everything fits

    const struct {
      std::uint32_t id;
      std::string name, state;
      bool hovered;
    } cards[] = {{101, "Apple", t.active, false},
                 {102, "Safari", t.inactive, true},
                 {103, "Weather Forecast", t.minimized, false}};
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& expected = cards[i];
      const AccessibleElement& card = bar.children[i];
      const std::string number = std::to_string(expected.id);
      EXPECT_EQ(card.id, "card." + number);
      EXPECT_EQ(card.role, AccessibleRole::listItem);
      EXPECT_EQ(card.name, expected.name);
      EXPECT_EQ(card.description, "Safari");
      EXPECT_EQ(card.value, expected.state);
      EXPECT_EQ(card.isHighlighted, expected.hovered);
      EXPECT_TRUE(card.isPressable);
      EXPECT_FALSE(card.isOffscreen);
      EXPECT_EQ(card.rect, view.cardFrame(expected.id, size, 10));

      // The close button, for every card, where it shows once the card is hovered; the
      // hovered card's where it shows now.
      ASSERT_EQ(card.children.size(), 2u);
      const AccessibleElement& close = card.children[0];
      EXPECT_EQ(close.id, "close." + number);
      EXPECT_EQ(close.role, AccessibleRole::button);
      EXPECT_EQ(close.name, t.close);
      EXPECT_EQ(close.description, expected.name);
      EXPECT_TRUE(close.isPressable);
      EXPECT_TRUE(card.rect.contains(close.rect.origin));
      if (expected.hovered) {
        EXPECT_EQ(close.rect, view.closeButtonFrame(expected.id, size, 10));
      }

      const AccessibleElement& indicator = card.children[1];
      EXPECT_EQ(indicator.id, "indicator." + number);
      EXPECT_EQ(indicator.role, AccessibleRole::indicator);
      EXPECT_EQ(indicator.name, t.state);
      EXPECT_EQ(indicator.value, expected.state);
      EXPECT_FALSE(indicator.isPressable);
      EXPECT_TRUE(card.rect.contains(indicator.rect.origin));
    }
  }
}

TEST(PreviewBarAccessibility, TheMasksSayWhereMoreWindowsLieAndCardsOutOfViewAreStillRead) {
  std::vector<WindowInfo> windows;
  for (std::uint32_t i = 0; i < 12; ++i) windows.push_back(listedWindow(200 + i, "Window"));
  PreviewBarView view;
  const Size size = view.layout().barSize(12, 1368);
  const auto ids = [](const AccessibleElement& bar) {
    std::vector<std::string> out;
    for (const AccessibleElement& e : bar.children) out.push_back(e.id);
    return out;
  };
  const auto offscreen = [](const AccessibleElement& bar) {
    std::vector<std::string> out;
    for (const AccessibleElement& e : bar.children)
      if (e.isOffscreen) {
        out.push_back(e.id);
        for (const AccessibleElement& inside : e.children) EXPECT_TRUE(inside.isOffscreen);
      }
    return out;
  };

  // At the start only the right mask shows; the cards past the bar's right edge are read,
  // marked offscreen (eight of twelve 184-point slots reach into a 1368-point bar).
  view.update(PreviewBarInputs::from(windows, {}, {}, std::nullopt, {}, false, true, 200), size, 0);
  for (const Texts& t : kTexts) {
    const AccessibleElement bar = previewBarAccessibility(view, size, 1, t.language);
    expectUniqueIds(bar);
    ASSERT_EQ(bar.children.size(), 13u);
    const AccessibleElement& mask = bar.children.back();
    EXPECT_EQ(mask.id, "mask.right");
    EXPECT_EQ(mask.role, AccessibleRole::indicator);
    EXPECT_EQ(mask.name, t.moreRight);
    EXPECT_EQ(mask.rect, PreviewBarLayout::rightFadeMask(size, view.fadeMaskWidth()));
    EXPECT_EQ(offscreen(bar),
              (std::vector<std::string>{"card.208", "card.209", "card.210", "card.211"}));
  }

  // Scrolled to the middle: both masks, the left one read first, the right one last.
  view.update(PreviewBarInputs::from(windows, {}, {}, std::nullopt, {}, true, true, 206), size, 1);
  const AccessibleElement bar =
      previewBarAccessibility(view, size, 5, AppLanguage::simplifiedChinese);
  const auto order = ids(bar);
  ASSERT_EQ(order.size(), 14u);
  EXPECT_EQ(order.front(), "mask.left");
  EXPECT_EQ(bar.children.front().name, "左侧还有更多窗口");
  EXPECT_EQ(order[1], "card.200");
  EXPECT_EQ(order.back(), "mask.right");
  EXPECT_EQ(offscreen(bar).front(), "card.200");
  EXPECT_EQ(offscreen(bar).back(), "card.211");
}

TEST(PreviewBarAccessibility, OnlyCardsAndCloseButtonsOfWindowsStillListedArePressed) {
  PreviewBarView view;
  view.update(PreviewBarInputs::from({listedWindow(101, "Apple")}, {}, {}, std::nullopt, {}, false,
                                     false, std::nullopt),
              {216, 180}, 0);
  const struct {
    std::string id;
    std::optional<PreviewBarAction::Kind> kind;
  } cases[] = {
      {"card.101", PreviewBarAction::Kind::click},
      {"close.101", PreviewBarAction::Kind::close},
      {"card.102", std::nullopt},
      {"indicator.101", std::nullopt},
      {"mask.right", std::nullopt},
      {"card.", std::nullopt},
      {"card.101x", std::nullopt},
      {"card.99999999999", std::nullopt},
      {"bar", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto action = previewBarPress(view, c.id);
    ASSERT_EQ(action.has_value(), c.kind.has_value()) << c.id;
    if (!action) continue;
    EXPECT_EQ(action->kind, *c.kind) << c.id;
    EXPECT_EQ(action->window.windowId, 101u) << c.id;
  }
}

TEST(LargePreviewAccessibility, TheImageIsReadWhereItIsInTheInterfaceLanguage) {
  Observable<AppLanguage> language{AppLanguage::simplifiedChinese};
  auto image = std::make_shared<Image>(400, 200);
  image->pointSize = {200, 100};
  const LargePreviewContent content(std::move(image), LargePreviewAlignment::topRight, &language);
  AccessibleElement tree = content.accessibility({300, 100}, 0);
  EXPECT_EQ(tree.role, AccessibleRole::image);
  EXPECT_EQ(tree.name, "窗口大图预览");
  EXPECT_EQ(tree.rect, *content.imageRect({300, 100}));
  language = AppLanguage::english;
  EXPECT_EQ(content.accessibility({300, 100}, 0).name, "Large window preview");
  EXPECT_EQ(LargePreviewContent(nullptr, LargePreviewAlignment::topLeft).accessibility({50, 40}, 0),
            (AccessibleElement{.id = "largePreview",
                               .role = AccessibleRole::image,
                               .name = "Large window preview",
                               .rect = ViewRect(0, 0, 50, 40)}));
}

// The application's own bar (its factories, its settings) on the default session.
struct AccessibleBarTest : ::testing::Test, testing::PreviewWorld {
  AccessibleBarTest() : PreviewWorld(testing::previewSessionConfig(true)) {}
  PreviewBarController& controller() { return services.previewBarController(); }
  std::shared_ptr<PreviewBarContent> show() {
    controller().stateManager().showPreview("com.apple.Safari", {400, 870});
    p.dispatch.advance(0.1);
    return barContentOnScreen(controller());
  }
  AccessibleElement tree(const PreviewBarContent& bar) {
    return bar.accessibility(controller().barWindow()->frame().size, p.dispatch.clock().now());
  }
  ScenarioDriver driver{p.desktop, p.dispatch};
};

TEST_F(AccessibleBarTest, TheApplicationsBarIsReadInItsLanguageAndPressedAsAClickWould) {
  services.settings().setLanguage(AppLanguage::simplifiedChinese);
  const auto bar = show();
  ASSERT_TRUE(bar);
  const std::uint32_t brellow = number("com.apple.Safari", "Brellow – Dock previews");
  const std::uint32_t weather = number("com.apple.Safari", "Weather Forecast");
  const AccessibleElement read = tree(*bar);
  const AccessibleElement* close = findAccessible(read, "close." + std::to_string(weather));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->name, "关闭");
  // The language changes while the bar is up: the next reading follows it.
  services.settings().setLanguage(AppLanguage::english);
  EXPECT_EQ(findAccessible(tree(*bar), "close." + std::to_string(weather))->name, "Close");

  // The close button, though the card is not hovered: the window closes, its card goes.
  EXPECT_TRUE(bar->pressAccessible("close." + std::to_string(weather)));
  p.dispatch.advance(1);
  EXPECT_FALSE(p.session.window(weather));
  EXPECT_FALSE(findAccessible(tree(*bar), "card." + std::to_string(weather)));
  EXPECT_FALSE(bar->pressAccessible("close." + std::to_string(weather)));

  // A card: its window comes to the front, as a click on it brings it.
  EXPECT_NE(driver.windowStates().front().number, brellow);
  EXPECT_TRUE(bar->pressAccessible("card." + std::to_string(brellow)));
  p.dispatch.advance(0.5);
  EXPECT_EQ(frontmost(), "com.apple.Safari");
  EXPECT_EQ(driver.windowStates().front().number, brellow);
  EXPECT_FALSE(bar->pressAccessible("indicator." + std::to_string(brellow)));
}

}  // namespace
}  // namespace brellow

// What a screen reader reads of the status item's menu, in both languages: a menu of its
// entries where they are drawn (the separator is not read), the lit entry marked.
#include <gtest/gtest.h>

#include "menu_bar_world.h"
#include "menubar/status_menu_layout.h"
#include "platform/estimated_text_metrics.h"

namespace brellow {
namespace {

TEST(StatusMenuAccessibility, TheEntriesAreReadWhereTheyAreDrawnInBothLanguages) {
  const struct {
    AppLanguage language;
    std::string preferences, quit;
  } cases[] = {
      {AppLanguage::english, "Preferences", "Quit Brellow"},
      {AppLanguage::simplifiedChinese, "偏好设置", "退出 Brellow"},
  };
  for (const auto& c : cases) {
    testing::MenuBarWorld world;
    world.settings.setLanguage(c.language);
    auto controller = world.makeController();
    const StatusMenuLayout layout =
        layoutStatusMenu(*controller->contextMenu(), 2, EstimatedTextMetrics::instance());
    const AccessibleElement& menu = layout.scene.accessible;
    EXPECT_EQ(menu.role, AccessibleRole::menu);
    EXPECT_EQ(menu.rect, layout.panel);
    ASSERT_EQ(menu.children.size(), 2u);
    const AccessibleElement& preferences = menu.children[0];
    const AccessibleElement& quit = menu.children[1];
    EXPECT_EQ(preferences.id, "item.0");
    EXPECT_EQ(quit.id, "item.2");  // its place in the menu, the separator counted
    EXPECT_EQ(preferences.name, c.preferences);
    EXPECT_EQ(quit.name, c.quit);
    for (const AccessibleElement* entry : {&preferences, &quit}) {
      EXPECT_EQ(entry->role, AccessibleRole::menuItem);
      EXPECT_TRUE(entry->isPressable);
      EXPECT_TRUE(entry->description.empty());  // no key equivalents
    }
    EXPECT_EQ(preferences.rect, layout.entries[0]);
    EXPECT_EQ(quit.rect, layout.entries[2]);
    EXPECT_FALSE(preferences.isHighlighted);
    EXPECT_TRUE(quit.isHighlighted);
  }
}

TEST(StatusMenuAccessibility, AKeyEquivalentIsReadAfterItsEntry) {
  Menu menu;
  menu.items.push_back({.title = "Preferences", .keyEquivalent = ","});
  const StatusMenuLayout layout =
      layoutStatusMenu(menu, std::nullopt, EstimatedTextMetrics::instance());
  ASSERT_EQ(layout.scene.accessible.children.size(), 1u);
  EXPECT_EQ(layout.scene.accessible.children[0].description, "⌘,");
  EXPECT_FALSE(layout.scene.accessible.children[0].isHighlighted);
}

}  // namespace
}  // namespace brellow

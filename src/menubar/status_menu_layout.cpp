/*
 * Turns a menu into a drawable scene, its accessibility tree and the row rectangles that go with
 * its items. A first pass over the items measures the panel, because the background and the row
 * widths need the final size; a second pass walks down the same items and places them. Both passes
 * must add the same height for each kind of item, or rows would drift out of the panel.
 */
#include "menubar/status_menu_layout.h"

#include <algorithm>

namespace brellow {

namespace {

constexpr FontSpec kTitle{13};
constexpr double kShadowMargin = 12;
constexpr double kPadding = 5;  // above the first and below the last row
constexpr double kEntryHeight = 22;
constexpr double kSeparatorHeight = 11;
constexpr double kSymbolX = 10, kSymbolSide = 16, kSymbolPoints = 13;
constexpr double kTitleX = 32;
constexpr double kTrailing = 20;
constexpr double kKeyGap = 24;
constexpr double kMinimumWidth = 160;
constexpr double kHighlightInset = 5;
constexpr double kCornerRadius = 6, kHighlightRadius = 4;
const Shadow kShadow{10, 4, 0.22};

}  // namespace

StatusMenuLayout layoutStatusMenu(const Menu& menu, std::optional<std::size_t> highlighted,
                                  const TextMetrics& metrics, Appearance appearance) {
  StatusMenuLayout layout;
  // Two entries around a separator give 10 + 22 + 11 + 22 = 65.
  double width = kMinimumWidth, height = 2 * kPadding;
  for (const MenuItem& item : menu.items) {
    if (item.kind == MenuItem::Kind::separator) {
      height += kSeparatorHeight;
      continue;
    }
    // A title 100 wide needs 32 + 100 + 20 = 152, so the minimum of 160 wins; a shortcut 20 wide
    // adds 44 and makes it 196.
    double entryWidth = kTitleX + metrics.width(item.title, kTitle) + kTrailing;
    if (!item.keyEquivalent.empty())
      entryWidth += kKeyGap + metrics.width("⌘" + item.keyEquivalent, kTitle);
    width = std::max(width, entryWidth);
    height += kEntryHeight;
  }
  // Half the margin lies above the panel and one and a half below: 6 and 18.
  layout.panel = ViewRect(kShadowMargin, kShadowMargin / 2, width, height);
  Scene& scene = layout.scene;
  scene.size = {width + 2 * kShadowMargin, height + 2 * kShadowMargin};
  scene.appearance = appearance;
  scene.items.push_back(SceneRect{layout.panel,
                                  kCornerRadius,
                                  {ColourRole::menuBackground},
                                  Paint{ColourRole::controlBorder},
                                  kShadow});

  scene.accessible = {.id = "menu", .role = AccessibleRole::menu, .rect = layout.panel};
  const double lineHeight = metrics.lineHeight(kTitle);
  double y = layout.panel.minY() + kPadding;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const double x = layout.panel.minX();
    if (item.kind == MenuItem::Kind::separator) {
      scene.items.push_back(SceneRect{
          ViewRect(x + 10, y + kSeparatorHeight / 2, width - 20, 1), 0, {ColourRole::separator}});
      // An empty entry keeps the indices of layout.entries equal to those of menu.items.
      layout.entries.emplace_back();
      y += kSeparatorHeight;
      continue;
    }
    const ViewRect row(x, y, width, kEntryHeight);
    layout.entries.push_back(row);
    // An empty highlighted equals no index, so no row is lit; a separator's index lights nothing
    // either, as separators have already been skipped.
    const bool lit = highlighted == i;
    // A key equivalent is read as the entry's shortcut, after its title.
    scene.accessible.children.push_back(
        {.id = "item." + std::to_string(i),
         .role = AccessibleRole::menuItem,
         .name = item.title,
         .description = item.keyEquivalent.empty() ? "" : "⌘" + item.keyEquivalent,
         .rect = row,
         .isHighlighted = lit,
         .isPressable = true});
    // Pushed ahead of the row's symbol and texts, so it comes before them in the scene.
    if (lit)
      scene.items.push_back(SceneRect{
          row.insetBy(kHighlightInset, 0), kHighlightRadius, {ColourRole::selectedMenuItem}});
    const Paint ink{lit ? ColourRole::white : ColourRole::primary};
    if (!item.symbolName.empty())
      scene.items.push_back(SceneSymbol{
          ViewRect(x + kSymbolX, y + (kEntryHeight - kSymbolSide) / 2, kSymbolSide, kSymbolSide),
          item.symbolName, kSymbolPoints, ink});
    const double textY = y + (kEntryHeight - lineHeight) / 2;
    scene.items.push_back(
        SceneText{ViewRect(x + kTitleX, textY, metrics.width(item.title, kTitle), lineHeight),
                  item.title, kTitle, ink});
    if (!item.keyEquivalent.empty()) {
      const std::string key = "⌘" + item.keyEquivalent;
      // The shortcut is right-aligned, ending 10 short of the row's edge. In the 196 wide example
      // it spans 166 to 186, and the title ends at 132.
      const double keyWidth = metrics.width(key, kTitle);
      scene.items.push_back(
          SceneText{ViewRect(row.maxX() - kTrailing - keyWidth + 10, textY, keyWidth, lineHeight),
                    key,
                    kTitle,
                    {lit ? ColourRole::white : ColourRole::secondary}});
    }
    y += kEntryHeight;
  }
  return layout;
}

}  // namespace brellow

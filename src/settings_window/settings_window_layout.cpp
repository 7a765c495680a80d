// The settings window as a whole: the tab list in the leading column, the detail area with its
// pinned header and the selected tab's scrolling content, the close button of the transparent
// title bar, and the language picker's menu when it is open.
#include <algorithm>
#include <iterator>
#include <utility>

#include "settings_window/settings_tab_contents.h"

namespace brellow {

using namespace settings_layout;

namespace {

// The title bar is transparent and the content runs under it; what must not hide under it
// starts this far down.
constexpr double kTitleBarHeight = 28;
// The button's middle is at y 14 (8 + 6), half of the 28-point title bar.
constexpr ViewRect kCloseButton(13, 8, 12, 12);

// The detail area.
constexpr double kDetailX = kSettingsSidebarWidth;
constexpr double kDetailWidth = kSettingsWindowSize.width - kSettingsSidebarWidth;
constexpr double kHorizontalInset = 32;
// Negative, so the header starts inside the title bar at y 18 (28 - 10). The 12 points that
// header() leaves above the title put the title itself at y 30, clear of the bar.
constexpr double kHeaderTopInset = -10;
// More than the header's own top of 18, so the fill's start (18 - 100) is held at 0 and the
// background reaches the window's top edge.
constexpr double kHeaderBackgroundAbove = 100;
constexpr double kContentTopInset = 12;
constexpr double kContentBottomInset = 32;
constexpr FontSpec kHeaderTitle{24, TextWeight::bold};

// The tab list.
constexpr double kTabListTop = 40;
constexpr double kListInsetX = 10;
constexpr double kRowGap = 2;
constexpr double kRowInsetX = 10, kRowInsetY = 8, kIconFrame = 24, kIconPoints = 17;
constexpr double kRowSpacing = 12, kRowCornerRadius = 8;

// The language picker's menu.
constexpr double kMenuRowHeight = 22, kMenuPadding = 5, kMenuCornerRadius = 6;

// The top at which an item sits in the middle of a span: an item 17 high in a span of 24 from y
// 100 starts at 103.5. An item taller than the span sticks out equally at both ends.
double centred(double top, double height, double itemHeight) {
  return top + (height - itemHeight) / 2;
}

// The preview tab's glyph: a window with a small one at its bottom-right corner.
void previewGlyph(Kit& kit, const ViewRect& frame, bool selected) {
  // Both windows are placed from the frame's middle, so the frame's size does not change theirs. A
  // frame from x 20 to 44 gives the large one x 23.5 to 40.5 and the small one x 32 to 39.
  constexpr Size kLarge{17, 13}, kSmall{7, 5};
  constexpr double kInset = 1.5;
  const ViewRect large(frame.midX() - kLarge.width / 2, frame.midY() - kLarge.height / 2,
                       kLarge.width, kLarge.height);
  const ViewRect small(large.maxX() - kInset - kSmall.width, large.maxY() - kInset - kSmall.height,
                       kSmall.width, kSmall.height);
  // The two colours swap on a selected row, because that row is itself filled with the accent
  // colour and an accent glyph would vanish into it.
  kit.fill(large, 3.5, {selected ? ColourRole::white : ColourRole::accent});
  kit.fill(small, 1.5, {selected ? ColourRole::accent : ColourRole::white});
}

// Rows have no fixed height: each is measured from its title, and `top` carries the running
// position to the next one. The hover tint and the selection come from the view state, the wording
// from the model's language.
void tabList(Kit& kit, const SettingsModel& model, const SettingsViewState& view) {
  constexpr FontSpec kTitle{14}, kSelectedTitle{14, TextWeight::medium};
  kit.fill(ViewRect(0, 0, kSettingsSidebarWidth, kSettingsWindowSize.height), 0,
           {ColourRole::sidebarBackground});
  kit.fill(ViewRect(kSettingsSidebarWidth - 1, 0, 1, kSettingsWindowSize.height), 0,
           {ColourRole::separator});
  const double rowWidth = kSettingsSidebarWidth - 2 * kListInsetX;
  // What is left of the row after both side insets, the icon and the gap: the sidebar's width less
  // 76. Measuring and drawing the title must use this same width, or a wrapped title would not fit
  // its row.
  const double titleWidth = rowWidth - 2 * kRowInsetX - kIconFrame - kRowSpacing;
  double top = kTabListTop;
  kit.beginGroup({.id = "tabs",
                  .role = AccessibleRole::tabList,
                  .value = tabListTitle(view.selectedTab, model.language),
                  .rect = ViewRect(0, 0, kSettingsSidebarWidth, kSettingsWindowSize.height)});
  for (SettingsTab tab : allSettingsTabs) {
    const bool selected = tab == view.selectedTab;
    // Chosen before measuring, since the medium weight of the selected title may wrap differently
    // from the regular one.
    const FontSpec& font = selected ? kSelectedTitle : kTitle;
    const std::string title = tabListTitle(tab, model.language);
    const double titleHeight = kit.paragraphHeight(title, font, titleWidth);
    const double iconHeight = symbolSide(kIconPoints);
    // The taller of the two sets the row and the other is centred beside it. With a title of 17
    // and an icon of 20, the row is 36 high, the title starts 1.5 below the inner top, and the
    // next row begins 38 further down.
    const double inner = std::max(titleHeight, iconHeight);
    const ViewRect row(kListInsetX, top, rowWidth, inner + 2 * kRowInsetY);
    // Selection wins over the hover tint.
    if (selected) {
      kit.fill(row, kRowCornerRadius, {ColourRole::accent});
    } else if (view.hoveredTab == tab) {
      kit.fill(row, kRowCornerRadius, {ColourRole::primary, 0.05});
    }
    const double innerTop = top + kRowInsetY;
    const ViewRect icon(row.minX() + kRowInsetX, centred(innerTop, inner, iconHeight), kIconFrame,
                        iconHeight);
    if (tab == SettingsTab::smallWindowPreview) {
      previewGlyph(kit, icon, selected);
    } else {
      kit.symbol(icon, tabListSymbol(tab), kIconPoints,
                 {selected ? ColourRole::white : ColourRole::accent});
    }
    kit.labelling([&] {
      return kit.paragraph(icon.maxX() + kRowSpacing, centred(innerTop, inner, titleHeight),
                           titleWidth, title, font,
                           {selected ? ColourRole::white : ColourRole::primary});
    });
    AccessibleElement* element = kit.control(row, SettingsAction::selecting(tab), title, selected);
    // The header's longer title, where the list shortens it.
    if (const std::string header = displayName(tab, model.language); element && header != title)
      element->description = header;
    top = row.maxY() + kRowGap;
  }
  kit.endGroup();
}

// Returns the height used, including one point for the divider. It runs twice with the same
// arguments, once to measure and once to draw, so its height must depend on nothing else. A title
// 29 high on a tab other than About gives 12 + 29 + 10 + 1 = 52, which starts the content at y 70.
double header(Kit& kit, double x, double top, double width, const SettingsModel& model,
              const SettingsViewState& view) {
  constexpr double kTitleAbove = 12, kTitleBelow = 10, kAboutBelow = 16;
  double y = top + kTitleAbove;
  y += kit.heading(x, y, width, displayName(view.selectedTab, model.language), kHeaderTitle,
                   {ColourRole::accent}, "title") +
       kTitleBelow;
  if (view.selectedTab == SettingsTab::about)
    y += aboutHeader(kit, x, y, width, model) + kAboutBelow;
  kit.divider(x, y, width, model.language == AppLanguage::simplifiedChinese ? 0.3 : 0.5);
  return y + 1 - top;
}

// Returns the height of the tab's content without the insets around it. The measuring call passes
// an empty viewport and its result sets the scroll range; the drawing call's result is dropped. A
// tab's height must therefore not depend on the viewport.
double tabContent(Kit& kit, double x, double y, double width, const SettingsModel& model,
                  SettingsTab tab, ApplicationLookup& applications, const ViewRect& viewport) {
  switch (tab) {
    case SettingsTab::permissions:
      return permissionsContent(kit, x, y, width, model);
    case SettingsTab::general:
      return generalContent(kit, x, y, width, model);
    case SettingsTab::smallWindowPreview:
      return smallWindowPreviewContent(kit, x, y, width, model);
    case SettingsTab::blacklist:
      return blacklistContent(kit, x, y, width, model, applications, viewport.minY(),
                              viewport.maxY());
    case SettingsTab::about:
      return 0;  // the maker's other applications are left out
  }
  // Reached only by a value that matches none of the cases above; it then counts as an empty tab.
  return 0;
}

// Rectangles that merely touch give an empty result, never a negative size, so the caller can drop
// a hidden control by testing isEmpty().
ViewRect intersection(const ViewRect& a, const ViewRect& b) {
  const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return x1 <= x0 || y1 <= y0 ? ViewRect() : ViewRect(x0, y0, x1 - x0, y1 - y0);
}

// Finds its place from the picker's recorded control, so it must run after the tab's content is
// laid out and its controls are cut to the viewport. A half-scrolled picker thus anchors the menu
// at its visible part.
void languageMenu(Kit& kit, const SettingsModel& model) {
  const auto picker =
      std::find_if(kit.scene.controls.begin(), kit.scene.controls.end(),
                   [](auto& c) { return c.action.kind == SettingsAction::Kind::openLanguageMenu; });
  if (picker == kit.scene.controls.end()) return;  // scrolled out of view
  // With two languages this is 10 + 44 = 54.
  const double height = 2 * kMenuPadding + kMenuRowHeight * allLanguages.size();
  double top = picker->rect.maxY() + 2;
  // Flips the menu above the picker when it would pass the window's bottom. In a window 500 high,
  // a picker from y 440 to 462 would put a 54-point menu at 464 to 518, so it goes to 384 instead.
  if (top + height > kSettingsWindowSize.height) top = picker->rect.minY() - 2 - height;
  const ViewRect menu(picker->rect.minX(), top, picker->rect.width(), height);
  kit.fill(menu, kMenuCornerRadius, {ColourRole::menuBackground}, Paint{ColourRole::controlBorder},
           Shadow{8, 4, 0.2});
  kit.beginGroup({.id = "languageMenu",
                  .role = AccessibleRole::menu,
                  .name = kit.t("语言 / Language", "Language"),
                  .rect = menu});
  double y = top + kMenuPadding;
  for (AppLanguage language : allLanguages) {
    // Each language is named in its own script whatever the current one is, so a reader can find
    // theirs in a window they cannot read.
    const std::string name = language == AppLanguage::english ? "English" : "简体中文";
    const ViewRect row(menu.minX(), y, menu.width(), kMenuRowHeight);
    // The mark fits in the 22 points before the name, which stay reserved in unmarked rows too, so
    // the names line up.
    if (language == model.language)
      kit.symbol(ViewRect(row.minX() + 4, row.minY(), 16, kMenuRowHeight), "checkmark", 11,
                 {ColourRole::primary});
    kit.line(row.minX() + 22, centred(row.minY(), kMenuRowHeight, kit.lineHeight(kBody)), name,
             kBody, {ColourRole::primary});
    kit.record(name);
    kit.control(row, SettingsAction::choosing(language), name, language == model.language);
    y += kMenuRowHeight;
  }
  kit.endGroup();
}

// Marks what lies wholly outside `viewport`, and what is inside such an element.
void markOffscreen(std::vector<AccessibleElement>& elements, const ViewRect& viewport,
                   bool inside = false) {
  for (AccessibleElement& e : elements) {
    // An element that shows only in part counts as on screen, and its children are then judged by
    // their own rectangles. Below an offscreen element the rectangles no longer matter.
    e.isOffscreen = inside || !e.rect.intersects(viewport);
    markOffscreen(e.children, viewport, e.isOffscreen);
  }
}

// Empties the list as it hands it over, so the elements of the next section gather on their own
// and can be put in reading order at the end.
std::vector<AccessibleElement> takeAccessible(SettingsScene& scene) {
  return std::exchange(scene.accessible.children, {});
}

}  // namespace

// Works in a fixed order: measure the header and content, draw the content clipped, then paint the
// header, tab list, close button and open menu over it. Texts and accessible elements are
// collected section by section, because the drawing order differs from the reading order.
SettingsScene layoutSettingsWindow(const SettingsModel& model, const SettingsViewState& view,
                                   ApplicationLookup& applications, const TextMetrics& metrics) {
  SettingsScene scene;
  scene.size = kSettingsWindowSize;
  scene.appearance = model.appearance;
  // The kit writes into this same scene, so its calls and the direct edits of `scene` below take
  // effect in the order they stand.
  Kit kit{scene, metrics, model.language};
  const double x = kDetailX + kHorizontalInset, width = kDetailWidth - 2 * kHorizontalInset;

  kit.fill(ViewRect(kDetailX, 0, kDetailWidth, kSettingsWindowSize.height), 0,
           {ColourRole::windowBackground});

  // The header is measured first: the content scrolls below it.
  const double headerTop = kTitleBarHeight + kHeaderTopInset;
  // With this off the kit only measures. It must be on again before anything is meant to appear in
  // the scene.
  kit.emit = false;
  const double headerHeight = header(kit, x, headerTop, width, model, view);
  const double contentTop = headerTop + headerHeight;
  scene.contentViewport =
      ViewRect(kDetailX, contentTop, kDetailWidth, kSettingsWindowSize.height - contentTop);
  // Laid out from y 0, since only the height counts here.
  scene.contentHeight = kContentTopInset +
                        tabContent(kit, x, 0, width, model, view.selectedTab, applications, {}) +
                        kContentBottomInset;
  // Content of 700 in a viewport of 430 can scroll by 270; content that fits cannot scroll. A
  // stored offset beyond this, say 400 after the content shrank, is drawn as 270, while the
  // caller's view state stays as it was.
  scene.maxScrollOffset = std::max(0.0, scene.contentHeight - scene.contentViewport.height());
  kit.emit = true;

  // The content, scrolled and clipped; its controls take clicks only where they show.
  const double offset = std::clamp(view.scrollOffset, 0.0, scene.maxScrollOffset);
  scene.items.emplace_back(std::in_place_type<SceneClip>,
                           std::optional<ViewRect>(scene.contentViewport));
  // With the viewport starting at y 70 and an offset of 30, the content starts at 52, so its first
  // 18 points fall above the viewport and are clipped.
  tabContent(kit, x, contentTop + kContentTopInset - offset, width, model, view.selectedTab,
             applications, scene.contentViewport);
  // A clip without a rectangle ends the clipping; the header and tab list lie outside the viewport
  // and would otherwise not show.
  scene.items.emplace_back(std::in_place_type<SceneClip>);
  // Taken while the list holds the content alone, since only the content is judged against the
  // viewport. Unlike the controls below, elements scrolled away are kept and only marked.
  std::vector<AccessibleElement> contentElements = takeAccessible(scene);
  markOffscreen(contentElements, scene.contentViewport);
  // Must happen before the header, tab list and close button add their controls: those lie outside
  // the viewport and would be cut to nothing and erased.
  for (auto& control : scene.controls)
    control.rect = intersection(control.rect, scene.contentViewport);
  std::erase_if(scene.controls, [](const SettingsControl& c) { return c.rect.isEmpty(); });
  std::vector<std::string> contentTexts = std::move(scene.texts);
  // A vector that was moved from has no promised content, so it is emptied explicitly before the
  // header's texts are collected.
  scene.texts.clear();

  // The pinned header, on the window's background so scrolled content never shows behind it.
  const double backgroundTop = std::max(0.0, headerTop - kHeaderBackgroundAbove);
  kit.fill(ViewRect(kDetailX, backgroundTop, kDetailWidth, contentTop - backgroundTop), 0,
           {ColourRole::windowBackground});
  // The same arguments as in the measuring pass, so the divider ends exactly where the viewport
  // begins.
  header(kit, x, headerTop, width, model, view);
  std::vector<std::string> headerTexts = std::move(scene.texts);
  scene.texts.clear();
  std::vector<AccessibleElement> headerElements = takeAccessible(scene);
  // Its texts stay in `scene.texts`, which was just emptied, and so come before the header's and
  // content's texts appended below.
  tabList(kit, model, view);
  std::vector<AccessibleElement> tabElements = takeAccessible(scene);
  // Reading order: the tab list, the header, the content.
  scene.texts.insert(scene.texts.end(), headerTexts.begin(), headerTexts.end());
  scene.texts.insert(scene.texts.end(), contentTexts.begin(), contentTexts.end());

  // Half the width as corner radius makes the square a circle.
  kit.fill(kCloseButton, kCloseButton.width() / 2, {ColourRole::closeButton},
           Paint{ColourRole::black, 0.12});
  // The control is made with a fixed word, and the name of the returned element is then replaced
  // by the one in the window's language.
  kit.control(kCloseButton, SettingsAction::of(SettingsAction::Kind::closeWindow), "close")->name =
      kit.t("关闭", "Close");
  // The earlier sections were already taken out, so this holds the close button's element alone
  // and starts the reading order.
  std::vector<AccessibleElement> children = takeAccessible(scene);

  // Laid out last so that it covers the content and header, and outside the clip so that it may
  // reach past the viewport. The open flag alone is not enough: on another tab the menu stays
  // hidden.
  if (view.languageMenuOpen && view.selectedTab == SettingsTab::general) languageMenu(kit, model);

  // Read in the order a person looks: the close button, the tab list, the header, the
  // content, an open menu.
  for (auto* part : {&tabElements, &headerElements, &contentElements, &scene.accessible.children})
    children.insert(children.end(), std::make_move_iterator(part->begin()),
                    std::make_move_iterator(part->end()));
  // Replaces the whole tree, so it has to follow the loop above, which still reads the menu's
  // elements from the old one.
  scene.accessible = {.id = "settings",
                      .role = AccessibleRole::window,
                      .name = "Brellow",
                      .rect = ViewRect(ViewPoint{0, 0}, kSettingsWindowSize),
                      .children = std::move(children)};
  return scene;
}

}  // namespace brellow

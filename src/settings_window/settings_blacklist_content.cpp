// The blacklist tab: the warning, the user's excluded applications with add and remove, and the
// applications EdgeShelf manages. The lists may be long (a hand-edited settings file can hold
// thousands of entries), so every row has the same height and only the rows in view are built:
// the cost of a frame does not grow with the list.
#include <algorithm>
#include <cmath>

#include "settings_window/settings_tab_contents.h"

namespace brellow::settings_layout {

namespace {

constexpr double kRowInsetY = 10, kRowInsetX = 8, kRowSpacing = 12, kIconSide = 28;
constexpr double kNameSpacing = 2, kRemovePoints = 18, kSectionSpacing = 12;
constexpr FontSpec kName{14, TextWeight::medium};
constexpr FontSpec kIdentifier{10};
constexpr FontSpec kBadge{10};
constexpr FontSpec kExplanation{11};

// The top that centres an item in a band: a 28-point icon in a 48-point row starting at 10 gets 10
// + (48 - 28) / 2 = 20.
double centred(double top, double height, double itemHeight) {
  return top + (height - itemHeight) / 2;
}

// Depends on the fonts and constants alone, never on an application's name, because both texts are
// single lines. applicationList relies on this to find a row by division. The icon sets a floor of
// 28 + 2 * 10 = 48.
double rowHeight(const Kit& kit) {
  const double texts = kit.lineHeight(kName) + kNameSpacing + kit.lineHeight(kIdentifier);
  return std::max({kIconSide, texts, symbolSide(kRemovePoints)}) + 2 * kRowInsetY;
}

// One application's row: icon, name over identifier, then the remove button or the badge.
void applicationRow(Kit& kit, double x, double y, double width, double height,
                    const std::string& bundleId, ApplicationLookup& applications, bool removable) {
  constexpr double kBadgeInsetX = 8, kBadgeInsetY = 3;
  // The lookup runs only for rows that are being built, so a long list costs no lookups for the
  // rows out of view.
  const ApplicationEntry entry = applications.lookup(bundleId);
  const double left = x + kRowInsetX, right = x + width - kRowInsetX;
  const std::string badgeText = removable ? "" : kit.t("由 EdgeShelf 管理", "Managed by EdgeShelf");
  // The row is read as the application, its identifier and (EdgeShelf's) its badge.
  kit.beginGroup({.id = (removable ? "blacklist." : "edgeShelf.") + bundleId,
                  .role = AccessibleRole::group,
                  .name = entry.name,
                  .value = badgeText,
                  .description = bundleId,
                  .rect = ViewRect(x, y, width, height)});
  const ViewRect iconRect(left, centred(y, height, kIconSide), kIconSide, kIconSide);
  if (entry.icon) {
    // Pushed straight into the scene, past the Kit primitives, so the opacity is passed along
    // here. No check of emit is needed: applicationList returns before building rows when it only
    // measures.
    kit.scene.items.push_back(SceneImage{iconRect, entry.icon, 0, kit.opacity, {}, {}});
  } else {
    // Without an icon the placeholder fills the same 28-point box, so the texts of all rows stay
    // aligned.
    kit.symbol(iconRect, "app.dashed", kIconSide / 1.2, {ColourRole::secondary});
  }

  // The trailing part is measured first because the texts get whatever width it leaves.
  double trailing = 0;
  std::string badge;
  if (removable) {
    trailing = symbolSide(kRemovePoints);
  } else {
    badge = badgeText;
    trailing = kit.textWidth(badge, kBadge) + 2 * kBadgeInsetX;
  }
  const double textX = iconRect.maxX() + kRowSpacing;
  // With x = 0 and width = 400 the texts start at 8 + 28 + 12 = 48 and end 12 before the trailing
  // part, whose right edge is 392; a 22-point button leaves 392 - 22 - 12 - 48 = 310. A badge
  // wider than the room gives 0 instead of a negative width.
  const double textWidth = std::max(0.0, right - trailing - kRowSpacing - textX);
  const double textsHeight = kit.lineHeight(kName) + kNameSpacing + kit.lineHeight(kIdentifier);
  const double textTop = centred(y, height, textsHeight);
  // The group already carries the name and the identifier, so the two lines are drawn without
  // being read a second time.
  kit.labelling([&] {
    kit.singleLine(textX, textTop, textWidth, entry.name, kName, {ColourRole::primary});
    return kit.singleLine(textX, textTop + kit.lineHeight(kName) + kNameSpacing, textWidth,
                          bundleId, kIdentifier, {ColourRole::secondary});
  });

  if (removable) {
    const double side = symbolSide(kRemovePoints);
    const ViewRect button(right - side, centred(y, height, side), side, side);
    kit.symbol(button, "xmark.circle.fill", kRemovePoints, {ColourRole::secondary});
    // The action holds the bundle identifier, not a row index, so it does not depend on the row's
    // position. With no tooltip given, the control would be read by its label, the bare
    // identifier; the name is therefore replaced by one that says what the button does.
    if (AccessibleElement* element =
            kit.control(button, SettingsAction::removing(bundleId), bundleId))
      element->name = kit.t("移除 ", "Remove ") + entry.name;
  } else {
    const double badgeHeight = kit.lineHeight(kBadge) + 2 * kBadgeInsetY;
    const ViewRect rect(right - trailing, centred(y, height, badgeHeight), trailing, badgeHeight);
    kit.fill(rect, 4, {ColourRole::blue, 0.1});
    kit.line(rect.minX() + kBadgeInsetX, rect.minY() + kBadgeInsetY, badge, kBadge,
             {ColourRole::blue, 0.7});
    // Kit::line only draws, so the badge is recorded separately; singleLine has already recorded
    // the two texts.
    kit.record(badge);
  }
  // Must match the beginGroup above, or the next row would be nested inside this one.
  kit.endGroup();
}

// A group box of application rows with dividers between them; only rows that reach into
// [visibleTop, visibleBottom] are built.
double applicationList(Kit& kit, double x, double y, double width,
                       const std::vector<std::string>& bundleIds, ApplicationLookup& applications,
                       bool removable, double visibleTop, double visibleBottom) {
  const double row = rowHeight(kit), step = row + 1;  // a row and the divider after it
  const auto count = static_cast<double>(bundleIds.size());
  // The last row has no divider, hence the - 1: three rows of 48 take 3 * 49 - 1 = 146 plus the
  // padding. An empty list would come out 1 short of the bare padding; both calls are made only
  // for lists with entries.
  const double height = count * step - 1 + 2 * kGroupBoxPadding;
  if (!kit.emit) return height;
  kit.fill(ViewRect(x, y, width, height), kGroupBoxCornerRadius, {ColourRole::groupBoxFill},
           Paint{ColourRole::groupBoxBorder});
  const double firstTop = y + kGroupBoxPadding;
  // With a step of 49, firstTop = 100 and a view from 250 to 400, first is floor(150 / 49) = 3 and
  // last is floor(300 / 49) = 6. A list wholly below the view gives a negative last and one wholly
  // above gives a first beyond last, so the loop does not run. The arithmetic stays in doubles so
  // that negative values do not wrap.
  const double first = std::max(0.0, std::floor((visibleTop - firstTop) / step));
  const double last = std::min(count - 1, std::floor((visibleBottom - firstTop) / step));
  for (double i = first; i <= last; ++i) {
    const double top = firstTop + i * step;
    applicationRow(kit, x + kGroupBoxPadding, top, width - 2 * kGroupBoxPadding, row,
                   bundleIds[static_cast<std::size_t>(i)], applications, removable);
    if (i + 1 < count) kit.divider(x + kGroupBoxPadding, top + row, width - 2 * kGroupBoxPadding);
  }
  return height;
}

}  // namespace

double blacklistContent(Kit& kit, double x, double y, double width, const SettingsModel& model,
                        ApplicationLookup& applications, double visibleTop, double visibleBottom) {
  // Stands in for a null list. Being static, it outlives the references bound to it below.
  static const std::vector<std::string> kNone;
  const auto& blacklist = model.blacklist ? *model.blacklist : kNone;
  const auto& edgeShelf = model.edgeShelf ? *model.edgeShelf : kNone;
  const double spacing = contentSpacing(SettingsTab::blacklist);
  // `top` runs down the page as each part adds its height, in measuring and drawing alike; the
  // height returned is its distance from y.
  double top = y;
  top += tipBox(
      kit, x, top, width, "exclamationmark.shield.fill",
      kit.t("对于某些特殊软件（例如可以贴边隐藏的软件，或者会拦截、修改系统点击行为的软件），"
            "请加入黑名单，以避免该软件的点击行为失效。",
            "For specialized software (like apps that snap to screen edges or those that "
            "intercept/modify system click behavior), please add them to the blacklist "
            "to prevent their click handling from failing."));
  top += spacing;

  // Excluded applications: the header row with the add button, then the list.
  constexpr double kAddPoints = 20;
  const double addSide = symbolSide(kAddPoints);
  const std::string title = kit.t("排除的应用", "Excluded Applications");
  // A long title wraps beside the button instead of running under it, and the header grows to the
  // taller of the two.
  const double titleWidth = width - addSide - kDefaultSpacing;
  const double titleHeight = kit.paragraphHeight(title, kHeadline, titleWidth);
  const double headerHeight = std::max(titleHeight, addSide);
  kit.heading(x, centred(top, headerHeight, titleHeight), titleWidth, title, kHeadline,
              {ColourRole::primary});
  const ViewRect add(x + width - addSide, centred(top, headerHeight, addSide), addSide, addSide);
  kit.symbol(add, "plus.circle.fill", kAddPoints, {ColourRole::blue});
  // The label is only the symbol's name; the tooltip is what becomes the accessible name.
  kit.control(add, SettingsAction::of(SettingsAction::Kind::addToBlacklist), "plus.circle.fill",
              false, true, kit.t("添加黑名单软件", "Add Blacklisted App"));
  top += headerHeight;
  if (model.storedBlacklistUnreadable) {
    // The stored value was of another type: said here, and its contents are in the log.
    top += kSectionSpacing;
    top += kit.paragraph(x, top, width,
                         kit.t("已保存的黑名单不是应用标识列表，无法读取；其原始内容已写入日志。",
                               "The saved blacklist is not a list of application identifiers and "
                               "could not be read; its stored contents are in the log."),
                         kCaption, {ColourRole::orange});
  }
  // An empty list takes neither a gap nor a box.
  if (!blacklist.empty()) {
    top += kSectionSpacing;
    top += applicationList(kit, x, top, width, blacklist, applications, true, visibleTop,
                           visibleBottom);
  }
  // Without EdgeShelf applications the whole section goes, including the spacing before it.
  if (edgeShelf.empty()) return top - y;

  // EdgeShelf's applications: read-only, they follow the companion's file.
  top += spacing;
  constexpr double kLinkPoints = 13, kTitleGap = 6, kStackSpacing = 8;
  const double linkSide = symbolSide(kLinkPoints);
  const std::string edgeTitle = kit.t("EdgeShelf 联动排除", "EdgeShelf Linked Exclusions");
  const double edgeTitleWidth = width - linkSide - kTitleGap;
  const double edgeTitleHeight = kit.paragraphHeight(edgeTitle, kHeadline, edgeTitleWidth);
  const double edgeHeaderHeight = std::max(linkSide, edgeTitleHeight);
  kit.symbol(ViewRect(x, centred(top, edgeHeaderHeight, linkSide), linkSide, linkSide),
             "link.circle.fill", kLinkPoints, {ColourRole::blue});
  kit.heading(x + linkSide + kTitleGap, centred(top, edgeHeaderHeight, edgeTitleHeight),
              edgeTitleWidth, edgeTitle, kHeadline, {ColourRole::primary});
  top += edgeHeaderHeight + kStackSpacing;
  top +=
      kit.paragraph(x, top, width,
                    kit.t("以下应用正在由 EdgeShelf 管理贴边控制，已自动排除。此列表由 EdgeShelf "
                          "实时同步，无需手动操作。",
                          "The following apps are managed by EdgeShelf for edge-snapping "
                          "control and are automatically excluded. This list is synced in "
                          "real-time by EdgeShelf."),
                    kExplanation, {ColourRole::secondary});
  top += kStackSpacing;
  // Passing false for removable gives these rows the badge in place of the remove button. The
  // visible range is passed on unchanged because `top` is in the same coordinates.
  top += applicationList(kit, x, top, width, edgeShelf, applications, false, visibleTop,
                         visibleBottom);
  return top - y;
}

}  // namespace brellow::settings_layout

#include "settings_window/settings_tab_contents.h"

#include <algorithm>

namespace brellow::settings_layout {

namespace {

constexpr double kRowInset = 12;

double centred(double top, double height, double itemHeight) {
  return top + (height - itemHeight) / 2;
}

std::string languageName(AppLanguage language) {
  return language == AppLanguage::english ? "English" : "简体中文";
}

}  // namespace

double contentSpacing(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::permissions:
      return 16;
    case SettingsTab::general:
    case SettingsTab::smallWindowPreview:
      return 20;
    case SettingsTab::blacklist:
      return 24;
    case SettingsTab::about:
      return 12;
  }
  return 20;
}

// ---- Permissions.

double permissionsContent(Kit& kit, double x, double y, double width, const SettingsModel& model) {
  const double spacing = contentSpacing(SettingsTab::permissions);
  PermissionCard accessibility;
  accessibility.title = kit.t("辅助功能", "Accessibility");
  accessibility.desc =
      kit.t("用于监听 Dock 图标点击和鼠标悬停事件。", "Monitor Dock icon clicks and hover events.");
  accessibility.isEnabled = model.accessibilityEnabled;
  accessibility.action = SettingsAction::of(SettingsAction::Kind::grantAccessibility);
  PermissionCard screenRecording;
  screenRecording.title = kit.t("屏幕录制", "Screen Recording");
  screenRecording.desc = kit.t("用于获取窗口的实时预览图。", "Capture window previews.");
  screenRecording.isEnabled = model.screenRecordingEnabled;
  screenRecording.action = SettingsAction::of(SettingsAction::Kind::grantScreenRecording);
  PermissionCard storage;
  storage.title = kit.t("临时存储", "Temp Storage");
  storage.desc = kit.t("缓存预览图到磁盘。", "Cache previews to disk.");
  storage.isEnabled = model.storageUsable;
  storage.action = SettingsAction::of(SettingsAction::Kind::changeCacheFolder);
  storage.path = model.cacheFolder;
  storage.alwaysButton = kit.t("更改", "Change");
  if (!model.storageUsable) {
    storage.problem = model.cacheFolder
                          ? kit.t("此文件夹无法写入，预览图不会缓存到磁盘。",
                                  "This folder cannot be written to; previews are not cached.")
                          : kit.t("找不到可用的缓存文件夹。", "No cache folder can be found.");
  }
  double top = y;
  for (const PermissionCard* card : {&accessibility, &screenRecording, &storage}) {
    top += groupBox(kit, x, top, width,
                    [card](Kit& k, double bx, double by, double bw) {
                      return permissionCard(k, bx, by, bw, *card);
                    }) +
           spacing;
  }
  return top - spacing - y;
}

// ---- General.

double generalContent(Kit& kit, double x, double y, double width, const SettingsModel& model) {
  const double spacing = contentSpacing(SettingsTab::general);
  double top = y;
  top += groupBox(kit, x, top, width, [&model](Kit& k, double bx, double by, double bw) {
    constexpr double kDividerIndent = 42, kNoteSpacing = 6, kNoteSymbolPoints = 12;
    double h = toggleRow(k, bx, by, bw, "laptopcomputer", k.t("开机自动启动", "Launch at Login"),
                         model.launchAtLogin, SettingsToggle::launchAtLogin, kRowInset);
    k.divider(bx + kDividerIndent, by + h, bw - kDividerIndent);
    h += 1;
    h += toggleRow(k, bx, by + h, bw, "menubar.rectangle",
                   k.t("在菜单栏显示图标", "Show Icon in Menu Bar"), model.showInMenuBar,
                   SettingsToggle::showInMenuBar, kRowInset);
    if (!model.showInMenuBar) {
      // The note: top-aligned symbol and text, under the switch it explains.
      const std::string note =
          k.t("隐藏菜单栏图标后，您需要在访达(Finder)中再次运行该软件来打开此设置面板。",
              "Run from Finder to open settings if menu item is hidden.");
      const double side = symbolSide(kNoteSymbolPoints);
      const double textX = bx + kRowInset + side + kNoteSpacing;
      const double textWidth = bw - 2 * kRowInset - side - kNoteSpacing;
      k.symbol(ViewRect(bx + kRowInset, by + h, side, side), "info.circle.fill", kNoteSymbolPoints,
               {ColourRole::blue});
      const double textHeight =
          k.paragraph(textX, by + h, textWidth, note, kCaption, {ColourRole::secondary});
      h += std::max(side, textHeight) + kRowInset;
    }
    return h;
  });
  top += spacing;
  top += groupBox(kit, x, top, width, [&model](Kit& k, double bx, double by, double bw) {
    constexpr double kIconFrame = 30, kIconPoints = 18, kPickerWidth = 120;
    constexpr FontSpec kLabel{14};
    const double left = bx + kRowInset, innerWidth = bw - 2 * kRowInset;
    const std::string label = k.t("语言 / Language", "Language");
    const double labelWidth = innerWidth - kIconFrame - 2 * kDefaultSpacing - kPickerWidth;
    const double labelHeight = k.paragraphHeight(label, kLabel, labelWidth);
    const double iconHeight = symbolSide(kIconPoints);
    const double height = std::max({labelHeight, iconHeight, kPickerHeight});
    if (k.emit) {
      const double rowTop = by + kRowInset;
      k.symbol(ViewRect(left, centred(rowTop, height, iconHeight), kIconFrame, iconHeight), "globe",
               kIconPoints, {ColourRole::accent});
      // The label names the picker, which reads the language in force as its value.
      k.labelling([&] {
        return k.paragraph(left + kIconFrame + kDefaultSpacing,
                           centred(rowTop, height, labelHeight), labelWidth, label, kLabel,
                           {ColourRole::primary});
      });
      // A menu-style picker: the language in force and the pop-up chevrons.
      const ViewRect picker(left + innerWidth - kPickerWidth,
                            centred(rowTop, height, kPickerHeight), kPickerWidth, kPickerHeight);
      k.fill(picker, kButtonCornerRadius, {ColourRole::controlFill},
             Paint{ColourRole::controlBorder});
      const std::string current = languageName(model.language);
      k.line(picker.minX() + kDefaultSpacing,
             centred(picker.minY(), kPickerHeight, k.lineHeight(kBody)), current, kBody,
             {ColourRole::primary});
      k.record(current);
      k.symbol(ViewRect(picker.maxX() - 20, picker.minY(), 16, kPickerHeight),
               "chevron.up.chevron.down", 10, {ColourRole::secondary});
      if (AccessibleElement* element = k.control(
              picker, SettingsAction::of(SettingsAction::Kind::openLanguageMenu), current)) {
        element->name = label;
        element->value = current;
      }
    }
    return height + 2 * kRowInset;
  });
  return top - y;
}

// ---- Small window preview.

double smallWindowPreviewContent(Kit& kit, double x, double y, double width,
                                 const SettingsModel& model) {
  const double spacing = contentSpacing(SettingsTab::smallWindowPreview);
  double top = y;
  top += groupBox(kit, x, top, width, [&model](Kit& k, double bx, double by, double bw) {
    return toggleRow(k, bx, by, bw, "", k.t("启用小窗预览", "Enable Small Window Preview"),
                     model.hoverPreviewEnabled, SettingsToggle::hoverPreviewEnabled, kRowInset);
  });
  if (!model.hoverPreviewEnabled) return top - y;

  top += spacing;
  top += groupBox(kit, x, top, width, [&model](Kit& k, double bx, double by, double bw) {
    double h = toggleRowWithDesc(
        k, bx, by, bw, k.t("子窗口独立收起/展开", "Independent Sub-window Control"),
        k.t("点击预览窗口以操作特定子窗口。", "Click sub-windows to manage specifically."),
        model.enableIndependentWindowControl, SettingsToggle::enableIndependentWindowControl,
        kRowInset);
    k.divider(bx + kRowInset, by + h, bw - kRowInset);
    h += 1;
    // Without independent control the large preview has nothing to act on: dimmed and fixed.
    const bool enabled = model.enableIndependentWindowControl;
    const double savedOpacity = k.opacity;
    if (!enabled) k.opacity *= 0.5;
    h += toggleRowWithDesc(k, bx, by + h, bw, k.t("原位预览", "Original Preview"),
                           k.t("在窗口原本消失的位置显示大图预览。",
                               "Show large preview at original window location."),
                           model.enableOriginalPreview, SettingsToggle::enableOriginalPreview,
                           kRowInset, enabled);
    k.opacity = savedOpacity;
    k.divider(bx + kRowInset, by + h, bw - kRowInset);
    h += 1;
    h += toggleRowWithDesc(k, bx, by + h, bw, k.t("实时缩略图", "Live thumbnails"),
                           k.t("预览栏打开时，缩略图随窗口实时更新。",
                               "Thumbnails update while the preview bar is open."),
                           model.liveThumbnailsEnabled, SettingsToggle::liveThumbnailsEnabled,
                           kRowInset);
    return h;
  });
  if (!model.enableOriginalPreview) return top - y;

  top += spacing;
  top +=
      tipBox(kit, x, top, width, "lightbulb.fill",
             kit.t("对于“访达”和其他开启了多窗口的软件，Brellow会改用“最小化窗口”的方式来实现窗口"
                   "消失和展现。你可能会看到预览图的背面有一个短暂的“神奇效果/缩放效果”动画。",
                   "For \"Finder\" and other apps with multiple windows, Brellow will use the "
                   "\"Minimize Window\" method for transitions. You might see a brief "
                   "\"Genie/Scale effect\" animation behind the preview."));
  return top - y;
}

// ---- About header.

double aboutHeader(Kit& kit, double x, double y, double width, const SettingsModel& model) {
  constexpr double kIconSide = 64, kSpacing = 16, kColumnSpacing = 6, kNameSpacing = 8;
  constexpr double kLinkSpacing = 12, kLinkGap = 4, kLinksAbove = 2;
  constexpr FontSpec kName{kTitle2.points, TextWeight::bold};
  constexpr FontSpec kLink{12, TextWeight::medium};
  constexpr double kBadgeInsetX = 6, kBadgeInsetY = 2;
  // Where the baseline sits within a line, as a fraction of its height.
  constexpr double kBaselineRatio = 0.8;

  const double iconWidth = model.appIcon ? kIconSide + kSpacing : 0;
  const double columnX = x + iconWidth, columnWidth = width - iconWidth;
  const std::string badge = "v" + model.version;
  const std::string slogan =
      kit.t("在 macOS 上实现类似 Windows 系统的单击隐藏和显示窗口",
            "Single-click to hide and show windows on macOS, just like Windows.");
  const double nameHeight = kit.lineHeight(kName);
  const double badgeHeight = kit.lineHeight(kCaption) + 2 * kBadgeInsetY;
  const double sloganHeight = kit.paragraphHeight(slogan, kCaption, columnWidth);
  const double linkHeight = std::max(kit.lineHeight(kLink), symbolSide(kLink.points));
  const double columnHeight = std::max(nameHeight, badgeHeight) + kColumnSpacing + sloganHeight +
                              kColumnSpacing + kLinksAbove + linkHeight;
  const double height = std::max(columnHeight, model.appIcon ? kIconSide : 0.0);
  if (!kit.emit) return height;

  if (model.appIcon) {
    const bool dark = model.appearance == Appearance::dark;
    SceneImage icon{
        ViewRect(x, centred(y, height, kIconSide), kIconSide, kIconSide),
        model.appIcon,
        14,
        kit.opacity,
        Shadow{6, 3, dark ? 0.5 : 0.15},
        dark ? std::array<double, 3>{0.5, 0.1, 0.3} : std::array<double, 3>{0.35, 0.05, 0.15}};
    kit.scene.items.push_back(icon);
  }
  double top = centred(y, height, columnHeight);
  // The name and the badge share their first baseline.
  const double nameBaseline = top + nameHeight * kBaselineRatio;
  kit.line(columnX, top, "Brellow", kName, {ColourRole::primary});
  kit.record("Brellow");
  kit.readText(AccessibleRole::staticText, "Brellow",
               ViewRect(columnX, top, kit.textWidth("Brellow", kName), nameHeight), "appName");
  const double badgeX = columnX + kit.textWidth("Brellow", kName) + kNameSpacing;
  const double badgeTextTop = nameBaseline - kit.lineHeight(kCaption) * kBaselineRatio;
  kit.fill(ViewRect(badgeX, badgeTextTop - kBadgeInsetY,
                    kit.textWidth(badge, kCaption) + 2 * kBadgeInsetX, badgeHeight),
           4, {ColourRole::gray, 0.15});
  kit.line(badgeX + kBadgeInsetX, badgeTextTop, badge, kCaption, {ColourRole::secondary});
  kit.record(badge);
  // "v1.0.0" is read as what it means.
  kit.readText(AccessibleRole::staticText, kit.t("版本 ", "Version ") + model.version,
               ViewRect(badgeX, badgeTextTop - kBadgeInsetY,
                        kit.textWidth(badge, kCaption) + 2 * kBadgeInsetX, badgeHeight),
               "version");
  top += std::max(nameHeight, badgeHeight) + kColumnSpacing;
  top += kit.paragraph(columnX, top, columnWidth, slogan, kCaption, {ColourRole::secondary}) +
         kColumnSpacing + kLinksAbove;

  // The two links: a symbol and a text each, in the accent colour.
  double linkX = columnX;
  const auto link = [&](std::string_view symbolName, const std::string& title,
                        SettingsAction action) {
    const double side = symbolSide(kLink.points);
    const double titleWidth = kit.textWidth(title, kLink);
    kit.symbol(ViewRect(linkX, centred(top, linkHeight, side), side, side), symbolName,
               kLink.points, {ColourRole::accent});
    kit.line(linkX + side + kLinkGap, centred(top, linkHeight, kit.lineHeight(kLink)), title, kLink,
             {ColourRole::accent});
    kit.record(title);
    const double linkWidth = side + kLinkGap + titleWidth;
    kit.control(ViewRect(linkX, top, linkWidth, linkHeight), std::move(action), title);
    linkX += linkWidth + kLinkSpacing;
  };
  link("globe", kit.t("访问网站", "Visit Website"),
       SettingsAction::of(SettingsAction::Kind::visitWebsite));
  link("arrow.triangle.2.circlepath", kit.t("检查更新", "Check for Updates"),
       SettingsAction::of(SettingsAction::Kind::checkForUpdates));
  return height;
}

}  // namespace brellow::settings_layout

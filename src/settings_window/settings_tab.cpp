#include "settings_window/settings_tab.h"

namespace brellow {

std::string_view rawValue(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::permissions:
      return "permissions";
    case SettingsTab::general:
      return "general";
    case SettingsTab::smallWindowPreview:
      return "smallWindowPreview";
    case SettingsTab::blacklist:
      return "blacklist";
    case SettingsTab::about:
      return "about";
  }
  return "permissions";
}

std::optional<SettingsTab> settingsTabFromRawValue(std::string_view text) {
  for (SettingsTab tab : allSettingsTabs)
    if (rawValue(tab) == text) return tab;
  return std::nullopt;
}

std::string displayName(SettingsTab tab, AppLanguage language) {
  auto t = [language](std::string_view zh, std::string_view en) {
    return std::string(chooseText(language, zh, en));
  };
  switch (tab) {
    case SettingsTab::permissions:
      return t("权限设置", "Permissions");
    case SettingsTab::general:
      return t("常规设置", "General");
    case SettingsTab::smallWindowPreview:
      return t("小窗预览", "Small Window Preview");
    case SettingsTab::blacklist:
      return t("黑名单", "Blacklist");
    case SettingsTab::about:
      return t("关于", "About");
  }
  return {};
}

std::string tabListTitle(SettingsTab tab, AppLanguage language) {
  if (tab == SettingsTab::smallWindowPreview)
    return std::string(chooseText(language, "小窗预览", "Preview"));
  return displayName(tab, language);
}

std::string_view tabListSymbol(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::permissions:
      return "lock.shield.fill";
    case SettingsTab::general:
      return "gearshape.fill";
    case SettingsTab::smallWindowPreview:
      return "";
    case SettingsTab::blacklist:
      return "minus.circle.fill";
    case SettingsTab::about:
      return "info.circle.fill";
  }
  return "";
}

}  // namespace brellow

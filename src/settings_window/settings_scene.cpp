#include "settings_window/settings_scene.h"

namespace brellow {

std::string_view rawValue(SettingsToggle toggle) {
  switch (toggle) {
    case SettingsToggle::launchAtLogin:
      return "launchAtLogin";
    case SettingsToggle::showInMenuBar:
      return "showInMenuBar";
    case SettingsToggle::hoverPreviewEnabled:
      return "hoverPreviewEnabled";
    case SettingsToggle::enableIndependentWindowControl:
      return "enableIndependentWindowControl";
    case SettingsToggle::enableOriginalPreview:
      return "enableOriginalPreview";
    case SettingsToggle::liveThumbnailsEnabled:
      return "liveThumbnailsEnabled";
  }
  return "";
}

SettingsAction SettingsAction::of(Kind kind) {
  SettingsAction action;
  action.kind = kind;
  return action;
}

SettingsAction SettingsAction::selecting(SettingsTab tab) {
  SettingsAction action = of(Kind::selectTab);
  action.tab = tab;
  return action;
}

SettingsAction SettingsAction::flipping(SettingsToggle toggle) {
  SettingsAction action = of(Kind::toggle);
  action.toggle = toggle;
  return action;
}

SettingsAction SettingsAction::choosing(AppLanguage language) {
  SettingsAction action = of(Kind::chooseLanguage);
  action.language = language;
  return action;
}

SettingsAction SettingsAction::removing(std::string bundleId) {
  SettingsAction action = of(Kind::removeFromBlacklist);
  action.bundleId = std::move(bundleId);
  return action;
}

std::string accessibleId(const SettingsAction& action) {
  using Kind = SettingsAction::Kind;
  switch (action.kind) {
    case Kind::selectTab:
      return "tab." + std::string(rawValue(action.tab));
    case Kind::toggle:
      return "toggle." + std::string(rawValue(action.toggle));
    case Kind::grantAccessibility:
      return "grantAccessibility";
    case Kind::grantScreenRecording:
      return "grantScreenRecording";
    case Kind::changeCacheFolder:
      return "changeCacheFolder";
    case Kind::openLanguageMenu:
      return "languagePicker";
    case Kind::chooseLanguage:
      return "language." + std::string(rawValue(action.language));
    case Kind::addToBlacklist:
      return "addToBlacklist";
    case Kind::removeFromBlacklist:
      return "remove." + action.bundleId;
    case Kind::visitWebsite:
      return "visitWebsite";
    case Kind::checkForUpdates:
      return "checkForUpdates";
    case Kind::closeWindow:
      return "close";
  }
  return "control";
}

std::optional<SettingsToggle> settingsToggleFromRawValue(std::string_view text) {
  for (SettingsToggle toggle : allSettingsToggles)
    if (rawValue(toggle) == text) return toggle;
  return std::nullopt;
}

}  // namespace brellow

#pragma once

// The tabs of the settings window, in the order of its tab list, with their titles (shown in
// the pinned header), their tab-list titles and icons.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/app_language.h"

namespace brellow {

enum class SettingsTab { permissions, general, smallWindowPreview, blacklist, about };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs = {
    SettingsTab::permissions, SettingsTab::general, SettingsTab::smallWindowPreview,
    SettingsTab::blacklist, SettingsTab::about};

// "permissions", "general", "smallWindowPreview", "blacklist", "about".
std::string_view rawValue(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view text);

// The title shown in the header.
std::string displayName(SettingsTab tab, AppLanguage language);
// The title shown in the tab list (shorter for the preview tab in English).
std::string tabListTitle(SettingsTab tab, AppLanguage language);
// The system symbol of the tab's row; empty for the preview tab, whose glyph is drawn.
std::string_view tabListSymbol(SettingsTab tab);

}  // namespace brellow

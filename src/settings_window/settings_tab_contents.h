#pragma once

// The content of each tab of the settings window and the About tab's header block, laid out
// with the building blocks of settings_layout_kit.h. Each returns the height it takes from
// `y`; `visibleTop` and `visibleBottom` bound what a list builds (rows outside are skipped).

#include "settings_window/settings_layout_kit.h"

namespace brellow::settings_layout {

double permissionsContent(Kit& kit, double x, double y, double width, const SettingsModel& model);
double generalContent(Kit& kit, double x, double y, double width, const SettingsModel& model);
double smallWindowPreviewContent(Kit& kit, double x, double y, double width,
                                 const SettingsModel& model);
double blacklistContent(Kit& kit, double x, double y, double width, const SettingsModel& model,
                        ApplicationLookup& applications, double visibleTop, double visibleBottom);
// The About header: the icon, the name with the version badge, the slogan and the two links.
double aboutHeader(Kit& kit, double x, double y, double width, const SettingsModel& model);

// Where the tab's vertical stack puts its children: its spacing.
double contentSpacing(SettingsTab tab);

}  // namespace brellow::settings_layout

#pragma once

// Draws the status item's pop-up menu from the entries of the status-bar seam, as the layout
// placed them (menubar/status_menu_layout.h), with an entry highlighted or none.

#include <QImage>
#include <cstddef>
#include <optional>

#include "menubar/status_menu_layout.h"

namespace brellow::ui {

// The menu with room for its shadow, at a device pixel ratio.
QImage statusMenuPicture(const Menu& menu, std::optional<std::size_t> highlighted,
                         const TextMetrics& metrics, double scale,
                         Appearance appearance = Appearance::light);

}  // namespace brellow::ui

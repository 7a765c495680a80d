/*
 * Lays the menu out afresh on each call and rasterises the resulting scene, keeping nothing
 * between calls.
 */
#include "ui/status_menu_painter.h"

#include "ui/scene_painter.h"

namespace brellow::ui {

QImage statusMenuPicture(const Menu& menu, std::optional<std::size_t> highlighted,
                         const TextMetrics& metrics, double scale, Appearance appearance) {
  return scenePicture(layoutStatusMenu(menu, highlighted, metrics, appearance).scene, scale);
}

}  // namespace brellow::ui

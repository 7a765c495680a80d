/*
 * Draws the settings window by painting its content's scene; the content passed in must be a
 * SettingsWindowContent, as the cast assumes.
 */
#include "ui/settings_window_painter.h"

#include "settings_window/settings_window_content.h"
#include "ui/scene_painter.h"

namespace brellow::ui {

void SettingsWindowPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                                  const QSizeF& /*size*/, double /*now*/) {
  paintScene(painter, static_cast<const SettingsWindowContent&>(content).scene());
}

}  // namespace brellow::ui

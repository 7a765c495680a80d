#pragma once

// Draws the settings window's content: the scene its Qt-free half laid out
// (settings_window/settings_window_content.h). Nothing in the window animates.

#include "ui/content_painter.h"

namespace brellow::ui {

class SettingsWindowPainter final : public ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;
};

}  // namespace brellow::ui

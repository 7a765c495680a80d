#pragma once

// Draws the large preview (LargePreviewContent): the window's image at its own point size
// where its Qt-free half places it, nothing else (the window is transparent around it).

#include "ui/content_painter.h"
#include "ui/scene_painter.h"

namespace brellow::ui {

class LargePreviewPainter final : public ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;

 private:
  ScenePainter scenes_;  // keeps the image converted while the preview shows it
};

}  // namespace brellow::ui

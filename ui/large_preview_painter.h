#pragma once

// Draws the large preview (LargePreviewContent): the window's image at its own point size
// where its Qt-free half places it, nothing else (the window is transparent around it).

#include "ui/content_painter.h"
#include "ui/qt_image_cache.h"

namespace brellow::ui {

class LargePreviewPainter final : public ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;

 private:
  QtImageCache images_;
};

}  // namespace brellow::ui

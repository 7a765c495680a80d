#pragma once

// Draws the preview bar (PreviewBarContent) from the scene its Qt-free half computes: the
// background's two translucent layers in the bar's rounded outline, each card (title, the
// thumbnail area with its shadow, thumbnail or placeholder symbol and close button scaled
// together, the indicator capsule), and the fade masks. Colours and fonts are its only
// choices. It keeps the thumbnails converted for Qt, the blurred shadows and the shaped titles
// between frames.

#include <cstddef>

#include "preview/preview_bar_scene.h"
#include "ui/content_painter.h"
#include "ui/drop_shadows.h"
#include "ui/qt_image_cache.h"
#include "ui/text_line_cache.h"

namespace brellow::ui {

class PreviewBarPainter final : public ContentPainter {
 public:
  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;
  bool isAnimating(const FloatingWindowContent& content, double now) const override;
  std::vector<QRectF> changingAreas(const FloatingWindowContent& content, const QSizeF& size,
                                    double now) const override;

  // Draws a scene as it is (the painter's transform maps the scene's points to pixels). With a
  // clip on the painter, only what reaches into it is drawn: a frame that redraws what moves.
  void paintScene(QPainter& painter, const PreviewBarScene& scene);

  // The bytes of converted thumbnails and shadows held between frames.
  std::size_t cacheBytes() const { return images_.bytes() + shadows_.bytes(); }

 private:
  void paintCard(QPainter& painter, const ThumbnailCardScene& card, double pixelRatio);
  void drawText(QPainter& painter, const TextLine& line);

  QtImageCache images_;
  DropShadows shadows_;
  TextLineCache texts_;
};

}  // namespace brellow::ui

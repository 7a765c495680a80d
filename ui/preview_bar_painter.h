#pragma once

// Draws the preview bar (PreviewBarContent) from the scene its Qt-free half computes, and
// redraws while it animates only the areas that change. The scene painter keeps the
// thumbnails converted for Qt, the blurred shadows and the shaped titles between frames.

#include <cstddef>

#include "ui/content_painter.h"
#include "ui/scene_painter.h"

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
  void paintScene(QPainter& painter, const Scene& scene) { scenes_.paint(painter, scene); }

  // The bytes of converted thumbnails and shadows held between frames.
  std::size_t cacheBytes() const { return scenes_.cacheBytes(); }

 private:
  ScenePainter scenes_;
};

}  // namespace brellow::ui

#pragma once

// Draws the preview bar (PreviewBarContent) from the scene its Qt-free half computes, and
// redraws while it animates only the areas that change. The scene painter keeps the
// thumbnails converted for Qt, the blurred shadows, the shaped titles and the pictures of the
// cards' thumbnail areas between frames (kept_groups.h), so a frame of an animation copies what
// rests and moves what moves. What it keeps for a bar is held by the bar's content and goes
// with it when the bar hides.

#include <cstddef>

#include "ui/content_painter.h"
#include "ui/scene_painter.h"

namespace brellow::ui {

class PreviewBarPainter final : public ContentPainter {
 public:
  // How the cards' thumbnail areas are drawn: their pictures kept between frames, or drawn anew
  // in every frame (as the painter first did; the benchmark measures both side by side).
  enum class CardFaceDrawing { kept, eachFrame };
  explicit PreviewBarPainter(CardFaceDrawing faces = CardFaceDrawing::kept)
      : faces_(faces), own_(faces == CardFaceDrawing::kept) {}

  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;
  bool isAnimating(const FloatingWindowContent& content, double now) const override;
  std::vector<QRectF> changingAreas(const FloatingWindowContent& content, const QSizeF& size,
                                    double now) const override;

  // Draws a scene as it is (the painter's transform maps the scene's points to pixels), keeping
  // what it draws between frames in the painter itself. With a clip on the painter, only what
  // reaches into it is drawn: a frame that redraws what moves.
  void paintScene(QPainter& painter, const Scene& scene) { own_.paint(painter, scene); }

  // The bytes of converted thumbnails, shadows and kept pictures held between frames for the
  // scenes paintScene drew, and for a bar's content.
  std::size_t cacheBytes() const { return own_.cacheBytes(); }
  std::size_t keptPictures() const { return own_.keptPictures(); }
  static std::size_t cacheBytes(const FloatingWindowContent& content);

 private:
  CardFaceDrawing faces_;
  ScenePainter own_;
};

}  // namespace brellow::ui

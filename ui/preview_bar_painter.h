#pragma once

// Draws the preview bar (PreviewBarContent) from the scene its Qt-free half computes: the
// background's two translucent layers in the bar's rounded outline, each card (title, the
// thumbnail area with its shadow, thumbnail or placeholder symbol and close button scaled
// together, the indicator capsule), and the fade masks. Colours and fonts are its only
// choices. Between frames it keeps the blurred shadows, the shaped titles and each card's face
// drawn once (card_faces.h), so a frame of an animation draws again only what moves. What it
// keeps for a bar is held by the bar's content and goes with it when the bar hides.

#include <cstddef>
#include <memory>

#include "preview/preview_bar_scene.h"
#include "ui/content_painter.h"

namespace brellow::ui {

class PreviewBarPainter final : public ContentPainter {
 public:
  // How cards are drawn: their faces kept between frames, or drawn anew in every frame (as the
  // painter first did; the benchmark measures both side by side).
  enum class CardFaceDrawing { kept, eachFrame };
  explicit PreviewBarPainter(CardFaceDrawing faces = CardFaceDrawing::kept);
  ~PreviewBarPainter() override;

  void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
             double now) override;
  bool isAnimating(const FloatingWindowContent& content, double now) const override;
  std::vector<QRectF> changingAreas(const FloatingWindowContent& content, const QSizeF& size,
                                    double now) const override;

  // Draws a scene as it is (the painter's transform maps the scene's points to pixels), keeping
  // what it draws between frames in the painter itself. With a clip on the painter, only what
  // reaches into it is drawn: a frame that redraws what moves.
  void paintScene(QPainter& painter, const PreviewBarScene& scene);

  // The bytes of pixels kept between frames (converted thumbnails, shadows, card faces) for the
  // scenes paintScene drew, and for a bar's content.
  std::size_t cacheBytes() const;
  static std::size_t cacheBytes(const FloatingWindowContent& content);

 private:
  struct Caches;
  void paintScene(QPainter& painter, const PreviewBarScene& scene, Caches& caches);
  void paintCard(QPainter& painter, const ThumbnailCardScene& card, double pixelRatio,
                 Caches& caches);

  CardFaceDrawing faces_;
  std::unique_ptr<Caches> own_;
};

}  // namespace brellow::ui

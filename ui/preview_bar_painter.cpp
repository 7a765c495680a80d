/*
 * Draws a bar from the scene its content computes for the given size and time. What paint keeps
 * between frames sits in the content's untyped slot, filled on the first paint and read again by
 * cacheBytes. The two animation queries go straight to the content and leave the slot alone.
 */
#include "ui/preview_bar_painter.h"

#include <memory>

#include "preview/preview_bar_content.h"

namespace brellow::ui {

void PreviewBarPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                              const QSizeF& size, double now) {
  const auto& bar = static_cast<const PreviewBarContent&>(content);
  // What is kept for this bar lives in its content; only this painter fills the slot.
  std::shared_ptr<void>& slot = bar.painterCaches();
  // make_shared stores the matching deleter, so the void slot still destroys a ScenePainter.
  // faces_ counts only here: a slot already filled keeps the mode it was made with.
  if (!slot) slot = std::make_shared<ScenePainter>(faces_ == CardFaceDrawing::kept);
  static_cast<ScenePainter*>(slot.get())
      ->paint(painter, bar.scene(Size{size.width(), size.height()}, now));
}

std::size_t PreviewBarPainter::cacheBytes(const FloatingWindowContent& content) {
  const auto& slot = static_cast<const PreviewBarContent&>(content).painterCaches();
  // A bar not painted yet has an empty slot and counts as 0 bytes.
  return slot ? static_cast<const ScenePainter*>(slot.get())->cacheBytes() : 0;
}

bool PreviewBarPainter::isAnimating(const FloatingWindowContent& content, double now) const {
  return static_cast<const PreviewBarContent&>(content).isAnimating(now);
}

std::vector<QRectF> PreviewBarPainter::changingAreas(const FloatingWindowContent& content,
                                                     const QSizeF& size, double now) const {
  std::vector<QRectF> areas;
  for (const ViewRect& area : static_cast<const PreviewBarContent&>(content).view().changingAreas(
           Size{size.width(), size.height()}, now))
    areas.push_back(QRectF(area.minX(), area.minY(), area.width(), area.height()));
  return areas;
}

}  // namespace brellow::ui

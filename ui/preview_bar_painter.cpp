#include "ui/preview_bar_painter.h"

#include "preview/preview_bar_content.h"

namespace brellow::ui {

void PreviewBarPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                              const QSizeF& size, double now) {
  const auto& bar = static_cast<const PreviewBarContent&>(content);
  paintScene(painter, bar.scene(Size{size.width(), size.height()}, now));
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

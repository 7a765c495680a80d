/*
 * Draws one image per frame: the content computes the rectangle for the window size, the cache
 * supplies the premultiplied image, and Qt scales it to fit.
 */
#include "ui/large_preview_painter.h"

#include <QPainter>

#include "preview/large_preview_content.h"

namespace brellow::ui {

void LargePreviewPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                                const QSizeF& size, double) {
  const auto& preview = static_cast<const LargePreviewContent&>(content);
  images_.forgetUnused();
  const auto rect = preview.imageRect(Size{size.width(), size.height()});
  if (!rect) return;
  const QImage& image = images_.imageFor(preview.image());
  // An empty image comes back as a null QImage, and the frame stays blank.
  if (image.isNull()) return;
  painter.drawImage(QRectF(rect->minX(), rect->minY(), rect->width(), rect->height()), image);
}

}  // namespace brellow::ui

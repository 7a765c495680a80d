/*
 * Has the content compute its scene for the window's size and hands that to the scene painter,
 * which does all the drawing.
 */
#include "ui/large_preview_painter.h"

#include "preview/large_preview_content.h"

namespace brellow::ui {

void LargePreviewPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                                const QSizeF& size, double) {
  scenes_.paint(painter, static_cast<const LargePreviewContent&>(content).scene(
                             {size.width(), size.height()}));
}

}  // namespace brellow::ui

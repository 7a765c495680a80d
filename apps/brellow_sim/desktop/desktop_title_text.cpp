/*
 * Renders one line of title text with Qt into a bare coverage mask, one byte per pixel, which code
 * without Qt can use.
 */
#include "brellow_sim/desktop/desktop_title_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "ui/ui_fonts.h"

namespace brellow::sim {

SimCoverageMask DesktopTitleText::render(std::string_view text, double maxWidth,
                                         double scale) const {
  const QFont font = ui::systemFont(kSimTitlePoints, QFont::DemiBold);
  const QFontMetricsF metrics(font);
  // Elided in points, before scaling, so a title is cut at the same letter at every scale.
  const QString line =
      metrics.elidedText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         Qt::ElideRight, maxWidth);
  if (line.isEmpty() || scale <= 0) return {};
  const double width = std::min(maxWidth, metrics.horizontalAdvance(line));
  SimCoverageMask mask;
  mask.width = static_cast<int>(std::ceil(width * scale));
  mask.height = static_cast<int>(std::ceil(metrics.height() * scale));
  if (mask.width <= 0 || mask.height <= 0) return {};
  QImage image(mask.width, mask.height, QImage::Format_Alpha8);
  image.fill(0);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), line);
  }
  mask.coverage.resize(static_cast<std::size_t>(mask.width) * mask.height);
  // Copied row by row because QImage pads its lines to four bytes while the mask is packed: a
  // width of 101 has lines of 104.
  for (int y = 0; y < mask.height; ++y)
    std::memcpy(mask.coverage.data() + static_cast<std::size_t>(y) * mask.width,
                image.constScanLine(y), static_cast<std::size_t>(mask.width));
  return mask;
}

}  // namespace brellow::sim

#include "brellow_sim/desktop/desktop_painter.h"

#include <QPainter>

#include "ui/scene_painter.h"

namespace brellow::sim {

namespace {

void paintOwnWindow(QPainter& painter, const OwnWindowPicture& window,
                    const ui::ContentPainters& painters, double now) {
  ui::ContentPainter* contentPainter = painters.painterFor(*window.content);
  if (!contentPainter) return;
  const QRectF frame(window.frame.minX(), window.frame.minY(), window.frame.width(),
                     window.frame.height());
  painter.save();
  painter.translate(frame.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), frame.size()));
  painter.setOpacity(window.alpha);
  contentPainter->paint(painter, *window.content, frame.size(), now);
  painter.restore();
}

}  // namespace

void paintDesktop(QPainter& painter, const DesktopPicture& picture,
                  const ui::ContentPainters& painters, double now, ui::QtImageCache* images) {
  painter.save();
  painter.translate(-picture.bounds.minX(), -picture.bounds.minY());
  ui::paintScene(painter, picture.windows, images);
  auto window = picture.ownWindows.begin();
  const auto end = picture.ownWindows.end();
  // Own windows between the application windows and the Dock, then the Dock, and so on up.
  for (; window != end && window->level < DesktopPicture::kDockLevel; ++window)
    paintOwnWindow(painter, *window, painters, now);
  ui::paintScene(painter, picture.dock, images);
  for (; window != end && window->level < DesktopPicture::kMainMenuLevel; ++window)
    paintOwnWindow(painter, *window, painters, now);
  ui::paintScene(painter, picture.menuBar, images);
  for (; window != end; ++window) paintOwnWindow(painter, *window, painters, now);
  painter.restore();
}

bool contentsAnimate(const DesktopPicture& picture, const ui::ContentPainters& painters,
                     double now) {
  for (const auto& window : picture.ownWindows) {
    const ui::ContentPainter* painter = painters.painterFor(*window.content);
    if (painter && painter->isAnimating(*window.content, now)) return true;
  }
  return false;
}

QImage desktopImage(const DesktopPicture& picture, const ui::ContentPainters& painters, double now,
                    double scale, ui::QtImageCache* images) {
  const QSizeF points(picture.bounds.width(), picture.bounds.height());
  QImage image((points * scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  paintDesktop(painter, picture, painters, now, images);
  return image;
}

}  // namespace brellow::sim

/*
 * Paints a DesktopPicture with Qt, onto a painter the caller holds or into a new image. The system
 * scenes go through SceneLayer, which keeps a rendered image of each, while own windows are
 * painted anew on every call by the painter found for their content. paintDesktopLayers
 * interleaves the two with one iterator over the own windows that pauses at each system level, so
 * it needs ownWindows sorted by ascending level. desktopImage takes the same path with layers that
 * last for one call.
 */
#include "brellow_sim/desktop/desktop_painter.h"

#include <QPainter>
#include <limits>

#include "ui/scene_painter.h"

namespace brellow::sim {

namespace {

void paintOwnWindow(QPainter& painter, const OwnWindowPicture& window,
                    const ui::ContentPainters& painters, double now) {
  // A window whose content has no painter is skipped without a trace. The content pointer itself
  // must not be null here.
  ui::ContentPainter* contentPainter = painters.painterFor(*window.content);
  if (!contentPainter) return;
  const QRectF frame(window.frame.minX(), window.frame.minY(), window.frame.width(),
                     window.frame.height());
  painter.save();
  // Moving the origin first lets the clip and the content painter work in coordinates that start
  // at the window's own corner.
  painter.translate(frame.topLeft());
  painter.setClipRect(QRectF(QPointF(0, 0), frame.size()));
  painter.setOpacity(window.alpha);
  contentPainter->paint(painter, *window.content, frame.size(), now);
  painter.restore();
}

// Draws the own windows below `level` from `window` on, and returns where it stopped.
template <class It>
It paintOwnWindowsBelow(QPainter& painter, It window, It end, int level,
                        const ui::ContentPainters& painters, double now) {
  // The bound is exclusive: a window at level 20 is left for the next pass and so lands over the
  // Dock.
  for (; window != end && window->level < level; ++window)
    paintOwnWindow(painter, *window, painters, now);
  return window;
}

}  // namespace

void SceneLayer::paint(QPainter& painter, const Scene& scene, const GlobalRect& bounds,
                       double scale, ui::QtImageCache* images) {
  const QRectF target(bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
  if (image_.isNull() || scale_ != scale || !(scene_ == scene)) {
    scene_ = scene;
    scale_ = scale;
    // The scale is applied by hand: Qt's device pixel ratio does not go below 1.
    image_ = QImage((target.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and what the scene leaves uncovered must let the layers
    // below show through.
    image_.fill(Qt::transparent);
    QPainter layer(&image_);
    layer.scale(scale, scale);
    // Being set after the scale, this shift is in points: with bounds starting at x -100 and scale
    // 0.5, an item at -60 lands on pixel 20.
    layer.translate(-bounds.minX(), -bounds.minY());
    ui::paintScene(layer, scene, images);
  }
  painter.drawImage(target, image_);
}

void paintDesktopLayers(QPainter& painter, const DesktopPicture& picture,
                        const ui::ContentPainters& painters, double now, double scale,
                        DesktopLayers& layers, ui::QtImageCache* images) {
  painter.save();
  painter.translate(-picture.bounds.minX(), -picture.bounds.minY());
  auto window = picture.ownWindows.begin();
  const auto end = picture.ownWindows.end();
  layers.windows.paint(painter, picture.windows, picture.bounds, scale, images);
  window = paintOwnWindowsBelow(painter, window, end, DesktopPicture::kDockLevel, painters, now);
  layers.dock.paint(painter, picture.dock, picture.bounds, scale, images);
  window =
      paintOwnWindowsBelow(painter, window, end, DesktopPicture::kMainMenuLevel, painters, now);
  layers.menuBar.paint(painter, picture.menuBar, picture.bounds, scale, images);
  paintOwnWindowsBelow(painter, window, end, std::numeric_limits<int>::max(), painters, now);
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
  // This format has no alpha channel, so places that no screen covers stay black.
  QImage image((points * scale).toSize(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // The scale is applied by hand: Qt's device pixel ratio does not go below 1.
  painter.scale(scale, scale);
  // Through layers as the desktop's window draws, so a screenshot has the window's pixels.
  DesktopLayers layers;
  paintDesktopLayers(painter, picture, painters, now, scale, layers, images);
  return image;
}

}  // namespace brellow::sim

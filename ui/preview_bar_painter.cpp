#include "ui/preview_bar_painter.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "preview/preview_bar_content.h"
#include "ui/card_faces.h"
#include "ui/drop_shadows.h"
#include "ui/preview_colours.h"
#include "ui/qt_image_cache.h"
#include "ui/text_line_cache.h"
#include "ui/ui_fonts.h"

namespace brellow::ui {

// What the painter keeps between frames for one bar.
struct PreviewBarPainter::Caches {
  QtImageCache images;  // converted thumbnails, for faces drawn in every frame
  DropShadows shadows;
  TextLineCache texts;
  CardFaces faces;

  std::size_t bytes() const { return images.bytes() + shadows.bytes() + faces.bytes(); }
};

namespace {

QFont::Weight weightOf(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return QFont::Normal;
    case FontWeight::medium:
      return QFont::Medium;
    case FontWeight::bold:
      return QFont::Bold;
  }
  return QFont::Normal;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// The background's layers, back to front, as one colour. Qt's stand-ins for the materials are
// plain colours (none blurs what lies behind), and plain colours laid over each other make one
// colour: the stack is filled once, which halves the dearest part of a frame.
QColor stacked(const std::vector<BackgroundLayer>& layers) {
  double red = 0, green = 0, blue = 0, alpha = 0;  // premultiplied
  for (const BackgroundLayer& layer : layers) {
    const QColor c = materialColour(layer.material);
    const double a = c.alphaF() * std::clamp(layer.alpha, 0.0, 1.0);
    red = c.redF() * a + red * (1 - a);
    green = c.greenF() * a + green * (1 - a);
    blue = c.blueF() * a + blue * (1 - a);
    alpha = a + alpha * (1 - a);
  }
  if (alpha <= 0) return QColor(0, 0, 0, 0);
  return QColor::fromRgbF(static_cast<float>(red / alpha), static_cast<float>(green / alpha),
                          static_cast<float>(blue / alpha), static_cast<float>(alpha));
}

void drawText(QPainter& painter, const TextLine& line, TextLineCache& texts) {
  if (line.text.empty()) return;
  const QFont font = systemFont(line.fontSize, weightOf(line.weight));
  const QRectF box = toQt(line.box);
  const QStaticText& text = texts.line(line.text, font, box.width());
  // Centred in its box, as one line.
  const QSizeF size = text.size();
  painter.setFont(font);
  painter.setPen(colourOf(line.colour));
  painter.drawStaticText(
      QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), text);
}

}  // namespace

PreviewBarPainter::PreviewBarPainter(CardFaceDrawing faces)
    : faces_(faces), own_(std::make_unique<Caches>()) {}

PreviewBarPainter::~PreviewBarPainter() = default;

void PreviewBarPainter::paint(QPainter& painter, const FloatingWindowContent& content,
                              const QSizeF& size, double now) {
  const auto& bar = static_cast<const PreviewBarContent&>(content);
  // Only this painter fills the slot, with its own caches.
  std::shared_ptr<void>& slot = bar.painterCaches();
  if (!slot) slot = std::make_shared<Caches>();
  paintScene(painter, bar.scene(Size{size.width(), size.height()}, now),
             *static_cast<Caches*>(slot.get()));
}

std::size_t PreviewBarPainter::cacheBytes() const {
  return own_->bytes();
}

std::size_t PreviewBarPainter::cacheBytes(const FloatingWindowContent& content) {
  const auto& slot = static_cast<const PreviewBarContent&>(content).painterCaches();
  return slot ? static_cast<const Caches*>(slot.get())->bytes() : 0;
}

bool PreviewBarPainter::isAnimating(const FloatingWindowContent& content, double now) const {
  return static_cast<const PreviewBarContent&>(content).isAnimating(now);
}

std::vector<QRectF> PreviewBarPainter::changingAreas(const FloatingWindowContent& content,
                                                     const QSizeF& size, double now) const {
  std::vector<QRectF> areas;
  for (const ViewRect& area : static_cast<const PreviewBarContent&>(content).view().changingAreas(
           Size{size.width(), size.height()}, now))
    areas.push_back(toQt(area));
  return areas;
}

void PreviewBarPainter::paintScene(QPainter& painter, const PreviewBarScene& scene) {
  paintScene(painter, scene, *own_);
}

void PreviewBarPainter::paintScene(QPainter& painter, const PreviewBarScene& scene,
                                   Caches& caches) {
  const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QRectF bounds(0, 0, scene.size.width, scene.size.height);
  // What this frame draws: all of the bar, or the part a clip leaves (a window that redraws
  // only what moves).
  const QRectF drawn =
      painter.hasClipping() ? painter.clipBoundingRect().intersected(bounds) : bounds;
  caches.images.forgetUnused();
  // Only a frame of the whole bar knows which titles and faces are no longer shown.
  if (drawn.contains(bounds)) {
    caches.texts.beginFrame();
    caches.faces.beginFrame();
  }
  const QPainterPath outline = roundedRect(bounds, scene.cornerRadius);

  painter.save();
  painter.setPen(Qt::NoPen);
  if (!scene.background.empty()) painter.fillPath(outline, stacked(scene.background));

  // The strip is clipped to the bar; cards keep clear of its rounded corners, so the
  // rectangle is enough (and cheaper than a path).
  painter.setClipRect(bounds, Qt::IntersectClip);
  for (const ThumbnailCardScene& card : scene.cards)
    if (toQt(card.reach).intersects(drawn)) paintCard(painter, card, pixelRatio, caches);

  for (const FadeMaskScene& mask : scene.masks) {
    const QRectF r = toQt(mask.rect);
    if (!r.intersects(drawn)) continue;
    QLinearGradient gradient(r.left(), 0, r.right(), 0);
    for (const auto& stop : mask.stops) gradient.setColorAt(stop.position, colourOf(stop.colour));
    QPainterPath area;
    area.addRect(r);
    painter.fillPath(outline.intersected(area), gradient);
  }
  painter.restore();
}

void PreviewBarPainter::paintCard(QPainter& painter, const ThumbnailCardScene& card,
                                  double pixelRatio, Caches& caches) {
  drawText(painter, card.title, caches.texts);

  // The shadow is cast by what the area shows: an opaque thumbnail, or the translucent fill.
  const double coverage = card.thumbnail ? 1.0 : card.areaFill.opacity;
  const double shadowOpacity = card.shadowOpacity * coverage;
  if (faces_ == CardFaceDrawing::eachFrame ||
      !caches.faces.draw(painter, card, shadowOpacity, caches.shadows, pixelRatio)) {
    const QRectF area = toQt(card.area);
    painter.save();
    painter.translate(area.center());
    painter.scale(card.scale, card.scale);
    painter.translate(-area.center());
    caches.shadows.draw(painter, area, card.cornerRadius, card.shadowRadius, shadowOpacity,
                        pixelRatio);
    paintCardFace(painter, card, caches.images.imageFor(card.thumbnail));
    painter.restore();
  }

  const QRectF capsule = toQt(card.indicator);
  painter.save();
  painter.setOpacity(painter.opacity() * card.indicatorOpacity);
  painter.setPen(Qt::NoPen);
  painter.setBrush(mixed(colourOf(card.indicatorFrom), colourOf(card.indicatorTo), card.colourMix));
  painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.restore();
}

}  // namespace brellow::ui

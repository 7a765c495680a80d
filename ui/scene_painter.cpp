/*
 * Paints a scene's items in list order, later ones over earlier ones, onto a painter or into a
 * fresh image. paintScene picks the overload for each item's type; these turn roles into colours
 * through the scene's appearance and share the helpers for rounded paths and shadows. Clip items
 * draw nothing but change the painter's state for the items after them, so the order of the list
 * matters. Images go through the caller's cache if there is one, otherwise they are copied at each
 * draw.
 */
#include "ui/scene_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

#include "ui/qt_image_cache.h"
#include "ui/ui_fonts.h"

namespace brellow::ui {

namespace {

struct RoleColours {
  QColor light;
  QColor dark;
};

QColor rgba(int r, int g, int b, double alpha = 1) {
  return QColor::fromRgbF(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0),
                          static_cast<float>(b / 255.0), static_cast<float>(alpha));
}

// The platform's colours of each role, in the light and the dark appearance.
RoleColours coloursOf(ColorRole role) {
  switch (role) {
    case ColorRole::clear:
      return {rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)};
    case ColorRole::accent:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
    case ColorRole::primary:
      return {rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 0.85)};
    case ColorRole::secondary:
      return {rgba(0, 0, 0, 0.5), rgba(255, 255, 255, 0.55)};
    case ColorRole::windowBackground:
      return {rgba(236, 236, 236), rgba(38, 38, 38)};
    case ColorRole::sidebarBackground:
      return {rgba(226, 226, 228), rgba(48, 48, 50)};
    case ColorRole::separator:
      return {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.1)};
    case ColorRole::groupBoxFill:
      return {rgba(0, 0, 0, 0.04), rgba(255, 255, 255, 0.05)};
    case ColorRole::groupBoxBorder:
      return {rgba(0, 0, 0, 0.07), rgba(255, 255, 255, 0.08)};
    case ColorRole::controlFill:
      return {rgba(255, 255, 255), rgba(101, 101, 104)};
    case ColorRole::controlBorder:
      return {rgba(0, 0, 0, 0.16), rgba(255, 255, 255, 0.12)};
    case ColorRole::switchOffTrack:
      return {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.15)};
    case ColorRole::menuBackground:
      return {rgba(246, 246, 246), rgba(44, 44, 46)};
    case ColorRole::selectedMenuItem:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
    case ColorRole::alertBackground:
      return {rgba(236, 236, 236), rgba(50, 50, 52)};
    case ColorRole::closeButton:
      return {rgba(255, 95, 87), rgba(255, 95, 87)};
    case ColorRole::white:
      return {rgba(255, 255, 255), rgba(255, 255, 255)};
    case ColorRole::black:
      return {rgba(0, 0, 0), rgba(0, 0, 0)};
    case ColorRole::gray:
      return {rgba(142, 142, 147), rgba(152, 152, 157)};
    case ColorRole::green:
      return {rgba(52, 199, 89), rgba(48, 209, 88)};
    case ColorRole::orange:
      return {rgba(255, 149, 0), rgba(255, 159, 10)};
    case ColorRole::blue:
      return {rgba(0, 122, 255), rgba(10, 132, 255)};
  }
  // A role that no case names still contrasts with its appearance: black in light, white in dark.
  return {rgba(0, 0, 0), rgba(255, 255, 255)};
}

// The opacity scales the alpha the role already has: secondary in light (0.5) at opacity 0.5 gives
// 0.25. As the opacity is clamped to 1, a paint can't be more opaque than its role.
QColor colourOf(const Paint& paint, Appearance appearance) {
  QColor colour = colourFor(paint.role, appearance);
  colour.setAlphaF(static_cast<float>(colour.alphaF() * std::clamp(paint.opacity, 0.0, 1.0)));
  return colour;
}

QRectF toQt(const ViewRect& r) {
  return QRectF(r.minX(), r.minY(), r.width(), r.height());
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
  QPainterPath path;
  // Limited by the shorter side, with one radius for both axes, so the corners stay circular: a
  // 100 by 20 rectangle asking for 50 gets 10 and becomes a capsule.
  const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
  path.addRoundedRect(rect, r, r);
  return path;
}

// A soft shadow: the shape drawn again, offset downwards, in rings fading outwards.
void drawShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const Shadow& shadow) {
  // About one ring per point of radius; at least one, because the count is a divisor below.
  const int rings = std::max(1, static_cast<int>(shadow.radius));
  painter.save();
  painter.setPen(Qt::NoPen);
  for (int i = rings; i >= 1; --i) {
    const double grow = shadow.radius * i / rings;
    // The rings overlap, so the darkness builds up towards the middle. With radius 4 and opacity
    // 0.3 there are four rings: the outermost has weight 0.25 and alpha 0.0375, the innermost
    // weight 1 and alpha 0.15.
    const double weight = 1.0 - static_cast<double>(i - 1) / rings;
    painter.setBrush(
        QColor::fromRgbF(0, 0, 0, static_cast<float>(shadow.opacity * weight * 2.0 / rings)));
    // Half the growth goes to each side, so a radius of 4 reaches 2 points beyond the shape; the
    // corner radius grows by the same half to keep the rings' corners concentric.
    const QRectF ring =
        rect.translated(0, shadow.offsetY).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
    painter.drawPath(roundedPath(ring, cornerRadius + grow / 2));
  }
  painter.restore();
}

QImage toQImage(const Image& image) {
  QImage q(image.pixels.data(), image.width, image.height,
           static_cast<qsizetype>(image.bytesPerRow()), QImage::Format_RGBA8888);
  return q.copy();  // owns its pixels
}

// Pen and brush are not restored between items, so each step sets the ones it draws with.
void paint(QPainter& painter, const SceneRect& item, Appearance appearance) {
  const QRectF rect = toQt(item.rect);
  if (item.shadow) drawShadow(painter, rect, item.cornerRadius, *item.shadow);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colourOf(item.fill, appearance));
  painter.drawPath(roundedPath(rect, item.cornerRadius));
  if (item.stroke) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colourOf(*item.stroke, appearance), 1));
    // A line one point wide straddles its path. Inset by half a point it covers exactly the
    // outermost point inside the rectangle; the smaller corner radius keeps it parallel to the
    // edge.
    painter.drawPath(
        roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, item.cornerRadius - 0.5)));
  }
}

void paint(QPainter& painter, const SceneText& item, Appearance appearance) {
  const QFont font = fontFor(item.font);
  painter.setFont(font);
  painter.setPen(colourOf(item.paint, appearance));
  const QFontMetricsF metrics(font);
  // The rect's top is the line's top: the baseline sits the font's ascent below it, with the
  // line's extra leading split above and below.
  const double leading = (item.rect.height() - metrics.height()) / 2;
  // Drawing at a point places the baseline there. With a rect 20 high, metrics 16 high and an
  // ascent of 12, the leading is 2 and the baseline lies 14 below the top.
  painter.drawText(QPointF(item.rect.minX(), item.rect.minY() + leading + metrics.ascent()),
                   QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
}

void paint(QPainter& painter, const SceneImage& item, Appearance appearance, QtImageCache* images) {
  if (!item.image || item.image->isEmpty()) return;
  const QRectF rect = toQt(item.rect);
  const QPainterPath clip = roundedPath(rect, item.cornerRadius);
  // Drawn before the clip is set, which would otherwise cut off everything outside the image's own
  // outline.
  if (item.shadow) drawShadow(painter, rect, item.cornerRadius, *item.shadow);
  painter.save();
  // Intersected, so that a clip item earlier in the scene still applies.
  painter.setClipPath(clip, Qt::IntersectClip);
  // Multiplied into the painter's opacity, so a fade set by the caller carries through. The
  // restore below ends both clip and opacity, leaving the border unaffected by them.
  painter.setOpacity(painter.opacity() * item.opacity);
  if (images) {
    painter.drawImage(rect, images->imageFor(item.image));
  } else {
    painter.drawImage(rect, toQImage(*item.image));
  }
  painter.restore();
  if (item.borderGradient) {
    const auto& stops = *item.borderGradient;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    // The three stops are alphas of white at 0, 0.5 and 1 along the diagonal from top left to
    // bottom right.
    for (int i = 0; i < 3; ++i)
      gradient.setColorAt(i * 0.5, QColor::fromRgbF(1, 1, 1, static_cast<float>(stops[i])));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawPath(roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), item.cornerRadius - 0.5));
  }
  (void)appearance;
}

}  // namespace

QColor colourFor(ColorRole role, Appearance appearance) {
  const RoleColours colours = coloursOf(role);
  return appearance == Appearance::dark ? colours.dark : colours.light;
}

QFont fontFor(const FontSpec& font) {
  QFont::Weight weight = QFont::Normal;
  switch (font.weight) {
    case TextWeight::regular:
      weight = QFont::Normal;
      break;
    case TextWeight::medium:
      weight = QFont::Medium;
      break;
    case TextWeight::semibold:
      weight = QFont::DemiBold;
      break;
    case TextWeight::bold:
      weight = QFont::Bold;
      break;
  }
  return systemFont(font.points, weight);
}

// The outer save and restore give the caller back its hints, pen, brush and clip, whatever the
// items changed.
void paintScene(QPainter& painter, const Scene& scene, QtImageCache* images) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const SceneItem& item : scene.items) {
    if (const auto* rect = std::get_if<SceneRect>(&item)) {
      paint(painter, *rect, scene.appearance);
    } else if (const auto* text = std::get_if<SceneText>(&item)) {
      paint(painter, *text, scene.appearance);
    } else if (const auto* symbol = std::get_if<SceneSymbol>(&item)) {
      drawSymbol(painter, symbol->name, toQt(symbol->box), symbol->points,
                 colourOf(symbol->paint, scene.appearance));
    } else if (const auto* image = std::get_if<SceneImage>(&item)) {
      paint(painter, *image, scene.appearance, images);
    } else if (const auto* clip = std::get_if<SceneClip>(&item)) {
      if (clip->rect) {
        // Replaces the clip before it instead of narrowing it, so clips don't nest; an item
        // without a rect ends clipping for those that follow.
        painter.setClipRect(toQt(*clip->rect));
      } else {
        painter.setClipping(false);
      }
    }
  }
  painter.restore();
}

QImage scenePicture(const Scene& scene, double scale) {
  // Rounded up so that a fractional edge keeps its pixels: 100.5 points at scale 1.5 are 150.75
  // pixels, stored as 151.
  QImage image(static_cast<int>(std::ceil(scene.size.width * scale)),
               static_cast<int>(std::ceil(scene.size.height * scale)),
               QImage::Format_ARGB32_Premultiplied);
  // Lets the painter work in points: at scale 2, a scene 100 points wide fills 200 pixels. It has
  // to be set before the painter is opened on the image.
  image.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised memory, and the items need not cover all of it.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintScene(painter, scene);
  return image;
}

}  // namespace brellow::ui

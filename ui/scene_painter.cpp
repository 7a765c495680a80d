#include "ui/scene_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "ui/ui_fonts.h"

namespace brellow::ui {

namespace {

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

// A ringed shadow: the shape drawn again, offset downwards, in rings fading outwards.
void drawRings(QPainter& painter, const QRectF& rect, double cornerRadius, const Shadow& shadow) {
  const int rings = std::max(1, static_cast<int>(shadow.radius));
  painter.save();
  painter.setPen(Qt::NoPen);
  for (int i = rings; i >= 1; --i) {
    const double grow = shadow.radius * i / rings;
    const double weight = 1.0 - static_cast<double>(i - 1) / rings;
    painter.setBrush(
        QColor::fromRgbF(0, 0, 0, static_cast<float>(shadow.opacity * weight * 2.0 / rings)));
    const QRectF ring =
        rect.translated(0, shadow.offsetY).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
    painter.drawPath(roundedPath(ring, cornerRadius + grow / 2));
  }
  painter.restore();
}

// The background's layers, back to front, as one colour. Qt's stand-ins for the materials are
// plain colours (none blurs what lies behind), and plain colours laid over each other make one
// colour: the stack is filled once, which halves the dearest part of a preview bar's frame.
QColor stacked(const std::vector<MaterialLayer>& layers) {
  double red = 0, green = 0, blue = 0, alpha = 0;  // premultiplied
  for (const MaterialLayer& layer : layers) {
    const QColor c = toQColor(materialTint(layer.material));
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

// The image's pixels as they are, straight alpha: what a scene drawn without an image cache
// draws.
QImage straightCopy(const Image& image) {
  const QImage view(image.pixels.data(), image.width, image.height,
                    static_cast<qsizetype>(image.bytesPerRow()), QImage::Format_RGBA8888);
  return view.copy();  // owns its pixels
}

// One scene being drawn, with the caches it may use.
class Drawing {
 public:
  // `kept`: where the pictures of groups marked `keep` are kept (nothing: drawn as they are).
  Drawing(QPainter& painter, Appearance appearance, QtImageCache* images, DropShadows& shadows,
          TextLineCache& texts, KeptGroups* kept = nullptr)
      : p_(painter),
        appearance_(appearance),
        images_(images),
        shadows_(shadows),
        texts_(texts),
        kept_(kept),
        shadowsOnly_(false),
        pixelRatio_(painter.device() ? painter.device()->devicePixelRatioF() : 1.0) {}
  // A drawing into `painter` made for this one's device (a kept picture, or the shadows under
  // one): shadows are made for the frame's pixels per point, not the picture's.
  Drawing(const Drawing& frame, QPainter& painter, QtImageCache* images, bool shadowsOnly)
      : p_(painter),
        appearance_(frame.appearance_),
        images_(images),
        shadows_(frame.shadows_),
        texts_(frame.texts_),
        kept_(nullptr),
        shadowsOnly_(shadowsOnly),
        pixelRatio_(frame.pixelRatio_) {}

  void group(const SceneGroup& group) { draw(group); }

  void items(const std::vector<SceneItem>& items) {
    bool clipped = false;  // a clip of this list's own is in force (saved state to restore)
    for (const SceneItem& item : items) {
      if (const auto* clip = std::get_if<SceneClip>(&item)) {
        if (clipped) p_.restore();
        clipped = clip->rect.has_value();
        if (clipped) {
          p_.save();
          p_.setClipRect(toQt(*clip->rect), Qt::IntersectClip);
        }
      } else {
        std::visit([this](const auto& i) { draw(i); }, item);
      }
    }
    if (clipped) p_.restore();
  }

 private:
  QColor colour(const Paint& paint) const { return toQColor(colourOf(paint, appearance_)); }

  // Whether `rect` reaches into what this frame draws.
  bool isDrawn(const QRectF& rect) const {
    return !p_.hasClipping() || rect.intersects(p_.clipBoundingRect());
  }

  void shadow(const QRectF& rect, double cornerRadius, const Shadow& shadow) {
    if (!shadow.blurred) return drawRings(p_, rect, cornerRadius, shadow);
    shadows_.draw(p_, rect.translated(0, shadow.offsetY), cornerRadius, shadow.radius,
                  shadow.opacity, pixelRatio_);
  }

  void draw(const SceneRect& item) {
    const QRectF rect = toQt(item.rect);
    if (item.shadow) shadow(rect, item.cornerRadius, *item.shadow);
    if (shadowsOnly_) return;
    p_.setPen(Qt::NoPen);
    p_.setBrush(colour(item.fill));
    p_.drawPath(roundedPath(rect, item.cornerRadius));
    if (item.stroke) {
      p_.setBrush(Qt::NoBrush);
      p_.setPen(QPen(colour(*item.stroke), 1));
      p_.drawPath(
          roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, item.cornerRadius - 0.5)));
    }
  }

  void draw(const SceneText& item) {
    if (shadowsOnly_) return;
    const QFont font = fontFor(item.font);
    p_.setFont(font);
    p_.setPen(colour(item.paint));
    const QRectF box = toQt(item.rect);
    if (item.placement == TextPlacement::centredCutAtEnd) {
      if (item.text.empty()) return;
      const QStaticText& text = texts_.line(item.text, font, box.width());
      const QSizeF size = text.size();
      p_.drawStaticText(
          QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2), text);
      return;
    }
    const QFontMetricsF metrics(font);
    // The rect's top is the line's top: the baseline sits the font's ascent below it, with the
    // line's extra leading split above and below.
    const double leading = (box.height() - metrics.height()) / 2;
    p_.drawText(QPointF(box.left(), box.top() + leading + metrics.ascent()),
                QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
  }

  void draw(const SceneSymbol& item) {
    if (shadowsOnly_) return;
    // The stand-in symbols have one weight.
    drawSymbol(p_, item.name, toQt(item.box), item.points, colour(item.paint));
  }

  void draw(const SceneImage& item) {
    if (!item.image || item.image->isEmpty()) return;
    if (shadowsOnly_) {
      if (item.shadow) shadow(toQt(item.rect), item.cornerRadius, *item.shadow);
      return;
    }
    QImage converted;
    const QImage& image = images_ ? images_->imageFor(item.image)
                                  : (converted = straightCopy(*item.image), converted);
    if (image.isNull()) return;
    const QRectF rect = toQt(item.rect);
    const QPainterPath outline = roundedPath(rect, item.cornerRadius);
    if (item.shadow) shadow(rect, item.cornerRadius, *item.shadow);
    p_.save();
    if (item.opacity != 1) p_.setOpacity(p_.opacity() * item.opacity);
    if (item.crop) {
      // The crop fills the rect: the image through a brush that maps the crop onto it.
      const PixelRect& crop = *item.crop;
      if (crop.width > 0 && crop.height > 0) {
        const double sx = rect.width() / crop.width, sy = rect.height() / crop.height;
        QBrush brush(image);
        brush.setTransform(
            QTransform(sx, 0, 0, sy, rect.x() - crop.x * sx, rect.y() - crop.y * sy));
        p_.fillPath(outline, brush);
      }
    } else {
      p_.setClipPath(outline, Qt::IntersectClip);
      p_.drawImage(rect, image);
    }
    p_.restore();
    if (item.borderGradient) {
      const auto& stops = *item.borderGradient;
      QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
      for (int i = 0; i < 3; ++i)
        gradient.setColorAt(i * 0.5, QColor::fromRgbF(1, 1, 1, static_cast<float>(stops[i])));
      p_.setBrush(Qt::NoBrush);
      p_.setPen(QPen(QBrush(gradient), 1));
      p_.drawPath(roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), item.cornerRadius - 0.5));
    }
  }

  void draw(const SceneGradient& item) {
    if (shadowsOnly_) return;
    const QRectF rect = toQt(item.rect);
    if (!isDrawn(rect)) return;
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    for (const GradientStop& stop : item.stops)
      gradient.setColorAt(stop.position, colour(stop.paint));
    QPainterPath area;
    area.addRect(rect);
    p_.fillPath(roundedPath(toQt(item.outline), item.outlineRadius).intersected(area), gradient);
  }

  void draw(const SceneMaterial& item) {
    if (shadowsOnly_ || item.layers.empty()) return;
    p_.fillPath(roundedPath(toQt(item.rect), item.cornerRadius), stacked(item.layers));
  }

  void draw(const SceneClip&) {}  // handled in items()

  void draw(const SceneGroup& group) {
    if (group.reach && !isDrawn(toQt(*group.reach))) return;
    if (group.keep && kept_ && !shadowsOnly_ &&
        kept_->draw(
            p_, group, appearance_,
            [this](QPainter& into, const SceneGroup& g) {
              QtImageCache converted;  // the picture holds what it needs of the images
              Drawing(*this, into, &converted, false).group(g);
            },
            [this](QPainter& into, const SceneGroup& g) {
              Drawing(*this, into, images_, true).group(g);
            }))
      return;
    p_.save();
    if (group.scale != 1) {
      const QPointF centre(group.scaleCentre.x, group.scaleCentre.y);
      p_.translate(centre);
      p_.scale(group.scale, group.scale);
      p_.translate(-centre);
    }
    if (group.opacity != 1) p_.setOpacity(p_.opacity() * group.opacity);
    items(group.items);
    p_.restore();
  }

  QPainter& p_;
  Appearance appearance_;
  QtImageCache* images_;
  DropShadows& shadows_;
  TextLineCache& texts_;
  KeptGroups* kept_;
  bool shadowsOnly_;
  double pixelRatio_;
};

void begin(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

}  // namespace

QColor toQColor(const Colour& colour) {
  return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                          static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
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

void ScenePainter::paint(QPainter& painter, const Scene& scene) {
  images_.forgetUnused();
  // Only a frame of the whole scene knows which lines of text and kept pictures are no longer
  // shown.
  const QRectF bounds(0, 0, scene.size.width, scene.size.height);
  if (!painter.hasClipping() || painter.clipBoundingRect().contains(bounds)) {
    texts_.beginFrame();
    kept_.beginFrame();
  }
  begin(painter);
  Drawing(painter, scene.appearance, &images_, shadows_, texts_, keepGroups_ ? &kept_ : nullptr)
      .items(scene.items);
  painter.restore();
}

void paintScene(QPainter& painter, const Scene& scene, QtImageCache* images) {
  DropShadows shadows;
  TextLineCache texts;
  begin(painter);
  Drawing(painter, scene.appearance, images, shadows, texts).items(scene.items);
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

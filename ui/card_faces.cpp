/*
 * Draws a preview card by building a key from its scene, looking the key up in a list of kept
 * images and rendering a new image only on a miss. draw() refuses what it cannot keep, builds the
 * key and copies the image; find() and make() supply the entry and leave it at the front of the
 * list, so trimming at the back loses the least recently drawn. A lookup sets an entry's used flag
 * and beginFrame() clears it, which decides what survives into the next frame. What find() and
 * make() return points into the list and holds only until that entry is dropped.
 */
#include "ui/card_faces.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

#include "ui/drop_shadows.h"
#include "ui/preview_colours.h"
#include "ui/qt_image_cache.h"
#include "ui/ui_fonts.h"

namespace brellow::ui {

namespace {

// Pixel fractions closer than 1/64 of a pixel draw the same picture.
constexpr int kPhaseSteps = 64;
// Room around the scaled area for its antialiased edge.
constexpr double kEdgePixels = 2;

// The remainder wraps a fraction that rounds up to a whole pixel: 10.995 gives lround(63.68) = 64,
// which becomes step 0, the same as 11.0. Using floor keeps the fraction positive for negative
// positions too.
int phaseOf(double devicePixels) {
  return static_cast<int>(std::lround((devicePixels - std::floor(devicePixels)) * kPhaseSteps)) %
         kPhaseSteps;
}

void drawMark(QPainter& painter, const SymbolMark& mark) {
  drawSymbol(painter, mark.name, toQt(mark.box), mark.pointSize, colourOf(mark.colour));
}

}  // namespace

void paintCardFace(QPainter& painter, const ThumbnailCardScene& card, const QImage& thumbnail) {
  const QRectF area = toQt(card.area);
  QPainterPath areaPath;
  areaPath.addRoundedRect(area, card.cornerRadius, card.cornerRadius);
  painter.fillPath(areaPath, colourOf(card.areaFill));
  // A null image or an empty crop leaves just the fill, and the scales below never divide by zero.
  if (!thumbnail.isNull() && card.crop.width > 0 && card.crop.height > 0) {
    const double sx = area.width() / card.crop.width, sy = area.height() / card.crop.height;
    QBrush brush(thumbnail);
    // Puts the crop's corner on the area's corner. With a crop 320 wide from x = 40 and an area
    // 160 wide at x = 10, sx is 0.5 and the shift is 10 - 20 = -10, so pixel 40 falls at 10 and
    // pixel 360 at 170.
    brush.setTransform(
        QTransform(sx, 0, 0, sy, area.x() - card.crop.x * sx, area.y() - card.crop.y * sy));
    painter.fillPath(areaPath, brush);
  }
  if (card.placeholder) drawMark(painter, *card.placeholder);
  if (card.closeButton) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf(card.closeButton->fill));
    painter.drawEllipse(toQt(card.closeButton->circle));
    drawMark(painter, card.closeButton->cross);
  }
}

// Copies this key's phase into the other and compares whole keys, so a member added to Key later
// is compared here without further work.
bool CardFaces::Key::sameFace(const Key& other) const {
  Key phaseless = other;
  phaseless.phaseX = phaseX;
  phaseless.phaseY = phaseY;
  return phaseless == *this;
}

// An exact match ends the search. With `anyPhase` the most recently drawn face that differs in
// phase alone is remembered, while the search goes on for an exact one.
const CardFaces::Entry* CardFaces::find(const Key& key, const ThumbnailCardScene& card,
                                        bool anyPhase) {
  auto found = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool exact = it->key == key;
    if (!exact && !(anyPhase && it->key.sameFace(key))) {
      ++it;
      continue;
    }
    // The same address may hold a new thumbnail once the old one is gone: never its face.
    if (key.thumbnail && it->thumbnail.lock() != card.thumbnail) {
      // Erasing from a list leaves other iterators valid, and `found` can only be an entry already
      // passed.
      it = entries_.erase(it);
      continue;
    }
    if (found == entries_.end() || exact) found = it;
    if (exact) break;
    ++it;
  }
  if (found == entries_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found);
  entries_.front().used = true;
  return &entries_.front();
}

const CardFaces::Entry& CardFaces::make(Key key, const ThumbnailCardScene& card, QPainter& painter,
                                        QPointF centre, DropShadows& shadows, double pixelRatio) {
  const QRectF area = toQt(card.area);
  // A moving card's key has no shadow opacity, so its face gets no margin for one and the shadow
  // call below returns at once.
  const double shadow = key.shadowOpacity > 0 ? DropShadows::reach(key.shadowRadius) : 0;
  const double points = key.scale * key.deviceScale;
  const double halfWidth = (area.width() / 2 + shadow) * points + kEdgePixels;
  const double halfHeight = (area.height() / 2 + shadow) * points + kEdgePixels;
  // Flooring the origin and ceiling the end keeps the image on whole device pixels. A card 160
  // wide at scale 1 centred on 300.25 has a half width of 82, so the image starts at 218 and its
  // centre is stored as 82.25.
  const QPoint origin(static_cast<int>(std::floor(centre.x() - halfWidth)),
                      static_cast<int>(std::floor(centre.y() - halfHeight)));
  const QPoint end(static_cast<int>(std::ceil(centre.x() + halfWidth)),
                   static_cast<int>(std::ceil(centre.y() + halfHeight)));
  QImage image(end.x() - origin.x(), end.y() - origin.y(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter face(&image);
    face.setRenderHints(painter.renderHints());
    // The frame's own mapping to device pixels, shifted by whole pixels: the face rasterises
    // as the frame would draw it in place.
    face.setTransform(painter.deviceTransform() *
                      QTransform::fromTranslate(-origin.x(), -origin.y()));
    face.translate(area.center());
    face.scale(key.scale, key.scale);
    face.translate(-area.center());
    face.setPen(Qt::NoPen);
    shadows.draw(face, area, card.cornerRadius, key.shadowRadius, key.shadowOpacity, pixelRatio);
    paintCardFace(face, card, card.thumbnail ? toQImage(*card.thumbnail) : QImage());
  }
  entries_.push_front(Entry{std::move(key), card.thumbnail, std::move(image), centre - origin});
  while (entries_.size() > kKeptFaces) entries_.pop_back();
  return entries_.front();
}

bool CardFaces::draw(QPainter& painter, const ThumbnailCardScene& card, double shadowOpacity,
                     DropShadows& shadows, double pixelRatio) {
  const QTransform device = painter.deviceTransform();
  // With one positive scale for both axes, the single number m11 can stand for the whole mapping
  // in the key.
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
    return false;
  // A translucent painter lays each layer over the background by itself: a face, one layer,
  // would show less of the fill and the shadow through the thumbnail.
  if (painter.opacity() < 1) return false;
  const QPointF centre = device.map(toQt(card.area).center());

  Key key;
  key.thumbnail = card.thumbnail.get();
  // Without a thumbnail the crop changes nothing in the picture, so it stays out of the key.
  if (card.thumbnail) key.crop = card.crop;
  key.width = card.area.width();
  key.height = card.area.height();
  key.corner = card.cornerRadius;
  key.fill = colourOf(card.areaFill).rgba64();
  // Places are taken from the area's corner, so that a card which has only scrolled still finds
  // its face.
  const auto part = [&card](const ViewRect& box, std::string symbol, double points,
                            const Fill& colour) {
    return Part{std::move(symbol),
                box.minX() - card.area.minX(),
                box.minY() - card.area.minY(),
                box.width(),
                box.height(),
                points,
                colourOf(colour).rgba64()};
  };
  if (card.placeholder)
    key.placeholder = part(card.placeholder->box, card.placeholder->name,
                           card.placeholder->pointSize, card.placeholder->colour);
  if (card.closeButton) {
    const auto& button = *card.closeButton;
    key.closeCircle = part(button.circle, "", 0, button.fill);
    key.closeCross =
        part(button.cross.box, button.cross.name, button.cross.pointSize, button.cross.colour);
  }
  // A card at rest is drawn at its own scale with its shadow; a moving one from the face it
  // comes to rest with, over the shadow of the moment.
  const QRectF area = toQt(card.area);
  // The shadow goes straight to the frame, before the face that covers it. The key's shadow fields
  // stay zero, so one face serves every step of a transition whose shadow keeps changing.
  if (card.isMoving) {
    painter.save();
    painter.translate(area.center());
    painter.scale(card.scale, card.scale);
    painter.translate(-area.center());
    shadows.draw(painter, area, card.cornerRadius, card.shadowRadius, shadowOpacity, pixelRatio);
    painter.restore();
  } else if (shadowOpacity > 0) {
    key.shadowRadius = card.shadowRadius;
    key.shadowOpacity = shadowOpacity;
  }
  key.scale = card.isMoving ? card.restingScale : card.scale;
  key.deviceScale = device.m11();
  key.hints = static_cast<int>(painter.renderHints());
  key.phaseX = phaseOf(centre.x());
  key.phaseY = phaseOf(centre.y());

  // A moving card accepts a face of any phase, as its copy need not land on whole pixels.
  const Entry* face = find(key, card, card.isMoving);
  if (!face) face = &make(key, card, painter, centre, shadows, pixelRatio);

  // Image pixel p goes to device pixel centre + k (p - face centre).
  const double k = card.scale / face->key.scale;
  QTransform toDevice;
  // Two faces at the same scale divide to exactly 1, which holds for every resting card because
  // its scale is part of the key. A card hovered at 1.05 over a resting scale of 1 takes the other
  // branch.
  if (k == 1) {
    // Equal phases leave a resting shift a tiny step from a whole number, and rounding removes it:
    // a face with its centre at 82.25, now wanted at 310.255, shifts by 228.005 and is copied at
    // 228 without resampling.
    const QPointF shift = centre - face->centre;
    toDevice = QTransform::fromTranslate(card.isMoving ? shift.x() : std::round(shift.x()),
                                         card.isMoving ? shift.y() : std::round(shift.y()));
  } else {
    toDevice.translate(centre.x(), centre.y());
    toDevice.scale(k, k);
    toDevice.translate(-face->centre.x(), -face->centre.y());
  }
  painter.save();
  // The painter applies its remaining device mapping after the world transform. Undoing the full
  // device mapping first cancels that, so image pixels land where `toDevice` says.
  painter.setWorldTransform(toDevice * device.inverted() * painter.worldTransform());
  painter.drawImage(QPointF(0, 0), face->image);
  painter.restore();
  return true;
}

// Dropping must come before the flags are cleared; the other way round every face would go.
void CardFaces::beginFrame() {
  std::erase_if(entries_, [](const Entry& e) { return !e.used; });
  for (Entry& e : entries_) e.used = false;
}

std::size_t CardFaces::bytes() const {
  std::size_t total = 0;
  for (const Entry& e : entries_) total += static_cast<std::size_t>(e.image.sizeInBytes());
  return total;
}

}  // namespace brellow::ui

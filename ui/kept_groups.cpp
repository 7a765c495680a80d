/*
 * Draws a scene group from a kept image, and renders that image through the caller's drawing
 * function when none matches. The key holds a copy of the whole group, placed relative to its
 * scale centre, so a change to an item that shows in the comparison leads to a new picture while a
 * mere shift does not. Shadows are part of a resting group's picture, but a moving group has them
 * drawn apart, beneath a picture without them. beginFrame() drops the pictures that were not drawn
 * since its last call, and lookups keep the list in order of use.
 */
#include "ui/kept_groups.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

#include "ui/drop_shadows.h"

namespace brellow::ui {

namespace {

// Pixel fractions closer than 1/64 of a pixel draw the same picture.
constexpr int kPhaseSteps = 64;
// Room for antialiased edges and the glyphs' overhang, in points and in device pixels.
constexpr double kEdgePoints = 2;
constexpr double kEdgePixels = 2;

// Gives a step from 0 to 63: 12.5 gives 32, and -0.25, whose floor is -1, gives 48.
int phaseOf(double devicePixels) {
  return static_cast<int>(std::lround((devicePixels - std::floor(devicePixels)) * kPhaseSteps)) %
         kPhaseSteps;
}

QRectF toQt(const ViewRect& r) {
  return QRectF(r.minX(), r.minY(), r.width(), r.height());
}

double shadowReach(const std::optional<Shadow>& shadow) {
  // The offset is added to the reach on every side, whichever way it points, which may leave spare
  // room but cuts nothing off. A blurred radius of 12 with an offset of -3 gives 18 + 3 = 21.
  if (!shadow) return 0;
  return (shadow->blurred ? DropShadows::reach(shadow->radius) : shadow->radius) +
         std::abs(shadow->offsetY);
}

// Where the items draw, in their own coordinates.
QRectF extentOf(const std::vector<SceneItem>& items) {
  // Starts as a null rectangle, which a union ignores, so the origin is not drawn into the extent.
  // Item kinds not tested below add nothing; a new kind that draws needs a branch here, or its
  // picture may be cut off.
  QRectF extent;
  const auto add = [&extent](const ViewRect& r, double grow) {
    extent |= toQt(r).adjusted(-grow, -grow, grow, grow);
  };
  for (const SceneItem& item : items) {
    if (const auto* rect = std::get_if<SceneRect>(&item)) {
      add(rect->rect, shadowReach(rect->shadow));
    } else if (const auto* image = std::get_if<SceneImage>(&item)) {
      add(image->rect, shadowReach(image->shadow));
    } else if (const auto* text = std::get_if<SceneText>(&item)) {
      add(text->rect, kEdgePoints);
    } else if (const auto* symbol = std::get_if<SceneSymbol>(&item)) {
      add(symbol->box, kEdgePoints);
    } else if (const auto* gradient = std::get_if<SceneGradient>(&item)) {
      add(gradient->rect, 0);
    } else if (const auto* material = std::get_if<SceneMaterial>(&item)) {
      add(material->rect, 0);
    } else if (const auto* group = std::get_if<SceneGroup>(&item)) {
      // A nested group scales about its own centre, so its extent does too: with the centre at 50
      // and a scale of 1.5, an inner left edge at 30 moves to 20.
      const QPointF centre(group->scaleCentre.x, group->scaleCentre.y);
      const QRectF inner = extentOf(group->items);
      extent |= QRectF(centre + (inner.topLeft() - centre) * group->scale,
                       centre + (inner.bottomRight() - centre) * group->scale);
    }
  }
  return extent;
}

// Works in place and goes down into nested groups, so it must be given a copy when the shadows are
// still needed.
void stripShadows(std::vector<SceneItem>& items) {
  for (SceneItem& item : items) {
    if (auto* rect = std::get_if<SceneRect>(&item)) rect->shadow.reset();
    if (auto* image = std::get_if<SceneImage>(&item)) image->shadow.reset();
    if (auto* group = std::get_if<SceneGroup>(&item)) stripShadows(group->items);
  }
}

// The group placed from its scale centre, without what does not reach its picture.
SceneGroup placedFromCentre(const SceneGroup& group) {
  SceneGroup placed = group;
  placed.id = 0;
  placed.reach.reset();
  // Makes the key independent of where the group stands: with the centre at (200, 80), an item at
  // (150, 60) is stored at (-50, -20) wherever the group scrolls to.
  for (SceneItem& item : placed.items) moveBy(item, -group.scaleCentre.x, -group.scaleCentre.y);
  placed.scaleCentre = {0, 0};
  return placed;
}

}  // namespace

bool KeptGroups::Key::sameButPhase(const Key& other) const {
  Key phaseless = other;
  phaseless.phaseX = phaseX;
  phaseless.phaseY = phaseY;
  return phaseless == *this;
}

// Searches from the most recently drawn, so the first near match is the latest one. It is used
// only if no exact match turns up further on.
const KeptGroups::Entry* KeptGroups::find(const Key& key, bool anyPhase) {
  auto found = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key == key) {
      found = it;
      break;
    }
    if (anyPhase && found == entries_.end() && it->key.sameButPhase(key)) found = it;
  }
  if (found == entries_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found);
  entries_.front().used = true;
  return &entries_.front();
}

// Each refusal comes before the first drawing call, so on false the painter is untouched and the
// caller can draw the group another way.
bool KeptGroups::draw(QPainter& painter, const SceneGroup& group, Appearance appearance,
                      const DrawGroup& drawGroup, const DrawGroup& drawShadows) {
  const QTransform device = painter.deviceTransform();
  if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
    return false;
  // Either kind of translucency applies to what is drawn in ways that one opaque picture would not
  // reproduce.
  if (painter.opacity() < 1 || group.opacity != 1) return false;
  const QPointF centre = device.map(QPointF(group.scaleCentre.x, group.scaleCentre.y));

  // A resting group is drawn at its own scale with its shadows; a moving one from the picture
  // of its resting scale, over its shadows of the moment.
  SceneGroup picture = group;
  // These fields say how to show the picture and not what is in it. They are set to fixed values
  // before the key is built, so they cannot split equal pictures.
  picture.keep = picture.moving = false;
  picture.restingScale = 1;
  if (group.moving) {
    // The resting scale replaces the current one in the key, so the steps of a transition share a
    // picture.
    picture.scale = group.restingScale;
    stripShadows(picture.items);
    // Takes the original group, which still has its shadows and its current scale, and must run
    // before the picture is drawn over them.
    drawShadows(painter, group);
  }
  Key key{placedFromCentre(picture),
          appearance,
          device.m11(),
          static_cast<int>(painter.renderHints()),
          phaseOf(centre.x()),
          phaseOf(centre.y())};

  const Entry* kept = find(key, group.moving);
  if (!kept) {
    // The picture's extent on the device, from its scale centre.
    const QRectF points = extentOf(picture.items);
    const QPointF middle(group.scaleCentre.x, group.scaleCentre.y);
    // Items are measured unscaled, so the group's scale is applied about its centre before the
    // device mapping.
    const QRectF scaled(middle + (points.topLeft() - middle) * picture.scale,
                        middle + (points.bottomRight() - middle) * picture.scale);
    const QRectF pixels =
        device.mapRect(scaled).adjusted(-kEdgePixels, -kEdgePixels, kEdgePixels, kEdgePixels);
    const QPoint origin(static_cast<int>(std::floor(pixels.left())),
                        static_cast<int>(std::floor(pixels.top())));
    const QPoint end(static_cast<int>(std::ceil(pixels.right())),
                     static_cast<int>(std::ceil(pixels.bottom())));
    QImage image(end.x() - origin.x(), end.y() - origin.y(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter into(&image);
      into.setRenderHints(painter.renderHints());
      // The frame's own mapping to device pixels, shifted by whole pixels: the picture
      // rasterises as the frame would draw the group in place.
      into.setTransform(device * QTransform::fromTranslate(-origin.x(), -origin.y()));
      // Receives the group at its real place, since the transform above already carries it into
      // the image; the copy moved to the origin serves only as a key. The enclosing block ends the
      // painter before the image is moved into the list.
      drawGroup(into, picture);
    }
    // The key is moved away here, so the code below reads the scale from the entry instead.
    entries_.push_front(Entry{std::move(key), std::move(image), centre - QPointF(origin)});
    while (entries_.size() > kKeptPictures) entries_.pop_back();
    kept = &entries_.front();
  }

  // Image pixel p goes to device pixel centre + k (p - the picture's centre).
  const double k = group.scale / kept->key.group.scale;
  QTransform toDevice;
  if (k == 1) {
    const QPointF shift = centre - kept->centre;
    // A moving group keeps its fractional shift, so it glides rather than jumping from pixel to
    // pixel. A resting one matched the phase, so rounding changes its shift only slightly and the
    // pixels are copied as they are.
    toDevice = group.moving
                   ? QTransform::fromTranslate(shift.x(), shift.y())
                   : QTransform::fromTranslate(std::round(shift.x()), std::round(shift.y()));
  } else {
    toDevice.translate(centre.x(), centre.y());
    toDevice.scale(k, k);
    toDevice.translate(-kept->centre.x(), -kept->centre.y());
  }
  painter.save();
  // Cancels the painter's own mapping, leaving `toDevice` as the whole path from image pixels to
  // device pixels. The inverse exists because the scale was checked to be above zero.
  painter.setWorldTransform(toDevice * device.inverted() * painter.worldTransform());
  painter.drawImage(QPointF(0, 0), kept->image);
  painter.restore();
  return true;
}

void KeptGroups::beginFrame() {
  // A picture made or found since the last call has its flag set and stays; clearing the flags
  // afterwards makes it earn its place again.
  std::erase_if(entries_, [](const Entry& e) { return !e.used; });
  for (Entry& e : entries_) e.used = false;
}

// Counts the pixel data alone, not the groups held in the keys.
std::size_t KeptGroups::bytes() const {
  std::size_t total = 0;
  for (const Entry& e : entries_) total += static_cast<std::size_t>(e.image.sizeInBytes());
  return total;
}

}  // namespace brellow::ui

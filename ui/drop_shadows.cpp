/*
 * Renders a rounded rectangle's coverage, blurs it with repeated box averages and keeps the result
 * as a black image to be drawn at a chosen opacity. draw() asks shadowFor() for the image, which
 * is found by its rounded sizes or made and put at the front of the list. Opacity and position are
 * left out of the key, so shadows that fade or move share one image. The reference from
 * shadowFor() holds only until its entry is dropped from the list, and draw() finishes with it
 * before asking again.
 */
#include "ui/drop_shadows.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace brellow::ui {

namespace {

// Enough for a bar's resting shadow and a hover transition's steps at two pixel densities.
constexpr std::size_t kKeptShadows = 16;

// One box pass of `radius` along a line of `count` values `stride` apart (edges extend with
// zero coverage).
void boxPass(unsigned char* line, int count, int stride, int radius, std::vector<int>& scratch) {
  // Results overwrite the line, so the sums read from a copy of the original values. The window
  // slides by adding the value that enters and taking off the one that leaves, which makes the
  // cost independent of the radius. With radius 1, a lone 255 among zeros becomes 85, 85, 85.
  if (radius <= 0) return;
  scratch.resize(count);
  for (int i = 0; i < count; ++i) scratch[i] = line[i * stride];
  const int width = 2 * radius + 1;
  int sum = 0;
  for (int i = 0; i <= std::min(radius, count - 1); ++i) sum += scratch[i];
  for (int i = 0; i < count; ++i) {
    // Divides by the full width even near the ends, where fewer values are summed, so coverage
    // fades there; half the width is added to round to nearest.
    line[i * stride] = static_cast<unsigned char>((sum + width / 2) / width);
    const int in = i + radius + 1, out = i - radius;
    if (in < count) sum += scratch[in];
    if (out >= 0) sum -= scratch[out];
  }
}

// Box widths whose three passes make a Gaussian of `sigma`.
std::vector<int> boxRadii(double sigma) {
  constexpr int passes = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
  int lower = static_cast<int>(std::floor(ideal));
  // Widths must be odd for a box to be centred on its pixel. For a sigma of 2 the ideal is 4.12,
  // so lower is 3 and upper 5; m is 1.5, rounded to 2, and the radii are 1, 1 and 2.
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m =
      (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
      (-4.0 * lower - 4);
  const int smaller = static_cast<int>(std::lround(m));
  std::vector<int> radii;
  for (int i = 0; i < passes; ++i) radii.push_back(((i < smaller ? lower : upper) - 1) / 2);
  return radii;
}

}  // namespace

// Expects rows packed without padding, as `width` is also the step from one row to the next in the
// column passes.
void gaussianBlur(unsigned char* plane, int width, int height, double sigma) {
  if (sigma <= 0 || width <= 0 || height <= 0) return;
  std::vector<int> scratch;
  for (int radius : boxRadii(sigma)) {
    for (int y = 0; y < height; ++y) boxPass(plane + y * width, width, 1, radius, scratch);
    for (int x = 0; x < width; ++x) boxPass(plane + x, height, width, radius, scratch);
  }
}

double DropShadows::reach(double blurRadius) {
  // Must round the radius just as shadowFor() does, so the margin fits the blur used: 12 points
  // give a sigma of 6 and a reach of 18.
  const double sigma = std::lround(blurRadius * 2) / 4.0;  // the radius in half points, halved
  return std::ceil(3 * sigma);
}

const DropShadows::Entry& DropShadows::shadowFor(const QRectF& rect, double corner,
                                                 double blurRadius, double pixelRatio) {
  const int halfPoints = static_cast<int>(std::lround(blurRadius * 2));
  // Sizes that round to the same pixels share an image: widths of 160.1 and 160.2 points at ratio
  // 2 both give 320.
  const Key key{static_cast<int>(std::lround(rect.width() * pixelRatio)),
                static_cast<int>(std::lround(rect.height() * pixelRatio)),
                static_cast<int>(std::lround(corner * pixelRatio)), halfPoints,
                static_cast<int>(std::lround(pixelRatio * 100))};
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key != key) continue;
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front();
  }
  const double sigma = halfPoints / 4.0;
  const double margin = reach(blurRadius);
  const int w = static_cast<int>(std::ceil((rect.width() + 2 * margin) * pixelRatio));
  const int h = static_cast<int>(std::ceil((rect.height() + 2 * margin) * pixelRatio));
  QImage shape(w, h, QImage::Format_Alpha8);
  shape.fill(0);
  {
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixelRatio, pixelRatio);
    QPainterPath path;
    path.addRoundedRect(QRectF(margin, margin, rect.width(), rect.height()), corner, corner);
    p.fillPath(path, Qt::black);
  }
  // Alpha8 rows may be padded: blur a packed copy.
  std::vector<unsigned char> plane(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) std::copy_n(shape.constScanLine(y), w, plane.data() + y * w);
  // The blur works in pixels, so the sigma in points is scaled first.
  gaussianBlur(plane.data(), w, h, sigma * pixelRatio);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Black stays zero when premultiplied, so the coverage can go in as alpha with no further
    // arithmetic.
    for (int x = 0; x < w; ++x) row[x] = qRgba(0, 0, 0, plane[y * w + x]);
  }
  image.setDevicePixelRatio(pixelRatio);
  entries_.push_front(Entry{key, std::move(image), margin});
  if (entries_.size() > kKeptShadows) entries_.pop_back();
  return entries_.front();
}

void DropShadows::draw(QPainter& painter, const QRectF& rect, double corner, double blurRadius,
                       double opacity, double pixelRatio) {
  // Returns before the lookup, so an invisible shadow neither costs a blur nor pushes another out.
  if (opacity <= 0 || rect.isEmpty()) return;
  const Entry& shadow = shadowFor(rect, corner, blurRadius, pixelRatio);
  painter.save();
  painter.setOpacity(painter.opacity() * opacity);
  const double ratio = shadow.image.devicePixelRatio();
  // The target size comes from the image, which was rounded up to whole pixels, and not from
  // `rect`. A width of 100.3 with margins of 18 at ratio 2 needs 272.6 pixels, gets 273 and is
  // drawn 136.5 points wide, so it is not squeezed.
  painter.drawImage(QRectF(rect.x() - shadow.margin, rect.y() - shadow.margin,
                           shadow.image.width() / ratio, shadow.image.height() / ratio),
                    shadow.image);
  painter.restore();
}

std::size_t DropShadows::bytes() const {
  std::size_t total = 0;
  for (const Entry& e : entries_) total += static_cast<std::size_t>(e.image.sizeInBytes());
  return total;
}

}  // namespace brellow::ui

/*
 * Draws antialiased shapes, lines and masks into a four-byte-per-pixel image with straight alpha.
 * Callers give positions in points; the methods multiply by the scale, limit their loops to the
 * clip's pixel box and turn distances to an edge into coverage from 0 to 255, which blendPixel
 * mixes into the image. Rectangles, gradients, circles and text bars all go through
 * fillRoundedRect, which hands the solid middle of each row to blendSpan. cutRoundedCorners
 * belongs after the drawing, because opaque drawing over the corners would make them solid again.
 */
#include "platform/sim/model/sim_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brellow {

namespace {

// Clamping t keeps the result between a and b, so it fits the byte. Halves round away from zero:
// from 10 to 21 at 0.5 gives 15.5, stored as 16.
std::uint8_t lerp(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
}

// The signed distance (pixels, negative inside) from (x, y) to a box of half sides (hw, hh)
// centred at the origin with corners rounded by r.
double roundedBoxDistance(double x, double y, double hw, double hh, double r) {
  // qx and qy are measured from the inner box through the corner centres. With half sides 10 and r
  // 4, the point (10, 0) gives qx 4 and qy -6, so 4 + 0 - 4 = 0, on the edge; the centre gives 0 -
  // 6 - 4 = -10.
  const double qx = std::abs(x) - (hw - r), qy = std::abs(y) - (hh - r);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

// Only the colour channels are mixed and this colour's alpha is kept, so a caller that also wants
// alpha to change must mix it separately.
SimColour SimColour::mixed(SimColour other, double t) const {
  return {lerp(r, other.r, t), lerp(g, other.g, t), lerp(b, other.b, t), a};
}

// The scale is pixels per point and must not be zero. The clip starts as the whole image, held
// both in points and in pixels: 100 pixels at scale 2 are 50 points.
SimCanvas::SimCanvas(Image& image, double scale)
    : image_(image),
      scale_(scale),
      clip_(0, 0, image.width / scale, image.height / scale),
      pixels_{0, 0, image.width, image.height} {}

Size SimCanvas::size() const {
  return {image_.width / scale_, image_.height / scale_};
}

// Can only narrow the clip, as the new rectangle is intersected with the current one. Without an
// overlap the size becomes 0 and nothing is drawn. Hand the returned clip to restoreClip to undo
// the change.
ViewRect SimCanvas::setClip(const ViewRect& rect) {
  const ViewRect previous = clip_;
  const double x0 = std::max(rect.minX(), clip_.minX()), y0 = std::max(rect.minY(), clip_.minY());
  const double x1 = std::min(rect.maxX(), clip_.maxX()), y1 = std::min(rect.maxY(), clip_.maxY());
  restoreClip(ViewRect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)));
  return previous;
}

// Sets the clip without intersecting, so it can widen it again. The pixel box is derived here to
// stay in step with the points. Its edges round to whole pixels (10.3 points at scale 2 become
// 21), and the clamp to the image is what keeps the drawing loops inside its memory.
void SimCanvas::restoreClip(const ViewRect& clip) {
  clip_ = clip;
  auto px = [&](double v, int limit) {
    return std::clamp(static_cast<int>(std::lround(v * scale_)), 0, limit);
  };
  pixels_ = {px(clip_.minX(), image_.width), px(clip_.minY(), image_.height),
             px(clip_.maxX(), image_.width), px(clip_.maxY(), image_.height)};
}

// The distance is taken at the pixel's centre: -0.5 or less gives 255, an edge through the centre
// gives 128, and 0.5 or more gives 0.
int SimCanvas::coverageOf(double distance) {
  return static_cast<int>(std::lround(std::clamp(0.5 - distance, 0.0, 1.0) * 255));
}

// Does not check x and y, so callers must have limited them to the pixel box.
void SimCanvas::blendPixel(int x, int y, SimColour colour, int coverage) {
  const int alpha = colour.a * coverage / 255;
  if (alpha <= 0) return;
  std::uint8_t* p = image_.row(y) + 4 * x;
  if (alpha >= 255) {
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
    return;
  }
  const int back = p[3];
  if (back == 255) {
    // Adding 127 rounds to the nearest value: 200 at alpha 100 over 50 gives 109, where plain
    // division would give 108. The backdrop is opaque and stays so, which is why its alpha is not
    // written.
    p[0] = static_cast<std::uint8_t>((colour.r * alpha + p[0] * (255 - alpha) + 127) / 255);
    p[1] = static_cast<std::uint8_t>((colour.g * alpha + p[1] * (255 - alpha) + 127) / 255);
    p[2] = static_cast<std::uint8_t>((colour.b * alpha + p[2] * (255 - alpha) + 127) / 255);
    return;
  }
  // Over a translucent pixel (only before the background is filled): straight-alpha "over".
  const int under = back * (255 - alpha) / 255;
  // Never zero, since alpha is at least 1 here. Over a fully transparent pixel under is 0, so the
  // colour goes in unmixed with its own alpha.
  const int out = alpha + under;
  p[0] = static_cast<std::uint8_t>((colour.r * alpha + p[0] * under + out / 2) / out);
  p[1] = static_cast<std::uint8_t>((colour.g * alpha + p[1] * under + out / 2) / out);
  p[2] = static_cast<std::uint8_t>((colour.b * alpha + p[2] * under + out / 2) / out);
  p[3] = static_cast<std::uint8_t>(out);
}

// Limits x to the clip but not y, which the caller must have done.
void SimCanvas::blendSpan(int y, int x0, int x1, SimColour colour, int coverage) {
  x0 = std::max(x0, pixels_.x0);
  x1 = std::min(x1, pixels_.x1);
  if (x0 >= x1 || coverage <= 0) return;
  if (colour.a == 255 && coverage >= 255) {
    // One pixel, then copies of what is written so far: a wide fill in a dozen copies.
    std::uint8_t* p = image_.row(y) + 4 * x0;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
    // The copied part doubles each time and never overlaps its source: for 40 bytes the copies are
    // 4, 8, 16 and then the last 8.
    for (std::size_t done = 4; done < bytes; done *= 2)
      std::memcpy(p + done, p, std::min(done, bytes - done));
    return;
  }
  for (int x = x0; x < x1; ++x) blendPixel(x, y, colour, coverage);
}

void SimCanvas::fillRect(const ViewRect& rect, SimColour colour) {
  fillRoundedRect(rect, 0, colour);
}

void SimCanvas::fillVerticalGradient(const ViewRect& rect, SimColour top, SimColour bottom) {
  const double y0 = rect.minY() * scale_, y1 = rect.maxY() * scale_;
  const int from = std::max(pixels_.y0, static_cast<int>(std::floor(y0)));
  const int to = std::min(pixels_.y1, static_cast<int>(std::ceil(y1)));
  for (int y = from; y < to; ++y) {
    // Measured at the row's centre over the whole rectangle, not its visible part, so a clip does
    // not shift the colours.
    const double t = y1 > y0 ? (y + 0.5 - y0) / (y1 - y0) : 0;
    SimColour c = top.mixed(bottom, t);
    c.a = lerp(top.a, bottom.a, t);
    // The first and last rows are cut to the rectangle, so one that starts at pixel 0.5 covers its
    // first row by half.
    const double rowTop = std::max(y0, double(y)), rowBottom = std::min(y1, y + 1.0);
    fillRoundedRect(
        ViewRect(rect.minX(), rowTop / scale_, rect.width(), (rowBottom - rowTop) / scale_), 0, c);
  }
}

// For each row this finds where the shape starts to show and where it is covered whole, so the
// costly distance is computed only for the pixels between. The radius is limited to half the
// shorter side; a larger one gives round ends.
void SimCanvas::fillRoundedRect(const ViewRect& rect, double radius, SimColour colour) {
  if (rect.isEmpty() || colour.a == 0) return;
  const double x0 = rect.minX() * scale_, y0 = rect.minY() * scale_;
  const double x1 = rect.maxX() * scale_, y1 = rect.maxY() * scale_;
  const double hw = (x1 - x0) / 2, hh = (y1 - y0) / 2, mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const double r = std::clamp(radius * scale_, 0.0, std::min(hw, hh));
  // Half the width of the shape grown by e (shrunk for e < 0) on a row |dy| from the middle;
  // negative when the row misses it. The distance's level sets are these grown shapes.
  auto halfWidth = [&](double ay, double e) {
    if (ay > hh + e) return -1.0;
    if (r + e <= 0) return hw + e;  // shrunk past its corners: a plain box
    // Height above the corner centres. With half sides 10, r 4 and e 0.5, a row 9 from the middle
    // has dy 3 and half width 6 + sqrt(20.25 - 9), about 9.35.
    const double dy = ay - (hh - r);
    if (dy <= 0) return hw + e;
    const double rr = r + e;
    return dy > rr ? -1.0 : hw - r + std::sqrt(rr * rr - dy * dy);
  };
  const int top = std::max(pixels_.y0, static_cast<int>(std::floor(y0)));
  const int bottom = std::min(pixels_.y1, static_cast<int>(std::ceil(y1)));
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5 - my;
    const double outer = halfWidth(std::abs(cy), 0.5);
    if (outer < 0) continue;
    const int from = std::max(pixels_.x0, static_cast<int>(std::floor(mx - outer)));
    const int to = std::min(pixels_.x1, static_cast<int>(std::ceil(mx + outer)));
    // Pixels whose centre lies half a pixel inside the edge are covered whole.
    const double inner = halfWidth(std::abs(cy), -0.5);
    // With no fully covered pixels, as in a very thin shape, the first edge call takes the entire
    // row and the other two runs are empty.
    int fullFrom = to, fullTo = to;
    if (inner >= 0) {
      // Pixel x has its centre at x + 0.5, hence the 0.5 taken off. With mx 10 and inner 5.2 the
      // full pixels are 5 to 14, and fullTo is 15.
      fullFrom = std::clamp(static_cast<int>(std::ceil(mx - inner - 0.5)), from, to);
      fullTo = std::clamp(static_cast<int>(std::floor(mx + inner - 0.5)) + 1, fullFrom, to);
    }
    auto edge = [&](int a, int b) {
      for (int x = a; x < b; ++x)
        blendPixel(x, y, colour, coverageOf(roundedBoxDistance(x + 0.5 - mx, cy, hw, hh, r)));
    };
    // The three runs meet at shared ends, so no pixel is blended twice, which would show in a
    // translucent colour.
    edge(from, fullFrom);
    blendSpan(y, fullFrom, fullTo, colour, 255);
    edge(fullTo, to);
  }
}

void SimCanvas::fillCircle(ViewPoint centre, double radius, SimColour colour) {
  fillRoundedRect(ViewRect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius), radius,
                  colour);
}

void SimCanvas::strokeCircle(ViewPoint centre, double radius, double width, SimColour colour) {
  const double cx = centre.x * scale_, cy = centre.y * scale_, r = radius * scale_;
  const double half = width * scale_ / 2;
  const int x0 = std::max(pixels_.x0, static_cast<int>(std::floor(cx - r - 1)));
  const int x1 = std::min(pixels_.x1, static_cast<int>(std::ceil(cx + r + 1)));
  const int y0 = std::max(pixels_.y0, static_cast<int>(std::floor(cy - r - 1)));
  const int y1 = std::min(pixels_.y1, static_cast<int>(std::ceil(cy + r + 1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // The ring lies inside the radius: radius 10 and width 2 at scale 1 cover distances 8 to 10,
      // and d is measured from the middle line at 9.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - (r - half);
      blendPixel(x, y, colour, coverageOf(std::abs(d) - half));
    }
  }
}

void SimCanvas::line(ViewPoint from, ViewPoint to, double width, SimColour colour) {
  const double ax = from.x * scale_, ay = from.y * scale_, bx = to.x * scale_, by = to.y * scale_;
  const double half = width * scale_ / 2;
  const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
  const int x0 = std::max(pixels_.x0, static_cast<int>(std::floor(std::min(ax, bx) - half - 1)));
  const int x1 = std::min(pixels_.x1, static_cast<int>(std::ceil(std::max(ax, bx) + half + 1)));
  const int y0 = std::max(pixels_.y0, static_cast<int>(std::floor(std::min(ay, by) - half - 1)));
  const int y1 = std::min(pixels_.y1, static_cast<int>(std::ceil(std::max(ay, by) + half + 1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5 - ax, py = y + 0.5 - ay;
      // The nearest point along the line, as a fraction of its length. Clamping it gives round
      // ends, and a line of no length becomes a dot as wide as the line.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
      const double d = std::hypot(px - t * dx, py - t * dy) - half;
      blendPixel(x, y, colour, coverageOf(d));
    }
  }
}

void SimCanvas::textBar(double x, double y, double width, double height, SimColour colour) {
  if (width <= 0 || height <= 0) return;
  fillRoundedRect(ViewRect(x, y, width, height), height / 2, colour);
}

void SimCanvas::drawMask(const SimCoverageMask& mask, ViewPoint origin, SimColour colour) {
  // The mask is already in pixels and is not scaled; only its origin is, rounded so that each mask
  // byte falls on exactly one pixel.
  const int ox = static_cast<int>(std::lround(origin.x * scale_));
  const int oy = static_cast<int>(std::lround(origin.y * scale_));
  // A mask with fewer bytes than its size calls for is not drawn, as its rows would be read past
  // the end.
  if (mask.coverage.size() < static_cast<std::size_t>(mask.width) * mask.height) return;
  const int y0 = std::max(pixels_.y0, oy), y1 = std::min(pixels_.y1, oy + mask.height);
  const int x0 = std::max(pixels_.x0, ox), x1 = std::min(pixels_.x1, ox + mask.width);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = mask.coverage.data() + static_cast<std::size_t>(y - oy) * mask.width;
    for (int x = x0; x < x1; ++x) blendPixel(x, y, colour, row[x - ox]);
  }
}

// Lowers alpha only and ignores the clip. It multiplies what is there, so a second call would thin
// the corner edges again.
void SimCanvas::cutRoundedCorners(double radius, bool bottom) {
  const double w = image_.width, h = image_.height;
  const double r = std::clamp(radius * scale_, 0.0, std::min(w, h) / 2);
  const int zone = static_cast<int>(std::ceil(r));
  if (zone <= 0) return;
  auto cut = [&](int x, int y) {
    const int c = coverageOf(roundedBoxDistance(x + 0.5 - w / 2, y + 0.5 - h / 2, w / 2, h / 2, r));
    std::uint8_t* p = image_.row(y) + 4 * x;
    p[3] = static_cast<std::uint8_t>(p[3] * c / 255);
  };
  // The corner squares' rows and columns, each once however small the image.
  auto ends = [zone](int length) {
    std::vector<int> at;
    for (int i = 0; i < std::min(zone, length); ++i) at.push_back(i);
    // Starting no earlier than zone keeps the two ranges apart: with zone 3 and length 5 they are
    // 0 to 2 and 3 to 4. Otherwise index 2 would come twice and its alpha would be cut twice.
    for (int i = std::max(zone, length - zone); i < length; ++i) at.push_back(i);
    return at;
  };
  std::vector<int> rows = ends(image_.height);
  if (!bottom) std::erase_if(rows, [&](int y) { return y >= zone; });
  const std::vector<int> columns = ends(image_.width);
  for (int y : rows)
    for (int x : columns) cut(x, y);
}

}  // namespace brellow

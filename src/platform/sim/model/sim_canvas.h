#pragma once

// A small deterministic rasteriser for the simulated session's window pictures: filled
// rectangles, rounded rectangles, circles, rings and line segments on an opaque RGBA image,
// in points at a backing scale, clipped to a rectangle. Edges are anti-aliased by their exact
// coverage of each pixel (shapes through a signed distance, corners and circles), interiors
// are filled a row at a time, so most of a picture costs what writing its bytes costs.
//
// Written here rather than taken from a library: the session must stay free of the toolkit
// (it runs in every test, benchmark and on the Mac), and the handful of shapes it needs is a
// few hundred lines; the same integers come out on every machine.

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "base/image.h"

namespace brellow {

// An 8-bit colour with straight alpha.
struct SimColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr SimColour() = default;
  constexpr SimColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      std::uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}
  // 0xRRGGBB.
  static constexpr SimColour hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), alpha};
  }
  constexpr SimColour withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  // Mixed with `other` by t (0: this, 1: other); alpha kept.
  SimColour mixed(SimColour other, double t) const;
  bool operator==(const SimColour&) const = default;
};

// Coverage (0-255) of a line of text, width × height pixels, as the host's fonts drew it.
struct SimCoverageMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // rows top to bottom
};

class SimCanvas {
 public:
  // Draws on `image` (every pixel opaque once the first fill covered it) at `scale` pixels per
  // point. The clip starts as the whole image.
  SimCanvas(Image& image, double scale);

  double scale() const { return scale_; }
  Size size() const;  // in points

  // Drawing is limited to `rect` (points) inside the present clip; returns the clip before,
  // which restoreClip puts back.
  ViewRect clip() const { return clip_; }
  ViewRect setClip(const ViewRect& rect);
  void restoreClip(const ViewRect& previous);

  void fillRect(const ViewRect& rect, SimColour colour);
  // Rows from `top` at the top edge to `bottom` at the bottom edge.
  void fillVerticalGradient(const ViewRect& rect, SimColour top, SimColour bottom);
  void fillRoundedRect(const ViewRect& rect, double radius, SimColour colour);
  void fillCircle(ViewPoint centre, double radius, SimColour colour);
  // A ring `width` wide whose outer edge is `radius` from the centre.
  void strokeCircle(ViewPoint centre, double radius, double width, SimColour colour);
  // A segment `width` wide with round ends.
  void line(ViewPoint from, ViewPoint to, double width, SimColour colour);
  // A greyed line standing for a line of text: a bar with round ends.
  void textBar(double x, double y, double width, double height, SimColour colour);
  // `mask` with its top-left pixel at `origin` (points), in `colour`.
  void drawMask(const SimCoverageMask& mask, ViewPoint origin, SimColour colour);

  // Makes the pixels outside a rounded rectangle of the whole image transparent, the edge
  // pixels partly so: the window's outline, applied last (`bottom` false: the top corners).
  void cutRoundedCorners(double radius, bool bottom = true);

 private:
  // Pixel bounds of the clip: [x0, x1) × [y0, y1).
  struct PixelClip {
    int x0, y0, x1, y1;
  };
  void blendSpan(int y, int x0, int x1, SimColour colour, int coverage);
  void blendPixel(int x, int y, SimColour colour, int coverage);
  // Coverage (0-255) from a signed distance in pixels (negative inside).
  static int coverageOf(double distance);

  Image& image_;
  const double scale_;
  ViewRect clip_;
  PixelClip pixels_;
};

}  // namespace brellow

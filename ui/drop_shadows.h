#pragma once

// Soft black shadows of rounded rectangles without offset, as the platform casts them: the
// shape blurred by a Gaussian whose standard deviation is half the blur radius (so it fades
// out about one and a half radii beyond the edge). A blurred shape is made once per size,
// corner, radius and pixel density and kept (the few most recent): a bar of cards at rest
// reuses one, a hover transition a handful.

#include <QImage>
#include <QRectF>
#include <cstddef>
#include <list>
#include <tuple>

class QPainter;

namespace brellow::ui {

class DropShadows {
 public:
  // Draws the shadow of the rounded rectangle `rect` (corner radius `corner`) blurred by
  // `blurRadius` points, at `opacity`, through the painter's transform; `pixelRatio` is the
  // device pixels per point the shadow is made for.
  void draw(QPainter& painter, const QRectF& rect, double corner, double blurRadius, double opacity,
            double pixelRatio);
  std::size_t bytes() const;
  // How far beyond the rectangle's edge a shadow of `blurRadius` points reaches, in points.
  static double reach(double blurRadius);

 private:
  // Sizes in device pixels; the radius in half points.
  using Key = std::tuple<int, int, int, int, int>;
  struct Entry {
    Key key;
    QImage image;   // black, alpha from the blurred shape, with its margin all round
    double margin;  // points
  };
  const Entry& shadowFor(const QRectF& rect, double corner, double blurRadius, double pixelRatio);

  std::list<Entry> entries_;  // most recently used first
};

// Blurs an 8-bit coverage plane of width × height in place by three box passes each way, which
// together approximate a Gaussian of `sigma` pixels.
void gaussianBlur(unsigned char* plane, int width, int height, double sigma);

}  // namespace brellow::ui

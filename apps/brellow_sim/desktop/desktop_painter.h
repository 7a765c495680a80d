#pragma once

// Draws a picture of the simulated desktop: the scenes of the wallpaper and windows, the Dock
// and the menu bar through the scene painter, and this application's floating windows through
// their contents' painters, each at its frame, opacity and level.

#include <QImage>

#include "brellow_sim/desktop/desktop_picture.h"
#include "ui/content_painter.h"
#include "ui/qt_image_cache.h"

class QPainter;

namespace brellow::sim {

// One of the picture's system layers (wallpaper and windows, the Dock, the menu bar) drawn
// once into an image and drawn again only when its scene changes: a frame in which only this
// application's windows move then costs a copy of each layer.
class SceneLayer {
 public:
  void paint(QPainter& painter, const Scene& scene, const GlobalRect& bounds, double scale,
             ui::QtImageCache* images);

 private:
  Scene scene_;
  QImage image_;
  double scale_ = 0;
};

// The layers of the desktop's window, kept from frame to frame.
struct DesktopLayers {
  SceneLayer windows, dock, menuBar;
};

// Draws `picture` with its bounds' top-left corner at the painter's origin, in points, the
// system layers from `layers`; `images` keeps the Qt forms of its images between paints
// (nothing: none kept).
void paintDesktopLayers(QPainter& painter, const DesktopPicture& picture,
                        const ui::ContentPainters& painters, double now, double scale,
                        DesktopLayers& layers, ui::QtImageCache* images);

// Whether a content painter animates at `now`, so the desktop must be drawn again soon.
bool contentsAnimate(const DesktopPicture& picture, const ui::ContentPainters& painters,
                     double now);

// The whole picture at `scale` pixels per point, opaque (a screenshot of the simulated screen).
QImage desktopImage(const DesktopPicture& picture, const ui::ContentPainters& painters, double now,
                    double scale, ui::QtImageCache* images);

}  // namespace brellow::sim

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

// Draws `picture` with its bounds' top-left corner at the painter's origin, in points;
// `images` keeps the Qt forms of its images between paints (nothing: none kept).
void paintDesktop(QPainter& painter, const DesktopPicture& picture,
                  const ui::ContentPainters& painters, double now, ui::QtImageCache* images);

// Whether a content painter animates at `now`, so the desktop must be drawn again soon.
bool contentsAnimate(const DesktopPicture& picture, const ui::ContentPainters& painters,
                     double now);

// The whole picture at `scale` pixels per point, opaque (a screenshot of the simulated screen).
QImage desktopImage(const DesktopPicture& picture, const ui::ContentPainters& painters, double now,
                    double scale, ui::QtImageCache* images);

}  // namespace brellow::sim

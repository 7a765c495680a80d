#pragma once

// Draws a Scene (views/scene.h): the rounded rectangles, lines of text, symbols, images and
// clipping a Qt-free layout computed. Its own numbers are the platform's colours for each role
// in the light and the dark appearance, and the fonts.

#include <QColor>
#include <QFont>

#include "views/scene.h"

class QPainter;

namespace brellow::ui {

// The platform's colour for a role in an appearance.
QColor colourFor(ColorRole role, Appearance appearance);
// The packaged system font for a font of the layout.
QFont fontFor(const FontSpec& font);

class QtImageCache;

// `images`: where the Qt forms of the scene's images are kept between paints (nothing: each
// image is converted as it is drawn).
void paintScene(QPainter& painter, const Scene& scene, QtImageCache* images = nullptr);

// The scene drawn into a transparent image at a device pixel ratio.
QImage scenePicture(const Scene& scene, double scale);

}  // namespace brellow::ui
